/*
 * Builds the cheapest path between two sides, each given as a piece of path or as a set of nodes,
 * and can reroute a known path through one more edge while keeping its required ones. Requests for
 * paths go through findPath, where a null end stands for the default side, and its answers are
 * cached, failures included. searchPath picks the direction, runs the search and trims what runs
 * along the given pieces. Searches, lengths and reachable sets are also kept between calls, so the
 * graph must not change while an object is in use.
 */
#include "elements/division/paths/IncutPathCreator.h"

#include "toolset/graphs/DijkstraPathFinder.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace DivisionGraphTools;

int getPenalty(const TDivisionPath& path)
{
    return SumOf(path, &CDivisionGraphEdge::GetAbsolutePenalty);
}

void append(TDivisionPath& path, const TDivisionPath& continuation)
{
    path.insert(path.end(), continuation.begin(), continuation.end());
}

} // namespace

struct CIncutPathCreator::CSearchEnds {
    // Null when the reversed graph lacks it.
    const CDivisionGraphNode* Start;
    TDivisionNodes Terminals;
    bool IsReversed;
};

// A path cut at its required edges: one segment, possibly empty, before each of them and one after the last.
struct CIncutPathCreator::CSlicedPath {
    // In the order in which the path meets them, whatever order the caller gave.
    TDivisionEdges RequiredEdges;
    CArray<TDivisionPath> Segments;

    TDivisionPath CombinePath() const
    {
        VEXO_ASSUME(Segments.size() == RequiredEdges.size() + 1);
        TDivisionPath path = Segments.front();
        for (int index = 0; index < SizeOf(RequiredEdges); ++index) {
            path.push_back(RequiredEdges[index]);
            append(path, Segments[index + 1]);
        }
        return path;
    }

    TDivisionPath CombinePathWithChangedSegment(int index, const TDivisionPath& newSegment) const
    {
        CSlicedPath changed = *this;
        changed.Segments[index] = newSegment;
        return changed.CombinePath();
    }
};

CIncutPathCreator::CIncutPathCreator(
    const CDivisionGraph& graph, const TDivisionNodes& upperNodes, const TDivisionPath& endPath)
    : upperNodes(upperNodes)
    , endPath(endPath)
    , reversedGraph(std::in_place)
    , endPieceNodes(GetPathNodeSet(endPath))
{
    // A search starts from one node, but the upper side may have many. Running it backward from
    // the end over reversed edges turns those nodes into terminals.
    for (const CDivisionGraphNode* node : graph.Nodes()) {
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges())
            reversedGraph->CopyEdgeReversed(edge);
    }
    // The mapping is filled by the copying above, so the conversion has to follow it.
    reversedUpperNodes = ConvertNodes(upperNodes, reversedGraph->Mapping());
}

CIncutPathCreator::CIncutPathCreator(const TDivisionPath& startPath, const TDivisionPath& endPath)
    : startPath(startPath)
    , endPath(endPath)
    , startPieceNodes(GetPathNodeSet(startPath))
    , endPieceNodes(GetPathNodeSet(endPath))
{
}

CIncutPathCreator::CIncutPathCreator(const TDivisionPath& startPath, const TDivisionNodes& lowerNodes)
    : startPath(startPath)
    , lowerNodes(lowerNodes)
    , startPieceNodes(GetPathNodeSet(startPath))
{
}

TDivisionPath CIncutPathCreator::FindPath() const
{
    return hasBothSides() ? findPath(nullptr, nullptr).value_or(TDivisionPath()) : TDivisionPath();
}

// Tries the new edge in each segment between the required edges and keeps the cheapest result. The
// current path must hold each required edge once, as the same object, or the counts below differ.
TDivisionPath CIncutPathCreator::FindPathWithRequiredEdges(
    const TDivisionEdges& requiredEdges, const TDivisionPath& currentPath, const CDivisionGraphEdge* newEdge) const
{
    VEXO_ASSUME(newEdge != nullptr);
    if (!hasBothSides())
        return {};
    const CSlicedPath sliced = slicePath(requiredEdges, currentPath);
    VEXO_ASSUME(sliced.RequiredEdges.size() == requiredEdges.size());

    TDivisionPath best;
    int leastExtraPenalty = std::numeric_limits<int>::max();
    for (int index = 0; index < SizeOf(sliced.Segments); ++index) {
        // What the rerouting would add is known from the lengths before its path is.
        const auto extraPenalty = findExtraPenalty(sliced, index, newEdge);
        // On a tie the earlier segment stays: if extra penalties of 7, 4 and 4 all give simple
        // paths, the second segment wins.
        if (!extraPenalty || *extraPenalty >= leastExtraPenalty)
            continue;
        const auto rerouted = tryToAddEdgeInSegment(sliced, index, newEdge);
        VEXO_ASSUME(rerouted && getPenalty(*rerouted) - getPenalty(sliced.Segments[index]) == *extraPenalty);
        TDivisionPath path = sliced.CombinePathWithChangedSegment(index, *rerouted);
        // A rerouted segment may run into a node of another one. Such a path is dropped without
        // lowering the limit, so a dearer segment can still win.
        if (IsSimplePath(path)) {
            best = std::move(path);
            leastExtraPenalty = *extraPenalty;
        }
    }
    return best;
}

bool CIncutPathCreator::hasBothSides() const
{
    return (!startPath.empty() || !upperNodes.empty()) && (!endPath.empty() || !lowerNodes.empty());
}

std::optional<TDivisionPath> CIncutPathCreator::findPath(
    const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    const TPathEnds ends{ start, end };
    if (const auto* known = foundPaths.Lookup(ends))
        return *known;
    return foundPaths.Add(ends, searchPath(start, end));
}

std::optional<TDivisionPath> CIncutPathCreator::searchPath(
    const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    const CSearchEnds ends = fillDijkstraTerminalNodes(start, end);
    if (ends.Start == nullptr || !mayConnect(start, end))
        return std::nullopt;
    // Searches from one node are shared where many paths leave it; the others would only hold their memory.
    const bool isShared = !ends.IsReversed && (start == nullptr || searches.contains(ends.Start));
    auto path = FindCheapestPath(isShared ? searchFrom(ends.Start) : searchOnceFrom(ends.Start), ends.Terminals);
    if (!path)
        return std::nullopt;
    // Restoring comes first because the trimming compares nodes with those of the pieces, which
    // belong to the original graph.
    if (ends.IsReversed)
        path = restoreReversedPath(*path);
    if (start == nullptr)
        trimIncutPathFromStart(*path);
    if (end == nullptr)
        trimIncutPathFromEnd(*path);
    return path;
}

// False only where no path can be found: a default end that the start cannot reach, or a path backward from an end
// that no upper node reaches.
bool CIncutPathCreator::mayConnect(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    // Covers the backward searches. The reachable set is built once, on first need, and a null end
    // means the last node of the end piece.
    if (start == nullptr && startPath.empty()) {
        if (!reachedFromUpperNodes)
            reachedFromUpperNodes = FindConnectedNodes(upperNodes, false);
        return reachedFromUpperNodes->contains(end != nullptr ? end : endPath.back()->Target());
    }
    if (end != nullptr || start == nullptr)
        return true;
    if (!reachingEndSide)
        reachingEndSide =
            FindConnectedNodes(endPath.empty() ? lowerNodes : TDivisionNodes{ endPath.back()->Target() }, true);
    return reachingEndSide->contains(start);
}

TPathFinder& CIncutPathCreator::searchFrom(const CDivisionGraphNode* start) const
{
    // The map holds pointers, so a finder handed out earlier stays in place when new entries are
    // added.
    std::unique_ptr<TPathFinder>& search = searches[start];
    if (search == nullptr)
        search = std::make_unique<TPathFinder>(start);
    return *search;
}

// One finder is restarted for each request, so a reference returned earlier now searches from the
// new start.
TPathFinder& CIncutPathCreator::searchOnceFrom(const CDivisionGraphNode* start) const
{
    if (!singleSearch)
        return singleSearch.emplace(start);
    singleSearch->Restart(start);
    return *singleSearch;
}

// The penalty of the path that findPath would give; none when it gives none.
std::optional<int> CIncutPathCreator::findPenalty(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    // Sums the trimmed path, since the part along a given piece must not count. A path that is
    // found but empty costs 0, unlike no path.
    const auto path = findPath(start, end);
    return path ? std::optional(getPenalty(*path)) : std::nullopt;
}

// From a node that many reroutings leave; the cheapest path's length is its penalty, as no end of it is trimmed.
std::optional<int> CIncutPathCreator::findPenaltyFrom(
    const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    const int length = searchFrom(start).FindPathLength(end);
    return length != NoPathLength ? std::optional(length) : std::nullopt;
}

// To a node that many reroutings reach.
std::optional<int> CIncutPathCreator::findPenaltyTo(
    const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    // One backward search gives the lengths from the nodes that reach this end, so later edges
    // leading to the same end need only a lookup.
    auto [lengths, isNew] = lengthsTo.try_emplace(end);
    if (isNew)
        lengths->second = FindPathLengths({ end }, true);
    const int* length = lengths->second.Find(start);
    return length != nullptr ? std::optional(*length) : std::nullopt;
}

// The penalty that rerouting the segment through the new edge adds, none when it cannot be rerouted: what
// tryToAddEdgeInSegment would find, without the paths.
std::optional<int> CIncutPathCreator::findExtraPenalty(
    const CSlicedPath& sliced, int segment, const CDivisionGraphEdge* newEdge) const
{
    const TDivisionEdges& required = sliced.RequiredEdges;
    // Only the first and the last segment have a default end that may be trimmed, so only they
    // need a path here; elsewhere lengths are enough.
    const auto toEdge = segment > 0 ? findPenaltyFrom(required[segment - 1]->Target(), newEdge->Source())
                                    : findPenalty(nullptr, newEdge->Source());
    if (!toEdge)
        return std::nullopt;
    const auto fromEdge = segment < SizeOf(required) ? findPenaltyTo(newEdge->Target(), required[segment]->Source())
                                                     : findPenalty(newEdge->Target(), nullptr);
    if (!fromEdge)
        return std::nullopt;
    // With 30 to the edge, 5 for the edge, 20 from it and 40 for the old segment, the rerouting
    // adds 30 + 5 + 20 - 40 = 15.
    return *toEdge + newEdge->GetAbsolutePenalty() + *fromEdge - getPenalty(sliced.Segments[segment]);
}

// A search between pieces runs from the very start of one to the very end of the other, and is trimmed afterward.
CIncutPathCreator::CSearchEnds CIncutPathCreator::fillDijkstraTerminalNodes(
    const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
{
    // On each side exactly one of the two must be set: a piece or a node list.
    VEXO_ASSUME(startPath.empty() != upperNodes.empty() && endPath.empty() != lowerNodes.empty());
    if (start == nullptr && !startPath.empty())
        start = startPath.front()->Source();
    if (end == nullptr && !endPath.empty())
        end = endPath.back()->Target();
    if (start != nullptr)
        return { start, end != nullptr ? TDivisionNodes{ end } : lowerNodes, false };

    // A node that has lost all its edges has no copy.
    VEXO_ASSUME(reversedGraph && end != nullptr);
    // Reached only with upper nodes as the default start, so the roles swap: the end becomes the
    // start and the upper nodes the terminals.
    const TNodeMapping& toReversed = reversedGraph->Mapping();
    return { toReversed.GetOr(end, nullptr), reversedUpperNodes, true };
}

TDivisionPath CIncutPathCreator::restoreReversedPath(const TDivisionPath& reversedPath) const
{
    const TNodeMapping& fromReversed = reversedGraph->InverseMapping();
    // The reversed path leads from the end back to an upper node, so both its order and each edge
    // are turned. Steps E to B and B to A come out as A to B and B to E.
    return Mapped(reversedPath | std::views::reverse, [&](const CDivisionGraphEdge* reversed) {
        const CDivisionGraphEdge* edge =
            fromReversed.Get(reversed->Target())->GetEdge(fromReversed.Get(reversed->Source()));
        VEXO_ASSUME(edge != nullptr);
        return edge;
    });
}

void CIncutPathCreator::trimIncutPathFromStart(TDivisionPath& path) const
{
    // Keeps the last edge that leaves the piece and what follows it. If edges 1, 2 and 3 start on
    // the piece, the path begins with edge 3. Without a piece the set is empty and nothing is cut.
    const auto leaving = std::find_if(path.rbegin(), path.rend(),
        [&](const CDivisionGraphEdge* edge) { return startPieceNodes.contains(edge->Source()); });
    if (leaving != path.rend())
        path.erase(path.begin(), std::prev(leaving.base()));
}

void CIncutPathCreator::trimIncutPathFromEnd(TDivisionPath& path) const
{
    // Here the first edge that reaches the piece becomes the last. If edges 4 and 5 both end on
    // it, edge 5 goes.
    const auto reaching = std::ranges::find_if(
        path, [&](const CDivisionGraphEdge* edge) { return endPieceNodes.contains(edge->Target()); });
    if (reaching != path.end())
        path.erase(std::next(reaching), path.end());
}

CIncutPathCreator::CSlicedPath CIncutPathCreator::slicePath(
    const TDivisionEdges& requiredEdges, const TDivisionPath& path)
{
    // Starting with one empty segment and opening another after each required edge keeps the
    // segments one ahead. A path a, R, b, c, S with R and S required gives a, then b and c, then
    // an empty segment.
    CSlicedPath sliced{ {}, CArray<TDivisionPath>(1) };
    for (const CDivisionGraphEdge* edge : path) {
        if (HasItem(requiredEdges, edge)) {
            sliced.RequiredEdges.push_back(edge);
            sliced.Segments.emplace_back();
        } else {
            sliced.Segments.back().push_back(edge);
        }
    }
    return sliced;
}

// The cheapest way between the segment's ends that passes the new edge.
std::optional<TDivisionPath> CIncutPathCreator::tryToAddEdgeInSegment(
    const CSlicedPath& sliced, int segment, const CDivisionGraphEdge* newEdge) const
{
    const TDivisionEdges& required = sliced.RequiredEdges;
    // A null end asks for the default side and its trimming. findPath returns a copy, so adding to
    // it below leaves the cached path as it was.
    auto path = findPath(segment > 0 ? required[segment - 1]->Target() : nullptr, newEdge->Source());
    if (!path)
        return std::nullopt;
    VEXO_ASSUME(path->empty() || path->back()->Target() == newEdge->Source());

    const auto rest = findPath(newEdge->Target(), segment < SizeOf(required) ? required[segment]->Source() : nullptr);
    if (!rest)
        return std::nullopt;
    VEXO_ASSUME(rest->empty() || rest->front()->Source() == newEdge->Target());

    path->push_back(newEdge);
    append(*path, *rest);
    return path;
}

} // namespace Paginax
