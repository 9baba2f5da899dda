// Which nodes of the document tree lie next to each other, and on which side.
// A link belongs to both of its nodes, and dies with either. Two nodes may be joined several times.
#pragma once

#include <paginax/platform/base/Containers.h>

#include <array>
#include <list>
#include <memory>

namespace Pgx7 {

// Where the other node lies, as seen from one end of a link.
enum LinkDirection { LD_North, LD_East, LD_South, LD_West, LD_Intersecting, LD_NotSet };

class CGraphNode;

// A node passed to a link must be one of its ends.
class CGraphLink {
public:
    // Appended to the links of two different nodes. The second sees the first in the opposite direction.
    static CGraphLink* Create(CGraphNode* first, CGraphNode* second, LinkDirection fromFirst = LD_NotSet);
    void Delete();

    CGraphNode* OtherNode(const CGraphNode* node) const { return ends[1 - indexOf(node)].Node; }
    LinkDirection Direction(const CGraphNode* node) const { return ends[indexOf(node)].Direction; }
    void SetDirection(const CGraphNode* node, LinkDirection direction) { ends[indexOf(node)].Direction = direction; }
    // Among the node's links; null after the last.
    CGraphLink* NextLink(const CGraphNode* node) const;
    // Moves one end, with its direction, behind the links of another node.
    void RelinkNode(CGraphNode* from, CGraphNode* to);

private:
    friend CGraphNode;
    using CLinks = std::list<std::shared_ptr<CGraphLink>>;

    struct CEnd {
        CGraphNode* Node = nullptr;
        LinkDirection Direction = LD_NotSet;
        CLinks::iterator Place;
    };

    std::array<CEnd, 2> ends;

    int indexOf(const CGraphNode* node) const;
};

class CGraphNode {
public:
    CGraphNode() = default;
    // A copy has no links.
    CGraphNode(const CGraphNode&) { }
    CGraphNode& operator=(const CGraphNode&) = delete;
    virtual ~CGraphNode();

    bool HasLinks() const { return !links.empty(); }
    CGraphLink* FirstLink() const { return links.empty() ? nullptr : links.front().get(); }
    // The links as they stand now, in the order of attachment, for a walk that changes them.
    CArray<CGraphLink*> Links() const;

    // Links between the two are deleted.
    void MoveAllLinksTo(CGraphNode* to);
    void DisconnectWith(const CGraphNode* other);
    void DeleteAllLinks();

private:
    friend CGraphLink;

    CGraphLink::CLinks links;
};

} // namespace Pgx7
