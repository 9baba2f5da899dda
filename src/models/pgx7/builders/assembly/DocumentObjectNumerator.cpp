#include "models/pgx7/builders/assembly/DocumentObjectNumerator.h"

#include "models/pgx7/builders/assembly/NodeTools.h"

namespace Pgx7 {
namespace {

// A barrier runs along this share of its container's height; an anchoring rule across more than this of its width.
constexpr rational minBarrierShare{ 2, 3 };
constexpr rational anchorShare{ 9, 10 };
// A block breaks a gutter when it reaches so many of the gutter's widths to both sides.
constexpr int crossingReach = 4;

bool liesLeftOf(const CSRect& first, const CSRect& second)
{
    return first.CenterX() <= second.left && first.right <= second.CenterX();
}

// Whether the first is read before the second for being higher: wholly, or above its middle on shared rows. Being to
// the right leaves the question open.
bool isClearlyAbove(const CSRect& first, const CSRect& second)
{
    const bool shareRows = first.VertInterval().Intersects(second.VertInterval());
    return first.bottom < (shareRows ? second.CenterY() : second.top) && !liesLeftOf(second, first);
}

} // namespace

void CDocumentObjectNumerator::Numerate(CDocumentObject* node)
{
    ResortChilds(node);
    addWhiteSeparators(*node);
    sort2(*node);
    for (CDocumentObject& child : node->Children()) {
        if (child.Kind == DOT_Container)
            Numerate(&child);
    }
}

void CDocumentObjectNumerator::addWhiteSeparators(const CDocumentObject& node)
{
    barriers.clear();
    const int tolerance = CalcChildsHeight(&node, IOT_BLOCK) / (CalcChildsCount(&node, IOT_BLOCK) + 1) / 3;
    for (const CImageObject& object : objects) {
        if (object.HasAny(IOT_WHITE_VERT_SEPARATOR))
            addWhiteSeparator(node, object.Rect(), tolerance);
    }
}

// The long stretches of the gutter between the blocks that cross it, each shortened a little.
void CDocumentObjectNumerator::addWhiteSeparator(const CDocumentObject& node, const CSRect& separator, int tolerance)
{
    const int minHeight = std::max(minBarrierShare.TruncOf(node.Height()), 3 * tolerance);
    if (separator.Height() < minHeight)
        return;
    CSRect line(separator.CenterX(), separator.top, separator.CenterX() + 1, separator.bottom);
    const auto addDownTo = [&](int bottom) {
        if (bottom - line.top > minHeight) {
            barriers.emplace_back(line.left, std::max(node.Top() + tolerance, line.top + tolerance / 2), line.right,
                std::min(bottom - tolerance / 2, node.Bottom() - tolerance));
        }
    };
    for (const CDocumentObject& child : node.Children()) {
        if (child.HasAny(IOT_BLOCK | IOT_BLACK_HOR_SEPARATOR)
            && child.Overlaps(line, -crossingReach * separator.Width())) {
            addDownTo(child.Top());
            line.SetSide(SD_Top, child.Bottom());
        }
    }
    addDownTo(line.bottom);
}

// By insertion, since the order is not transitive.
void CDocumentObjectNumerator::sort2(CDocumentObject& node) const
{
    const CDocumentObject* anchor = nullptr;
    for (CDocumentObject* child : node.Children().Nodes()) {
        if (child->HasAny(IOT_BLACK_HOR_SEPARATOR) && child->Width() > anchorShare.TruncOf(node.Width()))
            anchor = child;
        const CDocumentObject* place = anchor != nullptr ? anchor : node.FirstChild();
        while (place != child && !greater2(place->Rect(), child->Rect()))
            place = place->Next();
        if (place != child)
            MoveBefore(*child, *place);
    }
}

// Whether the first is read after the second.
bool CDocumentObjectNumerator::greater2(const CSRect& first, const CSRect& second) const
{
    if (isClearlyAbove(second, first))
        return true;
    if (isClearlyAbove(first, second))
        return false;
    if (first.VertInterval().Intersects(second.VertInterval())) {
        if (second.CenterX() < first.left)
            return true;
        if (first.CenterX() < second.left)
            return false;
    }
    for (const CSRect& barrier : barriers) {
        if (!barrier.VertInterval().Intersects(first.VertInterval())
            || !barrier.VertInterval().Intersects(second.VertInterval()))
            continue;
        if (first.right < barrier.CenterX() && barrier.CenterX() < second.left)
            return false;
        if (second.right < barrier.CenterX() && barrier.CenterX() < first.left)
            return true;
    }
    return second.bottom < first.CenterY();
}

} // namespace Pgx7
