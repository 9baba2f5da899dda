/*
 * Builds the Voronoi diagram of all the areas' points and walks its borders, asking the derived
 * class for nodes and edges. Build first maps each point to its owner, which also yields the
 * rectangle that the diagram needs, and buildGraph then uses both. The owners hold addresses of
 * elements of the area list, so that list must not change while Build runs.
 */
#include "toolset/voronoi/AreaVoronoiGraphCreator.h"

#include "toolset/graphs/FlatMap.h"
#include "toolset/graphs/SimpleGraph.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/voronoi/VoronoiDiagram.h"

#include <paginax/platform/base/Containers.h>

namespace Paginax {

CAreaVoronoiGraphCreator::~CAreaVoronoiGraphCreator() = default;

void CAreaVoronoiGraphCreator::AddArea(CVoronoiArea area)
{
    pointCount += area.Points.size();
    areas.push_back(std::move(area));
}

void CAreaVoronoiGraphCreator::Build()
{
    TPointMap<CAreaPoint> owners(pointCount);
    CVoronoiDiagram diagram(fillPointsToAreas(owners));
    buildVoronoiDiagram(diagram);
    buildGraph(owners, diagram);
}

// Returns the bounding rectangle of all points.
CSRect CAreaVoronoiGraphCreator::fillPointsToAreas(TPointMap<CAreaPoint>& owners) const
{
    VEXO_ASSUME(owners.empty());
    CSRect rect;
    for (const CVoronoiArea& area : areas) {
        for (int index = 0; index < SizeOf(area.Points); ++index) {
            // An existing entry is left alone, which is what gives a shared point to the first
            // area.
            owners.try_emplace(area.Points[index], CAreaPoint{ &area, index });
            rect |= CSRect::FromPixel(area.Points[index]);
        }
    }
    return rect;
}

void CAreaVoronoiGraphCreator::buildVoronoiDiagram(CVoronoiDiagram& diagram) const
{
    for (const CVoronoiArea& area : areas) {
        for (const CSPoint point : area.Points)
            diagram.AddPoint(point);
    }
    diagram.Build();
}

void CAreaVoronoiGraphCreator::buildGraph(const TPointMap<CAreaPoint>& owners, const CVoronoiDiagram& diagram)
{
    CFlatMap<CSPoint, CSimpleGraphNodeBase*, CSPointHash> nodes(pointCount);
    const auto nodeAt = [&](CSPoint point) {
        // The slot starts as null, so AddNode runs once for a point where several borders meet.
        CSimpleGraphNodeBase*& node = nodes.TryAdd(point, nullptr).first;
        if (node == nullptr)
            node = AddNode(point);
        return node;
    };

    for (const CVoronoiArea& area : areas) {
        PollAnalysisCancellation();
        for (int index = 0; index < SizeOf(area.Points); ++index) {
            const CSPoint point = area.Points[index];
            if (owners.at(point).Area != &area)
                continue;
            for (const auto& [site, borderStart, borderEnd] : diagram.GetNeighbours(point)) {
                // Each border is listed at both of its sites; only the one that comes first by x
                // and then y handles it, such as (2, 5) before (7, 1).
                if (!PrecedesByXThenY(point, site))
                    continue;
                const CAreaPoint& other = owners.at(site);
                // Nodes are made only after this test, so a border inside one area leaves no stray
                // node.
                if (other.Area == &area)
                    continue;
                VEXO_ASSUME(borderStart != borderEnd);
                CSimpleGraphNodeBase* from = nodeAt(borderStart);
                CSimpleGraphNodeBase* to = nodeAt(borderEnd);
                if (from->GetEdge(to) == nullptr)
                    AddEdges(from, to, area, index, *other.Area, other.Index);
            }
        }
    }
}

} // namespace Paginax
