// What a chart of any kind is judged on.
#include "elements/charts/common/SpecialChartsExtractor.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// A line of ordinary text is better than this, and more than so many times as long as it is high.
constexpr CQuality minTextLineQuality{ 614 };
constexpr int minTextLineElongation = 3;
// How much of such text makes a column. In line heights.
constexpr CFuzzyThreshold textColumnHeight{ 5, 20 };
// A column that fills this much of the chart rules it out, however few its lines.
constexpr rational maxTextColumnShare{ 3, 4 };

// The most that it costs to cut a separator in two.
constexpr CQuality blackSeparatorSplitPenalty{ 682 };
constexpr CQuality dottedSeparatorSplitPenalty{ 768 };
constexpr CQuality gradientSeparatorSplitPenalty{ 896 };

// From this quality on a fragment of the right height passes for text.
constexpr CQuality textLikeQuality{ 512 };
constexpr CQuality maxGarbagePenalty{ 512 };
// Specks are about this large, in points; against the chart, between these parts of its width plus height.
constexpr int garbageSize = 3;
constexpr int minGarbagePixels = 3;
constexpr CFuzzyThreshold garbageShare{ rational(1, 192), rational(1, 6) };
// Whatever the chart, nothing is a speck from so many times that size and a few pixels more.
constexpr int maxGarbageFactor = 24;
constexpr int maxGarbageSlack = 4;
// A fragment is big from this part of the chart, or from so many text heights.
constexpr rational bigComponentShare{ 1, 4 };
constexpr int bigComponentSize = 8;
// A fragment that suits the chart less is checked for being a blot.
constexpr CQuality strangeWordQuality{ 819 };
// A blot is this black; from half of that on a fragment is suspect.
constexpr rational blotDensity{ 2, 5 };
// A rule that the chart cuts costs from half a text height of its shorter part on, and counts fully from so many.
constexpr int fullCutPart = 3;
// A chart is wide enough from the first number of text heights, surely so from the second; high enough likewise.
constexpr int minChartWidth = 3;
constexpr int sureChartWidth = 6;
constexpr int minChartHeight = 2;
constexpr int sureChartHeight = 3;

CSRect calcLongLinesRect(const CAdditionalTextBlock& text)
{
    return GetBoundingRect(Filtered(text.GetLineFragments(), [&](const CLineFragment* line) {
        const CSRect& rect = line->Rect();
        return line->GetTextQuality() > minTextLineQuality
            && rect.Length(text.Axis()) > minTextLineElongation * rect.Length(CrossAxis(text.Axis()));
    }));
}

// The length inside the chart of a separator that its border cuts across; else 0.
int getSeparatorOverlapLength(const CChart& chart, const CPageSeparator& separator)
{
    const TAxis across = CrossAxis(separator.Axis());
    if (separator.IsInsideRect(chart.Rect())
        || !chart.Rect().Interval(across).Contains(separator.Rect().Interval(across).Inflated(1)))
        return 0;
    return Overlap(chart.Rect(), separator.Rect(), separator.Axis());
}

template<class TSeparator>
CQuality calcSplittingPenalty(
    const CChart& chart, const CArray<const TSeparator*>& separators, CQuality maxPenalty, int textHeight)
{
    return QualityOfAll(separators, [&](const TSeparator* separator) {
        const int inside = getSeparatorOverlapLength(chart, *separator);
        const int shorterPart = std::min(inside, separator->Length() - inside);
        CQuality penalty = FallingRamp(shorterPart, textHeight / 2 + 1, fullCutPart * textHeight + 1);
        if constexpr (std::same_as<TSeparator, CGradientSeparator>)
            penalty |= penalty * separator->Quality().Complement();
        return penalty.Softened(maxPenalty);
    });
}

} // namespace

CQuality CSpecialChartsExtractor::CalculateChartQuality(const CChart& chart) const
{
    const CQuality surroundings = calcPenaltyForTextColumns(chart) * calcPenaltyForSeparatorsSplitting(chart);
    return calcPenaltyForSize(chart) * (calcPenaltyForStrangeWordFragments(chart) * surroundings);
}

CQuality CSpecialChartsExtractor::calcPenaltyForSize(const CChart& chart) const
{
    const int height = std::max(chart.GetTextsInsideHeight(), textHeight);
    VEXO_ASSUME(height != -1);
    return RisingRamp(chart.Width(), minChartWidth * height - 1, sureChartWidth * height + 1)
        * RisingRamp(chart.Height(), minChartHeight * height - 1, sureChartHeight * height + 1);
}

CQuality CSpecialChartsExtractor::calcPenaltyForTextColumns(const CChart& chart) const
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    return QualityOfAll(chart.GetTexts(), [&](const auto& text) { return CalcPenaltyForTextColumn(chart, *text); });
}

CQuality CSpecialChartsExtractor::CalcPenaltyForTextColumn(const CChart& chart, const CAdditionalTextBlock& text) const
{
    const TAxis across = CrossAxis(text.Axis());
    const auto height = textColumnHeight.Times(std::min(textHeight, text.GetAverageLineHeight()));
    const int upper = std::min(height.Upper, maxTextColumnShare.TruncOf(chart.Rect().Length(across)));
    return FallingRamp(calcLongLinesRect(text).Length(across), height.Lower, std::max(height.Lower + 1, upper));
}

CQuality CSpecialChartsExtractor::calcPenaltyForSeparatorsSplitting(const CChart& chart) const
{
    CQuality penalty = BestQuality;
    const auto penalize = [&](const auto& separators, CQuality maxPenalty) {
        penalty *= calcSplittingPenalty(chart, separators.GetRectObjects(chart.Rect()), maxPenalty, textHeight);
    };
    penalize(extractedObjects.HorzBlackSeparators(), blackSeparatorSplitPenalty);
    penalize(extractedObjects.VertBlackSeparators(), blackSeparatorSplitPenalty);
    penalize(extractedObjects.HorzDottedSeparators(), dottedSeparatorSplitPenalty);
    penalize(extractedObjects.VertDottedSeparators(), dottedSeparatorSplitPenalty);
    penalize(extractedObjects.HorzGradientSeparators(), gradientSeparatorSplitPenalty);
    penalize(extractedObjects.VertGradientSeparators(), gradientSeparatorSplitPenalty);
    return penalty;
}

CQuality CSpecialChartsExtractor::calcPenaltyForStrangeWordFragments(const CChart& chart) const
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    return QualityOfAll(chart.GetWordFragments(), [&](const CWordFragment* word) {
        const CQuality quality = CalcQualityOfTheWordFragment(*word, chart);
        return quality < strangeWordQuality ? quality * calcPenaltyForBigBlackComponent(chart, *word) : quality;
    });
}

CQuality CSpecialChartsExtractor::CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const
{
    const CQuality asText = calcAsTextPenalty(word);
    const CQuality asGarbage = CalcAsGarbagePenalty(chart, word);
    return std::max(asText, (asText.Complement() * asGarbage) | asGarbage);
}

CQuality CSpecialChartsExtractor::calcAsTextPenalty(const CWordFragment& word) const
{
    const CFuzzyInterval height{ textHeight / 2 - 1, 3 * textHeight / 4 - 1, 2 * textHeight, 3 * textHeight + 1 };
    return height.Contains(word.Rect().Length(CrossAxis(word.Axis())))
        * RisingRamp(word.TextQuality(), WorstQuality, textLikeQuality);
}

CQuality CSpecialChartsExtractor::CalcAsGarbagePenalty(const CChart& chart, const CRectangularArea& area) const
{
    const int speck = std::max(Pixels(garbageSize), minGarbagePixels);
    const int chartSize = chart.Width() + chart.Height();
    const int size = area.Width() + area.Height();
    const CQuality smallInChart = FallingRamp(
        size, speck + garbageShare.Lower.TruncOf(chartSize), speck + garbageShare.Upper.TruncOf(chartSize) + 1);
    const CQuality smallOnPage = FallingRamp(size, speck, maxGarbageFactor * Pixels(garbageSize) + maxGarbageSlack);
    return smallOnPage.Softened(maxGarbagePenalty) | smallInChart;
}

// Costs only when the fragment is both large and dense.
CQuality CSpecialChartsExtractor::calcPenaltyForBigBlackComponent(const CChart& chart, const CWordFragment& word) const
{
    if (word.RasterInfo() == nullptr)
        return BestQuality;
    const int bigSize =
        std::min(bigComponentShare.TruncOf(chart.Rect().MinDimension()), bigComponentSize * TextHeightIn(chart));
    const int64_t blotPixels = blotDensity.RoundedOf(word.Area());
    return FallingRamp(word.RasterInfo()->BlackPixelsCount(), blotPixels / 2, blotPixels)
        | FallingRamp(word.Rect().MaxDimension(), bigSize / 2, bigSize);
}

CQuality CSpecialChartsExtractor::CalcQualityAsTrace(const CWordFragment& word, int thickness)
{
    if (word.IsInverted() || word.RasterInfo() == nullptr)
        return WorstQuality;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    const CFuzzyThreshold maxThickness{ thickness / 2 + 3, thickness + 5 };
    const CQuality thinOverall = maxThickness.Below(rational(ink.blackPixels, word.Width() + word.Height()));
    if (thinOverall == WorstQuality)
        return WorstQuality;

    // A light picture may hold no black pixel at all, and no run makes no trace.
    if (ink.horizontalRuns == 0 || ink.verticalRuns == 0)
        return WorstQuality;
    const int meanRun = ink.blackPixels / std::max(ink.horizontalRuns, ink.verticalRuns);
    return thinOverall * maxThickness.Below(meanRun / 2);
}

} // namespace Paginax
