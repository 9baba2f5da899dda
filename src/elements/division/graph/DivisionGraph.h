// The graph of the white space between division words. A node is a point where the white space of three or more words
// meets; an edge is a stretch of the borderline between two words, with the penalty for dividing the page along it.
// The words must outlive the graph.
#pragma once

#include "elements/division/graph/DivisionWord.h"
#include "toolset/graphs/SimpleGraph.h"

#include <paginax/platform/base/MemoryManager.h>

#include <memory>

namespace Paginax {

class CDivisionGraphEdge;

class CDivisionGraphNode : public CSimpleGraphNode<CDivisionGraphEdge> {
public:
    explicit CDivisionGraphNode(CSPoint point)
        : point(point)
    {
    }

    CSPoint Point() const { return point; }
    int X() const { return point.x; }
    int Y() const { return point.y; }

private:
    CSPoint point;
};

class CDivisionGraphEdge : public CSimpleGraphEdge<CDivisionGraphNode> {
public:
    // An edge whose penalties are not set cannot be passed.
    static constexpr int NoPenalty = -1;

    CDivisionGraphEdge(CDivisionGraphNode* source, CDivisionGraphNode* target, const CDivisionWord* firstWord,
        const CDivisionWord* secondWord);

    const CDivisionWord* FirstWord() const { return firstWord; }
    const CDivisionWord* SecondWord() const { return secondWord; }
    const CDivisionWord* OtherWord(const CDivisionWord* word) const
    {
        return word == firstWord ? secondWord : firstWord;
    }
    // By left sides and by tops; of level words the second is the left, or the upper, one.
    const CDivisionWord* LeftWord() const { return firstWord->Left() < secondWord->Left() ? firstWord : secondWord; }
    const CDivisionWord* RightWord() const { return OtherWord(LeftWord()); }
    const CDivisionWord* UpperWord() const { return firstWord->Top() < secondWord->Top() ? firstWord : secondWord; }
    const CDivisionWord* LowerWord() const { return OtherWord(UpperWord()); }

    bool WordsShareRows() const { return ShareRows(*firstWord, *secondWord); }
    bool WordsShareColumns() const { return ShareColumns(*firstWord, *secondWord); }
    bool AreWordsSideBySide() const { return AreSideBySide(*firstWord, *secondWord); }
    bool AreWordsStacked() const { return AreStacked(*firstWord, *secondWord); }
    bool SeparatesSameWords(const CDivisionGraphEdge& other) const;

    // Leads to a greater X, or at equal X to a greater Y. Picks one edge of an edge and its inverse.
    bool IsForward() const;
    bool GoesDown() const { return Source()->Y() < Target()->Y(); }
    // The Y of the ends of a descending edge, as far as its words reach.
    int TopAlongWords() const { return std::max(Source()->Y(), UpperWord()->Top()); }
    int BottomAlongWords() const
    {
        return std::min(Target()->Y(), std::max(firstWord->Bottom(), secondWord->Bottom()));
    }

    // The cost of a pixel of the edge: between words side by side, and between stacked words.
    int HorzRelativePenalty() const { return horzRelativePenalty; }
    int VertRelativePenalty() const { return vertRelativePenalty; }
    int MaxRelativePenalty() const { return std::max(horzRelativePenalty, vertRelativePenalty); }
    void SetHorzVertRelativePenalties(int horzPenalty, int vertPenalty);
    // The edge's length in path searches. Only the part that lies beside both words costs anything.
    int GetAbsolutePenalty() const { return absolutePenalty; }

private:
    const CDivisionWord* firstWord;
    const CDivisionWord* secondWord;
    int horzRelativePenalty = NoPenalty;
    int vertRelativePenalty = NoPenalty;
    int absolutePenalty = NoPenalty;

    int getEdgeLength(TAxis axis) const;
    void refreshAbsolutePenalty();
};

class CDivisionGraph : public CSimpleGraph<CDivisionGraphNode, CDivisionGraphEdge> {
public:
    // Nodes and edges come from the manager current at each creation.
    CDivisionGraph() = default;
    // Nodes and edges come from the given manager, or the default one for null.
    explicit CDivisionGraph(IMemoryManager* memoryManager)
        : memoryManager(memoryManager != nullptr ? memoryManager : GetDefaultMemoryManager())
    {
    }

    CDivisionGraphNode* CreateAndAddNode(CSPoint point);
    CDivisionGraphEdge* CreateAndAddEdge(CDivisionGraphNode* source, CDivisionGraphNode* target,
        const CDivisionWord* firstWord, const CDivisionWord* secondWord);

    // One edge of each pair of inverse edges, in the order of the nodes.
    CArray<const CDivisionGraphEdge*> ForwardEdges() const;

private:
    // Null for the current one.
    IMemoryManager* const memoryManager = nullptr;

    IMemoryManager* creationManager() const
    {
        return memoryManager != nullptr ? memoryManager : GetCurrentMemoryManager();
    }
};

// The blocks of the stack memories in which division graphs live, in bytes.
constexpr std::size_t graphMemoryBlockSize = 65536;

// A graph that lives wholly in a stack memory of its own, its nodes and edges too, and goes with that memory in one
// step, without a walk over its nodes and edges.
class CDivisionGraphInMemory {
public:
    // The graph must have come from the memory, and from nothing else.
    CDivisionGraphInMemory(std::unique_ptr<CDivisionGraph> graph, std::unique_ptr<CStackManager> memory)
        : memory(std::move(memory))
        , graph(std::move(graph))
    {
    }
    CDivisionGraphInMemory(CDivisionGraphInMemory&&) noexcept = default;
    CDivisionGraphInMemory& operator=(CDivisionGraphInMemory&&) = delete;
    ~CDivisionGraphInMemory()
    {
        static_cast<void>(graph.release());
        if (memory != nullptr)
            memory->FreeAll();
    }

    CDivisionGraph& operator*() { return *graph; }
    const CDivisionGraph& operator*() const { return *graph; }
    CDivisionGraph* operator->() { return graph.get(); }
    const CDivisionGraph* operator->() const { return graph.get(); }

private:
    std::unique_ptr<CStackManager> memory;
    std::unique_ptr<CDivisionGraph> graph;
};

using TDivisionNodes = CArray<const CDivisionGraphNode*>;
using TDivisionEdges = CArray<const CDivisionGraphEdge*>;
// Edges of which each starts where the one before it ends.
using TDivisionPath = TDivisionEdges;
// The pieces of one column boundary: from top to bottom, each running down the page.
using TDivisionPathes = CArray<TDivisionPath>;

} // namespace Paginax
