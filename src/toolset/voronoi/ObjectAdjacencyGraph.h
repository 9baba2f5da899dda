// Tells which rectangular objects are neighbours, and how directly they face each other.
// The objects are known by address and must outlive the graph.
#pragma once

#include "toolset/voronoi/AreaAdjacencyGraph.h"

#include <unordered_set>

namespace Paginax {

class CRectangularArea;

class CObjectAdjacencyGraph : private CAreaAdjacencyGraph {
public:
    // Each object once, all before Build.
    void AddObject(const CRectangularArea* object);
    using CAreaAdjacencyGraph::Build;

    // For an added object. One with an empty rectangle has no neighbours.
    int GetAdjacentObjectCount(const CRectangularArea* object) const;
    const CRectangularArea* GetAdjacentObject(const CRectangularArea* object, int index, CQuality& quality) const;

private:
    std::unordered_set<const CRectangularArea*> emptyObjects;
    // The index is the area's number.
    std::vector<const CRectangularArea*> objects;
    std::unordered_map<const CRectangularArea*, int> ids;

    const CRectangularArea* getObject(int id) const;
    int getId(const CRectangularArea* object) const;
};

} // namespace Paginax
