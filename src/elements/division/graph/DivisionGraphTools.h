// Partial copies of division graphs, the way of paths between a graph and its copy, and questions about paths.
#pragma once

#include "elements/division/graph/DivisionGraph.h"
#include "toolset/graphs/DijkstraPathFinder.h"
#include "toolset/graphs/FlatMap.h"

#include <paginax/platform/base/Map.h>

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace Paginax::DivisionGraphTools {

// From the nodes of one graph to their counterparts in another.
using TNodeMapping = CMap<const CDivisionGraphNode*, const CDivisionGraphNode*>;
using TNodeSet = std::unordered_set<const CDivisionGraphNode*>;
// Find gives a node's length, or null.
using TNodeLengths = CFlatMap<const CDivisionGraphNode*, int>;
using TPathFinder = CDijkstraPathFinder<CDivisionGraphNode, CDivisionGraphEdge,
    CLengthInfoByMethod<CDivisionGraphEdge, &CDivisionGraphEdge::GetAbsolutePenalty>>;

// Directions in which a copy has no edges. Left and right concern edges between stacked words, up and down edges
// between words side by side. An edge that stays in its column counts as rightward, one in its row as downward.
struct CProhibitions {
    bool Leftward = false;
    bool Rightward = false;
    bool Upward = false;
    bool Downward = false;
};

// A graph made of copies of another's nodes and edges, with the way there and back.
class CGraphCopy {
public:
    CDivisionGraph& Graph() { return *graph; }
    const CDivisionGraph& Graph() const { return *graph; }
    // Hands the graph over; the copy is of no more use.
    std::unique_ptr<CDivisionGraph> DetachGraph() { return std::move(graph); }

    const TNodeMapping& Mapping() const { return mapping; }
    const TNodeMapping& InverseMapping() const { return inverseMapping; }

    CDivisionGraphNode* AddNodeCopyIfNeeded(const CDivisionGraphNode* node);
    // Copies both ends in any case, and the edge and its inverse, with their penalties, unless they are prohibited.
    void CopyEdgeWithInverseEdge(const CDivisionGraphEdge* edge, CProhibitions prohibitions = {});
    // Adds a copy of the edge that runs the other way.
    void CopyEdgeReversed(const CDivisionGraphEdge* edge);

private:
    std::unique_ptr<CDivisionGraph> graph = std::make_unique<CDivisionGraph>();
    TNodeMapping mapping;
    TNodeMapping inverseMapping;
};

// No node has a loop, and each is joined to the same nodes in both directions.
bool IsNormalGraph(const CDivisionGraph& graph);
std::int64_t crossProduct(CSize first, CSize second);

// The counterparts of those nodes that have one.
TDivisionNodes ConvertNodes(const TDivisionNodes& nodes, const TNodeMapping& mapping);
// Every node and edge must have its counterpart.
TDivisionPath ConvertPath(const TDivisionPath& path, const TNodeMapping& mapping);
TDivisionPathes ConvertPathes(const TDivisionPathes& pathes, const TNodeMapping& mapping);

// The edge that leads back between the same words, which must exist.
CDivisionGraphEdge* GetInverseEdge(CDivisionGraphEdge* edge);
const CDivisionGraphEdge* GetInverseEdge(const CDivisionGraphEdge* edge);
void InvertPath(TDivisionPath& path);

// From start to end; none for an empty path.
TDivisionNodes GetPathNodes(const TDivisionPath& path);
TNodeSet GetPathNodeSet(const TDivisionPath& path);
// The index of the first edge that ends, or starts, at the node; -1 when there is none.
int FindEdgeIndex(const TDivisionPath& path, const CDivisionGraphNode* node, bool isTarget);
// The edges that leave the path on the left, or the right, hand of one who travels it (the left of a descending path
// is the page's right), and all other edges at its two ends.
TDivisionEdges GetAdjointEdges(const TDivisionPath& path, bool onLeftHand);

// The median X of those nodes of the paths that lie in the interval.
std::optional<int> FindXMedian(std::span<const TDivisionPath> pathes, CSInterval interval);
std::optional<int> FindXMedian(const TDivisionPath& path, CSInterval interval);

// The path of least penalty to the nearest of the targets: empty when the start is one of them, none when none can be
// reached.
std::optional<TDivisionPath> FindCheapestPath(const CDivisionGraphNode* start, const TDivisionNodes& targets);
// The same from the finder's start; the finder goes on from where earlier questions left it, which changes no answer.
std::optional<TDivisionPath> FindCheapestPath(TPathFinder& finder, const TDivisionNodes& targets);
// The least penalty of a path to the nearest of the ends from every node that has one (toEnds), or from the nearest
// of the ends to every node that they reach. Lengths alone, so that they do not hang on which of equal paths is kept.
TNodeLengths FindPathLengths(const TDivisionNodes& ends, bool toEnds);
// The nodes that have some path to one of the ends (toEnds), or that one of the ends has a path to: those to which
// FindPathLengths gives a length.
TNodeSet FindConnectedNodes(const TDivisionNodes& ends, bool toEnds);

} // namespace Paginax::DivisionGraphTools
