/*
 * Keeps a box's outer rectangle in step with its four borders, and derives from them its
 * separators and inner rectangle.
 */
#include "elements/separators/SeparatorsBox.h"

#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

CSeparatorsBox& CSeparatorsBox::operator=(const CSeparatorsBox& other)
{
    SetBorders(other.GetLeftBorder(), other.GetTopBorder(), other.GetRightBorder(), other.GetBottomBorder());
    return *this;
}

void CSeparatorsBox::SetBorders(const CSeparatorsBoxBorder& left, const CSeparatorsBoxBorder& top,
    const CSeparatorsBoxBorder& right, const CSeparatorsBoxBorder& bottom)
{
    SetRect({ left.Left(), top.Top(), right.Right(), bottom.Bottom() });
    // The order must match the TSide values, by which GetBorder indexes the array.
    borders = { left, top, right, bottom };
}

CArray<CSeparatorVariant> CSeparatorsBox::GetSeparators() const
{
    CArray<CSeparatorVariant> separators;
    for (const CSeparatorsBoxBorder& border : borders)
        AppendArray(border.Separators, separators);
    return separators;
}

CSRect CSeparatorsBox::CalculateRectWithoutBorders() const
{
    CSRect inner = Rect();
    for (const TSide side : AllSides) {
        const CSRect& border = GetBorder(side).Rect();
        // A missing border has no edge to offer, so the outer side stays.
        if (border.IsEmpty())
            continue;
        // A left border from 10 to 14 moves the inner left side to 14; max and min let sides move
        // only inward.
        const int innerEdge = border.Side(OppositeSide(side));
        inner.SetSide(
            side, IsStartSide(side) ? std::max(inner.Side(side), innerEdge) : std::min(inner.Side(side), innerEdge));
    }
    return inner;
}

} // namespace Paginax
