/*
 * Keeps the links between nodes so that both ends always agree. A link is shared by the lists of
 * its two nodes, and each end remembers its place in its list, so that it can be removed or moved
 * without a search.
 */
#include "models/pgx7/objects/Graph.h"

#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

LinkDirection opposite(LinkDirection direction)
{
    // Indexed by LinkDirection, so the order must follow the enum.
    constexpr std::array opposites{ LD_South, LD_West, LD_North, LD_East, LD_Intersecting, LD_NotSet };
    return At(opposites, direction);
}

} // namespace

CGraphLink* CGraphLink::Create(CGraphNode* first, CGraphNode* second, LinkDirection fromFirst)
{
    VEXO_ASSUME(first != second);
    const auto link = std::make_shared<CGraphLink>();
    link->ends[0] = { first, fromFirst, first->links.insert(first->links.end(), link) };
    link->ends[1] = { second, opposite(fromFirst), second->links.insert(second->links.end(), link) };
    return link.get();
}

void CGraphLink::Delete()
{
    // The second removal destroys this link, so the ends are read from a copy.
    for (const CEnd& end : std::array(ends))
        end.Node->links.erase(end.Place);
}

int CGraphLink::indexOf(const CGraphNode* node) const
{
    VEXO_ASSUME(node == ends[0].Node || node == ends[1].Node);
    return node == ends[0].Node ? 0 : 1;
}

CGraphLink* CGraphLink::NextLink(const CGraphNode* node) const
{
    const auto next = std::next(ends[indexOf(node)].Place);
    return next == node->links.end() ? nullptr : next->get();
}

void CGraphLink::RelinkNode(CGraphNode* from, CGraphNode* to)
{
    CEnd& end = ends[indexOf(from)];
    if (from == to)
        return;
    VEXO_ASSUME(to != OtherNode(from));
    // Splicing moves the list element itself, so the stored place stays valid and only the node
    // changes.
    to->links.splice(to->links.end(), from->links, end.Place);
    end.Node = to;
}

CGraphNode::~CGraphNode()
{
    DeleteAllLinks();
}

CArray<CGraphLink*> CGraphNode::Links() const
{
    return Paginax::PointersOf(links);
}

void CGraphNode::MoveAllLinksTo(CGraphNode* to)
{
    // A link between the two would otherwise end up with both ends on one node, which RelinkNode
    // forbids.
    DisconnectWith(to);
    for (CGraphLink* link : Links())
        link->RelinkNode(this, to);
}

void CGraphNode::DisconnectWith(const CGraphNode* other)
{
    // Deleting erases from the list, so the walk goes over a copy of the pointers.
    for (CGraphLink* link : Links()) {
        if (link->OtherNode(this) == other)
            link->Delete();
    }
}

void CGraphNode::DeleteAllLinks()
{
    while (HasLinks())
        FirstLink()->Delete();
}

} // namespace Pgx7
