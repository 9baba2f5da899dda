// The scales and titles beside a chart: found word by word, or as blocks of whole lines.
#include "elements/charts/common/AxisLocator.h"

#include "elements/charts/common/SpecialChartsExtractor.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CWords = CArray<const CWordFragment*>;
using CLines = CArray<const CLineFragment*>;

constexpr CQuality minLegendTextQuality{ 128 };
// How far from the chart the words of a scale are looked for. In text heights.
constexpr int legendSearchDepth = 2;
// The surest word counts so many times as much as the least sure one.
constexpr int maxWordWeight = 5;
// Width over height of a line that is running text: beside the chart, and above or below it.
constexpr int sideTextElongation = 10;
constexpr int textElongation = 3;
// How far a scale may stick out on either side of the chart. In text heights.
constexpr int maxScaleOverhang = 3;
// The words of running text, measured in kernels, fill more of their line than this.
constexpr rational runningTextFill{ 5, 6 };
// From the chart to an axis title. In text heights.
constexpr int maxTitleDistance = 4;
// The distances between a legend's lines are unreliable when more than this share of them exceed the first.
constexpr rational maxWiderGapsShare{ 1, 4 };
// A legend is looked for in a band beside the chart so many mean gaps deep.
constexpr int legendBandGaps = 3;

// Of the words that lie wholly beyond the side.
std::optional<int> findNearestGap(const CWords& words, const CChart& chart, TSide side)
{
    auto gaps = Mapped(words, [&](const CWordFragment* word) { return GapBeyond(chart.Rect(), side, word->Rect()); });
    std::erase_if(gaps, [](int gap) { return gap <= 0; });
    return gaps.empty() ? std::nullopt : std::optional(MinOf(gaps));
}

void removeFarWords(CWords& words, const CChart& chart, TSide side, int maxGap, int maxReach)
{
    std::erase_if(words, [&](const CWordFragment* word) {
        return GapBeyond(chart.Rect(), side, word->Rect()) > maxGap
            || -Inset(chart.Rect(), side, word->Rect()) > maxReach;
    });
}

bool addWords(const CWords& words, CChart& chart)
{
    bool isAdded = false;
    for (const CWordFragment* word : words)
        isAdded |= chart.AddTextLineByFragment(word);
    return isAdded;
}

// Nothing when the line overlaps the one before it.
std::optional<int> gapBefore(const CLines& lines, int index, TAxis stacking)
{
    const int gap = SignedGap(lines[index - 1]->Rect(), lines[index]->Rect(), stacking);
    return gap < 0 ? std::nullopt : std::optional(gap);
}

CArray<int> gapsBetween(const CLines& lines, TAxis stacking)
{
    CArray<int> gaps;
    for (int i = 1; i < SizeOf(lines); ++i) {
        if (const auto gap = gapBefore(lines, i, stacking))
            gaps.push_back(*gap);
    }
    return gaps;
}

bool hasUnreliableInterLineDistances(const CArray<int>& gaps)
{
    return CountIf(gaps, [&](int gap) { return gap > gaps.front(); }) > maxWiderGapsShare.FloorOf(SizeOf(gaps));
}

// Parts the lines at the gaps wider than the mean; at every gap when the widths tell nothing.
CArray<CLines> groupLinesToTextBlocks(const CLines& lines, TAxis stacking)
{
    if (lines.empty())
        return {};
    const CArray<int> gaps = gapsBetween(lines, stacking);
    if (gaps.empty())
        return { lines };

    const int meanGap = MeanOf(gaps).RoundHalfAway();
    const bool splitsEverywhere = MaxOf(gaps) <= meanGap || hasUnreliableInterLineDistances(gaps);
    CArray<CLines> blocks{ { lines.front() } };
    for (int i = 1; i < SizeOf(lines); ++i) {
        const auto gap = gapBefore(lines, i, stacking);
        if (gap && (splitsEverywhere || *gap > meanGap))
            blocks.emplace_back();
        blocks.back().push_back(lines[i]);
    }
    return blocks;
}

CSRect calculateTextBlockRect(const CLines& block)
{
    VEXO_ASSUME(!block.empty());
    return GetBoundingRect(block);
}

int calculateTextBlockLinesCount(const CLines& block, TAxis stacking)
{
    return 1 + SizeOf(gapsBetween(block, stacking));
}

} // namespace

bool CAxisLocator::AddAxesLegend(CChartWithAxes& chart) const
{
    const bool isVerticalAdded = AddVerticalAxisLegend(chart);
    return AddHorizontalAxisLegend(chart, chart.IsAxisAtTop()) || isVerticalAdded;
}

bool CAxisLocator::AddVerticalAxisLegend(CChart& chart) const
{
    const CSRect searchRect = chart.Rect().OuterStrip(SD_Left, legendSearchDepth * textHeight) & regionRect;
    CWords words = findLegendWords(searchRect);
    const auto nearestGap = findNearestGap(words, chart, SD_Left);
    if (!nearestGap || *nearestGap > searchRect.Width())
        return false;

    const int meanGap = calculateMeanGap(words, chart, SD_Left, *nearestGap);
    removeFarWords(words, chart, SD_Left, meanGap + textHeight, meanGap + 2 * textHeight);
    filterVertAxisLegendByLines(chart, words);
    return addWords(words, chart);
}

bool CAxisLocator::AddHorizontalAxisLegend(CChart& chart, bool isAxisAtTop) const
{
    const TSide side = isAxisAtTop ? SD_Top : SD_Bottom;
    const int chartTextHeight = chart.GetTextsInsideHeight();
    const int depth = legendSearchDepth * (chartTextHeight == -1 ? textHeight : chartTextHeight);
    CWords words = findHorizontalLegendCandidates(chart, side, depth);
    const auto nearestGap = findNearestGap(words, chart, side);
    if (!nearestGap || *nearestGap >= depth)
        return false;

    const int meanGap = calculateMeanGap(words, chart, side, *nearestGap);
    removeFarWords(words, chart, side, meanGap + textHeight / 2, meanGap + textHeight);
    filterHorzAxisLegendByLines(chart, side, meanGap, words);
    return addWords(words, chart);
}

CWords CAxisLocator::findHorizontalLegendCandidates(const CChart& chart, TSide side, int depth) const
{
    return findLegendWords(chart.Rect().Inflated(textHeight, 0).OuterStrip(side, depth) & regionRect);
}

CWords CAxisLocator::findLegendWords(const CSRect& searchRect) const
{
    if (searchRect.IsEmpty())
        return {};
    return Filtered(extractedObjects.WordFragments().GetRectObjects(searchRect), [&](const CWordFragment* word) {
        VEXO_ASSUME(!word->IsVertical());
        return word->TextQuality() >= minLegendTextQuality && IsObjectInsideRegion(*word, &region, regionRect);
    });
}

// Of the words in the row, or the column, of the nearest one.
int CAxisLocator::calculateMeanGap(const CWords& words, const CChart& chart, TSide side, int nearestGap) const
{
    CMean mean;
    for (const CWordFragment* word : words) {
        const int gap = GapBeyond(chart.Rect(), side, word->Rect());
        if (gap <= nearestGap + textHeight)
            mean.Add(gap, word->TextQuality().ConvertToInt(1, maxWordWeight));
    }
    return mean.RoundHalfAway();
}

// Drops all the words when they are the ends of lines that run up to the chart.
void CAxisLocator::filterVertAxisLegendByLines(const CChart& chart, CWords& words) const
{
    if (lines == nullptr || words.empty())
        return;
    const CSRect wordsRect = GetBoundingRect(words);
    const auto isRunningText = [&](const CLineFragment* line) {
        return !line->IsVertical() && !line->IsInsideRect(wordsRect | chart.Rect())
            && line->Width() >= sideTextElongation * line->Height();
    };
    if (std::ranges::any_of(lines->GetRectObjects(wordsRect), isRunningText))
        words.clear();
}

// Drops all the words when the line next to the chart is running text.
void CAxisLocator::filterHorzAxisLegendByLines(const CChart& chart, TSide side, int meanGap, CWords& words) const
{
    if (lines == nullptr || meanGap < 0)
        return;
    CSRect band = chart.Rect().OuterStrip(side, legendBandGaps * meanGap);
    if (Inset(regionRect, side, band) < 0)
        band.SetSide(side, regionRect.Side(side));
    const CLines longLines = Filtered(
        lines->GetRectObjects(band), [](const auto* line) { return line->Width() >= textElongation * line->Height(); });

    const auto gapToChart = [&](const CLineFragment* line) { return VerticalGap(line->Rect(), chart.Rect()); };
    const CLineFragment* nearest = LeastBy(longLines | std::views::reverse, gapToChart);
    if (nearest == nullptr || gapToChart(nearest) > meanGap)
        return;

    const bool isTooWide = !chart.ContainsHorizontally(nearest->Rect(), maxScaleOverhang * textHeight);
    const bool isInParagraph = std::ranges::any_of(longLines, [&](const CLineFragment* line) {
        return !line->OverlapsVertically(nearest->Rect())
            && VerticalGap(line->Rect(), nearest->Rect()) < gapToChart(nearest);
    });
    const bool holdsWords =
        nearest->Rect().Inflated(FromPunctsToPixels(1, resolution), 0).Contains(GetBoundingRect(words));
    if (isTooWide || isInParagraph || (holdsWords && isSureFalseLegend(*nearest, chart)))
        words.clear();
}

bool CAxisLocator::isSureFalseLegend(const CLineFragment& line, const CChart& chart) const
{
    if (!IsLongTextLine(line, chart) || VerticalGap(line.Rect(), chart.Rect()) >= textHeight)
        return false;
    const int lettersCount = SumOf(line.WordFragments(),
        [](const CWordFragment* word) { return word->Height() > 0 ? word->Width() / word->Height() : 0; });
    const int kernelHeight = line.GetKernelHeight() == -1 ? line.Height() : line.GetKernelHeight();
    return lettersCount == 0 || runningTextFill * line.Width() < lettersCount * kernelHeight;
}

bool CAxisLocator::AddGraphicChartAxisLegendUsingPreciseHeuristics(CChart& chart, bool isAxisAtTop) const
{
    if (lines == nullptr)
        return false;
    const CLegend horizontal = findAxisLegendUsingPreciseHeuristics(chart, isAxisAtTop ? SD_Top : SD_Bottom);
    const CLegend vertical = findAxisLegendUsingPreciseHeuristics(chart, SD_Left);

    bool isComplete = true;
    for (const CLines* group : { &horizontal.Scale, &horizontal.Title, &vertical.Scale, &vertical.Title }) {
        isComplete &= !group->empty();
        for (const CLineFragment* line : *group)
            chart.AddTextLine(line);
    }
    return isComplete;
}

CAxisLocator::CLegend CAxisLocator::findAxisLegendUsingPreciseHeuristics(const CChart& chart, TSide side) const
{
    CLines candidates = findAxisLegendCandidates(chart, side);
    SortBy(candidates, [&](const CLineFragment* line) { return GapBeyond(chart.Rect(), side, line->Rect()); });
    return findAxisLegendFromTextBlocks(groupLinesToTextBlocks(candidates, AxisOf(side)), chart, side);
}

CLines CAxisLocator::findAxisLegendCandidates(const CChart& chart, TSide side) const
{
    VEXO_ASSUME(lines != nullptr);
    return Filtered(lines->GetRectObjects(regionRect), [&](const CLineFragment* line) {
        return !line->Rect().IsEmpty() && Inset(chart.Rect(), side, line->Rect()) < 0
            && Overlap(chart.Rect(), line->Rect(), CrossAxis(AxisOf(side))) > 0;
    });
}

// The blocks come nearest first.
CAxisLocator::CLegend CAxisLocator::findAxisLegendFromTextBlocks(
    const CArray<CLines>& blocks, const CChart& chart, TSide side) const
{
    CLegend legend;
    auto block = blocks.begin();
    if (block != blocks.end() && isAxisScale(*block, chart, side))
        legend.Scale = *block++;
    if (block != blocks.end() && isAxisTitle(*block, chart, side))
        legend.Title = *block;
    return legend;
}

// One row or column of several numbers that starts at the origin and runs along most of the chart.
bool CAxisLocator::isAxisScale(const CLines& block, const CChart& chart, TSide side) const
{
    const CSRect rect = calculateTextBlockRect(block);
    const TAxis along = CrossAxis(AxisOf(side));
    const int chartLength = chart.Rect().Length(along);
    const TSide originSide = along == AX_Horizontal ? SD_Left : SD_Bottom;
    return CeilDiv(chartLength, 2) < rect.Length(along) && rect.Length(along) <= chartLength + textHeight
        && GapBeyond(chart.Rect(), side, rect) < textHeight && Inset(chart.Rect(), originSide, rect) >= -textHeight
        && block.size() >= 2 && calculateTextBlockLinesCount(block, AxisOf(side)) == 1;
}

// A short text along the axis; that of a horizontal axis stands toward its far end.
bool CAxisLocator::isAxisTitle(const CLines& block, const CChart& chart, TSide side) const
{
    const CSRect rect = calculateTextBlockRect(block);
    const TAxis along = CrossAxis(AxisOf(side));
    if (along == AX_Horizontal && rect.CenterX() < chart.Rect().CenterX())
        return false;
    return rect.Length(along) < CeilDiv(chart.Rect().Length(along), 2)
        && GapBeyond(chart.Rect(), side, rect) < maxTitleDistance * textHeight && Overlap(chart.Rect(), rect, along) > 0
        && rect.Length(along) >= rect.Length(AxisOf(side));
}

} // namespace Paginax
