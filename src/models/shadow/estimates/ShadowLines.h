// The lines that the shadow part of a page holds, told into text and garbage.
#pragma once

#include "models/shadow/estimates/ShadedPage.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

struct CShadowLines {
    using CLines = CArray<const CLineFragment*>;

    CPtr<const CLineFragments> InShadow;
    // Of the words that are definitely not shadow.
    CPtr<const CLineFragments> NonShadow;
    CArray<const CWordFragment*> GarbageWords;
    // The horizontal rules that lie in the shadow.
    CArray<const CBlackSeparator*> BlackSeparators;

    // The lines in the shadow by class. A vertical line is either good or in none.
    CLines Good;
    CLines GoodShort;
    CLines Bad;
};

inline int LengthOf(const CLineFragment& line)
{
    return line.Rect().Length(line.Axis());
}

inline int ThicknessOf(const CLineFragment& line)
{
    return line.Rect().Length(CrossAxis(line.Axis()));
}

inline bool IsShortLine(const CLineFragment& line)
{
    return LengthOf(line) < 2 * ThicknessOf(line);
}

// Fills both collections of lines and the garbage words.
CShadowLines buildLineFragments(const CShadedPage& page, const CShadowCut& cut);
// Fills the three classes.
void separateLineFragments(const CShadedPage& page, CShadowLines& lines);
// Lines in a halftone that is not mostly text become bad, unless they stand in a column.
void filterLineFragmentsByTextureZones(const CShadedPage& page, const Image::IRegion* shadowPart, CShadowLines& lines);
// Appends each candidate to the kept lines if it aligns with most lines, else to the rejected ones.
// All lines must meet the rectangle's columns.
void separateLineFragmentsByColumn(const CSRect& rect, int lineHeight, CShadowLines::CLines& kept,
    const CShadowLines::CLines& candidates, CShadowLines::CLines& rejected);
// Books the text-like lines above or below the non-shadow rectangle.
void updateShadowByTopBottomObjects(const CShadedPage& page, const CShadowLines& lines, const CSRect& nonShadowRect,
    TSide side, CShadowBalance& balance);

} // namespace Paginax
