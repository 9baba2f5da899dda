// Which gaps of the text's projections are worth cutting.
#include "elements/xycut/splitters/RxycSplitterByObjects.h"

#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using namespace GapIntervals;
using namespace RxycTools;

// Widths in narrowest gaps: what a gap needs without confirmation, and what it needs besides when next to an edge.
constexpr rational minUnconfirmedGapWidth{ 5, 3 };
constexpr int minNearEdgeGapWidth = 5;
// From this width on it does not matter how tall the text beside a gap is.
constexpr int sureColumnGapWidth = 4;
// A few lines beside a tall text are no column. In line heights.
constexpr int maxShortTextHeight = 3;
constexpr int minTallTextHeight = 8;

// In crude mode a gap of this share of the widest is its rival.
constexpr rational minRivalGapShare{ 4, 5 };
// In crude filtering mode a row counts as white up to this part of the mean.
constexpr int whiteRowDivisor = 10;

// A separator confirms a gap when it runs along this share of the text.
constexpr rational minConfirmingCovering{ 1, 2 };
// So does a change of the size of the type, judged within so many line heights and by so many words on each side.
constexpr rational minTypeSizeChange{ 5, 3 };
constexpr int typeSizeDistance = 8;
constexpr int minTypeSizeWords = 2;

void keepDominantInterval(CIntervals& gaps)
{
    filterIntervalsByLength(gaps, minRivalGapShare.TruncOf(MaxOf(gaps, &CSInterval::Length, 0)));
    if (gaps.size() > 1)
        gaps.clear();
}

// The mean height, weighted by width.
rational calculateLineHeight(const CArray<const CWordFragment*>& words)
{
    const int width = TotalLength(words, AX_Horizontal);
    return width == 0 ? rational(0) : rational(TotalArea(words), width);
}

} // namespace

CIntervals CRxycSplitterByObjects::findHorzIntervalsForSplit(const CProfile& text) const
{
    if (isVertSplitProhibited)
        return {};
    CIntervals gaps = findHistogramLEIntervals(text, text.Extent, 0);
    if (isCrudeMode) {
        keepDominantInterval(gaps);
    } else {
        const int minWidth = getMinProfileGapWidth(AX_Horizontal);
        filterIntervalsByLength(gaps, minWidth);
        filterIntervalsByTextVertDivision(gaps, sureColumnGapWidth * minWidth);
    }
    return selectIntervals(AX_Horizontal, std::move(gaps), text);
}

CIntervals CRxycSplitterByObjects::findVertIntervalsForSplit(const CProfile& text) const
{
    if (isHorzSplitProhibited)
        return {};
    const auto threshold =
        isCrudeFilteringMode ? Histogram::Sum64(text.Values) / WideProduct(whiteRowDivisor, SizeOf(text.Values)) : 0;
    CIntervals gaps = findHistogramLEIntervals(text, text.Extent, static_cast<int>(threshold));
    filterIntervalsByLength(gaps, getMinProfileGapWidth(AX_Vertical));
    return selectIntervals(AX_Vertical, std::move(gaps), text);
}

// The confirmed gaps alone if there are any; else the wide ones, followed by the margins.
CIntervals CRxycSplitterByObjects::selectIntervals(TAxis axis, CIntervals gaps, const CProfile& text) const
{
    const CIntervals margins = filterBoundIntervals(text.Extent, 0, gaps);
    CIntervals nearEdges = filterBoundIntervals(text.Extent, getMinProfileGapBoundDistance(axis), gaps);

    if (CIntervals confirmed = findConfirmedIntervals(axis, gaps); !confirmed.empty()) {
        filterIntervalsByClusterLength(confirmed);
        return confirmed;
    }
    filterUnconfirmedIntervals(axis, gaps, text);
    filterIntervalsByLength(nearEdges, minNearEdgeGapWidth * getMinProfileGapWidth(axis));
    AppendArray(nearEdges, gaps);
    filterIntervalsByClusterLength(gaps);
    AppendArray(margins, gaps);
    return gaps;
}

void CRxycSplitterByObjects::filterUnconfirmedIntervals(TAxis axis, CIntervals& gaps, const CProfile& text) const
{
    if (axis == AX_Horizontal ? isCrudeMode : isCrudeFilteringMode)
        return;
    const int minWidth = getMinProfileGapWidth(axis);
    filterIntervalsByLength(gaps, minUnconfirmedGapWidth.RoundedOf(minWidth));
    if (axis == AX_Horizontal)
        filterTextIntervalsByLength(gaps, text, minWidth);
}

void CRxycSplitterByObjects::filterIntervalsByTextVertDivision(CIntervals& gaps, int maxLength) const
{
    std::erase_if(gaps, [&](CSInterval gap) { return gap.Length() < maxLength && !hasEnoughTextVertDivision(gap); });
}

bool CRxycSplitterByObjects::hasEnoughTextVertDivision(CSInterval gap) const
{
    const int lineHeight = block.GetLineHeight();
    if (lineHeight == -1 || block.Height() <= minTallTextHeight * lineHeight)
        return true;
    CSRect leftText;
    CSRect rightText;
    for (const CWordFragment* word : block.WordFragments()) {
        if (isAdmitted(*word) && word->Right() <= gap.start)
            leftText |= word->Rect();
        else if (isAdmitted(*word) && word->Left() >= gap.end)
            rightText |= word->Rect();
    }
    const auto [shorter, taller] = std::minmax({ leftText.Height(), rightText.Height() });
    return shorter >= maxShortTextHeight * lineHeight || taller <= minTallTextHeight * lineHeight;
}

// Those confirmed by the strongest kind of evidence that confirms any.
CIntervals CRxycSplitterByObjects::findConfirmedIntervals(TAxis axis, const CIntervals& gaps) const
{
    CIntervals confirmed = findConfirmedByExplicitSeparatorsIntervals(axis, gaps);
    if (confirmed.empty())
        confirmed = findConfirmedByWhiteSeparatorsIntervals(axis, gaps);
    if (confirmed.empty() && axis == AX_Vertical)
        confirmed = findConfirmedByTextPropertiesIntervals(gaps);
    return confirmed;
}

CIntervals CRxycSplitterByObjects::findConfirmedByExplicitSeparatorsIntervals(TAxis axis, const CIntervals& gaps) const
{
    return Filtered(
        gaps, [&](CSInterval gap) { return isConfirmedBySeparator(axis, gap, { .black = true, .dotted = true }); });
}

CIntervals CRxycSplitterByObjects::findConfirmedByWhiteSeparatorsIntervals(TAxis axis, const CIntervals& gaps) const
{
    if (axis == AX_Vertical)
        return {};
    return Filtered(gaps, [&](CSInterval gap) { return isConfirmedBySeparator(axis, gap, { .white = true }); });
}

CIntervals CRxycSplitterByObjects::findConfirmedByTextPropertiesIntervals(const CIntervals& gaps) const
{
    if (block.GetLineHeight() == -1)
        return {};
    return Filtered(
        gaps, [&](CSInterval gap) { return isConfirmedByTextObjects(gap, typeSizeDistance * block.GetLineHeight()); });
}

bool CRxycSplitterByObjects::isConfirmedBySeparator(TAxis axis, CSInterval gap, CSeparatorKinds kinds) const
{
    const TAxis alongCut = CrossAxis(axis);
    const int kernelLength = CalculateKernelLength(block, alongCut, gap.Center());
    if (kernelLength == 0)
        return false;
    const auto separators =
        FillSeparatorVariants(&objects, block.Rect().WithInterval(axis, gap), alongCut == AX_Vertical, kinds);
    return std::ranges::any_of(separators, [&](const CSeparatorVariant& separator) {
        VEXO_ASSUME(separator.Axis() == alongCut);
        return CalculateKernelIntersection(block, alongCut, separator.Rect())
            >= minConfirmingCovering.CeilOf(kernelLength);
    });
}

bool CRxycSplitterByObjects::isConfirmedByTextObjects(CSInterval gap, int distance) const
{
    const auto wordsInRows = [&](int top, int bottom) {
        const CSRect band = block.Rect().WithInterval(AX_Vertical, { top, bottom });
        return Filtered(block.WordFragments().GetRectObjects(band), [&](const CWordFragment* word) {
            return isAdmitted(*word) && IsSureWordFragment(*word) && word->IsInsideRect(band);
        });
    };
    const auto above = wordsInRows(std::max(0, gap.start - distance), gap.start);
    const auto below = wordsInRows(gap.end, gap.end + distance);
    if (SizeOf(above) < minTypeSizeWords || SizeOf(below) < minTypeSizeWords)
        return false;
    const auto [smaller, larger] = std::minmax({ calculateLineHeight(above), calculateLineHeight(below) });
    return larger > minTypeSizeChange * smaller;
}

} // namespace Paginax
