#include "elements/charts/graphs/GraphicChartsExtractor.h"

#include "elements/charts/common/AxisLocator.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// The thickest curve. In points.
constexpr int traceThickness = 8;
// A curve that seeds a graph. Sizes are in text heights: width plus height, and the smaller side.
constexpr int minSeedSpan = 5;
constexpr int minSeedSize = 2;
constexpr CQuality maxSeedTextQuality{ 383 };
constexpr CQuality minSeedTraceQuality{ 512 };

// The ink of a plot: so many pixels for each of its width plus height at least, this part of its area at most.
constexpr rational minPlotThickness{ 7, 2 };
constexpr rational maxPlotDensity{ 1, 5 };
// How many strokes a column of it crosses on average.
constexpr int maxPlotCurves = 6;
// So many separators are a grid.
constexpr int minGridSeparators = 8;
constexpr CQuality sureTextQuality{ 682 };
constexpr CQuality sureNonTextQuality{ 342 };

constexpr CQuality noAxesPenalty{ 896 };
constexpr CQuality onlyOneAxesPenalty{ 960 };
constexpr CQuality InvertedZoneIntersectionPenalty{ 819 };
constexpr CQuality PicturePartPenalty{ 512 };
constexpr CQuality fewNonTextWordsPenalty{ 819 };
// The area of the texts that stand away from all drawing. In squares of the text height.
constexpr CFuzzyThreshold singleTextArea{ 100, 200 };
// The least drawing in a framed graph, in the same unit.
constexpr int minDrawingArea = 5;
// A zone with no more than this inside the chart is cut by it.
constexpr rational maxCutZoneShare{ 2, 3 };
// Text may cover this share of a graph at no cost, and rules it out from the second.
constexpr rational minTextCoverShare{ 1, 10 };
constexpr rational maxTextCoverShare{ 1, 5 };
// The longest thing of a graph in either direction is long from this share of the graph on, and surely so from the
// second.
constexpr rational minLongestShare{ 1, 6 };
constexpr rational sureLongestShare{ 1, 5 };
// A plot's strokes are no thicker than this share of its least side, unless a grid is drawn over it.
constexpr rational maxStrokeShare{ 1, 4 };
// Two graphs merge when they come this share of the text height close.
constexpr rational mergeMargin{ 1, 8 };
// Rules frame a graph when they stand on so many of its sides, within half a text height and this share of its least
// side of the box's edge.
constexpr int minFramedSides = 3;
constexpr rational frameToleranceShare{ 1, 3 };

bool hasInkOfPlot(const CRectangularArea& plot, const CRasterStatistics& ink)
{
    return ink.blackPixels >= minPlotThickness * (plot.Width() + plot.Height())
        && ink.blackPixels <= maxPlotDensity.FloorOf(plot.Area()) && ink.verticalRuns <= maxPlotCurves * plot.Width();
}

// Takes away the share of the separator that lies in the rectangle. The runs along it are all counted.
void subtractSeparator(CRasterStatistics& ink, const CBlackSeparator& separator, const CSRect& rect)
{
    const int inside = Overlap(separator.Rect(), rect, separator.Axis());
    const auto shareOf = [&](int count) { return MulDivHalfAway(count, inside, separator.Length()); };
    const CRasterStatistics& own = separator.RasterInfo()->Statistics();
    ink.blackPixels -= shareOf(own.blackPixels);
    ink.horizontalRuns -= separator.IsVertical() ? shareOf(own.horizontalRuns) : own.horizontalRuns;
    ink.verticalRuns -= separator.IsVertical() ? own.verticalRuns : shareOf(own.verticalRuns);
}

CQuality calcForTextCountPenalty(const CChart& chart)
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    ImageWrapper::CRegionBuilder covered;
    for (const auto& text : chart.GetTexts()) {
        for (const CLineFragment* line : text->GetLineFragments())
            covered.Add(line->Rect());
    }
    return FallingRamp(
        covered.Build()->Area(), minTextCoverShare.TruncOf(chart.Area()), maxTextCoverShare.TruncOf(chart.Area()));
}

CQuality calcForBadCoordinateAxesPenalty(const CGraphicChart& chart)
{
    constexpr std::array byAxesCount{ noAxesPenalty, onlyOneAxesPenalty, BestQuality };
    return byAxesCount[chart.AxesCount()];
}

// A graph has something long in either direction; a cloud of small things has not.
CQuality calcMaxComponentSizePenalty(const CChart& chart)
{
    const auto penaltyAlong = [&](TAxis axis) {
        const int longest = std::max({ MaxOf(chart.GetBlackSeparators(), LengthKey(axis), 0),
            MaxOf(chart.GetDottedSeparators(), LengthKey(axis), 0),
            MaxOf(chart.GetWordFragments(), LengthKey(axis), 0) });
        return RisingRamp(longest, minLongestShare.TruncOf(chart.Rect().Length(axis)),
            sureLongestShare.TruncOf(chart.Rect().Length(axis)));
    };
    return penaltyAlong(AX_Horizontal) * penaltyAlong(AX_Vertical);
}

} // namespace

CGraphicChartsExtractor::CGraphicChartsExtractor(
    const Image::IRegion* region, const Folimar::IPageObjects* pageObjects, const CLineFragments* lines, int textHeight)
    : CSpecialChartsExtractor(region, pageObjects, lines, textHeight)
{
}

void CGraphicChartsExtractor::CreateChartsHypotheses()
{
    createWordHypotheses();
    createComponentHypotheses();
    MergeCharts();
}

void CGraphicChartsExtractor::createWordHypotheses()
{
    for (const CWordFragment* word : extractedObjects.WordFragments().GetRectObjects(regionRect)) {
        if (canBeGraphicChartSeed(*word) && IsInsideRegion(word->Rect()))
            charts.emplace_back(MakeObject<CGraphicChart>())->AddGraphicsObject(word);
    }
}

void CGraphicChartsExtractor::createComponentHypotheses()
{
    auto components = largeComponents;
    SortBy(components, AreaOf);

    const CArray<CSRect> curves = RectsOf(charts);
    CArray<CSRect> plots;
    for (const CRasterComponent* component : components) {
        const CSRect& rect = component->Rect();
        const bool isTaken = AnyOverlaps(plots, rect)
            || std::ranges::any_of(curves, [&](const CSRect& curve) { return curve.Contains(rect); });
        if (isTaken || hasIntersectionWithInvertedZone(rect))
            continue;
        if (canBeGraphicChartSeedWithoutSeparators(*component) || canBeGraphicChartSeedWithSeparators(*component))
            plots.push_back(rect);
    }
    for (const CSRect& plot : plots)
        charts.emplace_back(MakeObject<CGraphicChart>())->SetRect(plot);
}

bool CGraphicChartsExtractor::canBeGraphicChartSeed(const CWordFragment& word) const
{
    return word.Width() + word.Height() >= minSeedSpan * textHeight
        && word.Rect().MinDimension() >= minSeedSize * textHeight && word.TextQuality() <= maxSeedTextQuality
        && CalcQualityAsTrace(word, Pixels(traceThickness) + 1) >= minSeedTraceQuality;
}

bool CGraphicChartsExtractor::hasIntersectionWithInvertedZone(const CSRect& rect) const
{
    return !extractedObjects.InvertedZones().GetRectObjects(rect).empty();
}

bool CGraphicChartsExtractor::canBeGraphicChartSeedWithSeparators(const CRasterComponent& component) const
{
    if (!hasInkOfPlot(component, component.Statistics()))
        return false;
    const CTextAreas areas = calculateTextAreas(component.Rect());
    return areas.NonText != 0 && areas.Text <= areas.SureNonText;
}

// What is left of the component without its axes and its grid must still be a plot, and run all through it.
bool CGraphicChartsExtractor::canBeGraphicChartSeedWithoutSeparators(const CRasterComponent& component) const
{
    const CSRect& rect = component.Rect();
    CArray<const CBlackSeparator*> separators;
    CollectSeparators(extractedObjects, &IExtractedObjects::BlackSeparators, rect, separators);
    std::erase_if(separators, [&](const CBlackSeparator* separator) {
        const TAxis across = CrossAxis(separator->Axis());
        return separator->RasterInfo() == nullptr
            || !rect.Interval(across).Contains(separator->Rect().Interval(across));
    });

    CRasterStatistics ink = component.Statistics();
    for (const CBlackSeparator* separator : separators)
        subtractSeparator(ink, *separator, rect);
    return hasInkOfPlot(component, ink) && ink.verticalRuns >= rect.Width() / 2 && ink.horizontalRuns >= rect.Height()
        && (component.Statistics().StrokeWidth() <= maxStrokeShare.TruncOf(rect.MinDimension())
            || SizeOf(separators) >= minGridSeparators);
}

CGraphicChartsExtractor::CTextAreas CGraphicChartsExtractor::calculateTextAreas(const CSRect& rect) const
{
    CTextAreas areas;
    const auto words = extractedObjects.WordFragments().GetRectObjects(rect);
    for (const CWordFragment* word : ItemsInside(words, rect.Inflated(textHeight))) {
        if (word->TextQuality() >= sureTextQuality) {
            areas.Text += word->Area();
        } else if (word->Rect().MaxDimension() >= textHeight) {
            areas.NonText += word->Area();
            if (word->TextQuality() < sureNonTextQuality)
                areas.SureNonText += word->Area();
        }
    }
    return areas;
}

void CGraphicChartsExtractor::BuildCharts()
{
    CSpecialChartsExtractor::BuildCharts();
    addCoordinateAxis();
    MergeCharts();
}

void CGraphicChartsExtractor::addCoordinateAxis()
{
    const CAxisLocator locator(*region, extractedObjects, lines, textHeight);
    for (CChart* hypothesis : charts) {
        PollAnalysisCancellation();
        CGraphicChart& chart = CheckCast<CGraphicChart>(*hypothesis);
        locator.AddCoordinateAxisTo(chart);
        locator.AddGraphicChartAxisLegendUsingPreciseHeuristics(chart, chart.IsAxisAtTop());
        BuildChart(chart);
        if (locator.AddAxesLegend(chart))
            BuildChart(chart);
        BuildChart(chart);
    }
}

bool CGraphicChartsExtractor::ShouldMergeCharts(const CChart& first, const CChart& second) const
{
    const int margin = mergeMargin.TruncOf(textHeight);
    return !CheckCast<CGraphicChart>(first).HasOtherAxesThan(CheckCast<CGraphicChart>(second))
        && first.Overlaps(second, margin, margin);
}

CQuality CGraphicChartsExtractor::CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const
{
    const CQuality common =
        CSpecialChartsExtractor::CalcQualityOfTheWordFragment(word, CheckCast<CGraphicChart>(chart));
    return common == BestQuality ? common : std::max(common, calcAsGraphicPartPenalty(chart, word));
}

// A piece of a curve is larger than the text and thinly drawn.
CQuality CGraphicChartsExtractor::calcAsGraphicPartPenalty(const CChart& chart, const CWordFragment& word) const
{
    const int height = TextHeightIn(chart);
    const CQuality large = RisingRamp(word.Rect().MaxDimension(), height, 2 * height);
    return large == WorstQuality ? large : large * CalcQualityAsTrace(word, Pixels(traceThickness));
}

CQuality CGraphicChartsExtractor::CalculateChartQuality(const CChart& chart) const
{
    return CSpecialChartsExtractor::CalculateChartQuality(chart) * calcGraphicSizePenalty(chart)
        * calcForTextCountPenalty(chart) * calcForBadCoordinateAxesPenalty(CheckCast<CGraphicChart>(chart))
        * calcMaxComponentSizePenalty(chart) * calcSingleTextPenalty(chart) * calcInvertedZoneIntersectionPenalty(chart)
        * calcFewNonTextWordsPenalty(chart) * calcPicturePartPenalty(chart);
}

// Half an inch is the least, an inch is enough.
CQuality CGraphicChartsExtractor::calcGraphicSizePenalty(const CChart& chart) const
{
    return RisingRamp(chart.Rect().MinDimension(), resolution / 2, resolution);
}

CQuality CGraphicChartsExtractor::calcSingleTextPenalty(const CChart& chart) const
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    const int64_t area =
        SumOf(chart.GetTexts(), [&](const auto& text) { return isSingleText(text->Rect(), chart) ? text->Area() : 0; });
    return singleTextArea.Below(area / Square(textHeight));
}

bool CGraphicChartsExtractor::isSingleText(const CSRect& text, const CChart& chart) const
{
    const CSRect around = text.Inflated(2 * textHeight);
    return !AnyOverlaps(chart.GetBlackSeparators(), around) && !AnyOverlaps(chart.GetDottedSeparators(), around)
        && std::ranges::none_of(chart.GetWordFragments(), [&](const CWordFragment* word) {
               return word->Rect().MaxDimension() >= textHeight && word->Overlaps(around);
           });
}

CQuality CGraphicChartsExtractor::calcInvertedZoneIntersectionPenalty(const CChart& chart) const
{
    const auto isCut = [&](const CInvertedZone* zone) {
        return !zone->IsInsideRect(chart.Rect()) && HasObjectRectIntersection(*zone, chart.Rect())
            && ObjectRectIntersectionArea(*zone, chart.Rect()) <= maxCutZoneShare.FloorOf(GetObjectArea(*zone));
    };
    return std::ranges::any_of(extractedObjects.InvertedZones().GetRectObjects(chart.Rect()), isCut)
        ? InvertedZoneIntersectionPenalty
        : BestQuality;
}

// A frame with hardly any drawing outside its texts is rather a framed text.
CQuality CGraphicChartsExtractor::calcFewNonTextWordsPenalty(const CChart& chart) const
{
    const auto box = chart.IsPostbuilded() ? findSeparatorBox(chart) : std::nullopt;
    if (!box)
        return BestQuality;
    const auto texts = ImageWrapper::CreateRegion(ItemsInside(RectsOf(chart.GetTexts()), *box), RectOf);
    const auto drawing = Filtered(
        chart.GetWordFragments(), [&](const CWordFragment* word) { return !IsObjectInsideRegion(*word, texts); });
    return TotalArea(drawing) < minDrawingArea * Square(textHeight) ? fewNonTextWordsPenalty : BestQuality;
}

// The bounds of the black separators, if they run along three of its sides.
std::optional<CSRect> CGraphicChartsExtractor::findSeparatorBox(const CChart& chart) const
{
    const CSRect box = GetBoundingRect(chart.GetBlackSeparators());
    const int tolerance = std::min(textHeight / 2, frameToleranceShare.TruncOf(chart.Rect().MinDimension()));
    std::array<bool, AllSides.size()> isFramed{};
    for (const CBlackSeparator* separator : chart.GetBlackSeparators()) {
        const TAxis across = CrossAxis(separator->Axis());
        if (separator->Rect().End(across) <= box.Start(across) + tolerance)
            isFramed[StartSide(across)] = true;
        else if (separator->Rect().Start(across) >= box.End(across) - tolerance)
            isFramed[EndSide(across)] = true;
    }
    return !box.IsEmpty() && std::ranges::count(isFramed, true) >= minFramedSides ? std::optional(box) : std::nullopt;
}

// The chart cuts into a picture an inch or more across.
CQuality CGraphicChartsExtractor::calcPicturePartPenalty(const CChart& chart) const
{
    const auto isCutPicture = [&](const CWordFragment* word) {
        return word->RasterInfo() != nullptr && word->Rect().MinDimension() >= resolution
            && !word->IsInsideRect(chart.Rect()) && HasObjectRectIntersection(*word, chart.Rect());
    };
    return std::ranges::any_of(extractedObjects.WordFragments().GetRectObjects(chart.Rect()), isCutPicture)
        ? PicturePartPenalty
        : BestQuality;
}

} // namespace Paginax
