// Turns areas, each a list of points, into the graph of the white space between them: every Voronoi border between
// points of different areas becomes an edge and its ends become nodes. A derived class makes the nodes and edges.
#pragma once

#include "toolset/voronoi/PointKeys.h"

#include <vector>

namespace Paginax {

class CRectangularArea;
class CSimpleGraphNodeBase;
class CVoronoiDiagram;

struct CVoronoiArea {
    std::vector<CSPoint> Points;
    // What the area stands for; only the derived class reads it.
    const CRectangularArea* Object = nullptr;
};

class CAreaVoronoiGraphCreator {
public:
    virtual ~CAreaVoronoiGraphCreator();

    // A point that several areas share belongs to the first of them.
    void AddArea(CVoronoiArea area);
    void Build();

protected:
    // Called once for each distinct end of a border.
    virtual CSimpleGraphNodeBase* AddNode(CSPoint point) = 0;
    // Called for each border, with the point on either side of it, unless an edge joins its ends already.
    virtual void AddEdges(CSimpleGraphNodeBase* from, CSimpleGraphNodeBase* to, const CVoronoiArea& area, int index,
        const CVoronoiArea& otherArea, int otherIndex) = 0;

private:
    struct CAreaPoint {
        const CVoronoiArea* Area;
        int Index;
    };

    std::size_t pointCount = 0;
    std::vector<CVoronoiArea> areas;

    CSRect fillPointsToAreas(TPointMap<CAreaPoint>& owners) const;
    void buildVoronoiDiagram(CVoronoiDiagram& diagram) const;
    void buildGraph(const TPointMap<CAreaPoint>& owners, const CVoronoiDiagram& diagram);
};

} // namespace Paginax
