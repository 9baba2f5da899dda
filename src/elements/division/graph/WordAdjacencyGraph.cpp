#include "elements/division/graph/WordAdjacencyGraph.h"

#include "toolset/graphs/ConnectedComponentsFinder.h"
#include "toolset/ranges/Selection.h"

#include <unordered_set>

namespace Paginax {

CAdjacencyGraphNode* CWordAdjacencyGraph::CreateAndAddNode(const CDivisionWord* word)
{
    return wordToNode.Add(word, AddNode(std::make_unique<CAdjacencyGraphNode>(word)));
}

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

// Walks the components as the finder of connected components does, passing over the parted adjacencies, which
// removal would have deleted in both directions.
CArray<TDivisionWords> CWordAdjacencyGraph::FindWordGroupsApart(std::span<const TDivisionPath* const> fences) const
{
    using TWordPair = std::pair<const CDivisionWord*, const CDivisionWord*>;
    const auto pairOf = [](const CDivisionWord* first, const CDivisionWord* second) {
        return std::less<>()(first, second) ? TWordPair(first, second) : TWordPair(second, first);
    };
    std::unordered_set<TWordPair, CDefaultHash<TWordPair>> parted;
    for (const TDivisionPath* fence : fences) {
        for (const CDivisionGraphEdge* edge : *fence) {
            VEXO_ASSUME(HasWord(edge->FirstWord()) && HasWord(edge->SecondWord()));
            parted.insert(pairOf(edge->FirstWord(), edge->SecondWord()));
        }
    }

    CArray<TDivisionWords> groups;
    std::unordered_set<const CAdjacencyGraphNode*> met(Nodes().size());
    CArray<const CAdjacencyGraphNode*> component;
    for (const CAdjacencyGraphNode* first : Nodes()) {
        if (!met.insert(first).second)
            continue;
        // The component's unvisited tail is the queue of the search.
        component.assign(1, first);
        for (std::size_t visited = 0; visited < component.size(); ++visited) {
            const CAdjacencyGraphNode* node = component[visited];
            for (const CAdjacencyGraphEdge* edge : node->OutcomingEdges()) {
                const CAdjacencyGraphNode* target = edge->Target();
                if (!parted.contains(pairOf(node->Word(), target->Word())) && met.insert(target).second)
                    component.push_back(target);
            }
        }
        groups.push_back(Mapped(component, &CAdjacencyGraphNode::Word));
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
    for (const CAdjacencyGraphNode* node : source.Nodes())
        copy->CreateAndAddNode(node->Word());
    for (const CAdjacencyGraphNode* node : source.Nodes()) {
        CAdjacencyGraphNode* nodeCopy = copy->NodeOf(node->Word());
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
        VEXO_ASSUME((there == nullptr) == (back == nullptr));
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
