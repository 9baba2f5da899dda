/*
 * Copies edges of a division graph into a second graph, translates nodes and paths between the
 * two, and answers questions about paths and reachability. CGraphCopy fills its two node mappings
 * as it copies; the Convert functions take such a mapping and find an edge by its two ends, since
 * edges have no mapping of their own. Side tests rest on the sign of a 64-bit cross product.
 * FindPathLengths and FindConnectedNodes pass over edges whose absolute penalty is NoPathLength,
 * and walk incoming edges when asked about the way to the ends.
 */
#include "elements/division/graph/DivisionGraphTools.h"

#include "toolset/ranges/Statistics.h"
#include "toolset/voronoi/PointKeys.h"

#include <paginax/platform/base/Sort.h>

#include <queue>

namespace Paginax::DivisionGraphTools {
namespace {

// The searches below compare an absolute penalty with NoPathLength, so an edge without a penalty
// is closed to them only while the two constants are equal.
static_assert(CDivisionGraphEdge::NoPenalty == NoPathLength);

bool isProhibited(const CDivisionGraphEdge& edge, CProhibitions prohibitions)
{
    if (edge.AreWordsStacked())
        return edge.Source()->X() > edge.Target()->X() ? prohibitions.Leftward : prohibitions.Rightward;
    if (edge.AreWordsSideBySide())
        return edge.Source()->Y() > edge.Target()->Y() ? prohibitions.Upward : prohibitions.Downward;
    // Words that are neither stacked nor side by side give the edge no direction to prohibit, so
    // it is let through.
    return false;
}

void copyPenalties(const CDivisionGraphEdge& from, CDivisionGraphEdge& to)
{
    to.SetHorzVertRelativePenalties(from.HorzRelativePenalty(), from.VertRelativePenalty());
}

bool isNormalNode(const CDivisionGraphNode* node)
{
    // Sorting by point makes the order of the edges irrelevant, but not their number: two edges to
    // a neighbour need two edges back.
    auto sources = Mapped(node->IncomingEdges(), [](const CDivisionGraphEdge* edge) { return edge->Source(); });
    auto targets = Mapped(node->OutcomingEdges(), [](const CDivisionGraphEdge* edge) { return edge->Target(); });
    StableSort(sources, PrecedesByXThenY, &CDivisionGraphNode::Point);
    StableSort(targets, PrecedesByXThenY, &CDivisionGraphNode::Point);
    return sources == targets && !HasItem(targets, node);
}

template<class Edge>
Edge* inverseOf(Edge* edge)
{
    Edge* inverse = edge->Target()->GetEdge(edge->Source());
    // The look-up goes by nodes alone, so the words are checked as well: an edge back that runs
    // between other words is no inverse.
    VEXO_ASSUME(inverse != nullptr && inverse->SeparatesSameWords(*edge));
    return inverse;
}

// For one who passes the corner on the way from the previous point to the next.
bool liesOnLeftHand(CPoint previous, CPoint corner, CPoint next, CPoint point)
{
    const CSize back = previous - corner;
    const CSize ahead = next - corner;
    const CSize aside = point - corner;
    const std::int64_t turn = crossProduct(corner - previous, next - previous);
    // A straight way has no angle to test. Going down through (0, 0), (0, 10) and (0, 20), the
    // point (5, 10) gives -50 in both products and is on the left. A point on the line gives 0 and
    // counts as right, and so does any point when the way doubles back, for the two products then
    // never share a sign.
    if (turn == 0)
        return crossProduct(ahead, aside) < 0 && crossProduct(corner - previous, aside) < 0;

    // The point is inside the angle of less than 180 degrees when both partial products have the
    // sign of the whole one.
    const bool isClockwise = crossProduct(back, ahead) >= 0;
    const bool isInsideAngle =
        (crossProduct(back, aside) >= 0) == isClockwise && (crossProduct(aside, ahead) >= 0) == isClockwise;
    // The inside of the angle is on the hand to which the way turns. From (0, 0) over (0, 10) to
    // (10, 10) the turn is -100, to the left: (5, 5) is inside and so on the left, (-5, 10) is
    // outside and so on the right.
    return isInsideAngle == (turn < 0);
}

// The previous or the next node is null at an end of the path.
void addAdjointEdges(const CDivisionGraphNode* previous, const CDivisionGraphNode* node, const CDivisionGraphNode* next,
    bool onLeftHand, TDivisionEdges& edges)
{
    VEXO_ASSUME(node != nullptr && (previous != nullptr || next != nullptr));
    for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
        const CDivisionGraphNode* target = edge->Target();
        // Edges along the path itself, forward or back, are not adjoint to it.
        if (target == previous || target == next)
            continue;
        // With one neighbour missing there are no sides to tell apart, so the edge is taken for
        // either hand.
        if (previous == nullptr || next == nullptr
            || liesOnLeftHand(previous->Point(), node->Point(), next->Point(), target->Point()) == onLeftHand)
            edges.push_back(edge);
    }
}

} // namespace

CDivisionGraphNode* CGraphCopy::AddNodeCopyIfNeeded(const CDivisionGraphNode* node)
{
    // The copies are this object's own; the mapping holds them as constants only for its readers.
    if (const auto* known = mapping.Lookup(node))
        return const_cast<CDivisionGraphNode*>(*known);
    // Both mappings are filled together, so that each stays the exact inverse of the other.
    CDivisionGraphNode* copy = graph->CreateAndAddNode(node->Point());
    mapping.Add(node, copy);
    inverseMapping.Add(copy, node);
    return copy;
}

// Nothing here looks for an edge copied before, so call this for one edge of each pair, not for
// both. The original needs its inverse even if that direction is prohibited.
void CGraphCopy::CopyEdgeWithInverseEdge(const CDivisionGraphEdge* edge, CProhibitions prohibitions)
{
    CDivisionGraphNode* source = AddNodeCopyIfNeeded(edge->Source());
    CDivisionGraphNode* target = AddNodeCopyIfNeeded(edge->Target());
    if (!isProhibited(*edge, prohibitions))
        copyPenalties(*edge, *graph->CreateAndAddEdge(source, target, edge->FirstWord(), edge->SecondWord()));

    const CDivisionGraphEdge* inverse = GetInverseEdge(edge);
    if (!isProhibited(*inverse, prohibitions)) {
        VEXO_ASSUME(inverse->GetAbsolutePenalty() == edge->GetAbsolutePenalty());
        copyPenalties(*inverse, *graph->CreateAndAddEdge(target, source, edge->FirstWord(), edge->SecondWord()));
    }
}

// The copy takes the penalties of the edge itself, so the original needs no inverse.
void CGraphCopy::CopyEdgeReversed(const CDivisionGraphEdge* edge)
{
    CDivisionGraphNode* source = AddNodeCopyIfNeeded(edge->Source());
    CDivisionGraphNode* target = AddNodeCopyIfNeeded(edge->Target());
    copyPenalties(*edge, *graph->CreateAndAddEdge(target, source, edge->FirstWord(), edge->SecondWord()));
}

bool IsNormalGraph(const CDivisionGraph& graph)
{
    return std::ranges::all_of(graph.Nodes(), isNormalNode);
}

// Positive when the second vector lies clockwise of the first on a page whose Y grows downwards:
// (1, 0) and (0, 1) give 1. The products are wide because those of two page-sized coordinates may
// overflow an int.
std::int64_t crossProduct(CSize first, CSize second)
{
    return WideProduct(first.cx, second.cy) - WideProduct(first.cy, second.cx);
}

// Keeps the order; the result is shorter than the input when some nodes were not copied.
TDivisionNodes ConvertNodes(const TDivisionNodes& nodes, const TNodeMapping& mapping)
{
    TDivisionNodes converted;
    for (const CDivisionGraphNode* node : nodes) {
        if (const auto* counterpart = mapping.Lookup(node))
            converted.push_back(*counterpart);
    }
    return converted;
}

TDivisionPath ConvertPath(const TDivisionPath& path, const TNodeMapping& mapping)
{
    return Mapped(path, [&](const CDivisionGraphEdge* edge) {
        // The edge is found by its mapped ends. A path that runs in a direction prohibited when
        // the copy was made has no counterpart there and must not be passed.
        const CDivisionGraphEdge* counterpart = mapping.Get(edge->Source())->GetEdge(mapping.Get(edge->Target()));
        VEXO_ASSUME(counterpart != nullptr);
        return counterpart;
    });
}

TDivisionPathes ConvertPathes(const TDivisionPathes& pathes, const TNodeMapping& mapping)
{
    return Mapped(pathes, [&](const TDivisionPath& path) { return ConvertPath(path, mapping); });
}

CDivisionGraphEdge* GetInverseEdge(CDivisionGraphEdge* edge)
{
    return inverseOf(edge);
}

const CDivisionGraphEdge* GetInverseEdge(const CDivisionGraphEdge* edge)
{
    return inverseOf(edge);
}

void InvertPath(TDivisionPath& path)
{
    // Both steps are needed to keep the path connected: A-B, B-C is first reordered to B-C, A-B
    // and then turned to C-B, B-A.
    std::ranges::reverse(path);
    for (const CDivisionGraphEdge*& edge : path)
        edge = GetInverseEdge(edge);
}

TDivisionNodes GetPathNodes(const TDivisionPath& path)
{
    TDivisionNodes nodes = Mapped(path, [](const CDivisionGraphEdge* edge) { return edge->Source(); });
    // The sources leave out the end, so a path of three edges gives four nodes. A closed path has
    // its start in the list twice.
    if (!path.empty())
        nodes.push_back(path.back()->Target());
    return nodes;
}

TNodeSet GetPathNodeSet(const TDivisionPath& path)
{
    const TDivisionNodes nodes = GetPathNodes(path);
    return { nodes.begin(), nodes.end() };
}

// In a path A-B, B-C the node B gives 0 as a target and 1 as a source, while A as a target gives
// -1.
int FindEdgeIndex(const TDivisionPath& path, const CDivisionGraphNode* node, bool isTarget)
{
    return IndexOfFirst(
        path, [&](const CDivisionGraphEdge* edge) { return (isTarget ? edge->Target() : edge->Source()) == node; });
}

TDivisionEdges GetAdjointEdges(const TDivisionPath& path, bool onLeftHand)
{
    const TDivisionNodes nodes = GetPathNodes(path);
    TDivisionEdges edges;
    // The null neighbours mark the two ends, whose other edges therefore come in the answers for
    // both hands. An empty path has no nodes and gives no edges.
    for (int index = 0; index < SizeOf(nodes); ++index) {
        addAdjointEdges(index > 0 ? nodes[index - 1] : nullptr, nodes[index],
            index + 1 < SizeOf(nodes) ? nodes[index + 1] : nullptr, onLeftHand, edges);
    }
    return edges;
}

std::optional<int> FindXMedian(std::span<const TDivisionPath> pathes, CSInterval interval)
{
    CArray<int> positions;
    for (const TDivisionPath& path : pathes) {
        // A node that several paths share counts once for each of them, which weights the median
        // towards common stretches.
        for (const CDivisionGraphNode* node : GetPathNodes(path)) {
            if (interval.Contains(node->X()))
                positions.push_back(node->X());
        }
    }
    return MedianOf(positions);
}

std::optional<int> FindXMedian(const TDivisionPath& path, CSInterval interval)
{
    return FindXMedian(std::span(&path, 1), interval);
}

std::optional<TDivisionPath> FindCheapestPath(const CDivisionGraphNode* start, const TDivisionNodes& targets)
{
    TPathFinder finder(start);
    return FindCheapestPath(finder, targets);
}

std::optional<TDivisionPath> FindCheapestPath(TPathFinder& finder, const TDivisionNodes& targets)
{
    TDivisionPath path;
    // The empty optional keeps failure apart from an empty path, which means that the start is
    // itself a target.
    if (finder.FindBestPath(targets, path) == NoPathLength)
        return std::nullopt;
    return path;
}

// Dijkstra's search from all ends at once, each at length 0, so that a node gets the length to its
// nearest end.
TNodeLengths FindPathLengths(const TDivisionNodes& ends, bool toEnds)
{
    using TQueued = std::pair<int, const CDivisionGraphNode*>;
    // The standard queue puts the greatest element on top; the inverted comparison makes that the
    // shortest length.
    const auto isLonger = [](const TQueued& first, const TQueued& second) { return first.first > second.first; };
    std::priority_queue<TQueued, std::vector<TQueued>, decltype(isLonger)> queue(isLonger);
    TNodeLengths lengths;
    const auto reach = [&](const CDivisionGraphNode* node, int length) {
        auto [known, isNew] = lengths.TryAdd(node, length);
        // A repeated end is neither new nor shorter, so it is queued once.
        if (isNew || length < known) {
            known = length;
            queue.emplace(length, node);
        }
    };
    for (const CDivisionGraphNode* end : ends)
        reach(end, 0);
    while (!queue.empty()) {
        const auto [length, node] = queue.top();
        queue.pop();
        // A node is queued again when a shorter way is found, and its old entry stays behind. If B
        // is reached first at 10 and then at 3 + 4 = 7, the entry with 10 comes out later and is
        // dropped here.
        if (length > *lengths.Find(node))
            continue;
        const auto step = [&](const CDivisionGraphEdge* edge, const CDivisionGraphNode* next) {
            const int edgeLength = edge->GetAbsolutePenalty();
            // This comes before the sum, so that the mark for no path is never added as a length.
            if (edgeLength == NoPathLength)
                return;
            // With a negative edge, a node already taken from the queue could still get shorter,
            // and the search would lose its order.
            VEXO_ASSUME(edgeLength >= 0);
            reach(next, length + edgeLength);
        };
        if (toEnds) {
            for (const CDivisionGraphEdge* edge : node->IncomingEdges())
                step(edge, edge->Source());
        } else {
            for (const CDivisionGraphEdge* edge : node->OutcomingEdges())
                step(edge, edge->Target());
        }
    }
    return lengths;
}

TNodeSet FindConnectedNodes(const TDivisionNodes& ends, bool toEnds)
{
    TNodeSet connected(ends.begin(), ends.end());
    // What is met, and not walked on from yet.
    TDivisionNodes open = ends;
    const auto step = [&](const CDivisionGraphEdge* edge, const CDivisionGraphNode* next) {
        // Inserting at the moment of meeting lets a node into the open list once, even in a cycle.
        // The order of the walk does not matter, so a plain stack serves.
        if (edge->GetAbsolutePenalty() != NoPathLength && connected.insert(next).second)
            open.push_back(next);
    };
    while (!open.empty()) {
        const CDivisionGraphNode* node = open.back();
        open.pop_back();
        if (toEnds) {
            for (const CDivisionGraphEdge* edge : node->IncomingEdges())
                step(edge, edge->Source());
        } else {
            for (const CDivisionGraphEdge* edge : node->OutcomingEdges())
                step(edge, edge->Target());
        }
    }
    return connected;
}

} // namespace Paginax::DivisionGraphTools
