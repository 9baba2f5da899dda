// An intrusive list that owns its nodes. A node knows its list and its neighbours, and unlinks itself when destroyed.
//
//     class CCell : public CListNode<CCell> { ... };
//     CCell* cell = cells.AddLast(std::make_unique<CCell>());
//
// As with pointers, a constant list or node still gives access to changeable neighbours.
#pragma once

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Sort.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Vexo {

class CListBase;

class CListNodeBase {
public:
    virtual ~CListNodeBase();

    bool IsInList() const { return list != nullptr; }

protected:
    CListNodeBase() = default;
    // Links belong to a node, not to its value: a copy is in no list.
    CListNodeBase(const CListNodeBase&) noexcept { }
    // Assigning copies nothing, so assigning a node to itself is harmless.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    CListNodeBase& operator=(const CListNodeBase&) noexcept { return *this; }

    CListBase* owningList() const { return list; }
    CListNodeBase* previousNode() const { return previousLink; }
    CListNodeBase* nextNode() const { return nextLink; }
    void unlink() noexcept;

private:
    friend CListBase;

    CListBase* list = nullptr;
    CListNodeBase* previousLink = nullptr;
    CListNodeBase* nextLink = nullptr;
};

class CListBase {
public:
    bool IsEmpty() const { return firstLink == nullptr; }
    int Size() const { return nodeCount; }
    void DeleteAll() noexcept;

    // The tree node whose children these are; null for a list that stands alone.
    CListNodeBase* TreeParent() const { return treeParent; }

protected:
    explicit CListBase(CListNodeBase* treeParent = nullptr)
        : treeParent(treeParent)
    {
    }
    CListBase(CListBase&& other) noexcept;
    CListBase& operator=(CListBase&& other) noexcept;
    ~CListBase() { DeleteAll(); }

    CListNodeBase* firstNode() const { return firstLink; }
    CListNodeBase* lastNode() const { return lastLink; }
    // Before a null position is at the end.
    void linkBefore(const CListNodeBase* position, std::unique_ptr<CListNodeBase> node);
    void takeAll(CListBase& other) noexcept;

private:
    friend CListNodeBase;

    CListNodeBase* const treeParent = nullptr;
    CListNodeBase* firstLink = nullptr;
    CListNodeBase* lastLink = nullptr;
    int nodeCount = 0;

    void link(CListNodeBase* next, CListNodeBase* node) noexcept;
};

template<class T>
class CList : public CListBase {
public:
    // Deleting or moving the node that an iterator stands on invalidates it.
    class CIterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        using iterator_category = std::forward_iterator_tag;

        CIterator() = default;
        explicit CIterator(T* node)
            : node(node)
        {
        }

        T& operator*() const { return *node; }
        T* operator->() const { return node; }
        CIterator& operator++() { return *this = CIterator(node->Next()); }
        CIterator operator++(int) { return std::exchange(*this, CIterator(node->Next())); }
        bool operator==(const CIterator&) const = default;

    private:
        T* node = nullptr;
    };

    CList() = default;
    explicit CList(CListNodeBase* treeParent)
        : CListBase(treeParent)
    {
    }

    // Null for an empty list.
    T* First() const { return static_cast<T*>(firstNode()); }
    T* Last() const { return static_cast<T*>(lastNode()); }
    CIterator begin() const { return CIterator(First()); }
    CIterator end() const { return {}; }

    // The nodes as they stand now, for a walk that changes the list.
    std::vector<T*> Nodes() const
    {
        std::vector<T*> nodes;
        nodes.reserve(Size());
        for (T& node : *this)
            nodes.push_back(&node);
        return nodes;
    }

    // All insertions answer the inserted node. Before a null position is at the end, after one at the beginning.
    template<class Node>
    Node* InsertBefore(const T* position, std::unique_ptr<Node> node)
    {
        Node* const inserted = node.get();
        linkBefore(position, std::unique_ptr<T>(std::move(node)));
        return inserted;
    }
    template<class Node>
    Node* InsertAfter(const T* position, std::unique_ptr<Node> node)
    {
        return InsertBefore(position == nullptr ? First() : position->Next(), std::move(node));
    }
    template<class Node>
    Node* AddFirst(std::unique_ptr<Node> node)
    {
        return InsertBefore(First(), std::move(node));
    }
    template<class Node>
    Node* AddLast(std::unique_ptr<Node> node)
    {
        return InsertBefore(nullptr, std::move(node));
    }
    template<class... Args>
    T* EmplaceLast(Args&&... args)
    {
        return AddLast(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Moves every node of the other list to the end of this one.
    void Append(CList& other) { takeAll(other); }

    // The predicate takes a reference to a node.
    template<class Predicate>
    void DeleteIf(Predicate shouldDelete)
    {
        for (T* next = First(); next != nullptr;) {
            T* const node = std::exchange(next, next->Next());
            if (std::invoke(shouldDelete, *node))
                node->Delete();
        }
    }

    // Stable. The comparer, or the projection when there is one, takes pointers to nodes.
    template<class Comparer, class Projection = std::identity>
    void Sort(const Comparer& comparer, Projection keyOf = {})
    {
        std::vector<T*> nodes = Nodes();
        StableSort(nodes, comparer, keyOf);
        for (T* node : nodes)
            AddLast(node->Detach());
    }
};

// The second parameter is the class of the list, for nodes that live in a class derived from CList.
template<class T, class TList = CList<T>>
class CListNode : public CListNodeBase {
public:
    // Null at the ends, and outside a list.
    T* Prev() const { return static_cast<T*>(previousNode()); }
    T* Next() const { return static_cast<T*>(nextNode()); }
    TList* List() const { return static_cast<TList*>(owningList()); }

    // Takes the node out of the list that it must be in.
    [[nodiscard]] std::unique_ptr<T> Detach()
    {
        VEXO_ASSUME(IsInList());
        unlink();
        return std::unique_ptr<T>(static_cast<T*>(this));
    }
    // Takes the node out of its list and destroys it.
    void Delete() { Detach().reset(); }
};

} // namespace Vexo
