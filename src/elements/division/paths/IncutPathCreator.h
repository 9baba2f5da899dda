// The cheapest path between a start side and an end side, on request forced through given edges. A side is a piece of
// an intercolumn path, or a set of nodes on the upper or the lower border of the region.
#pragma once

#include "elements/division/graph/DivisionGraphTools.h"

namespace Paginax {

class CIncutPathCreator {
public:
    // From the upper border of the graph to a piece, from one piece to the next, and from a piece to the lower border.
    CIncutPathCreator(const CDivisionGraph& graph, const TDivisionNodes& upperNodes, const TDivisionPath& endPath);
    CIncutPathCreator(const TDivisionPath& startPath, const TDivisionPath& endPath);
    CIncutPathCreator(const TDivisionPath& startPath, const TDivisionNodes& lowerNodes);

    // Empty for a side that is a border.
    const TDivisionPath& StartPath() const { return startPath; }
    const TDivisionPath& EndPath() const { return endPath; }

    // Starts where it last leaves the start piece and ends where it first reaches the end piece.
    // Empty when a side is missing or nothing connects the two.
    TDivisionPath FindPath() const;
    // The cheapest simple path that passes the new edge and, as the current path does, the required ones. Empty when
    // there is none.
    TDivisionPath FindPathWithRequiredEdges(
        const TDivisionEdges& requiredEdges, const TDivisionPath& currentPath, const CDivisionGraphEdge* newEdge) const;

private:
    struct CSearchEnds;
    struct CSlicedPath;

    TDivisionNodes upperNodes;
    TDivisionPath startPath;
    TDivisionNodes lowerNodes;
    TDivisionPath endPath;
    // A search has one start, so a path from any of the upper nodes is sought backward, in this copy.
    std::optional<DivisionGraphTools::CGraphCopy> reversedGraph;
    // The upper nodes that have a copy there, as every backward search ends at them.
    TDivisionNodes reversedUpperNodes;
    // The nodes of the two pieces, where paths are trimmed.
    DivisionGraphTools::TNodeSet startPieceNodes;
    DivisionGraphTools::TNodeSet endPieceNodes;
    // The paths found so far, by their ends. The graph stays as it is while the creator lives, and the forced paths
    // of one incut ask for the same stretches again and again.
    using TPathEnds = std::pair<const CDivisionGraphNode*, const CDivisionGraphNode*>;
    mutable CMap<TPathEnds, std::optional<TDivisionPath>> foundPaths;
    // Searches from the start of the start side and from the ends of required edges, which many paths share. A search
    // settles nodes in the same order whatever it is asked, so going on with an earlier one changes no path.
    mutable std::unordered_map<const CDivisionGraphNode*, std::unique_ptr<DivisionGraphTools::TPathFinder>> searches;
    // The search of every other path, started again for each, so that its memory serves them all.
    mutable std::optional<DivisionGraphTools::TPathFinder> singleSearch;
    // The least penalties to the starts of required edges, so that a rerouting that cannot be cheaper is not searched
    // for; and the nodes joined to the end side and to the upper nodes, so that a path that cannot exist is not.
    mutable std::unordered_map<const CDivisionGraphNode*, DivisionGraphTools::TNodeLengths> lengthsTo;
    mutable std::optional<DivisionGraphTools::TNodeSet> reachingEndSide;
    mutable std::optional<DivisionGraphTools::TNodeSet> reachedFromUpperNodes;

    bool hasBothSides() const;
    // A null node stands for the side.
    std::optional<TDivisionPath> findPath(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    std::optional<TDivisionPath> searchPath(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    bool mayConnect(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    DivisionGraphTools::TPathFinder& searchFrom(const CDivisionGraphNode* start) const;
    DivisionGraphTools::TPathFinder& searchOnceFrom(const CDivisionGraphNode* start) const;
    std::optional<int> findPenalty(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    std::optional<int> findPenaltyFrom(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    std::optional<int> findPenaltyTo(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    std::optional<int> findExtraPenalty(
        const CSlicedPath& sliced, int segment, const CDivisionGraphEdge* newEdge) const;
    CSearchEnds fillDijkstraTerminalNodes(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const;
    TDivisionPath restoreReversedPath(const TDivisionPath& reversedPath) const;
    void trimIncutPathFromStart(TDivisionPath& path) const;
    void trimIncutPathFromEnd(TDivisionPath& path) const;
    static CSlicedPath slicePath(const TDivisionEdges& requiredEdges, const TDivisionPath& path);
    std::optional<TDivisionPath> tryToAddEdgeInSegment(
        const CSlicedPath& sliced, int segment, const CDivisionGraphEdge* newEdge) const;
};

} // namespace Paginax
