// Growing a chart over the lines, the drawing and the separators around it.
#include "elements/charts/common/SpecialChartsExtractor.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// How far beyond the chart a step looks. In points.
constexpr int growthMargin = 1;
// A label lies within this of the drawing: in points, or two text heights if that is more.
constexpr int labelDistance = 12;
// The same for the lines of one column of text.
constexpr int columnLinesDistance = 16;
// A line with more above and below it belongs to a paragraph.
constexpr int maxStackedLines = 3;
// A fragment this good is text, not drawing.
constexpr CQuality sureTextQuality{ 682 };
// How far a word may stick out of its line. In pixels.
constexpr int lineTolerance = 2;
// A line is in the same row when it meets the middle of the span, this share of its length in from either end.
constexpr rational rowEndsShare{ 1, 3 };
// A graphic object joins a chart that it comes this share of the text height near.
constexpr rational graphicObjectMargin{ 1, 8 };

// The strips by which the rectangle goes beyond the previous one. The corners belong to two of them.
CArray<CSRect> calcNewAreas(const CSRect& rect, const CSRect& previous)
{
    if (previous.IsEmpty())
        return { rect };
    VEXO_ASSUME(!rect.IsEmpty() && rect.Intersects(previous));
    const CSRect both = rect | previous;
    CArray<CSRect> areas;
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right }) {
        if (const int depth = Inset(both, side, previous); depth > 0)
            areas.push_back(both.InnerStrip(side, depth));
    }
    return areas;
}

// Every line that holds the word, with the tolerance, meets this rectangle: a pixel beyond the tolerance keeps that
// true of words without width or height.
CSRect reachOfHoldingLines(const CSRect& word)
{
    return word.Normalized().Inflated(lineTolerance + 1);
}

bool hasGraphicObjectIn(const CChart& chart, const CSRect& rect)
{
    return AnyOverlaps(chart.GetBlackSeparators(), rect) || AnyOverlaps(chart.GetWordFragments(), rect)
        || AnyOverlaps(chart.GetDottedSeparators(), rect);
}

} // namespace

bool CSpecialChartsExtractor::BuildChart(CChart& chart) const
{
    const CSRect initial = chart.Rect();
    CSRect investigated;
    CSRect beforeStep;
    do {
        beforeStep = chart.Rect();
        performOneStepOfChartBuild(chart, investigated);
    } while (chart.Rect() != beforeStep);
    return chart.Rect() != initial;
}

CSRect CSpecialChartsExtractor::calcRectToInvestigate(const CChart& chart) const
{
    const CSRect rect = chart.Rect().Inflated(Pixels(growthMargin));
    return { rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom) };
}

void CSpecialChartsExtractor::performOneStepOfChartBuild(CChart& chart, CSRect& previous) const
{
    const CSRect rect = calcRectToInvestigate(chart);
    const CArray<CSRect> areas = calcNewAreas(rect, previous);
    previous = rect;

    addLinesToChart(areas, chart);
    addWordFragmentsToChart(areas, chart);
    addSeparatorsToChart(rect, chart);
}

void CSpecialChartsExtractor::addLinesToChart(const CArray<CSRect>& areas, CChart& chart) const
{
    CArray<const CLineFragment*> stepLines;
    for (const CSRect& area : areas)
        AppendArray(LinesMeeting(area), stepLines);

    for (const CLineFragment* line : stepLines) {
        const bool belongs =
            line->Overlaps(chart) || (hasNearbyChartObject(chart, *line) && isStandaloneLine(*line, chart));
        if (belongs && IsInsideRegion(line->Rect()) && IsLineAddingAllowed(*line, chart))
            chart.AddTextLine(line);
    }
}

bool CSpecialChartsExtractor::IsLineAddingAllowed(const CLineFragment&, const CChart&) const
{
    return true;
}

bool CSpecialChartsExtractor::hasNearbyChartObject(const CChart& chart, const CLineFragment& line) const
{
    return hasGraphicObjectIn(chart, line.Rect().Inflated(std::max(Pixels(labelDistance), 2 * textHeight), 0));
}

bool CSpecialChartsExtractor::isStandaloneLine(const CLineFragment& line, const CChart& chart) const
{
    const TAxis across = CrossAxis(line.Axis());
    return groupToSide(line, chart, StartSide(across)) + groupToSide(line, chart, EndSide(across)) <= maxStackedLines;
}

int CSpecialChartsExtractor::stackingDistance() const
{
    return std::max(2 * textHeight, Pixels(columnLinesDistance));
}

// The lines outside the chart that continue the line's column on that side, counted until there are too many.
int CSpecialChartsExtractor::groupToSide(const CLineFragment& line, const CChart& chart, TSide side) const
{
    int count = 0;
    CSRect band = line.Rect().OuterStrip(side, stackingDistance());
    while (count <= maxStackedLines && Inset(regionRect, side, band) > 0) {
        const auto stacked = getLinesInRectNotFromChart(band, chart, line);
        if (stacked.empty())
            break;
        count += SizeOf(stacked);
        band = GetBoundingRect(stacked).OuterStrip(side, stackingDistance());
    }
    return count;
}

CArray<const CLineFragment*> CSpecialChartsExtractor::getLinesInRectNotFromChart(
    const CSRect& band, const CChart& chart, const CLineFragment& line) const
{
    auto candidates = LinesMeeting(band);
    std::erase_if(candidates, [&](const CLineFragment* other) {
        return other == &line || other->Overlaps(chart) || other->IsVertical() != line.IsVertical();
    });
    return leaveOnlySeparateLines(band, std::move(candidates), line);
}

CArray<const CLineFragment*> CSpecialChartsExtractor::leaveOnlySeparateLines(
    const CSRect& band, CArray<const CLineFragment*> candidates, const CLineFragment& line) const
{
    const TAxis along = line.Axis();
    const TAxis across = CrossAxis(along);
    std::erase_if(candidates, [&](const auto* other) { return Overlap(other->Rect(), line.Rect(), along) == 0; });

    // Nearest to the line first.
    const bool isBefore = band.Center(across) < line.Rect().Center(across);
    SortBySide(candidates, StartSide(across));
    if (isBefore)
        std::ranges::reverse(candidates);

    CArray<const CLineFragment*> separate;
    int edge = isBefore ? band.Start(across) : band.End(across);
    for (const CLineFragment* other : candidates) {
        const CInterval span = other->Rect().Interval(across);
        if (std::abs(edge - span.Center()) > stackingDistance())
            break;
        edge = isBefore ? std::min(edge, span.start) : std::max(edge, span.end);
        const bool isInSameRow =
            span.Inflated(-rowEndsShare.TruncOf(span.Length())).Intersects(line.Rect().Interval(across));
        if (!isInSameRow)
            separate.push_back(other);
    }
    return separate;
}

template<class T>
void CSpecialChartsExtractor::addGraphicObjectsToChart(
    const CArray<const T*>& objects, const CSRect& area, CChart& chart) const
{
    for (const T* object : objects) {
        if (shouldAddGraphicObjectToChart(chart, area, *object) && IsInsideRegion(object->Rect()))
            chart.AddGraphicsObject(object);
    }
}

void CSpecialChartsExtractor::addWordFragmentsToChart(const CArray<CSRect>& areas, CChart& chart) const
{
    for (const CSRect& area : areas)
        addGraphicObjectsToChart(calcObjectsAndLinesInRect(area, areas), area, chart);
}

// The fragments with ink in the area that may be drawing.
CArray<const CWordFragment*> CSpecialChartsExtractor::calcObjectsAndLinesInRect(
    const CSRect& area, const CArray<CSRect>& stepAreas) const
{
    return Filtered(extractedObjects.WordFragments().GetRectObjects(area), [&](const CWordFragment* word) {
        return !word->IsVertical() && word->TextQuality() < sureTextQuality && !isInStepLine(*word, stepAreas)
            && HasObjectRectIntersection(*word, area);
    });
}

// The step's lines are those that meet one of its areas. A step may span a whole page, so rather than walking all of
// them, the lines that could hold the word are looked up around it.
bool CSpecialChartsExtractor::isInStepLine(const CWordFragment& word, const CArray<CSRect>& stepAreas) const
{
    return std::ranges::any_of(LinesMeeting(reachOfHoldingLines(word.Rect())), [&](const CLineFragment* line) {
        return word.IsInsideRect(line->Rect(), -lineTolerance, -lineTolerance) && AnyOverlaps(stepAreas, line->Rect());
    });
}

void CSpecialChartsExtractor::addSeparatorsToChart(const CSRect& rect, CChart& chart) const
{
    for (const bool isVertical : { false, true })
        addGraphicObjectsToChart(extractedObjects.BlackSeparators(isVertical).GetRectObjects(rect), rect, chart);
    for (const bool isVertical : { false, true })
        addGraphicObjectsToChart(extractedObjects.DottedSeparators(isVertical).GetRectObjects(rect), rect, chart);
}

bool CSpecialChartsExtractor::shouldAddGraphicObjectToChart(
    const CChart& chart, const CSRect& area, const CRectangularArea& object) const
{
    const int margin = graphicObjectMargin.TruncOf(textHeight);
    return object.Overlaps(area) && (object.Overlaps(chart, margin, margin) || HasCloseObjectInChart(chart, object));
}

bool CSpecialChartsExtractor::HasCloseObjectInChart(const CChart& chart, const CRectangularArea& object) const
{
    return hasGraphicObjectIn(chart, object.Rect().Inflated(textHeight / 2))
        || AnyOverlaps(chart.GetTexts(), object.Rect().Inflated(textHeight));
}

} // namespace Paginax
