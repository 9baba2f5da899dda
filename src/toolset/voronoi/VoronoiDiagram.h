// Tells which of a set of points (the sites) in a rectangle are Voronoi neighbours, and gives the part of their
// common border that lies in the rectangle. It is filled, built once, and then asked.
#pragma once

#include "toolset/voronoi/PointKeys.h"

#include <vector>

namespace Paginax {

class CVoronoiDiagram {
public:
    // The border's ends are rounded to pixels and always differ; both sites of a pair hold them in the same order.
    // Sites whose border rounds to one pixel are not neighbours.
    struct CNeighbour {
        CSPoint Site;
        CSPoint BorderStart;
        CSPoint BorderEnd;
    };

    explicit CVoronoiDiagram(const CSRect& rect);

    // The point must lie in the rectangle. It may repeat.
    void AddPoint(CSPoint point);
    void Build();

    // Repeated points count each time. Build sorts the points by y, then x.
    int GetPointsCount() const;
    CSPoint GetPoint(int index) const;

    // For a site of a built diagram.
    const std::vector<CNeighbour>& GetNeighbours(CSPoint site) const;
    int GetNeighbourCount(CSPoint site) const;
    CSPoint GetNeighbour(CSPoint site, int index) const;
    CSPoint GetNeighbour(CSPoint site, int index, CSPoint& borderStart, CSPoint& borderEnd) const;

private:
    CSRect rect;
    bool isBuilt = false;
    std::vector<CSPoint> sites;
    TPointMap<std::vector<CNeighbour>> neighbours;
};

} // namespace Paginax
