// Judging fragments and separators as the connectors and arrow heads of a flowchart.
#include "elements/charts/flowcharts/FlowChartsExtractor.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>

namespace Paginax {
namespace {

// Both ends lead to the same thing, or to nothing.
constexpr CQuality loopPenalty{ 960 };
constexpr CQuality maxPenaltyForBadConnecting{ 768 };
constexpr CQuality maxDistancePenalty{ 768 };

// In points.
constexpr int thinConnectorThickness = 3;
constexpr int thickConnectorThickness = 6;
constexpr int connectorEndDistance = 7;
constexpr int arrowHeadDistance = 3;
// In text heights.
constexpr int maxArrowHeadSize = 2;
// A line this thin must lead somewhere; a thick stroke is a connector by its looks.
constexpr CQuality sureTraceQuality{ 512 };
// How often an open line crosses a row or a column, and how many more crossings in all are let pass.
constexpr CFuzzyThreshold openLineCrossings{ rational(5, 4), rational(3, 2) };
constexpr int spareCrossings = 6;
// A slope is kept to this precision, so one that is hardly negative counts as level.
constexpr int maxSlopeTerm = 1024;
// A connector that ends so many times farther than near enough from an element leads nowhere.
constexpr int maxConnectorReach = 4;

int distanceVertHorz(const CRect& rect, CPoint point)
{
    const CRect spot(point.x, point.y, point.x, point.y);
    return HorizontalGap(rect, spot) + VerticalGap(rect, spot);
}

// The components that reach an edge of the fragment.
CArray<const CRasterComponent*> getConnectingPartsCandidates(const CWordFragment& word)
{
    CArray<const CRasterComponent*> parts;
    for (const CRasterComponent* part : word.RasterInfo()->Components()) {
        if (std::ranges::any_of(
                AllSides, [&](TSide side) { return part->Rect().Side(side) == word.Rect().Side(side); }))
            parts.push_back(part);
    }
    return parts;
}

// The sign of the least-squares slope of the ink; nothing for no ink or a single column of it.
std::optional<int> findSlopeSign(const Image::IImage& image)
{
    int64_t count = 0;
    int64_t sumX = 0;
    int64_t sumY = 0;
    int64_t sumXX = 0;
    int64_t sumXY = 0;
    const auto squaresBelow = [](int64_t end) { return (end - 1) * end * (2 * end - 1) / 6; };
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            const int64_t strokeSumX = WideProduct(stroke.Start + stroke.End - 1, stroke.Length()) / 2;
            count += stroke.Length();
            sumX += strokeSumX;
            sumY += WideProduct(y, stroke.Length());
            sumXX += squaresBelow(stroke.End) - squaresBelow(stroke.Start);
            sumXY += strokeSumX * y;
        }
    }

    __int128_t rise = __int128_t{ count } * sumXY - __int128_t{ sumX } * sumY;
    __int128_t run = __int128_t{ count } * sumXX - __int128_t{ sumX } * sumX;
    while (std::max({ run, rise, -rise }) > maxSlopeTerm) {
        rise /= 2;
        run /= 2;
    }
    return rise == 0 && run == 0 ? std::nullopt : std::optional(Sign(rise));
}

// The head sits at an end of the separator, which runs through its middle.
CQuality calcArrowToSeparatorCorrespondence(
    const CWordFragment& word, const CFuzzyThreshold<int>& maxGap, const CPageSeparator& separator)
{
    const TAxis across = CrossAxis(separator.Axis());
    const CInterval head = word.Rect().Interval(across);
    const CInterval shaft = separator.Rect().Interval(across);
    const int size = head.Length();
    const CFuzzyInterval middle{ head.start - size, head.start + size / 4 - 1, head.end - size / 4 + 1,
        head.end + size };
    const CQuality covering = RisingRamp(head.Overlap(shaft) + 1, 0, std::min(size, shaft.Length()));
    return maxGap.Below(Gap(word.Rect(), separator.Rect(), separator.Axis()))
        * (middle.Contains(shaft.Center()) * covering);
}

} // namespace

struct CFlowChartsExtractor::CConnectorEnd {
    CQuality Quality;
    // The rectangle of the box or the text that it leads to, which also identifies that; null when all are too far.
    const CSRect* Target = nullptr;
};

CQuality CFlowChartsExtractor::CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& anyChart) const
{
    const CFlowChart& chart = CheckCast<CFlowChart>(anyChart);
    const CQuality common = CSpecialChartsExtractor::CalcQualityOfTheWordFragment(word, chart);
    if (common == BestQuality)
        return common;
    return std::max({ common, calcAsConnectorPenalty(chart, word), calcAsArrowPenalty(word) });
}

bool CFlowChartsExtractor::canBeConnector(const CWordFragment& word, int resolution)
{
    if (word.RasterInfo() == nullptr)
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    const int maxInk = (word.Width() + word.Height()) * FromPunctsToPixels(thinConnectorThickness, resolution);
    if (ink.blackPixels > maxInk || ink.holes > 1)
        return false;
    // In one direction at least it is crossed about once, where an outline is crossed twice.
    return ink.verticalRuns <= 2 * word.Width() && ink.horizontalRuns <= 2 * word.Height()
        && (ink.verticalRuns <= openLineCrossings.Upper.RoundedOf(word.Width())
            || ink.horizontalRuns <= openLineCrossings.Upper.RoundedOf(word.Height()));
}

CQuality CFlowChartsExtractor::calcAsConnectorPenalty(const CFlowChart& chart, const CWordFragment& word) const
{
    const CQuality thin = CalcQualityAsTrace(word, Pixels(thinConnectorThickness) + 1);
    const CQuality thick = calcThickTraceQuality(word);
    const CQuality asLine = std::max(thin, thick);
    if (asLine == WorstQuality)
        return asLine;
    const CQuality connecting = calcConnectingQuality(chart, word);
    return (thin >= sureTraceQuality ? connecting : connecting | thick) * asLine;
}

CQuality CFlowChartsExtractor::calcThickTraceQuality(const CWordFragment& word) const
{
    if (word.IsInverted() || word.RasterInfo() == nullptr || word.RasterInfo()->Statistics().holes > 0)
        return WorstQuality;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    const int thickness = Pixels(thickConnectorThickness);
    const CQuality narrow =
        FallingRamp(rational(ink.blackPixels, word.Width() + word.Height()), (thickness + 1) / 2 + 1, thickness + 6);
    const auto crossedOnce = [](int runs, int linesCount) {
        return FallingRamp(runs - spareCrossings, openLineCrossings.Lower.RoundedOf(linesCount),
            openLineCrossings.Upper.RoundedOf(linesCount));
    };
    return narrow * crossedOnce(ink.horizontalRuns, word.Height()) * crossedOnce(ink.verticalRuns, word.Width());
}

CQuality CFlowChartsExtractor::calcConnectingQuality(const CFlowChart& chart, const CWordFragment& word) const
{
    const auto ends = getConnectorEnds(word);
    return ends ? calcEndsQuality(chart, ends->first, ends->second).Softened(maxPenaltyForBadConnecting) : WorstQuality;
}

// Those two corners of the fragment that its ink runs between.
std::optional<std::pair<CPoint, CPoint>> CFlowChartsExtractor::getConnectorEnds(const CWordFragment& word) const
{
    const auto image = extractedObjects.ExtendedImage().CreateImage(word.Rect(), getConnectingPartsCandidates(word));
    const auto slope = findSlopeSign(*image);
    if (!slope)
        return std::nullopt;
    const CRect rect = word.Rect();
    return *slope < 0 ? std::pair(rect.BottomLeft(), rect.TopRight()) : std::pair(rect.TopLeft(), rect.BottomRight());
}

CQuality CFlowChartsExtractor::calcEndsQuality(const CFlowChart& chart, CPoint start, CPoint end) const
{
    const CConnectorEnd first = findChartTextElementConnectorEnd(chart, start);
    const CConnectorEnd second = findChartTextElementConnectorEnd(chart, end);
    return first.Quality * second.Quality * (first.Target == second.Target ? loopPenalty : BestQuality);
}

// The first box, or else text, that is near enough; failing that, the nearest.
CFlowChartsExtractor::CConnectorEnd CFlowChartsExtractor::findChartTextElementConnectorEnd(
    const CFlowChart& chart, CPoint point) const
{
    const int nearEnough = Pixels(connectorEndDistance);
    const CSRect* target = nullptr;
    int leastDistance = std::numeric_limits<int>::max();
    const auto search = [&](const auto& objects) {
        for (auto object = objects.begin(); object != objects.end() && leastDistance > nearEnough; ++object) {
            if (const int distance = distanceVertHorz((*object)->Rect(), point); distance < leastDistance) {
                leastDistance = distance;
                target = &(*object)->Rect();
            }
        }
    };
    search(chart.GetElements());
    search(chart.GetTexts());

    const CQuality closeness = FallingRamp(leastDistance, nearEnough, maxConnectorReach * nearEnough);
    return { closeness.Softened(maxDistancePenalty), closeness == WorstQuality ? nullptr : target };
}

CQuality CFlowChartsExtractor::calcAsSeparatorConnectorPenalty(
    const CFlowChart& chart, const CPageSeparator& separator) const
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    const CSRect& rect = separator.Rect();
    const TAxis along = separator.Axis();
    const int middle = rect.Center(CrossAxis(along));
    return calcEndsQuality(
        chart, CPoint::FromAxis(along, rect.Start(along), middle), CPoint::FromAxis(along, rect.End(along), middle));
}

CQuality CFlowChartsExtractor::calcAsArrowPenalty(const CWordFragment& word) const
{
    if (word.Rect().MaxDimension() > maxArrowHeadSize * textHeight)
        return WorstQuality;
    const int distance = Pixels(arrowHeadDistance);
    const CSRect around = word.Rect().Inflated(distance);
    CArray<const CPageSeparator*> separators;
    CollectSeparators(extractedObjects, &IExtractedObjects::DottedSeparators, around, separators);
    CollectSeparators(extractedObjects, &IExtractedObjects::BlackSeparators, around, separators);

    const CFuzzyThreshold maxGap{ 1, distance + 1 };
    const auto asShaft = [&](const auto* shaft) { return calcArrowToSeparatorCorrespondence(word, maxGap, *shaft); };
    return MaxOf(separators, asShaft, WorstQuality);
}

} // namespace Paginax
