/*
 * Keeps the row of parabolic arcs of a Fortune sweep and collects the Voronoi edges. HandleSite
 * splits the arc above a new site, HandleCircleEvent removes an arc that has shrunk to nothing and
 * records the vertex there, and both test the changed bounds for further events. The caller must
 * feed sites and events in the order in which the sweep line meets them, then call Finish once,
 * which moves the edges out.
 */
#include "toolset/voronoi/ParabolicFront.h"

#include <paginax/platform/base/Rounding.h>

#include <cmath>

namespace Paginax::Voronoi {
namespace {

// Two arcs whose curvatures differ by less than this cannot be intersected.
constexpr double minCurvatureDifference = 1e-20;

// None for sites on one line.
std::optional<CDoublePoint> circleCenter(CPoint left, CPoint middle, CPoint right)
{
    struct CBisector {
        std::int64_t A, B, C; // A x + B y = C
    };
    const auto bisectorWithRight = [&](CPoint site) {
        return CBisector{ WideProduct(2, right.x - site.x), WideProduct(2, right.y - site.y),
            SquaredDistance(right, {}) - SquaredDistance(site, {}) };
    };
    const CBisector first = bisectorWithRight(left);
    const CBisector second = bisectorWithRight(middle);
    // Solves the two bisector equations by Cramer's rule. The terms are integers, so sites on one
    // line, or two equal ones, give exactly 0. Sites (0, 8), (0, 0) and (6, 0) give -192 and the
    // centre (3, 4).
    const auto determinant = static_cast<double>(first.B * second.A - first.A * second.B);
    if (determinant == 0)
        return std::nullopt;
    return CDoublePoint{ static_cast<double>(first.B * second.C - second.B * first.C) / determinant,
        static_cast<double>(second.A * first.C - first.A * second.C) / determinant };
}

} // namespace

bool CDoublePoint::LiesBefore(const CDoublePoint& other) const
{
    return x < other.x - Epsilon || (std::abs(x - other.x) < Epsilon && y < other.y - Epsilon);
}

COrderedPointPair::COrderedPointPair(CSPoint first, CSPoint second)
    : CPointPair(PrecedesByXThenY(first, second) ? CPointPair{ first, second } : CPointPair{ second, first })
{
}

std::size_t CPointPairHash::operator()(const CPointPair& pair) const noexcept
{
    return CSPointHash()(pair.Left) << 32 | CSPointHash()(pair.Right);
}

// The order of the pair picks one of the two points where the arcs cross. With the sweep at 4,
// sites (0, 0) and (4, 3) give a root of 2.5 and x = (16 - 3) / 6.5 = 2; the reversed pair gives a
// root of 10 and x = 4 + 14 / 3, about 8.67, on the other side of the lower site's arc.
double CParabolicFront::CParabolicBoundNode::CalcHorzBoundCoordinate(double sweep) const
{
    const auto [left, right] = Sites;
    // Arcs of sites in one row have the same shape and cross once, midway; the curvature
    // difference below would be 0 for them.
    if (left.y == right.y)
        return (left.x + right.x) / 2.0;
    // The arc of a site on the sweep line is a vertical ray.
    if (std::abs(sweep - left.y) < Epsilon)
        return left.x;
    if (std::abs(sweep - right.y) < Epsilon)
        return right.x;

    // The arcs' quadratic equation is solved with the left site as origin, and each branch adds terms of one sign:
    // the textbook form loses most of its digits at page coordinates.
    const double dx = right.x - left.x;
    const double dy = right.y - left.y;
    const double curvatureDifference = dy / (sweep - left.y);
    VEXO_ASSUME(std::abs(curvatureDifference) > minCurvatureDifference);
    const double discriminant = (sweep - right.y) / (sweep - left.y) * (dx * dx + dy * dy);
    VEXO_ASSUME(discriminant >= -Epsilon);
    const double root = std::sqrt(std::max(discriminant, 0.0));
    return left.x + (dx > 0 ? (dx * dx - dy * (sweep - right.y)) / (dx + root) : (dx - root) / curvatureDifference);
}

bool CParabolicFront::CBoundOrder::operator()(CSPoint site, const CParabolicBoundNode& bound) const
{
    // The sweep line stands at the new site's own y, so upper_bound finds the first bound to the
    // right of the site.
    return site.x < bound.CalcHorzBoundCoordinate(site.y);
}

// A row of n sites gives n - 1 bounds. The single arc is read only while there are none; once
// bounds exist at least one remains, since RemoveArcAfter turns two into one.
CParabolicFront::CParabolicBoundsTree::CParabolicBoundsTree(const std::vector<CSPoint>& row)
    : singleArc(row.front())
{
    for (std::size_t index = 1; index < row.size(); ++index)
        insertBefore(nodes.end(), { row[index - 1], row[index] });
}

auto CParabolicFront::CParabolicBoundsTree::Find(const CPointPair& sites) const -> std::optional<TPosition>
{
    const TPosition* node = pairIndex.Find(sites);
    if (node == nullptr)
        return std::nullopt;
    VEXO_ASSUME((*node)->Sites == sites);
    return *node;
}

auto CParabolicFront::CParabolicBoundsTree::GetPreviousNode(TPosition node) const -> std::optional<TPosition>
{
    if (node == nodes.begin())
        return std::nullopt;
    const auto previous = std::prev(node);
    VEXO_ASSUME(previous->Sites.Right == node->Sites.Left);
    return previous;
}

auto CParabolicFront::CParabolicBoundsTree::GetNextNode(TPosition node) const -> std::optional<TPosition>
{
    const auto next = std::next(node);
    if (next == nodes.end())
        return std::nullopt;
    VEXO_ASSUME(next->Sites.Left == node->Sites.Right);
    return next;
}

// A site under arc b turns the bounds (a, b), (b, c) into (a, b), (b, site), (site, b), (b, c).
// The arc above is the left one of the first bound to the site's right, or the right one of the
// last bound when there is none.
auto CParabolicFront::CParabolicBoundsTree::SplitArc(CSPoint site) -> TPosition
{
    VEXO_ASSUME(!nodes.empty() || site.y > singleArc.y);
    const auto next = nodes.upper_bound(site);
    const CSPoint arc = nodes.empty() ? singleArc
        : next != nodes.end()         ? next->Sites.Left
                                      : nodes.rbegin()->Sites.Right;
    return insertBefore(insertBefore(next, { site, arc }), { arc, site });
}

void CParabolicFront::CParabolicBoundsTree::RemoveArcAfter(TPosition node)
{
    const auto next = std::next(node);
    // Both pairs leave the index before Sites changes, because Sites is the key. Bounds (a, b) and
    // (b, c) become (a, c) in the same node, so the caller's position stays valid.
    deleteNodeFromMap(next);
    deleteNodeFromMap(node);
    node->Sites.Right = next->Sites.Right;
    nodes.erase(next);
    addNodeToMap(node);
}

auto CParabolicFront::CParabolicBoundsTree::insertBefore(TPosition next, const CPointPair& sites) -> TPosition
{
    const auto node = nodes.insert(next, { sites });
    addNodeToMap(node);
    return node;
}

void CParabolicFront::CParabolicBoundsTree::addNodeToMap(TPosition node)
{
    const bool isNewPair = pairIndex.TryAdd(node->Sites, node).second;
    VEXO_ASSUME(isNewPair);
}

void CParabolicFront::CParabolicBoundsTree::deleteNodeFromMap(TPosition node)
{
    pairIndex.Erase(node->Sites);
}

CParabolicFront::CParabolicFront(std::size_t expectedEdgeCount)
    : edgeIndex(expectedEdgeCount)
{
    edges.reserve(expectedEdgeCount);
}

void CParabolicFront::HandleSite(CSPoint site, std::vector<CCircleEvent>& newEvents)
{
    if (!boundsTree) {
        if (firstRow.empty() || site.y == firstRow.front().y) {
            firstRow.push_back(site);
            return;
        }
        VEXO_ASSUME(site.y > firstRow.front().y);
        createBoundsTree();
    }
    const auto leftBound = boundsTree->SplitArc(site);
    foreseeEvents(leftBound, std::next(leftBound), site.y, newEvents);
}

void CParabolicFront::HandleCircleEvent(const CCircleEvent& event, std::vector<CCircleEvent>& newEvents)
{
    VEXO_ASSUME(boundsTree && event.Left != event.Middle && event.Middle != event.Right && event.Left != event.Right);
    const auto bound = boundsTree->Find({ event.Left, event.Middle });
    if (!bound)
        return;
    const auto next = boundsTree->GetNextNode(*bound);
    VEXO_ASSUME(next);
    if ((*next)->Sites.Right != event.Right)
        return;

    boundsTree->RemoveArcAfter(*bound);
    updateEdgeInfoAfterCircleEvent(event.Left, event.Middle, false, event.Center);
    updateEdgeInfoAfterCircleEvent(event.Middle, event.Right, false, event.Center);
    updateEdgeInfoAfterCircleEvent(event.Left, event.Right, true, event.Center);
    foreseeEvents(*bound, *bound, event.SweeplinePosition, newEvents);
}

std::vector<CVoronoiEdgeInfo> CParabolicFront::Finish()
{
    if (!boundsTree && !firstRow.empty())
        createBoundsTree();
    // Sites on one line make no vertex: their edges are whole bisectors, known only from the bounds.
    if (boundsTree && edges.empty()) {
        // One edge can have two bounds here, as with sites (0, 0) and (0, 5); edgeOf gives both
        // the same entry.
        for (const CParabolicBoundNode& bound : boundsTree->Nodes())
            edgeOf(bound.Sites.Left, bound.Sites.Right);
    }
    return std::move(edges);
}

void CParabolicFront::createBoundsTree()
{
    VEXO_ASSUME(!firstRow.empty() && std::ranges::is_sorted(firstRow, {}, &CSPoint::x));
    boundsTree.emplace(firstRow);
}

// Tests the arcs on either side of a stretch of new bounds.
void CParabolicFront::foreseeEvents(
    TPosition first, TPosition last, double sweep, std::vector<CCircleEvent>& newEvents) const
{
    const auto foresee = [&](TPosition left, TPosition right) {
        if (const auto event = tryToCreateCircleEvent(*left, *right, sweep))
            newEvents.push_back(*event);
    };
    if (const auto previous = boundsTree->GetPreviousNode(first))
        foresee(*previous, first);
    if (const auto next = boundsTree->GetNextNode(last))
        foresee(last, *next);
}

std::optional<CCircleEvent> CParabolicFront::tryToCreateCircleEvent(
    const CParabolicBoundNode& left, const CParabolicBoundNode& right, double sweep)
{
    const auto [leftSite, middleSite] = left.Sites;
    const CSPoint rightSite = right.Sites.Right;
    VEXO_ASSUME(middleSite == right.Sites.Left);
    const auto center = circleCenter(leftSite, middleSite, rightSite);
    if (!center || !areConverging(left, right, center->x, sweep))
        return std::nullopt;

    // The arc vanishes when the sweep line touches the far side of the circle: centre (3, 4) with
    // radius 5 gives 9. A position that falls behind the sweep by Epsilon or more is raised to it,
    // so that the event does not lie in the past.
    const double position =
        center->y + std::sqrt(std::pow(center->x - leftSite.x, 2) + std::pow(center->y - leftSite.y, 2));
    return CCircleEvent{ leftSite, middleSite, rightSite, *center, sweep - position >= Epsilon ? sweep : position };
}

// A bound moves away from the lower of its two sites, whose arc is the narrower and grows the faster.
bool CParabolicFront::areConverging(
    const CParabolicBoundNode& left, const CParabolicBoundNode& right, double meetingX, double sweep)
{
    const int leftRow = left.Sites.Left.y;
    const int middleRow = left.Sites.Right.y;
    const int rightRow = right.Sites.Right.y;
    // The left bound moves left, so the right one must move left too, and the left one must not
    // have passed the meeting point yet.
    if (leftRow < middleRow)
        return middleRow < rightRow && left.CalcHorzBoundCoordinate(sweep) - meetingX >= -Epsilon;
    // The left bound moves right and meets a right bound that stands still or moves left. If that
    // one moves right too, it must not have passed the meeting point yet.
    if (leftRow > middleRow)
        return middleRow <= rightRow || meetingX - right.CalcHorzBoundCoordinate(sweep) >= -Epsilon;
    // The left bound stands still, so only a right bound that moves left can reach it. Three sites
    // in one row have no centre and do not get here.
    VEXO_ASSUME(middleRow != rightRow);
    return middleRow < rightRow;
}

CVoronoiEdgeInfo& CParabolicFront::edgeOf(CSPoint first, CSPoint second)
{
    const COrderedPointPair sites(first, second);
    const auto [index, isNew] = edgeIndex.TryAdd(sites, static_cast<int>(edges.size()));
    if (isNew)
        edges.push_back({ sites, std::nullopt, std::nullopt });
    return edges[index];
}

void CParabolicFront::updateEdgeInfoAfterCircleEvent(
    CSPoint left, CSPoint right, bool starts, const CDoublePoint& vertex)
{
    CVoronoiEdgeInfo& edge = edgeOf(left, right);
    // The bound moves left when its right site is the lower. Such a bound starts at the edge's
    // right end and stops at its left one, so FirstEnd is meant when exactly one of the two flags
    // is set. Between sites in one row the bound runs straight down, from FirstEnd to SecondEnd.
    const bool movesLeft = left.y < right.y;
    std::optional<CDoublePoint>& end = movesLeft != starts ? edge.FirstEnd : edge.SecondEnd;
    VEXO_ASSUME(!end);
    end = vertex;
    if (edge.FirstEnd && edge.SecondEnd && !edge.FirstEnd->LiesBefore(*edge.SecondEnd))
        std::swap(edge.FirstEnd, edge.SecondEnd);
}

} // namespace Paginax::Voronoi
