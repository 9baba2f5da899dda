// Makes the division graph of a set of words. Points sampled on the words' outlines give a Voronoi diagram, whose
// borders between different words are the full graph; the result keeps only its junctions.
#pragma once

#include "elements/division/graph/DivisionGraph.h"
#include "toolset/voronoi/AreaVoronoiGraphCreator.h"

namespace Paginax {

class CDivisionGraphCreator : private CAreaVoronoiGraphCreator {
public:
    // The step between sample points is in pixels, above 0. The graph that CreateGraph returns, its nodes and its
    // edges come from the result manager, or from the default one for null.
    CDivisionGraphCreator(const TDivisionWords& words, int sampleStep, IMemoryManager* resultMemoryManager);
    CDivisionGraphCreator(const CDivisionGraphCreator&) = delete;
    CDivisionGraphCreator& operator=(const CDivisionGraphCreator&) = delete;
    ~CDivisionGraphCreator();

    // Every edge has its inverse; no penalty is set.
    std::unique_ptr<CDivisionGraph> CreateGraph();

private:
    IMemoryManager* const resultMemoryManager;
    // Lives wholly in its own memory, which goes in one piece.
    std::unique_ptr<CDivisionGraph> fullGraph;
    CStackManager fullGraphMemory{ graphMemoryBlockSize };

    CSimpleGraphNodeBase* AddNode(CSPoint point) override;
    void AddEdges(CSimpleGraphNodeBase* from, CSimpleGraphNodeBase* to, const CVoronoiArea& area, int index,
        const CVoronoiArea& otherArea, int otherIndex) override;
};

} // namespace Paginax
