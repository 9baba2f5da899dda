#include "elements/charts/flowcharts/FlowChartsExtractor.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A connector ends within this of its box. In points.
constexpr int connectorReach = 4;
// Two charts this near are one; up to the second distance, unless there is text between. In text heights.
constexpr CSize sureMergeDistance{ 4, 2 };
constexpr int maxMergeDistance = 8;
constexpr CQuality textBetweenQuality{ 384 };
// A connector joins what comes this share of the text height near its gap.
constexpr rational connectorMargin{ 1, 3 };

// Adds the unused candidates that meet the chart, which grows on the way.
template<class T>
bool addIntersecting(const CArray<T>& candidates, CArray<bool>& isUsed, CFlowChart& chart)
{
    bool isAdded = false;
    for (int i = 0; i < SizeOf(candidates); ++i) {
        if (!isUsed[i] && chart.Overlaps(RectOf(candidates[i]))) {
            chart.AddSeparatorBox(candidates[i]);
            isUsed[i] = true;
            isAdded = true;
        }
    }
    return isAdded;
}

int reachOf(int resolution)
{
    return FromPunctsToPixels(connectorReach, resolution);
}

// A connector meets the gap, the widened chart and the widened box; an area meets all three exactly when it meets the
// rectangle of the largest of their starts and the smallest of their ends. Where the chart and the box lie apart,
// that rectangle is reversed across the space between them, and only an area that spans the space meets it.
CRect connectorReachRect(const CSRect& gap, const CRect& chart, const CRect& box)
{
    return { std::max({ int{ gap.left }, chart.left, box.left }), std::max({ int{ gap.top }, chart.top, box.top }),
        std::min({ int{ gap.right }, chart.right, box.right }),
        std::min({ int{ gap.bottom }, chart.bottom, box.bottom }) };
}

// Where the rectangle is reversed, or empty, along an axis, whatever meets it crosses its end there: the lookup takes
// that line alone, and what it finds is then held against the whole rectangle.
CSRect connectorLookupRect(const CRect& reached)
{
    CRect lookup = reached;
    for (const TAxis axis : AllAxes) {
        if (lookup.Start(axis) >= lookup.End(axis))
            lookup.SetInterval(axis, { lookup.End(axis), lookup.End(axis) });
    }
    return CSRect(lookup);
}

bool meets(const CRect& reached, const CRectangularArea& object)
{
    return reached.left < object.Right() && object.Left() < reached.right && reached.top < object.Bottom()
        && object.Top() < reached.bottom;
}

bool shouldFilterChartAsSimpleText(const CFlowChart& chart)
{
    const auto& elements = chart.GetElements();
    return chart.GetBlackSeparators().size() < 2
        && (elements.empty() || (elements.size() == 1 && elements.front()->GetBoxlikeWordFragment() == nullptr));
}

} // namespace

// Marks the candidates that some hypothesis has taken.
struct CFlowChartsExtractor::CIndicesSet {
    CArray<bool> Boxes;
    CArray<bool> Objects;
    CArray<bool> Zones;
};

void CFlowChartsExtractor::CreateChartsHypotheses()
{
    CIndicesSet used{ CArray<bool>(separatorsBoxes.size()), CArray<bool>(boxlikeObjects.size()),
        CArray<bool>(boxlikeInvertedZones.size()) };
    const auto seedFrom = [&](const auto& candidates, CArray<bool>& isUsed) {
        for (int i = 0; i < SizeOf(candidates); ++i) {
            if (isUsed[i])
                continue;
            const auto chart = MakeObject<CFlowChart>();
            chart->AddSeparatorBox(candidates[i]);
            isUsed[i] = true;
            // Each round of the growth holds every box against the chart.
            do {
                PollAnalysisCancellation();
                addBoxesByIntersection(*chart, used);
            } while (addNeighbourBoxes(*chart, used));
            charts.emplace_back(chart);
        }
    };
    seedFrom(separatorsBoxes, used.Boxes);
    seedFrom(boxlikeObjects, used.Objects);
    seedFrom(boxlikeInvertedZones, used.Zones);
}

void CFlowChartsExtractor::addBoxesByIntersection(CFlowChart& chart, CIndicesSet& used) const
{
    bool isAdded = true;
    while (isAdded) {
        isAdded = addIntersecting(separatorsBoxes, used.Boxes, chart);
        isAdded |= addIntersecting(boxlikeObjects, used.Objects, chart);
        isAdded |= addIntersecting(boxlikeInvertedZones, used.Zones, chart);
    }
}

// All are tested against the chart as it was before.
bool CFlowChartsExtractor::addNeighbourBoxes(CFlowChart& chart, CIndicesSet& used) const
{
    const auto neighbours = Filtered(std::views::iota(0, SizeOf(separatorsBoxes)),
        [&](int index) { return !used.Boxes[index] && shouldAddBoxToFlowChart(chart, separatorsBoxes[index]); });
    for (const int index : neighbours) {
        chart.AddSeparatorBox(separatorsBoxes[index]);
        used.Boxes[index] = true;
    }
    return !neighbours.empty();
}

bool CFlowChartsExtractor::shouldAddBoxToFlowChart(const CFlowChart& chart, const CRectangularArea& box) const
{
    const CSize reach(textHeight, textHeight / 2);
    if (chart.Overlaps(box, reach.cx, reach.cy))
        return true;

    // The chart and the space up to the box.
    CSRect gap = chart.Rect() | box.Rect();
    for (const TSide side : AllSides) {
        if (GapBeyond(chart.Rect(), side, box.Rect()) >= reach.Along(AxisOf(side)) - 1)
            gap.SetSide(side, box.Rect().Side(OppositeSide(side)));
    }
    VEXO_ASSUME(!gap.IsEmpty() && !gap.Contains(box.Rect()));
    return hasConnector(gap, box, chart);
}

bool CFlowChartsExtractor::hasConnector(const CSRect& gap, const CRectangularArea& box, const CFlowChart& chart) const
{
    const int margin = connectorMargin.TruncOf(textHeight);
    const CRect reached =
        connectorReachRect(gap, CRect(chart.Rect()).Inflated(margin), CRect(box.Rect()).Inflated(reachOf(resolution)));
    const auto joins = [&](const CRectangularArea* object) {
        return meets(reached, *object) && object->IsInsideRect(gap.Inflated(margin))
            && object->Overlaps(chart, margin, margin) && canBeConnectorOf(*object, box, resolution);
    };

    const CSRect lookup = connectorLookupRect(reached);
    CArray<const CRectangularArea*> separators;
    CollectSeparators(extractedObjects, &IExtractedObjects::BlackSeparators, lookup, separators);
    CollectSeparators(extractedObjects, &IExtractedObjects::DottedSeparators, lookup, separators);
    return std::ranges::any_of(separators, joins)
        || std::ranges::any_of(extractedObjects.WordFragments().GetRectObjects(lookup),
            [&](const CWordFragment* word) { return joins(word) && canBeConnector(*word, resolution); });
}

bool CFlowChartsExtractor::canBeConnectorOf(const CRectangularArea& object, const CRectangularArea& box, int resolution)
{
    const int reach = reachOf(resolution);
    return object.Overlaps(box, reach, reach) && std::ranges::any_of(AllSides, [&](TSide side) {
        return GapBeyond(box.Rect(), side, object.Rect()) >= -2 * reach;
    });
}

bool CFlowChartsExtractor::HasCloseObjectInChart(const CChart& chart, const CRectangularArea& object) const
{
    return AnyOverlaps(CheckCast<CFlowChart>(chart).GetElements(), object.Rect().Inflated(textHeight / 2))
        || CSpecialChartsExtractor::HasCloseObjectInChart(chart, object);
}

bool CFlowChartsExtractor::ShouldMergeCharts(const CChart& firstChart, const CChart& secondChart) const
{
    const CFlowChart& first = CheckCast<CFlowChart>(firstChart);
    const CFlowChart& second = CheckCast<CFlowChart>(secondChart);
    if (first.Overlaps(second, sureMergeDistance.cx * textHeight, sureMergeDistance.cy * textHeight))
        return true;
    const int maxDistance = maxMergeDistance * textHeight;
    return first.Overlaps(second, maxDistance, maxDistance) && !hasTextBetween(first, second);
}

bool CFlowChartsExtractor::hasTextBetween(const CFlowChart& first, const CFlowChart& second) const
{
    const CSRect both = first.Rect() | second.Rect();
    return std::ranges::any_of(extractedObjects.WordFragments().GetRectObjects(both), [&](const CWordFragment* word) {
        VEXO_ASSUME(!word->IsVertical());
        return word->TextQuality() > textBetweenQuality && word->IsInsideRect(both) && !word->IsInsideRect(first.Rect())
            && !word->IsInsideRect(second.Rect());
    });
}

CSpecialChartsExtractor::CAnchors CFlowChartsExtractor::CollectAnchors(const CChart& chart) const
{
    CAnchors anchors;
    for (const auto& element : CheckCast<CFlowChart>(chart).GetElements()) {
        for (const TSide side : AllSides)
            anchors.emplace_back(element->Rect().OuterStrip(side, 1));
    }
    AppendArray(CSpecialChartsExtractor::CollectAnchors(chart), anchors);
    return anchors;
}

void CFlowChartsExtractor::FilterCharts(bool isPreliminary)
{
    std::erase_if(
        charts, [](const CChart* chart) { return shouldFilterChartAsSimpleText(CheckCast<CFlowChart>(*chart)); });
    CSpecialChartsExtractor::FilterCharts(isPreliminary);
}

} // namespace Paginax
