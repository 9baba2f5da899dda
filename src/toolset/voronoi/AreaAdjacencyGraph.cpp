/*
 * Builds a neighbour list for each area from the Voronoi diagram of all the areas' points. AddArea
 * records which areas hold each point, Build turns pairs of neighbouring points into links between
 * their areas, and the getters then read those lists. The steps run in that order and Build runs
 * once, as it frees the points at its end.
 */
#include "toolset/voronoi/AreaAdjacencyGraph.h"

#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/voronoi/VoronoiDiagram.h"

#include <paginax/platform/base/Containers.h>

#include <cmath>

namespace Paginax {
namespace {

double dotProduct(CSize first, CSize second)
{
    return static_cast<double>(WideProduct(first.cx, second.cx) + WideProduct(first.cy, second.cy));
}

// Minimises |toStart + t * along| for t from 0 to 1; a segment of zero length takes t = 0, which
// avoids a division by zero. For the point (0, 0) and the segment from (3, -1) to (3, 5), t is 6 /
// 36 and the squared distance is 10 + 1 - 2 = 9, so the result is 3.
double distanceToSegment(CPoint point, CPoint start, CPoint end)
{
    const CSize toStart = start - point;
    const CSize along = end - start;
    const double squaredLength = dotProduct(along, along);
    const double projection = dotProduct(toStart, along);
    const double nearest = squaredLength == 0 ? 0 : std::clamp(-projection / squaredLength, 0.0, 1.0);
    const double squaredDistance =
        dotProduct(toStart, toStart) + nearest * nearest * squaredLength + 2 * nearest * projection;
    // Rounding may leave a tiny negative value, whose root would be NaN.
    return std::sqrt(std::max(squaredDistance, 0.0));
}

} // namespace

CQuality CAreaAdjacencyGraph::CAdjacentArea::CalcAdjacencyQuality() const
{
    const std::int64_t straight = std::lround(StraightDistance);
    VEXO_ASSUME(straight >= 0);
    // The crossing way is not taken as shorter than the straight one, so the ratio stays within 1:
    // distances 10 and 20 give CQuality(10, 20). Areas with a common point have 0 for both and get
    // the best quality instead of a ratio of 0 to 0.
    const std::int64_t crossing = std::max<std::int64_t>(std::lround(CrossingDistance), straight);
    return crossing == 0 ? BestQuality : CQuality(straight, crossing);
}

void CAreaAdjacencyGraph::AddArea(std::span<const CSPoint> points, int area)
{
    VEXO_ASSUME(!isBuilt && !points.empty() && !areas.contains(area));
    areas[area].Points.assign(points.begin(), points.end());
    for (const CSPoint point : points) {
        surroundingRect |= CSRect::FromPixel(point);
        std::vector<int>& holders = pointToAreas[point];
        if (holders.empty())
            distinctPoints.push_back(point);
        // Only the last holder needs a look, since one call adds the points of a single new area:
        // a point given twice in it is recorded once.
        if (holders.empty() || holders.back() != area)
            holders.push_back(area);
    }
}

void CAreaAdjacencyGraph::Build()
{
    VEXO_ASSUME(!isBuilt);
    CVoronoiDiagram diagram(surroundingRect);
    for (const CSPoint point : distinctPoints)
        diagram.AddPoint(point);
    diagram.Build();

    for (const CSPoint point : distinctPoints) {
        PollAnalysisCancellation();
        updateEdgeInfo(point, point, 0);
        for (const auto& [other, start, end] : diagram.GetNeighbours(point)) {
            VEXO_ASSUME(other != point);
            // Being neighbours is mutual, so a pair turns up at both of its points and is taken
            // from the later one only.
            if (PrecedesByXThenY(other, point))
                updateEdgeInfo(
                    point, other, distanceToSegment(point, start, end) + distanceToSegment(other, start, end));
        }
    }
    isBuilt = true;
    forgetPoints();
}

int CAreaAdjacencyGraph::GetAdjacentAreaCount(int area) const
{
    return SizeOf(neighboursOf(area));
}

int CAreaAdjacencyGraph::GetAdjacentArea(int area, int index, CQuality& quality) const
{
    const CAdjacentArea& neighbour = At(neighboursOf(area), index);
    quality = neighbour.CalcAdjacencyQuality();
    return neighbour.Area;
}

std::vector<int> CAreaAdjacencyGraph::GetAreas() const
{
    std::vector<int> numbers;
    for (const auto& [number, area] : areas)
        numbers.push_back(number);
    return numbers;
}

const std::vector<CAreaAdjacencyGraph::CAdjacentArea>& CAreaAdjacencyGraph::neighboursOf(int area) const
{
    VEXO_ASSUME(isBuilt && areas.contains(area));
    return areas.at(area).Neighbours;
}

void CAreaAdjacencyGraph::updateEdgeInfo(CSPoint first, CSPoint second, double crossingDistance)
{
    for (const int firstArea : pointToAreas.at(first)) {
        for (const int secondArea : pointToAreas.at(second)) {
            if (firstArea == secondArea)
                continue;
            updateGraph(firstArea, secondArea, crossingDistance);
            updateGraph(secondArea, firstArea, crossingDistance);
        }
    }
}

void CAreaAdjacencyGraph::updateGraph(int from, int to, double crossingDistance)
{
    std::vector<CAdjacentArea>& neighbours = areas.at(from).Neighbours;
    // Several point pairs can link the same two areas. The least crossing distance is kept, while
    // the straight distance, a search over all their point pairs, is worked out once for each
    // direction.
    const auto known = std::ranges::find(neighbours, to, &CAdjacentArea::Area);
    if (known != neighbours.end())
        known->CrossingDistance = std::min(known->CrossingDistance, crossingDistance);
    else
        neighbours.push_back({ to, calcStraightDistance(from, to), crossingDistance });
}

double CAreaAdjacencyGraph::calcStraightDistance(int first, int second) const
{
    const std::vector<CSPoint>& secondPoints = areas.at(second).Points;
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (const CSPoint firstPoint : areas.at(first).Points) {
        for (const CSPoint secondPoint : secondPoints)
            least = std::min(least, SquaredDistance(firstPoint, secondPoint));
    }
    return std::sqrt(static_cast<double>(least));
}

void CAreaAdjacencyGraph::forgetPoints()
{
    distinctPoints = std::vector<CSPoint>();
    pointToAreas = TPointMap<std::vector<int>>();
    for (auto& [number, area] : areas)
        area.Points = std::vector<CSPoint>();
}

} // namespace Paginax
