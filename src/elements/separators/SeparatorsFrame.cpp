/*
 * Computes the rectangles of four kinds of frame from the separators that bound them. Each
 * constructor sets the outer rectangle once and requires that it is not empty; all but the simple
 * kind also require a centre of positive height. The rows that two separators share, as the simple
 * frame finds them, are also the centre rows calculated for the extended and shifted kinds.
 */
#include "elements/separators/SeparatorsFrame.h"

namespace Paginax {

CSimpleSeparatorsFrame::CSimpleSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right)
    : CSeparatorsFrame(SFT_Simple)
    , left(left)
    , right(right)
{
    SetRect({ left.Left(), CalculateTop(left, right), right.Right(), CalculateBottom(left, right) });
    // Sides without common rows fail here: 10 to 50 and 60 to 90 would give a top of 60 and a
    // bottom of 50.
    VEXO_ASSUME(!Rect().IsEmpty());
}

int CSimpleSeparatorsFrame::CalculateTop(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return std::max(first.Top(), second.Top());
}

int CSimpleSeparatorsFrame::CalculateBottom(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return std::min(first.Bottom(), second.Bottom());
}

CExtendedSeparatorsFrame::CExtendedSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right,
    const CSeparatorVariant& top, const CSeparatorVariant& bottom)
    : CSeparatorsFrame(SFT_Extended)
    , left(left)
    , right(right)
    , top(top)
    , bottom(bottom)
{
    // The top and bottom separators set the height, so a side that sticks out past them does not
    // enlarge the frame.
    SetRect({ left.Left(), top.Top(), right.Right(), bottom.Bottom() });
    VEXO_ASSUME(GetCenterTop() < GetCenterBottom() && !Rect().IsEmpty());
}

CSRect CExtendedSeparatorsFrame::GetCenterRect() const
{
    return { left.XCenter(), GetCenterTop(), right.XCenter(), GetCenterBottom() };
}

int CExtendedSeparatorsFrame::CalculateCenterTop(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return CSimpleSeparatorsFrame::CalculateTop(first, second);
}

int CExtendedSeparatorsFrame::CalculateCenterBottom(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return CSimpleSeparatorsFrame::CalculateBottom(first, second);
}

CZigzagSeparatorsFrame::CZigzagSeparatorsFrame(
    const CSeparatorVariant& top, const CSeparatorVariant& center, const CSeparatorVariant& bottom)
    : CSeparatorsFrame(SFT_Zigzag)
    , top(top)
    , center(center)
    , bottom(bottom)
{
    SetRect(top.GetRect() | center.GetRect() | bottom.GetRect());
    VEXO_ASSUME(GetCenterTop() < GetCenterBottom() && !Rect().IsEmpty());
}

CSRect CZigzagSeparatorsFrame::GetCenterRect() const
{
    // There are no side separators to measure from, so the centre takes the full width of the
    // frame.
    return { Left(), GetCenterTop(), Right(), GetCenterBottom() };
}

CShiftedSeparatorsFrame::CShiftedSeparatorsFrame(const CSeparatorVariant& left, const CSeparatorVariant& right,
    const CSeparatorVariant& top, const CSeparatorVariant& bottom)
    : CSeparatorsFrame(SFT_Shifted)
    , left(left)
    , right(right)
    , top(top)
    , bottom(bottom)
{
    // One side doubles as the top and the other as the bottom. Left and right must therefore
    // differ too, or top and bottom would be the same.
    VEXO_ASSUME(top != bottom && (top == left || top == right) && (bottom == left || bottom == right));
    SetRect({ left.Left(), CalculateTop(left, right), right.Right(), CalculateBottom(left, right) });
    VEXO_ASSUME(GetCenterTop() < GetCenterBottom() && !Rect().IsEmpty());
}

CSRect CShiftedSeparatorsFrame::GetCenterRect() const
{
    return { left.XCenter(), GetCenterTop(), right.XCenter(), GetCenterBottom() };
}

// The outermost ends count here, unlike in the simple frame: sides over rows 0 to 100 and 60 to
// 200 give a frame from 0 to 200, while the rows they share, 60 to 100, are the centre.
int CShiftedSeparatorsFrame::CalculateTop(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return std::min(first.Top(), second.Top());
}

int CShiftedSeparatorsFrame::CalculateBottom(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return std::max(first.Bottom(), second.Bottom());
}

int CShiftedSeparatorsFrame::CalculateCenterTop(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return CSimpleSeparatorsFrame::CalculateTop(first, second);
}

int CShiftedSeparatorsFrame::CalculateCenterBottom(const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    return CSimpleSeparatorsFrame::CalculateBottom(first, second);
}

} // namespace Paginax
