/*
 * Finds a left-to-right path through the white space between a column's text and a block that
 * crosses it. Once at least one bound is set, FindPath gathers terminal nodes on both sides,
 * derives a rectangle from them, copies the usable edges into a temporary graph and tries the left
 * nodes in turn. Each cheapest path goes to checkHorzFullIncutPath, whose verdict ends the search,
 * rejects the path or leaves it as a candidate.
 */
#include "elements/division/paths/FullIncutsPathFinder.h"

#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

using namespace DivisionGraphTools;

// How far from the ends of the bounds the border may lie: about three lines. In kernel heights.
constexpr rational maxSearchDepth{ 15, 2 };
// The border may stray beyond the bounds by this share of the column's width.
constexpr rational sideMarginShare{ 1, 5 };

// The nodes that lie farthest out toward a side.
TDivisionNodes getBoundGraphNodes(const CDivisionGraph& graph, TSide side)
{
    // The sign makes a larger value mean farther out: toward the left, columns 10 and 40 give -10
    // and -40, so column 10 wins.
    const auto reachOf = [side](const CDivisionGraphNode* node) {
        return OutwardSign(side) * node->Point().Along(AxisOf(side));
    };
    // An empty graph takes the fallback value and yields no nodes. The match is exact, so a node
    // one pixel short is left out.
    const int farthest = MaxOf(graph.Nodes(), reachOf, std::numeric_limits<int>::min());
    return Filtered(graph.Nodes(), [&](const CDivisionGraphNode* node) { return reachOf(node) == farthest; });
}

// Those nearest to the side come first.
void sortFromSide(TDivisionNodes& nodes, TSide side)
{
    SortBy(nodes,
        [side](const CDivisionGraphNode* node) { return -OutwardSign(side) * node->Point().Along(AxisOf(side)); });
}

bool isGoodForColumnGraph(const CDivisionGraphEdge& edge, const CSRect& rect)
{
    return edge.FirstWord()->Overlaps(rect) && edge.SecondWord()->Overlaps(rect);
}

void filterEdges(TDivisionEdges& edges, const CSRect& rect)
{
    std::erase_if(edges, [&](const CDivisionGraphEdge* edge) { return !isGoodForColumnGraph(*edge, rect); });
}

} // namespace

// The graph is kept by reference and must outlive the finder. The kernel height must be positive
// because the acceptance checks divide by it.
CFullIncutsPathFinder::CFullIncutsPathFinder(const CDivisionGraph& graph, const CParams& params)
    : graph(graph)
    , params(params)
{
    VEXO_ASSUME(params.KernelHeight > 0 && params.InterlineDistance >= 0);
}

void CFullIncutsPathFinder::SetLeftBoundPath(const TDivisionPath& path, bool isOuter)
{
    leftBound = { path, isOuter };
}

void CFullIncutsPathFinder::SetRightBoundPath(const TDivisionPath& path, bool isOuter)
{
    rightBound = { path, isOuter };
}

std::optional<TDivisionPath> CFullIncutsPathFinder::FindPath() const
{
    VEXO_ASSUME(!leftBound.Path.empty() || !rightBound.Path.empty());
    VEXO_ASSUME(!leftBound.IsOuter || !rightBound.IsOuter);
    return findPath(getTerminalNodes(SD_Left), getTerminalNodes(SD_Right));
}

int CFullIncutsPathFinder::searchDepth() const
{
    return maxSearchDepth.TruncOf(params.KernelHeight);
}

// Where the border may meet the left or the right side of the column, in the order of the search.
TDivisionNodes CFullIncutsPathFinder::getTerminalNodes(TSide side) const
{
    const CBound& bound = side == SD_Left ? leftBound : rightBound;
    const TSide searchStart = params.IsUpperPath ? SD_Bottom : SD_Top;

    TDivisionNodes nodes;
    if (bound.Path.empty()) {
        nodes = getBoundGraphNodes(graph, side);
        sortFromSide(nodes, searchStart);
    } else {
        nodes = GetPathNodes(bound.Path);
        // Bound paths run downward, so an upper border, sought from the bottom up, needs their
        // nodes reversed.
        if (params.IsUpperPath)
            std::ranges::reverse(nodes);
    }

    // Edge nodes go in front, so on the left side they are tried as starts before the others. On
    // the right all nodes are handed over together as possible ends.
    if (params.UseRegionEdgeTerminals && (bound.Path.empty() || bound.IsOuter)) {
        TDivisionNodes edgeNodes = Filtered(getBoundGraphNodes(graph, searchStart),
            [&](const CDivisionGraphNode* node) { return params.EdgeInterval.Contains(node->X()); });
        sortFromSide(edgeNodes, OppositeSide(side));
        nodes.insert(nodes.begin(), edgeNodes.begin(), edgeNodes.end());
    }
    return nodes;
}

std::optional<TDivisionPath> CFullIncutsPathFinder::findPath(
    const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const
{
    if (startNodes.empty() || endNodes.empty())
        return std::nullopt;
    return findHorizontalPath(calcIncludeRect(startNodes, endNodes), startNodes, endNodes);
}

CSRect CFullIncutsPathFinder::calcIncludeRect(const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const
{
    const CInterval column(MinOf(startNodes, &CDivisionGraphNode::X), MaxOf(endNodes, &CDivisionGraphNode::X));
    const auto pixelOf = [](const CDivisionGraphNode* node) { return CSRect::FromPixel(node->Point()); };
    const CSRect nodesRect = UnionOfRects(startNodes, pixelOf) | UnionOfRects(endNodes, pixelOf);
    const auto [higherMean, lowerMean] = std::minmax(
        { MeanOf(startNodes, &CDivisionGraphNode::Y).Trunc(), MeanOf(endNodes, &CDivisionGraphNode::Y).Trunc() });
    // For an upper border with mean rows 700 and 760, a lowest edge of 900 and a kernel height of
    // 20, the rows run from 700 to 900 + 150 = 1050.
    const CInterval rows = params.IsUpperPath ? CInterval(higherMean, nodesRect.bottom + searchDepth())
                                              : CInterval(nodesRect.top - searchDepth(), lowerMean);
    return CSRect::FromIntervals(column.Inflated(sideMarginShare.TruncOf(column.Length())), rows);
}

// The last row from which the border may start.
int CFullIncutsPathFinder::calcBoundYForHorzPath() const
{
    CArray<int> boundEnds;
    for (const CBound* bound : { &leftBound, &rightBound }) {
        if (!bound->Path.empty())
            boundEnds.push_back(
                params.IsUpperPath ? bound->Path.back()->BottomAlongWords() : bound->Path.front()->TopAlongWords());
    }
    // The bound that ends first sets the limit: with ends at rows 900 and 940 and a kernel height
    // of 20, an upper search stops above 900 - 150 = 750.
    return params.IsUpperPath ? MinOf(boundEnds) - searchDepth() : MaxOf(boundEnds) + searchDepth();
}

// The white space in the rectangle, with the edges that lead off the bounds into the column but without the bounds.
CGraphCopy CFullIncutsPathFinder::createColumnGraph(const CSRect& rect, CProhibitions prohibitions) const
{
    const TNodeSet leftNodes = GetPathNodeSet(leftBound.Path);
    const TNodeSet rightNodes = GetPathNodeSet(rightBound.Path);
    const auto isOnBounds = [&](const CDivisionGraphNode* node) {
        return leftNodes.contains(node) || rightNodes.contains(node);
    };

    TDivisionEdges edges = Filtered(graph.ForwardEdges(),
        [&](const CDivisionGraphEdge* edge) { return !isOnBounds(edge->Source()) && !isOnBounds(edge->Target()); });
    // Edges from the left bound straight to the right one enter here. The next copy skips targets
    // on either bound, so it does not add them again.
    std::ranges::copy_if(GetAdjointEdges(leftBound.Path, true), std::back_inserter(edges),
        [&](const CDivisionGraphEdge* edge) { return !leftNodes.contains(edge->Target()); });
    std::ranges::copy_if(GetAdjointEdges(rightBound.Path, false), std::back_inserter(edges),
        [&](const CDivisionGraphEdge* edge) { return !isOnBounds(edge->Target()); });
    filterEdges(edges, rect);

    CGraphCopy columnGraph;
    for (const CDivisionGraphEdge* edge : edges)
        columnGraph.CopyEdgeWithInverseEdge(edge, prohibitions);
    return columnGraph;
}

// The first sure border, or else the one with the most white space.
std::optional<TDivisionPath> CFullIncutsPathFinder::findHorizontalPath(
    const CSRect& includeRect, const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const
{
    // The border never turns back, and never passes between the words of a line.
    const CGraphCopy columnGraph =
        createColumnGraph(includeRect, { .Leftward = true, .Upward = true, .Downward = true });
    const TDivisionNodes ends = ConvertNodes(endNodes, columnGraph.Mapping());
    const int boundY = calcBoundYForHorzPath();

    std::optional<TDivisionPath> best;
    int bestDistance = std::numeric_limits<int>::min();
    for (const CDivisionGraphNode* start : ConvertNodes(startNodes, columnGraph.Mapping())) {
        // The starts are ordered away from where the search begins, so the first one past the
        // limit ends the loop.
        if (params.IsUpperPath ? start->Y() < boundY : start->Y() > boundY)
            break;
        const auto path = FindCheapestPath(start, ends);
        // A start that is also an end gives an empty path, which checkHorzFullIncutPath must not
        // receive.
        if (!path || path->empty())
            continue;
        const auto acceptance = checkHorzFullIncutPath(*path);
        // A possible border must be strictly wider than the best so far, while a sure one wins at
        // any width. Of two possible ones with 12 rows the first stays, and a sure one with 5
        // replaces it.
        if (!acceptance || (!acceptance->IsSure && acceptance->Distance <= bestDistance))
            continue;
        // The copied graph dies with this call, so the path must be turned back into edges of the
        // original graph.
        best = ConvertPath(*path, columnGraph.InverseMapping());
        bestDistance = acceptance->Distance;
        if (acceptance->IsSure)
            break;
    }
    return best;
}

} // namespace Paginax
