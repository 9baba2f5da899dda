// Judging a bar chart, above all against ruled tables, whose columns look like bars of one length.
#include "elements/charts/bars/BarChartsExtractor.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/ImageMeasurements.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

constexpr CSeparatorKinds solidSeparators{ .black = true, .gradient = true };

// A fragment at the base that spans just one bar.
constexpr CQuality singleBarQuality{ 682 };
// The text that a bar may carry. In letters, roughly.
constexpr CFuzzyThreshold textInBar{ 4, 16 };
// The room for labels between the chart's edge and the base. In text heights.
constexpr int horzBarsLabelsDepth = 6;
constexpr int vertBarsLabelsDepth = 4;
// For each bar that starts off the base, and each label that stands beside no bar.
constexpr CQuality misplacedBarPenalty{ 896 };
constexpr CQuality misplacedLabelPenalty{ 896 };
// How far from its bar a label may stand. In text heights.
constexpr int labelTolerance = 3;
constexpr int enoughBars = 3;

// How surely a bar is drawn when only some of its sides are.
constexpr CQuality oneSideQuality{ 512 };
constexpr CQuality adjacentSidesQuality{ 640 };
constexpr CQuality oppositeSidesQuality{ 736 };
constexpr CQuality noTextureQuality{ 512 };
// So much texture fills any bar. In squares of the text height.
constexpr int enoughTextureArea = 8;

// A rule along the bars is foreign when less of it bounds them.
constexpr rational minBoundShare{ 3, 4 };
constexpr CQuality maxParallelSeparatorsPenalty{ 512 };
// Two or fewer foreign rules are the chart's own; from two a bar on, they are a table's.
constexpr int maxOwnForeignRules = 2;
constexpr int tableRulesPerBar = 2;

// A word is looked for inside a bar by its core, this share of the text height in from its ends.
constexpr rational wordCoreMargin{ 1, 6 };
// A label is fully at its bar within this share of the tolerance.
constexpr rational sureLabelShare{ 1, 4 };
// The bars are long enough from this many bar widths on, and sure from the next.
constexpr int minBarsLengthInWidths = 2;
constexpr int sureBarsLengthInWidths = 3;
// Text may cover this share of the plot at no cost, and rules a chart out from the second.
constexpr rational minTextCoverShare{ 1, 10 };
constexpr rational maxTextCoverShare{ 1, 4 };
// About so many letters between two bars are theirs; twice as many rule a chart out.
constexpr int freeLettersPerGap = 2;
constexpr int maxLettersPerGap = 4;
// The base lies no farther in from its edge than this share of the chart.
constexpr rational maxBaseMarginShare{ 1, 4 };
// A bar that starts this many tolerances off the base is misplaced.
constexpr int misplacedBarReach = 4;
// A bar is filled when ink covers this share of it.
constexpr rational filledBarShare{ 1, 4 };
// A rule bounds a bar when it lies within this share of the bar's breadth from its edge, and no farther than half a
// text height.
constexpr rational boundingRuleShare{ 1, 4 };
// Horizontal bars want a rule at their base along all their span: what it leaves open costs from this share of the
// span on, and rules the chart out from half of it.
constexpr rational freeUnsupportedShare{ 1, 5 };
// A hat differs from its bar's height by less than this many tolerances.
constexpr int hatHeightTolerances = 2;

using CSides = std::array<bool, AllSides.size()>;

CQuality calcOutlineQuality(const CSides& isDrawn)
{
    switch (std::ranges::count(isDrawn, true)) {
    case 0:
        return WorstQuality;
    case 1:
        return oneSideQuality;
    case 2:
        return isDrawn[SD_Left] == isDrawn[SD_Right] ? oppositeSidesQuality : adjacentSidesQuality;
    default:
        return BestQuality;
    }
}

CQuality calcFewBarsPenalty(const CBarChart& chart)
{
    return RisingRamp(SizeOf(chart.GetBars()), -enoughBars, enoughBars);
}

// How well a label stands at the height of a horizontal bar.
CQuality calcCorrespondence(const CSRect& bar, const CSRect& label, int tolerance)
{
    const int sureTolerance = sureLabelShare.TruncOf(tolerance);
    return FallingRamp(label.bottom, bar.bottom + sureTolerance, bar.bottom + tolerance)
        * RisingRamp(label.top, bar.top - tolerance, bar.top - sureTolerance);
}

// From the base to the end of the shorter of two consecutive bars.
CSRect gapBetween(const CSRect& first, const CSRect& second, const CBarsBase& base)
{
    const TAxis along = base.BarsAxis();
    const TAxis stacking = base.StackingAxis();
    const CInterval common(
        std::max(first.Start(along), second.Start(along)), std::min(first.End(along), second.End(along)));
    return CSRect::FromAxis(along, common, { first.End(stacking), second.Start(stacking) })
        .WithSide(base.Side, base.Position);
}

} // namespace

CQuality CBarChartsExtractor::CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const
{
    const CBarChart& barChart = CheckCast<CBarChart>(chart);
    return std::max({ CSpecialChartsExtractor::CalcQualityOfTheWordFragment(word, chart),
        calcAsBarPartQuality(barChart, word), calcAsMultyBarsQuality(barChart, word) });
}

CQuality CBarChartsExtractor::calcAsBarPartQuality(const CBarChart& chart, const CWordFragment& word) const
{
    const int thickness = word.Rect().Length(chart.GetBase().StackingAxis());
    const bool isPart =
        thickness <= chart.GetBarWidth() + BarTolerance(textHeight) && findBarAt(chart, word) != nullptr;
    return isPart ? BestQuality : WorstQuality;
}

const CSRect* CBarChartsExtractor::findBarAt(const CBarChart& chart, const CWordFragment& word) const
{
    const CBarsBase& base = chart.GetBase();
    const CSRect core = word.Rect()
                            .InflatedAlong(base.BarsAxis(), -(wordCoreMargin.TruncOf(textHeight) + 1))
                            .InflatedAlong(base.StackingAxis(), -1);
    return FirstThat(chart.GetBars(), [&](const CSRect& bar) { return bar.Contains(core); });
}

// The fragment stands on the base and is several touching bars, or one that was not found.
CQuality CBarChartsExtractor::calcAsMultyBarsQuality(const CBarChart& chart, const CWordFragment& word) const
{
    const int margin = textHeight / 2 + 1;
    const int position = chart.GetBasePosition();
    const TAxis along = chart.GetBase().BarsAxis();
    const TAxis stacking = chart.GetBase().StackingAxis();
    const CSRect& rect = word.Rect();

    const int startOffset = rect.Start(along) - position;
    const int endOffset = rect.End(along) - position;
    const CQuality atBase = std::abs(startOffset) < std::abs(endOffset)
        ? CFuzzyInterval(-2 * margin, -margin, 1, margin).Contains(startOffset)
        : CFuzzyInterval(-margin, -1, margin, 2 * margin).Contains(endOffset);

    const int spannedCount = CountIf(chart.GetBars(), [&](const CSRect& bar) {
        return rect.Interval(stacking).Inflated(margin).Contains(bar.Interval(stacking))
            && Overlap(rect, bar, along) > 0;
    });
    if (spannedCount > 0)
        return spannedCount == 1 ? singleBarQuality * atBase : atBase;
    return FallingRamp(std::abs(rect.Length(stacking) - chart.GetBarWidth()), margin, 2 * margin + 1) * atBase;
}

CQuality CBarChartsExtractor::CalculateChartQuality(const CChart& anyChart) const
{
    const CBarChart& chart = CheckCast<CBarChart>(anyChart);
    return CSpecialChartsExtractor::CalculateChartQuality(chart) * calcSizePenalty(chart)
        * calcForTextCountPenalty(chart) * calcTextInBarsPenalty(chart) * calcTextBetweenBarsPenalty(chart)
        * calcBarsStartPosPenalty(chart) * calcBarsPosPenalty(chart) * calcFewBarsPenalty(chart)
        * calcWhiteBarsPenalty(chart) * calcParallelSeparatorsPenalty(chart)
        * calcHorzBarsWithoutSupportBasePenalty(chart);
}

// Three bar widths long and about an inch across is enough.
CQuality CBarChartsExtractor::calcSizePenalty(const CBarChart& chart) const
{
    const int width = chart.GetBarWidth();
    return RisingRamp(chart.Rect().Length(chart.GetBase().BarsAxis()), minBarsLengthInWidths * width,
               sureBarsLengthInWidths * width)
        * RisingRamp(chart.Rect().Length(chart.GetBase().StackingAxis()), resolution / 2, resolution + width / 2);
}

// The labels of horizontal bars may be long, and so do not count.
CQuality CBarChartsExtractor::calcForTextCountPenalty(const CBarChart& chart) const
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    const CBarsBase& base = chart.GetBase();
    const CSRect plot = chart.IsHorizontal() ? chart.Rect().WithSide(base.Side, base.Position) : chart.Rect();

    ImageWrapper::CRegionBuilder covered;
    for (const auto& text : chart.GetTexts()) {
        const int depthInPlot = OutwardSign(base.Side) * (base.Position - text->Rect().Side(OppositeSide(base.Side)));
        if (!chart.IsHorizontal() || depthInPlot >= textHeight)
            covered.Add(text->Rect());
    }
    for (const CLineFragment* line : LinesMeeting(chart.Rect())) {
        const auto holdsLine = [&](const auto& text) { return line->IsInsideRect(text->Rect()); };
        if (std::ranges::none_of(chart.GetTexts(), holdsLine))
            covered.Add(line->Rect());
    }
    const int64_t area = plot.Normalized().Area();
    return FallingRamp(covered.Build()->Area(), minTextCoverShare.TruncOf(area), maxTextCoverShare.TruncOf(area));
}

// About the number of sure letters.
int CBarChartsExtractor::getLineWeightInsideRect(const CSRect& rect) const
{
    if (rect.IsEmpty())
        return 0;
    return SumOf(ItemsInside(LinesMeeting(rect), rect.Inflated(-1)), [&](const CLineFragment* line) {
        const int letters = std::max(1, line->Width() / (textHeight + 1));
        return std::max(0, line->GetTextQuality().ConvertToInt(-letters, letters + 1));
    });
}

CQuality CBarChartsExtractor::calcTextInBarsPenalty(const CBarChart& chart) const
{
    return QualityOfAll(
        chart.GetBars(), [&](const CSRect& bar) { return textInBar.Below(getLineWeightInsideRect(bar)); });
}

CQuality CBarChartsExtractor::calcTextBetweenBarsPenalty(const CBarChart& chart) const
{
    const CArray<CSRect>& bars = chart.GetBars();
    int weight = 0;
    for (int i = 1; i < SizeOf(bars); ++i)
        weight += getLineWeightInsideRect(gapBetween(bars[i - 1], bars[i], chart.GetBase()));
    return FallingRamp(weight, freeLettersPerGap * SizeOf(bars) - 1, maxLettersPerGap * SizeOf(bars) + 1);
}

// The base lies near its own edge of the chart.
CQuality CBarChartsExtractor::calcBarsStartPosPenalty(const CBarChart& chart) const
{
    const CInterval extent = chart.Rect().Interval(chart.GetBase().BarsAxis());
    const int labelsDepth = chart.IsHorizontal() ? horzBarsLabelsDepth : vertBarsLabelsDepth;
    const int margin = std::min(labelsDepth * textHeight, maxBaseMarginShare.TruncOf(extent.Length()));
    return chart.IsBaseOnLowSide() ? FallingRamp(chart.GetBasePosition(), extent.start + margin, extent.Center())
                                   : RisingRamp(chart.GetBasePosition(), extent.Center(), extent.end - margin);
}

CArray<const CBlackSeparator*> CBarChartsExtractor::getParallelSeparators(const CBarChart& chart) const
{
    return extractedObjects.BlackSeparators(!chart.IsHorizontal()).GetRectObjects(chart.Rect());
}

// The bars start at the base, and so does whatever is as thick as a bar.
CQuality CBarChartsExtractor::calcBarsPosPenalty(const CBarChart& chart) const
{
    const CBarsBase& base = chart.GetBase();
    const int tolerance = Pixels(1) + 1;
    const auto offsetOf = [&](const CSRect& bar) { return std::abs(bar.Side(base.Side) - base.Position); };

    CArray<int> offsets = Mapped(chart.GetBars(), offsetOf);
    const int minThickness = std::min(chart.GetBarWidth() / 2 + 1, textHeight);
    for (const CBlackSeparator* separator : getParallelSeparators(chart)) {
        if (separator->Breadth() >= minThickness && offsetOf(separator->Rect()) >= tolerance)
            offsets.push_back(offsetOf(separator->Rect()));
    }
    return QualityOfAll(offsets, [&](int offset) {
        return FallingRamp(offset, tolerance, misplacedBarReach * tolerance).Softened(misplacedBarPenalty);
    });
}

CQuality CBarChartsExtractor::calcWhiteBarsPenalty(const CBarChart& chart) const
{
    return QualityOfAll(
        chart.GetBars(), [&](const CSRect& bar) { return penalizeForTooWhiteBar(bar, chart.GetBase().BarsAxis()); });
}

// A bar is really there when it is a thick rule, is outlined, or is filled with a texture or with ink.
CQuality CBarChartsExtractor::penalizeForTooWhiteBar(const CSRect& bar, TAxis barsAxis) const
{
    CArray<const CBlackSeparator*> separators;
    CollectSeparators(
        extractedObjects, &IExtractedObjects::BlackSeparators, bar.Inflated(BarTolerance(textHeight)), separators);

    CSides isDrawn{};
    for (const CBlackSeparator* separator : separators) {
        const TAxis across = CrossAxis(separator->Axis());
        if (separator->Axis() == barsAxis && Overlap(separator->Rect(), bar, across) > bar.Length(across) / 2 + 1)
            return BestQuality;
        if (isBarBound(bar, *separator))
            isDrawn[separator->Rect().Center(across) < bar.Center(across) ? StartSide(across) : EndSide(across)] = true;
    }
    const CQuality outline = calcOutlineQuality(isDrawn);
    if (outline == BestQuality)
        return outline;

    const int blackCount = ImageWrapper::GetBlackCount(&extractedObjects.PageImage(), bar);
    return outline | getOverlapWithTextureAreasQuality(bar)
        | RisingRamp(blackCount, 1, filledBarShare.TruncOf(bar.Area()) + 1);
}

CQuality CBarChartsExtractor::getOverlapWithTextureAreasQuality(const CSRect& rect) const
{
    const int64_t textured = TotalAreaInside(extractedObjects.TextureAreas().GetRectObjects(rect), rect);
    const int64_t enough = std::min(rect.Area() / 2, enoughTextureArea * Square(textHeight));
    return RisingRamp(textured, 0, enough).Softened(noTextureQuality);
}

// The separator runs along one of the bar's four sides.
bool CBarChartsExtractor::isBarBound(const CSRect& bar, const CBlackSeparator& separator) const
{
    const TAxis across = CrossAxis(separator.Axis());
    const CInterval extent = bar.Interval(across);
    const CInterval line = separator.Rect().Interval(across);
    const int tolerance = std::min(boundingRuleShare.TruncOf(extent.Length()), textHeight / 2);
    return extent.Inflated(tolerance).Contains(line)
        && (std::abs(line.Center() - extent.start) < tolerance || std::abs(line.Center() - extent.end) < tolerance);
}

int CBarChartsExtractor::barsBoundLength(const CBlackSeparator& separator, const CBarChart& chart) const
{
    return SumOf(chart.GetBars(), [&](const CSRect& bar) {
        return isBarBound(bar, separator) ? Overlap(bar, separator.Rect(), separator.Axis()) : 0;
    });
}

CQuality CBarChartsExtractor::calcParallelSeparatorsPenalty(const CBarChart& chart) const
{
    if (chart.GetBars().empty())
        return WorstQuality;
    const int foreignCount = CountIf(getParallelSeparators(chart), [&](const CBlackSeparator* separator) {
        return barsBoundLength(*separator, chart) < minBoundShare.TruncOf(separator->Length());
    });
    return FallingRamp(foreignCount, maxOwnForeignRules, tableRulesPerBar * SizeOf(chart.GetBars()) + 1)
        .Softened(maxParallelSeparatorsPenalty);
}

// Horizontal rules with open ends and nothing to stand on are the rows of a table or a form.
CQuality CBarChartsExtractor::calcHorzBarsWithoutSupportBasePenalty(const CBarChart& chart) const
{
    if (!chart.IsHorizontal() || !chart.IsPostbuilded() || chart.GetVerticalAxis() != nullptr || !hasFewBarsHat(chart))
        return BestQuality;
    auto supports = FillVertSeparatorVariants(&extractedObjects, chart.Rect(), solidSeparators);
    std::erase_if(supports, [&](const CSeparatorVariant& separator) {
        return std::abs(separator.XCenter() - chart.GetBasePosition()) > textHeight / 2;
    });
    const CSRect bars = GetBoundingRect(chart.GetBars());
    const int unsupported = bars.Height() - VerticalOverlap(GetBoundingRect(supports), bars);
    return FallingRamp(unsupported, freeUnsupportedShare.TruncOf(bars.Height()), bars.Height() / 2);
}

// A hat is a separator of the bar's own height that closes one of its ends.
bool CBarChartsExtractor::hasFewBarsHat(const CBarChart& chart) const
{
    VEXO_ASSUME(chart.IsHorizontal());
    const int tolerance = BarTolerance(textHeight);
    const int hatsCount = CountIf(chart.GetBars(), [&](const CSRect& bar) {
        const auto isHat = [&](const CSeparatorVariant& hat) {
            return std::min(std::abs(hat.XCenter() - bar.left), std::abs(hat.XCenter() - bar.right)) < tolerance
                && std::abs(hat.Height() - bar.Height()) < hatHeightTolerances * tolerance
                && VerticalOverlap(hat.Rect(), bar) > bar.Height() / 2;
        };
        return std::ranges::any_of(FillVertSeparatorVariants(&extractedObjects, bar, solidSeparators), isHat);
    });
    return 2 * hatsCount <= SizeOf(chart.GetBars());
}

// A column of text is forgiven when its lines are the labels of horizontal bars.
CQuality CBarChartsExtractor::CalcPenaltyForTextColumn(const CChart& anyChart, const CAdditionalTextBlock& text) const
{
    const CBarChart& chart = CheckCast<CBarChart>(anyChart);
    const CQuality penalty = CSpecialChartsExtractor::CalcPenaltyForTextColumn(chart, text);
    const bool isBehindBase = OutwardSign(chart.GetBase().Side) * (text.Rect().CenterX() - chart.GetBasePosition()) > 0;
    if (!chart.IsHorizontal() || !isBehindBase)
        return penalty;
    return lineToBarsCorrespondentsPenalty(chart.GetBars(), RectsOf(text.GetLineFragments())) | penalty;
}

CQuality CBarChartsExtractor::lineToBarsCorrespondentsPenalty(const CArray<CSRect>& bars, CArray<CSRect> labels) const
{
    const int tolerance = labelTolerance * textHeight;
    SortByTop(labels);

    auto bar = bars.begin();
    return QualityOfAll(labels, [&](const CSRect& label) {
        while (bar != bars.end() && bar->bottom < label.top - tolerance)
            ++bar;
        if (bar == bars.end())
            return misplacedLabelPenalty;
        while (bar + 1 != bars.end() && bar->top < label.bottom + tolerance
            && calcCorrespondence(bar[1], label, tolerance) > calcCorrespondence(*bar, label, tolerance))
            ++bar;
        return calcCorrespondence(*bar, label, tolerance).Softened(misplacedLabelPenalty);
    });
}

} // namespace Paginax
