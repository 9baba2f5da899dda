/*
 * Moves one block of the tree into another: its links pass to the target, the block is taken apart
 * down to its leaves, and these go into the target paragraph or among the members of the target
 * column. The line lists and the test for blocks in the way let callers judge a merge beforehand,
 * since the merge itself checks only the kind of the target.
 */
#include "models/pgx7/builders/assembly/NeighbouringObjectsMerger.h"

#include "models/pgx7/builders/assembly/NodeTools.h"

namespace Pgx7 {
namespace {

void moveLeafs(std::unique_ptr<CDocumentObject> node, CList<CDocumentObject>& leaves)
{
    if (!node->HasChildren()) {
        leaves.AddLast(std::move(node));
        return;
    }
    // Each child is detached before it is taken apart, and an inner node is destroyed once it is
    // empty.
    while (node->HasChildren())
        moveLeafs(node->FirstChild()->Detach(), leaves);
}

bool standsBetween(const CDocumentObject& block, const CDocumentObject& first, const CDocumentObject& second)
{
    const int margin = std::min(block.Height(), second.Height()) / 3;
    // The braced form of minmax returns copies; the form with two arguments would return
    // references to temporaries.
    const auto [left, right] = std::minmax({ first.Rect().CenterX(), second.Rect().CenterX() });
    return block.OverlapsVertically(first.Rect(), -margin) && block.OverlapsVertically(second.Rect(), -margin)
        && left < block.Rect().CenterX() && block.Rect().CenterX() < right;
}

} // namespace

void CNeighbouringObjectsMerger::GetLines(CNodes& lines, CDocumentObject& node)
{
    if (node.Kind == DOT_Line && node.HasAny(IOT_TEXT))
        lines.push_back(&node);
    for (CDocumentObject& child : node.Children()) {
        if (node.Kind == DOT_Container)
            GetLines(lines, child);
        else if (node.Kind == DOT_Paragraph && child.HasAny(IOT_TEXT))
            lines.push_back(&child);
    }
}

CNodes CNeighbouringObjectsMerger::GetLines(CDocumentObject& node)
{
    CNodes lines;
    GetLines(lines, node);
    return lines;
}

bool CNeighbouringObjectsMerger::DoesntIntersectWithOther(const CDocumentObject& first, const CDocumentObject& second)
{
    return std::ranges::none_of(*second.List(), [&](const CDocumentObject& block) {
        if (&block == &first || &block == &second || !block.HasAny(IOT_TEXT | IOT_PICTURE))
            return false;
        return (block.HasAny(IOT_TEXT) && block.Rect().Contains(first.Rect().Center()))
            || (block.HasAny(IOT_PICTURE) && block.Overlaps(first)) || standsBetween(block, first, second);
    });
}

void CNeighbouringObjectsMerger::DismantleObject(CDocumentObject& object, CDocumentObject& target)
{
    VEXO_ASSUME(target.Kind == DOT_Paragraph || target.Kind == DOT_Container);
    // The link between the two must go first, or moving the links would tie the target to itself.
    target.DisconnectWith(&object);
    object.MoveAllLinksTo(&target);
    CList<CDocumentObject> leaves;
    // An object with children is destroyed here, so callers must not touch it after the merge.
    moveLeafs(object.Detach(), leaves);
    for (CDocumentObject* leaf : leaves.Nodes()) {
        GrowRect(target, *leaf);
        if (target.Kind == DOT_Paragraph)
            target.AddChild(leaf->Detach());
        else
            attachLineToColumn(leaf->Detach(), target);
    }
    ResortChilds(&target);
}

// The line goes to the first text on its rows; another line is only widened by it.
void CNeighbouringObjectsMerger::attachLineToColumn(std::unique_ptr<CDocumentObject> line, CDocumentObject& column)
{
    for (CDocumentObject& member : column.Children()) {
        if (!member.OverlapsVertically(line->Rect()))
            continue;
        GrowRect(member, *line);
        if (member.Kind == DOT_Paragraph) {
            member.AddChild(std::move(line));
            return;
        }
        // A lone line takes no children, so the leaf is destroyed on return and only its extent
        // remains.
        if (member.IsText())
            return;
    }
    column.AddComponent(std::make_unique<CDocumentObject>(*line));
}

} // namespace Pgx7
