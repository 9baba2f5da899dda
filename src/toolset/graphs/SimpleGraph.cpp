/*
 * Keeps a directed graph in linked lists, where a node owns the edges that leave it and merely
 * points to those that arrive. An added node or edge remembers its own place in these lists, so
 * stepping on from it or taking it out needs no search. Adding must come first, since Delete and
 * the stepwise walks rely on the stored links.
 */
#include "toolset/graphs/SimpleGraph.h"

#include <paginax/platform/base/Errors.h>

#include <algorithm>

namespace Paginax {
namespace {

template<class List>
auto* itemOrNull(const List& list, typename List::const_iterator position)
{
    // Serves owning and plain lists alike, since std::to_address gives a raw pointer from either
    // kind of element.
    return position == list.end() ? nullptr : std::to_address(*position);
}

} // namespace

CSimpleGraphEdgeBase::CSimpleGraphEdgeBase(CSimpleGraphNodeBase* source, CSimpleGraphNodeBase* target)
    : source(source)
    , target(target)
{
}

CSimpleGraphEdgeBase::~CSimpleGraphEdgeBase() = default;

void CSimpleGraphEdgeBase::Delete()
{
    VEXO_ASSUME(isLinked);
    // The outcoming list owns this edge, so the second erase destroys it and must stay last.
    target->incoming.erase(incomingLink);
    source->outcoming.erase(outcomingLink);
}

CSimpleGraphNodeBase::~CSimpleGraphNodeBase() = default;

CSimpleGraphEdgeBase* CSimpleGraphNodeBase::OutcomingEdgeFirst() const
{
    return itemOrNull(outcoming, outcoming.begin());
}

CSimpleGraphEdgeBase* CSimpleGraphNodeBase::OutcomingEdgeNext(const CSimpleGraphEdgeBase* edge) const
{
    // The edge must leave this node, as its link is compared with the end of this node's list.
    return itemOrNull(outcoming, std::next(edge->outcomingLink));
}

CSimpleGraphEdgeBase* CSimpleGraphNodeBase::IncomingEdgeFirst() const
{
    return itemOrNull(incoming, incoming.begin());
}

CSimpleGraphEdgeBase* CSimpleGraphNodeBase::IncomingEdgeNext(const CSimpleGraphEdgeBase* edge) const
{
    return itemOrNull(incoming, std::next(edge->incomingLink));
}

CSimpleGraphEdgeBase* CSimpleGraphNodeBase::GetEdge(const CSimpleGraphNodeBase* target) const
{
    return itemOrNull(outcoming, std::ranges::find(outcoming, target, &CSimpleGraphEdgeBase::target));
}

void CSimpleGraphNodeBase::Delete()
{
    VEXO_ASSUME(graph != nullptr);
    // A loop is in both lists; deleting it here removes it from both, so the second pass does not
    // meet it.
    while (!outcoming.empty())
        outcoming.front()->Delete();
    while (!incoming.empty())
        incoming.front()->Delete();
    graph->nodes.erase(link);
}

// Leaves the other ends of the edges as they are, so it serves only when every node goes.
void CSimpleGraphNodeBase::fastEdgesDetach()
{
    // Destroys the edges, so incoming lists may hold dangling pointers until they too are cleared,
    // unread.
    outcoming.clear();
    incoming.clear();
}

CSimpleGraphBase::~CSimpleGraphBase()
{
    // An edge may look at its ends while it is destroyed, so all edges go before any node.
    for (const auto& node : nodes)
        node->fastEdgesDetach();
}

CSimpleGraphNodeBase* CSimpleGraphBase::AddNode(std::unique_ptr<CSimpleGraphNodeBase> node)
{
    CSimpleGraphNodeBase* added = node.get();
    added->link = nodes.insert(nodes.end(), std::move(node));
    added->graph = this;
    return added;
}

CSimpleGraphEdgeBase* CSimpleGraphBase::AddEdge(std::unique_ptr<CSimpleGraphEdgeBase> edge)
{
    CSimpleGraphEdgeBase* added = edge.get();
    // Both links are allocated before either node changes, so a failure leaves no half-linked edge.
    TIncomingEdgeList incomingLink{ added };
    added->incomingLink = incomingLink.begin();
    added->outcomingLink = added->source->outcoming.insert(added->source->outcoming.end(), std::move(edge));
    // Splicing allocates nothing and keeps incomingLink valid as its element changes lists.
    added->target->incoming.splice(added->target->incoming.end(), incomingLink);
    added->isLinked = true;
    return added;
}

CSimpleGraphNodeBase* CSimpleGraphBase::FirstNode() const
{
    return itemOrNull(nodes, nodes.begin());
}

CSimpleGraphNodeBase* CSimpleGraphBase::NextNode(const CSimpleGraphNodeBase* node) const
{
    return itemOrNull(nodes, std::next(node->link));
}

} // namespace Paginax
