#include "elements/charts/ChartConflicts.h"

#include "elements/charts/FlowChart.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// What a graph or a bar chart loses against a flowchart for each box that it holds.
constexpr CQuality penaltyForFlowChartElementInsideGraphics{ 896 };
// Of a graph and a bar chart, one so many times larger wins whatever the qualities.
constexpr rational decisiveAreaRatio{ 5, 2 };

// Each comparison tells whether the first chart stays rather than the second.

bool compareGraphicChartWithBarChart(const CChart& graph, const CChart& bars)
{
    if (decisiveAreaRatio.TruncOf(bars.Area()) < graph.Area())
        return true;
    return decisiveAreaRatio.TruncOf(graph.Area()) >= bars.Area() && graph.GetChartQuality() > bars.GetChartQuality();
}

CQuality calcExtraPenaltyForFlowchartElements(const CChart& other, const CFlowChart& flowChart)
{
    return QualityOfAll(flowChart.GetElements(), [&](const auto& element) {
        return other.Rect().Contains(element->Rect()) ? penaltyForFlowChartElementInsideGraphics : BestQuality;
    });
}

// The rule is the same for graphs and for bar charts.
bool compareFlowChartWithOtherChart(const CChart& flowChart, const CChart& other)
{
    VEXO_ASSUME(other.GetChartType() == CT_Graphic || other.GetChartType() == CT_BarChart);
    return flowChart.GetChartQuality()
        > other.GetChartQuality() * calcExtraPenaltyForFlowchartElements(other, CheckCast<CFlowChart>(flowChart));
}

bool compareGraphicChartWithOtherChart(const CChart& graph, const CChart& other)
{
    if (other.GetChartType() == CT_BarChart)
        return compareGraphicChartWithBarChart(graph, other);
    return !compareFlowChartWithOtherChart(other, graph);
}

bool compareBarChartWithOtherChart(const CChart& bars, const CChart& other)
{
    if (other.GetChartType() == CT_Graphic)
        return !compareGraphicChartWithBarChart(other, bars);
    return !compareFlowChartWithOtherChart(other, bars);
}

bool compareCharts(const CChart& first, const CChart& second)
{
    if (first.GetChartType() == second.GetChartType())
        return first.GetChartQuality() > second.GetChartQuality();
    if (first.GetChartType() == CT_Graphic)
        return compareGraphicChartWithOtherChart(first, second);
    if (first.GetChartType() == CT_BarChart)
        return compareBarChartWithOtherChart(first, second);
    return compareFlowChartWithOtherChart(first, second);
}

} // namespace

// From the worst chart up. One that wins moves down a place, and so is examined again.
void addHypothesesWithResolveConflicts(const CArray<CPtr<CChart>>& newCharts, CArray<CPtr<const CChart>>& charts)
{
    AppendArray(newCharts, charts);
    SortDescendingBy(charts, &CChart::GetChartQuality);
    for (int worse = SizeOf(charts) - 1; worse > 0; --worse) {
        for (int better = worse - 1; better >= 0; --better) {
            if (charts[worse]->Overlaps(*charts[better])) {
                charts.erase(charts.begin() + (compareCharts(*charts[worse], *charts[better]) ? better : worse));
                break;
            }
        }
    }
}

} // namespace Paginax
