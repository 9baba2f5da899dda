// A directed graph whose nodes and edges are the caller's classes:
//
//     class CRoad;
//     class CTown : public CSimpleGraphNode<CRoad> { ... };
//     class CRoad : public CSimpleGraphEdge<CTown> { ... };
//     CSimpleGraph<CTown, CRoad> map;
//
// The graph owns its nodes and a node owns the edges that leave it. Nodes and edges are listed in the order in which
// they were added. Parallel edges and loops are allowed.
//
// A graph, its nodes, its edges and the links of its lists come from the memory manager that is current when each is
// made, so a graph made wholly under a stack manager may be dropped with that manager's memory, unwalked.
#pragma once

#include <paginax/platform/base/Object.h>

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>

namespace Paginax {

// A list of nodes or edges, seen as pointers to the caller's class.
template<class T, class List>
class CGraphItems {
public:
    class CIterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;

        CIterator() = default;
        explicit CIterator(typename List::const_iterator position)
            : position(position)
        {
        }

        T* operator*() const { return static_cast<T*>(std::to_address(*position)); }
        CIterator& operator++()
        {
            ++position;
            return *this;
        }
        CIterator operator++(int) { return CIterator(position++); }
        bool operator==(const CIterator&) const = default;

    private:
        typename List::const_iterator position;
    };

    explicit CGraphItems(const List& list)
        : list(&list)
    {
    }

    CIterator begin() const { return CIterator(list->begin()); }
    CIterator end() const { return CIterator(list->end()); }
    std::size_t size() const { return list->size(); }
    bool empty() const { return list->empty(); }

private:
    const List* list;
};

// Takes list links from the current memory manager.
template<class T>
class CGraphLinkAllocator {
public:
    using value_type = T;

    CGraphLinkAllocator() = default;
    template<class U>
    CGraphLinkAllocator(const CGraphLinkAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(Vexo::AllocateBlock(count * sizeof(T))); }
    void deallocate(T* links, std::size_t) noexcept { Vexo::FreeBlock(links); }

    template<class U>
    bool operator==(const CGraphLinkAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Made under the current memory manager.
class CGraphMemberBase {
public:
    static void* operator new(std::size_t size) { return Vexo::AllocateBlock(size); }
    static void operator delete(void* block) noexcept { Vexo::FreeBlock(block); }

protected:
    CGraphMemberBase() = default;
    ~CGraphMemberBase() = default;
};

class CSimpleGraphBase;
class CSimpleGraphNodeBase;
class CSimpleGraphEdgeBase;

template<class T>
using TGraphList = std::list<T, CGraphLinkAllocator<T>>;
using TGraphNodeList = TGraphList<std::unique_ptr<CSimpleGraphNodeBase>>;
using TOutcomingEdgeList = TGraphList<std::unique_ptr<CSimpleGraphEdgeBase>>;
using TIncomingEdgeList = TGraphList<CSimpleGraphEdgeBase*>;

class CSimpleGraphEdgeBase : public CGraphMemberBase {
public:
    CSimpleGraphEdgeBase(CSimpleGraphNodeBase* source, CSimpleGraphNodeBase* target);
    CSimpleGraphEdgeBase(const CSimpleGraphEdgeBase&) = delete;
    CSimpleGraphEdgeBase& operator=(const CSimpleGraphEdgeBase&) = delete;
    virtual ~CSimpleGraphEdgeBase();

    CSimpleGraphNodeBase* Source() const { return source; }
    CSimpleGraphNodeBase* Target() const { return target; }

    // Takes an added edge out of its graph and destroys it.
    void Delete();

private:
    friend class CSimpleGraphBase;
    friend class CSimpleGraphNodeBase;

    CSimpleGraphNodeBase* source;
    CSimpleGraphNodeBase* target;
    bool isLinked = false;
    TOutcomingEdgeList::iterator outcomingLink;
    TIncomingEdgeList::iterator incomingLink;
};

class CSimpleGraphNodeBase : public CGraphMemberBase {
public:
    CSimpleGraphNodeBase() = default;
    CSimpleGraphNodeBase(const CSimpleGraphNodeBase&) = delete;
    CSimpleGraphNodeBase& operator=(const CSimpleGraphNodeBase&) = delete;
    virtual ~CSimpleGraphNodeBase();

    const TOutcomingEdgeList& OutcomingEdgeList() const { return outcoming; }
    const TIncomingEdgeList& IncomingEdgeList() const { return incoming; }

    // Stepwise walks, which allow deleting an edge once the next one is taken. Null at the end.
    CSimpleGraphEdgeBase* OutcomingEdgeFirst() const;
    CSimpleGraphEdgeBase* OutcomingEdgeNext(const CSimpleGraphEdgeBase* edge) const;
    CSimpleGraphEdgeBase* IncomingEdgeFirst() const;
    CSimpleGraphEdgeBase* IncomingEdgeNext(const CSimpleGraphEdgeBase* edge) const;

    // The first edge from this node to the target, or null.
    CSimpleGraphEdgeBase* GetEdge(const CSimpleGraphNodeBase* target) const;

    // Takes an added node out of its graph and destroys it, with every edge that touches it.
    void Delete();

private:
    friend class CSimpleGraphBase;
    friend class CSimpleGraphEdgeBase;

    CSimpleGraphBase* graph = nullptr;
    TGraphNodeList::iterator link;
    TOutcomingEdgeList outcoming;
    TIncomingEdgeList incoming;

    void fastEdgesDetach();
};

class CSimpleGraphBase : public CGraphMemberBase {
public:
    CSimpleGraphBase() = default;
    CSimpleGraphBase(const CSimpleGraphBase&) = delete;
    CSimpleGraphBase& operator=(const CSimpleGraphBase&) = delete;
    virtual ~CSimpleGraphBase();

    CSimpleGraphNodeBase* AddNode(std::unique_ptr<CSimpleGraphNodeBase> node);
    // Both ends must be nodes of this graph.
    CSimpleGraphEdgeBase* AddEdge(std::unique_ptr<CSimpleGraphEdgeBase> edge);

    bool IsEmpty() const { return nodes.empty(); }
    const TGraphNodeList& NodeList() const { return nodes; }
    // Null at the end.
    CSimpleGraphNodeBase* FirstNode() const;
    CSimpleGraphNodeBase* NextNode(const CSimpleGraphNodeBase* node) const;

private:
    friend class CSimpleGraphNodeBase;

    TGraphNodeList nodes;
};

template<class Node>
class CSimpleGraphEdge : public CSimpleGraphEdgeBase {
public:
    using CSimpleGraphEdgeBase::CSimpleGraphEdgeBase;

    Node* Source() { return static_cast<Node*>(CSimpleGraphEdgeBase::Source()); }
    Node* Target() { return static_cast<Node*>(CSimpleGraphEdgeBase::Target()); }
    const Node* Source() const { return static_cast<const Node*>(CSimpleGraphEdgeBase::Source()); }
    const Node* Target() const { return static_cast<const Node*>(CSimpleGraphEdgeBase::Target()); }
};

template<class Edge>
class CSimpleGraphNode : public CSimpleGraphNodeBase {
    using TBase = CSimpleGraphNodeBase;

public:
    auto OutcomingEdges() { return CGraphItems<Edge, TOutcomingEdgeList>(OutcomingEdgeList()); }
    auto OutcomingEdges() const { return CGraphItems<const Edge, TOutcomingEdgeList>(OutcomingEdgeList()); }
    auto IncomingEdges() { return CGraphItems<Edge, TIncomingEdgeList>(IncomingEdgeList()); }
    auto IncomingEdges() const { return CGraphItems<const Edge, TIncomingEdgeList>(IncomingEdgeList()); }

    Edge* OutcomingEdgeFirst() { return cast(TBase::OutcomingEdgeFirst()); }
    Edge* OutcomingEdgeNext(const Edge* edge) { return cast(TBase::OutcomingEdgeNext(edge)); }
    Edge* IncomingEdgeFirst() { return cast(TBase::IncomingEdgeFirst()); }
    Edge* IncomingEdgeNext(const Edge* edge) { return cast(TBase::IncomingEdgeNext(edge)); }
    Edge* GetEdge(const TBase* target) { return cast(TBase::GetEdge(target)); }

    const Edge* OutcomingEdgeFirst() const { return cast(TBase::OutcomingEdgeFirst()); }
    const Edge* OutcomingEdgeNext(const Edge* edge) const { return cast(TBase::OutcomingEdgeNext(edge)); }
    const Edge* IncomingEdgeFirst() const { return cast(TBase::IncomingEdgeFirst()); }
    const Edge* IncomingEdgeNext(const Edge* edge) const { return cast(TBase::IncomingEdgeNext(edge)); }
    const Edge* GetEdge(const TBase* target) const { return cast(TBase::GetEdge(target)); }

private:
    static Edge* cast(CSimpleGraphEdgeBase* edge) { return static_cast<Edge*>(edge); }
};

template<class Node, class Edge>
class CSimpleGraph : public CSimpleGraphBase {
    using TBase = CSimpleGraphBase;

public:
    Node* AddNode(std::unique_ptr<Node> node) { return cast(TBase::AddNode(std::move(node))); }
    Edge* AddEdge(std::unique_ptr<Edge> edge) { return static_cast<Edge*>(TBase::AddEdge(std::move(edge))); }

    auto Nodes() { return CGraphItems<Node, TGraphNodeList>(NodeList()); }
    auto Nodes() const { return CGraphItems<const Node, TGraphNodeList>(NodeList()); }

    Node* FirstNode() { return cast(TBase::FirstNode()); }
    Node* NextNode(const Node* node) { return cast(TBase::NextNode(node)); }
    const Node* FirstNode() const { return cast(TBase::FirstNode()); }
    const Node* NextNode(const Node* node) const { return cast(TBase::NextNode(node)); }

private:
    static Node* cast(CSimpleGraphNodeBase* node) { return static_cast<Node*>(node); }
};

} // namespace Paginax
