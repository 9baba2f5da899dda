#include "elements/basic/CjkNumeralsFinder.h"

#include "toolset/geometry/RectComparers.h"

namespace Paginax {
namespace {

struct CRatioRange {
    rational min;
    rational max;

    bool Admits(int measure, int unit) const { return min * unit <= measure && max * unit >= measure; }
};

// A bar is one stroke of a character, nearly as long as the character is wide. In character sizes.
constexpr CRatioRange barThickness{ { 1, 10 }, { 1, 3 } };
constexpr CRatioRange barLength{ { 3, 5 }, 1 };
// Its length in thicknesses.
constexpr CRatioRange barElongation{ 3, 15 };
// It is solid: it fills its rectangle, and few runs cross it lengthwise for each pixel of its thickness.
constexpr int maxAreaPerBlackPixel = 3;
constexpr rational maxRunsPerThickness{ 5, 2 };
// The bars of one numeral lie close and end together. In character sizes.
constexpr rational maxBarGap{ 1, 2 };
constexpr rational maxBarEndShift{ 1, 5 };

} // namespace

CCjkNumeralsFinder::CCjkNumeralsFinder(const CArray<CPtr<const CWordFragment>>& wordFragments,
    const CBlackSeparators& horzSeparators, const CBlackSeparators& vertSeparators, const CSRect& /*rect*/,
    int /*resolution*/, int averageCharacterSize, bool isVerticalCjk)
    : wordFragments(wordFragments)
    , horzSeparators(horzSeparators)
    , vertSeparators(vertSeparators)
    , averageCharacterSize(averageCharacterSize)
    , horizontalNumerals(!isVerticalCjk)
{
}

void CCjkNumeralsFinder::Find(CPointerArray<CCjkNumeral>& numerals) const
{
    numerals = buildNumerals(findPossibleCjkNumeralWordFragments());
}

CCjkNumeralsFinder::CBars CCjkNumeralsFinder::findPossibleCjkNumeralWordFragments() const
{
    CBars bars;
    for (const auto& word : wordFragments) {
        if (isPossibleCjkNumeralWordFragment(*word))
            bars.push_back(word);
    }
    return bars;
}

bool CCjkNumeralsFinder::isPossibleCjkNumeralWordFragment(const CWordFragment& wordFragment) const
{
    const CRasterObjectInfo* raster = wordFragment.RasterInfo();
    if (wordFragment.Axis() != barAxis() || raster == nullptr || raster->Components().Size() != 1)
        return false;

    const int length = wordFragment.Rect().Length(barAxis());
    const int thickness = wordFragment.Rect().Length(CrossAxis(barAxis()));
    const int runs = horizontalNumerals ? raster->Statistics().horizontalRuns : raster->Statistics().verticalRuns;
    return barThickness.Admits(thickness, averageCharacterSize) && barLength.Admits(length, averageCharacterSize)
        && barElongation.Admits(length, thickness)
        && wordFragment.Area() <= WideProduct(maxAreaPerBlackPixel, raster->BlackPixelsCount())
        && runs <= maxRunsPerThickness * thickness && !isNearBlackSeparator(wordFragment);
}

bool CCjkNumeralsFinder::isNearBlackSeparator(const CWordFragment& wordFragment) const
{
    const CSRect surroundings = wordFragment.Rect().Inflated(1);
    return !horzSeparators.GetRectObjects(surroundings).empty() || !vertSeparators.GetRectObjects(surroundings).empty();
}

CPointerArray<CCjkNumeral> CCjkNumeralsFinder::buildNumerals(CBars bars) const
{
    SortByRect<SRectComparerByTop>(bars, horizontalNumerals);
    CPointerArray<CCjkNumeral> numerals;
    while (!bars.empty()) {
        const CBars chain = takeLastChain(bars);
        // A longer stack is hatching or a column of dashes.
        if (SizeOf(chain) > CCjkNumeral::MaxElementsCount())
            continue;
        numerals.push_back(std::make_unique<CCjkNumeral>());
        for (const CWordFragment* bar : chain)
            numerals.back()->AddWordFragment(bar);
    }
    return numerals;
}

// Removes the last bar and those stacked before it from the sorted bars, and returns them from the last on.
CCjkNumeralsFinder::CBars CCjkNumeralsFinder::takeLastChain(CBars& bars) const
{
    const TAxis along = barAxis();
    const TAxis across = CrossAxis(along);
    const int maxGap = maxBarGap.TruncOf(averageCharacterSize);
    const int maxShift = maxBarEndShift.TruncOf(averageCharacterSize);

    CBars chain{ bars.back() };
    bars.pop_back();
    for (int i = SizeOf(bars) - 1; i >= 0; --i) {
        const CSRect current = chain.back()->Rect();
        const CSRect bar = bars[i]->Rect();
        const int gap = current.Start(across) - bar.End(across);
        if (gap > maxGap)
            break;
        if (gap > 0 && std::abs(current.Start(along) - bar.Start(along)) <= maxShift
            && std::abs(current.End(along) - bar.End(along)) <= maxShift) {
            chain.push_back(bars[i]);
            bars.erase(bars.begin() + i);
        }
    }
    return chain;
}

} // namespace Paginax
