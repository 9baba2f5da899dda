#include "elements/division/graph/WordAdjacencyGraph.h"

#include "toolset/graphs/ConnectedComponentsFinder.h"
#include "toolset/ranges/Selection.h"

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
