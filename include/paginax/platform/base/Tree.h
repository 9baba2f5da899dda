// An intrusive tree: a node is a list node among its siblings (Prev, Next, Detach, Delete) and owns its children.
#pragma once

#include <paginax/platform/base/List.h>

namespace Vexo {

template<class T>
class CTree : public CListNode<T> {
public:
    CTree()
        : childList(this)
    {
    }
    // A copy has neither parent nor children.
    CTree(const CTree& other)
        : CListNode<T>(other)
        , childList(this)
    {
    }
    CTree& operator=(const CTree&) { return *this; }

    // Null for the root.
    T* Parent() const { return this->IsInList() ? static_cast<T*>(this->List()->TreeParent()) : nullptr; }

    CList<T>& Children() { return childList; }
    const CList<T>& Children() const { return childList; }
    bool HasChildren() const { return !childList.IsEmpty(); }
    int ChildCount() const { return childList.Size(); }
    T* FirstChild() const { return childList.First(); }
    T* LastChild() const { return childList.Last(); }

    // Appends the child and answers it.
    template<class Node>
    Node* AddChild(std::unique_ptr<Node> child)
    {
        return childList.AddLast(std::move(child));
    }
    void DeleteChildren() { childList.DeleteAll(); }

    // The next node of the root's subtree, parents before children; null after the last.
    T* NextInTree(const CTree* root = nullptr) const { return HasChildren() ? FirstChild() : NextAfterSubtree(root); }
    // The same, passing over this node's own descendants.
    T* NextAfterSubtree(const CTree* root = nullptr) const
    {
        for (const CTree* node = this; node != root && node != nullptr; node = node->Parent()) {
            if (node->Next() != nullptr)
                return node->Next();
        }
        return nullptr;
    }

private:
    CList<T> childList;
};

} // namespace Vexo
