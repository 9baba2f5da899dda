// The graph of the division words themselves: two are adjacent when an edge of a division graph lies between them.
// Removing the adjacencies that paths cross splits the words into the groups that the paths enclose.
// Adjacent words are joined by exactly one edge each way.
#pragma once

#include "elements/division/graph/DivisionGraph.h"

#include <paginax/platform/base/Map.h>

#include <span>

namespace Paginax {

class CAdjacencyGraphEdge;

class CAdjacencyGraphNode : public CSimpleGraphNode<CAdjacencyGraphEdge> {
public:
    // The index is the node's place in the graph's list.
    CAdjacencyGraphNode(const CDivisionWord* word, int index)
        : word(word)
        , index(index)
    {
    }

    const CDivisionWord* Word() const { return word; }
    int Index() const { return index; }

private:
    const CDivisionWord* word;
    int index;
};

class CAdjacencyGraphEdge : public CSimpleGraphEdge<CAdjacencyGraphNode> {
public:
    using CSimpleGraphEdge::CSimpleGraphEdge;
};

class CWordAdjacencyGraph : public CSimpleGraph<CAdjacencyGraphNode, CAdjacencyGraphEdge> {
public:
    // A word has at most one node.
    CAdjacencyGraphNode* CreateAndAddNode(const CDivisionWord* word);
    CAdjacencyGraphEdge* CreateAndAddEdge(CAdjacencyGraphNode* source, CAdjacencyGraphNode* target);

    bool HasWord(const CDivisionWord* word) const { return wordToNode.Has(word); }
    // The word must be in the graph.
    CAdjacencyGraphNode* NodeOf(const CDivisionWord* word) { return wordToNode.Get(word); }
    const CAdjacencyGraphNode* NodeOf(const CDivisionWord* word) const { return wordToNode.Get(word); }
    TDivisionWords GetAdjacentWords(const CDivisionWord* word) const;

    // The words of each connected component.
    CArray<TDivisionWords> FindWordGroups() const;
    // The groups, in the same order, that a copy would give once the paths were removed from it; the graph stays
    // as it is. Every word of the paths must be in the graph.
    CArray<TDivisionWords> FindWordGroupsApart(std::span<const TDivisionPath* const> fences) const;
    // Of those groups, the ones that hold one of the words, in the order of the first of their words given, each
    // walked from that word. Walks only these groups.
    CArray<TDivisionWords> FindWordGroupsApartHolding(
        std::span<const TDivisionPath* const> fences, std::span<const CDivisionWord* const> words) const;

private:
    CMap<const CDivisionWord*, CAdjacencyGraphNode*> wordToNode;
    int nodeCount = 0;
};

// Words come in the order in which the edges name them; a word beside no edge gets no node.
std::unique_ptr<CWordAdjacencyGraph> CreateWordAdjacencyGraph(const CDivisionGraph& divisionGraph);
// Keeps the order of nodes and edges.
std::unique_ptr<CWordAdjacencyGraph> CopyAdjacencyGraph(const CWordAdjacencyGraph& source);
// Parts the two words of every edge, unless they are parted already.
void RemovePathFromAdjacencyGraph(CWordAdjacencyGraph& graph, const TDivisionPath& path);
void RemovePathesFromAdjacencyGraph(CWordAdjacencyGraph& graph, const TDivisionPathes& pathes);

} // namespace Paginax
