/*
 * Links words that share a border in a division graph and splits them into groups that paths part
 * from each other. An adjacency is a pair of opposite edges, which the functions here create and
 * delete together. Groups can be had in two ways: remove the paths from the graph, or a copy of
 * it, and call FindWordGroups, or leave the graph as it is and pass the paths as fences. The
 * fenced searches keep their marks in arrays addressed by node index.
 */
#include "elements/division/graph/WordAdjacencyGraph.h"

#include "toolset/graphs/ConnectedComponentsFinder.h"
#include "toolset/ranges/Selection.h"

#include <unordered_set>

namespace Paginax {

CAdjacencyGraphNode* CWordAdjacencyGraph::CreateAndAddNode(const CDivisionWord* word)
{
    // The running count gives each node the index by which the fenced searches address their
    // arrays.
    return wordToNode.Add(word, AddNode(std::make_unique<CAdjacencyGraphNode>(word, nodeCount++)));
}

// Adds one direction only; the caller must add the other too, since the search for components
// takes the graph as symmetric.
CAdjacencyGraphEdge* CWordAdjacencyGraph::CreateAndAddEdge(CAdjacencyGraphNode* source, CAdjacencyGraphNode* target)
{
    return AddEdge(std::make_unique<CAdjacencyGraphEdge>(source, target));
}

TDivisionWords CWordAdjacencyGraph::GetAdjacentWords(const CDivisionWord* word) const
{
    return Mapped(
        wordToNode.Get(word)->OutcomingEdges(), [](const CAdjacencyGraphEdge* edge) { return edge->Target()->Word(); });
}

CArray<TDivisionWords> CWordAdjacencyGraph::FindWordGroups() const
{
    return Mapped(CSymmetricGraphConnectedComponentsFinder(*this).Find(),
        [](const auto& component) { return Mapped(component, &CAdjacencyGraphNode::Word); });
}

namespace {

using TWordPair = std::pair<const CDivisionWord*, const CDivisionWord*>;
using TWordPairs = std::unordered_set<TWordPair, CDefaultHash<TWordPair>>;
// Whether each node, by its index, has been met.
using TMetNodes = std::vector<bool>;

TWordPair pairOf(const CDivisionWord* first, const CDivisionWord* second)
{
    // The smaller pointer goes first, so that a pair has one form whichever word is named first.
    // std::less orders even unrelated pointers, which the plain operator does not promise.
    return std::less<>()(first, second) ? TWordPair(first, second) : TWordPair(second, first);
}

// The adjacencies that removal of the paths would have deleted in both directions.
class CFences {
public:
    CFences(const CWordAdjacencyGraph& graph, std::span<const TDivisionPath* const> fences, int nodeCount)
        : isFenced(nodeCount)
    {
        for (const TDivisionPath* fence : fences) {
            for (const CDivisionGraphEdge* edge : *fence) {
                VEXO_ASSUME(graph.HasWord(edge->FirstWord()) && graph.HasWord(edge->SecondWord()));
                parted.insert(pairOf(edge->FirstWord(), edge->SecondWord()));
                isFenced[graph.NodeOf(edge->FirstWord())->Index()] = true;
                isFenced[graph.NodeOf(edge->SecondWord())->Index()] = true;
            }
        }
    }

    // Most words are beside no fence, and their adjacencies need no look-up.
    bool Part(const CAdjacencyGraphNode* first, const CAdjacencyGraphNode* second) const
    {
        // Both flags are necessary but not sufficient: fences between A and B and between C and D
        // flag all four words, yet A and C stay adjacent. Only the pair set decides that.
        return isFenced[first->Index()] && isFenced[second->Index()]
            && parted.contains(pairOf(first->Word(), second->Word()));
    }

private:
    // Pairs from pairOf, so look-ups must go through it too.
    TWordPairs parted;
    TMetNodes isFenced;
};

// Breadth first from the node, as the finder of connected components walks, passing over the parted adjacencies
// and over the nodes met before.
CArray<const CAdjacencyGraphNode*> walkGroupApart(
    const CAdjacencyGraphNode* first, const CFences& fences, TMetNodes& met)
{
    // A node is marked when it joins the group, not when it is visited; otherwise two neighbours
    // could both add it.
    met[first->Index()] = true;
    // The group's unvisited tail is the queue of the search.
    CArray<const CAdjacencyGraphNode*> group{ first };
    // The group grows inside the loop, which may move its storage, so the walk goes by index and
    // not by iterator.
    for (std::size_t visited = 0; visited < group.size(); ++visited) {
        const CAdjacencyGraphNode* node = group[visited];
        for (const CAdjacencyGraphEdge* edge : node->OutcomingEdges()) {
            const CAdjacencyGraphNode* target = edge->Target();
            if (!met[target->Index()] && !fences.Part(node, target)) {
                met[target->Index()] = true;
                group.push_back(target);
            }
        }
    }
    return group;
}

} // namespace

CArray<TDivisionWords> CWordAdjacencyGraph::FindWordGroupsApart(std::span<const TDivisionPath* const> fences) const
{
    const CFences apart(*this, fences, nodeCount);
    CArray<TDivisionWords> groups;
    TMetNodes met(nodeCount);
    // Each unmet node starts a new group, so the groups together hold every word once, and a word
    // fenced off from all its neighbours forms a group of its own.
    for (const CAdjacencyGraphNode* first : Nodes()) {
        if (!met[first->Index()])
            groups.push_back(Mapped(walkGroupApart(first, apart, met), &CAdjacencyGraphNode::Word));
    }
    return groups;
}

CArray<TDivisionWords> CWordAdjacencyGraph::FindWordGroupsApartHolding(
    std::span<const TDivisionPath* const> fences, std::span<const CDivisionWord* const> words) const
{
    const CFences apart(*this, fences, nodeCount);
    // The marks last over all the words, so that two words of one group give that group once.
    TMetNodes grouped(nodeCount);
    CArray<TDivisionWords> groups;
    for (const CDivisionWord* word : words) {
        // A word without a node is passed over. A group is returned whole, with members that were
        // not asked for.
        const CAdjacencyGraphNode* node = HasWord(word) ? wordToNode.Get(word) : nullptr;
        if (node != nullptr && !grouped[node->Index()])
            groups.push_back(Mapped(walkGroupApart(node, apart, grouped), &CAdjacencyGraphNode::Word));
    }
    return groups;
}

std::unique_ptr<CWordAdjacencyGraph> CreateWordAdjacencyGraph(const CDivisionGraph& divisionGraph)
{
    auto graph = std::make_unique<CWordAdjacencyGraph>();
    const auto nodeOf = [&](const CDivisionWord* word) {
        return graph->HasWord(word) ? graph->NodeOf(word) : graph->CreateAndAddNode(word);
    };
    for (const CDivisionGraphNode* node : divisionGraph.Nodes()) {
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
            CAdjacencyGraphNode* first = nodeOf(edge->FirstWord());
            CAdjacencyGraphNode* second = nodeOf(edge->SecondWord());
            // An edge and its inverse, or several edges along one border, name the same two words;
            // the check keeps their adjacency single.
            if (first->GetEdge(second) == nullptr) {
                graph->CreateAndAddEdge(first, second);
                graph->CreateAndAddEdge(second, first);
            }
        }
    }
    return graph;
}

std::unique_ptr<CWordAdjacencyGraph> CopyAdjacencyGraph(const CWordAdjacencyGraph& source)
{
    auto copy = std::make_unique<CWordAdjacencyGraph>();
    // All nodes come first, since an edge needs the copies of both its ends. Indices are given
    // anew in this order.
    for (const CAdjacencyGraphNode* node : source.Nodes())
        copy->CreateAndAddNode(node->Word());
    for (const CAdjacencyGraphNode* node : source.Nodes()) {
        CAdjacencyGraphNode* nodeCopy = copy->NodeOf(node->Word());
        // The source holds both directions as separate edges, so each is copied singly.
        for (const CAdjacencyGraphEdge* edge : node->OutcomingEdges())
            copy->CreateAndAddEdge(nodeCopy, copy->NodeOf(edge->Target()->Word()));
    }
    return copy;
}

void RemovePathFromAdjacencyGraph(CWordAdjacencyGraph& graph, const TDivisionPath& path)
{
    for (const CDivisionGraphEdge* edge : path) {
        CAdjacencyGraphNode* first = graph.NodeOf(edge->FirstWord());
        CAdjacencyGraphNode* second = graph.NodeOf(edge->SecondWord());
        CAdjacencyGraphEdge* there = first->GetEdge(second);
        CAdjacencyGraphEdge* back = second->GetEdge(first);
        // One direction without the other would mean that the graph is no longer symmetric.
        VEXO_ASSUME((there == nullptr) == (back == nullptr));
        // The adjacency may be gone already, as when two edges of the path part the same words, so
        // its absence is no error. The words themselves must still have nodes.
        if (there != nullptr) {
            there->Delete();
            back->Delete();
        }
    }
}

void RemovePathesFromAdjacencyGraph(CWordAdjacencyGraph& graph, const TDivisionPathes& pathes)
{
    for (const TDivisionPath& path : pathes)
        RemovePathFromAdjacencyGraph(graph, path);
}

} // namespace Paginax
