// The forward edges of a white space's graph, by how far their words reach toward either side of a column, so that
// the edges that end within a strip are found without a walk over the whole graph. Built once for a white space.
#pragma once

#include "elements/division/graph/DivisionGraph.h"

namespace Paginax {

class CColumnSideEdges {
public:
    explicit CColumnSideEdges(const CDivisionGraph& graph);

    // In the graph's order, the forward edges whose reach toward the side lies in the strip, both ends included.
    // Toward the left an edge reaches as far as the greater left of its two words, toward the right as far as
    // their lesser right.
    TDivisionEdges Within(TSide side, CInterval strip) const;

    static int ReachOf(const CDivisionGraphEdge& edge, TSide side);

private:
    struct CEntry {
        int Reach;
        int Index;
    };

    TDivisionEdges forwardEdges;
    // By reach, then by the edge's place among the forward edges.
    CArray<CEntry> byLeftReach;
    CArray<CEntry> byRightReach;
};

} // namespace Paginax
