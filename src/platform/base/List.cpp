/*
 * A doubly linked list whose nodes carry the links themselves and know the list they are in. The
 * list owns its nodes, yet a node may also be deleted directly, since its destructor takes it out
 * first. Here links, ends and count change together in link and unlink, which the other methods
 * build on.
 */
#include <paginax/platform/base/List.h>

namespace Vexo {

CListNodeBase::~CListNodeBase()
{
    unlink();
}

void CListNodeBase::unlink() noexcept
{
    // Nodes already taken out come here again from their destructor.
    if (list == nullptr)
        return;
    (previousLink == nullptr ? list->firstLink : previousLink->nextLink) = nextLink;
    (nextLink == nullptr ? list->lastLink : nextLink->previousLink) = previousLink;
    --list->nodeCount;
    list = nullptr;
    previousLink = nullptr;
    nextLink = nullptr;
}

CListBase::CListBase(CListBase&& other) noexcept
{
    takeAll(other);
}

CListBase& CListBase::operator=(CListBase&& other) noexcept
{
    if (&other != this) {
        // The other list may belong to one of this list's own nodes.
        CListBase taken(std::move(other));
        DeleteAll();
        takeAll(taken);
    }
    return *this;
}

void CListBase::DeleteAll() noexcept
{
    // The head is read afresh each time because a node's destructor may remove other nodes.
    while (firstLink != nullptr) {
        const std::unique_ptr<CListNodeBase> node(firstLink);
        node->unlink();
    }
}

void CListBase::linkBefore(const CListNodeBase* position, std::unique_ptr<CListNodeBase> node)
{
    VEXO_ASSUME(node != nullptr && !node->IsInList());
    // A null position means the end of the list.
    VEXO_ASSUME(position == nullptr || position->list == this);
    link(const_cast<CListNodeBase*>(position), node.release());
}

void CListBase::takeAll(CListBase& other) noexcept
{
    // Nodes move one by one, as each must point to its new list; their order stays.
    while (&other != this && other.firstLink != nullptr) {
        CListNodeBase* node = other.firstLink;
        node->unlink();
        link(nullptr, node);
    }
}

void CListBase::link(CListNodeBase* next, CListNodeBase* node) noexcept
{
    node->list = this;
    node->nextLink = next;
    // Puts the node into the back link of its successor, or makes it the tail, and gets the former
    // predecessor in return. For B before C in A, C: C points back to B, B to A, and then A
    // forward to B.
    node->previousLink = std::exchange(next == nullptr ? lastLink : next->previousLink, node);
    (node->previousLink == nullptr ? firstLink : node->previousLink->nextLink) = node;
    ++nodeCount;
}

} // namespace Vexo
