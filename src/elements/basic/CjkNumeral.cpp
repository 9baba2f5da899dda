/*
 * Collects bars into numerals and numerals into lines, widening the ink and the full rectangle
 * with each addition. A line takes a numeral's ink rectangle at that moment, so a numeral must
 * have all its bars before it joins one.
 */
#include "elements/basic/CjkNumeral.h"

#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {
namespace {

// Numerals that only touch stay apart, with a gap of 0 between them.
constexpr int maxMergedGap = -1;

} // namespace

void CCjkNumeralArea::include(const CSRect& rect)
{
    SetRect(Rect() | rect);
    approximateFullRect |= rect;
}

void CCjkNumeral::AddWordFragment(const CWordFragment* wordFragment)
{
    VEXO_ASSUME(wordFragment != nullptr);
    wordFragments.push_back(wordFragment);
    include(wordFragment->Rect());
}

void CCjkNumeralLine::AddCjkNumeral(const CCjkNumeral* numeral)
{
    VEXO_ASSUME(numeral != nullptr);
    numerals.push_back(numeral);
    include(numeral->Rect());
}

bool CCjkNumeralLine::HasOnlySingleBars() const
{
    return std::ranges::all_of(
        numerals, [](const CCjkNumeral* numeral) { return numeral->GetWordFragments().size() <= 1; });
}

bool CCjkNumeralLine::AreCjkNumeralsClose() const
{
    const auto extents = IntervalTools::Merged(IntervalsOf(numerals, AX_Horizontal), maxMergedGap);
    // An empty line is not close; a single merged extent is.
    if (extents.size() <= 1)
        return extents.size() == 1;
    const int numeralSize = MinOf(numerals, [](const CCjkNumeral* numeral) { return numeral->Rect().MaxDimension(); });
    // One narrow gap is enough: with numerals of sizes 30 and 40, a gap of 29 passes and a gap of
    // 30 does not.
    return MinOf(IntervalTools::GapsBetween(extents), &CSInterval::Length) < numeralSize;
}

} // namespace Paginax
