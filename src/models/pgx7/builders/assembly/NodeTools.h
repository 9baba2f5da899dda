// Questions about the nodes of the document tree that the stages of its assembly share.
#pragma once

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

using CNodes = CArray<CDocumentObject*>;

// A paragraph, a line, or a column of those.
inline bool IsTextOrContainer(const CDocumentObject& node)
{
    return node.IsText() || node.Kind == DOT_Container;
}

// The nodes that lie in the direction, one for each link and in the order of the links.
inline CNodes NeighboursOf(const CDocumentObject& node, LinkDirection direction)
{
    CNodes neighbours;
    for (const CGraphLink* link : node.Links()) {
        if (link->Direction(&node) == direction)
            neighbours.push_back(node.Neighbour(link));
    }
    return neighbours;
}

// The same for the nodes from which this one lies in the direction.
inline CNodes NodesSeeing(const CDocumentObject& node, LinkDirection direction)
{
    CNodes neighbours;
    for (const CGraphLink* link : node.Links()) {
        if (link->Direction(node.Neighbour(link)) == direction)
            neighbours.push_back(node.Neighbour(link));
    }
    return neighbours;
}

inline void GrowRect(CDocumentObject& node, const CDocumentObject& other)
{
    node.SetRect(node.Rect() | other.Rect());
}

// A node of the object, with a leaf for each of its children.
inline std::unique_ptr<CDocumentObject> MakeNodeWithLeaves(const CImageObject& object)
{
    auto node = std::make_unique<CDocumentObject>(&object);
    for (const CImageObject& child : object.Children)
        node->Children().EmplaceLast(&child);
    return node;
}

} // namespace Pgx7
