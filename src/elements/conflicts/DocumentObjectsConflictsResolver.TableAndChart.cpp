// Whether a grid of lines and text is a table or a chart. The first rule that decides holds.
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"

#include "elements/charts/BarChart.h"
#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/charts/FlowChart.h"
#include "elements/charts/GraphicChart.h"
#include "elements/conflicts/Dominance.h"
#include "elements/conflicts/TableInspector.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using namespace Conflicts;

// A ruled table that holds the chart and is this much wider or higher wins.
constexpr rational muchLargerRatio{ 3, 2 };
// The boxes that the table cannot explain must be fewer than a seventh of a flowchart.
constexpr int unexplainedBoxesWeight = 7;
// Bars more equal than this are the tinted rows of a table.
constexpr CQuality maxBarsEquality{ 921 };
// Bars are explained by the table, and equal, within this share of a line height; bars apart by half as much again are
// unequal.
constexpr rational barsTolerance{ 1, 4 };
constexpr rational unequalBarsFactor{ 3, 2 };
// Lines of text are this many line heights long at least, and no thicker than so many.
constexpr rational minTextLineLength{ 3, 2 };
constexpr int maxTextLineThickness = 2;

// A table's text must cover more than one part in so many: in a frame, in a grid of rules, and otherwise.
constexpr int maxFramedTableSparseness = 6;
constexpr int maxRuledTableSparseness = 20;
constexpr int maxTableSparseness = 5;
// How far the text must outweigh the curves over it. Equal cells may well be the grid of a graph.
constexpr rational minTextRatioInUniformGrid{ 3, 2 };
constexpr rational minTextRatio{ 95, 100 };
// How much curves weigh against a table with few rules, with some, and with rules both ways.
constexpr int curvesWeightAgainstUnruled = 8;
constexpr int curvesWeightAgainstPartlyRuled = 7;
constexpr int curvesWeightAgainstRuled = 3;

CQuality calculateLengthEqualityQuality(const CArray<CSRect>& bars, TAxis axis, int tolerance)
{
    VEXO_ASSUME(tolerance >= 1);
    return FallingRamp(
        MaxOf(bars, LengthKey(axis)) - MinOf(bars, LengthKey(axis)), tolerance, unequalBarsFactor.TruncOf(tolerance));
}

class CTableAndChartJudge {
public:
    CTableAndChartJudge(const CTableDocumentModelObject& tableObject, const CChartDocumentModelObject& chartObject,
        int lineHeight, int resolution)
        : table(tableObject, lineHeight)
        , chartObject(chartObject)
        , chart(*chartObject.GetStructure().GetChart())
        , lineHeight(lineHeight)
        , onePoint(FromPunctsToPixels(1, resolution))
        , areColumnsRuled(table.AreSplitsMostlyOf(AX_Horizontal, SC_Explicit))
        , areRowsRuled(table.AreSplitsMostlyOf(AX_Vertical, SC_Explicit))
    {
    }

    bool IsTableBetter() const;

private:
    const CTableInspector table;
    const CChartDocumentModelObject& chartObject;
    const CChart& chart;
    const int lineHeight;
    const int onePoint;
    const bool areColumnsRuled;
    const bool areRowsRuled;

    bool isChartOf(TChartType type) const { return chart.GetChartType() == type; }
    bool isRuledOneWay() const { return areColumnsRuled || areRowsRuled; }
    bool isRuledBothWays() const { return areColumnsRuled && areRowsRuled; }

    bool isTableBetterThanFlowChartByChartStructure() const;
    bool isTableFrame(const CFlowChartElement& element) const;
    bool isExplainedByTable(const CFlowChartElement& element) const;
    bool isTableBetterThanBarChartByStructure() const;
    bool isTableRuledAcrossBars() const;
    bool isTableBetterThanGraphicByChartStucuture() const;
    bool isGraphicBetterThanTableByChartStructure() const;
    CArray<const CWordFragment*> findSureGraphics() const;
    int64_t calculateTextScore() const;
    bool isChartSmallPartOfRuledTable() const;
};

bool CTableAndChartJudge::IsTableBetter() const
{
    if (isTableBetterThanFlowChartByChartStructure() || isTableBetterThanBarChartByStructure()
        || isTableBetterThanGraphicByChartStucuture())
        return true;
    if (DominatesByArea(table.StructureRect(), chartObject.Rect()))
        return true;
    if (DominatesByArea(chartObject.Rect(), table.StructureRect()))
        return false;
    if (isChartOf(CT_Flowchart) && table.HasManyEmptyColumnsOrRows())
        return false;
    if (IsSuperiorQuality(table.Quality(), chartObject.GetQuality()))
        return true;
    if (isChartOf(CT_Flowchart) && table.IsWellFilledExplicitTable())
        return true;
    if (chart.Rect().Inflated(-lineHeight).Contains(table.StructureRect()))
        return false;
    if (isChartOf(CT_BarChart) && (table.IsWellFilledExplicitTable() || isTableRuledAcrossBars()))
        return true;
    if (IsSuperiorQuality(chartObject.GetQuality(), table.Quality()))
        return false;
    if (isChartSmallPartOfRuledTable())
        return true;
    if (isGraphicBetterThanTableByChartStructure() || table.HasManyBadCells())
        return false;
    return isChartOf(CT_Graphic) || table.Quality() >= chartObject.GetQuality();
}

// The boxes are the table's frame, its inverted rows, or things in its cells.
bool CTableAndChartJudge::isTableBetterThanFlowChartByChartStructure() const
{
    if (!isChartOf(CT_Flowchart))
        return false;
    const auto elements = PointersOf(CheckCast<CFlowChart>(chart).GetElements());
    VEXO_ASSUME(!elements.empty());
    if (std::ranges::any_of(elements, [&](auto element) { return isTableFrame(*element); }))
        return true;

    const auto unexplained = Filtered(elements, [&](auto element) { return !isExplainedByTable(*element); });
    return unexplained.size() < elements.size()
        && unexplainedBoxesWeight * SumOf(unexplained, &CFlowChartElement::Area)
        < chartObject.GetQuality().RoundedPartOf(chartObject.Area());
}

bool CTableAndChartJudge::isTableFrame(const CFlowChartElement& element) const
{
    const auto distanceAt = [&](TSide side) { return std::abs(Inset(table.Rect(), side, element.Rect())); };
    return element.IsSeparatorsBox() && MaxOf(AllSides, distanceAt) <= lineHeight / 2
        && table.HasALotOfExplicitSplitsBothWays();
}

bool CTableAndChartJudge::isExplainedByTable(const CFlowChartElement& element) const
{
    if (element.IsSeparatorsBox())
        return false;
    if (element.GetInvertedZone() == nullptr)
        return table.IsInsideTableCell(element.Rect(), onePoint);

    const CArray<int> limits = table.BandLimits(AX_Vertical);
    const auto rowHoldsZone = [&](int top, int bottom) {
        return table.Rect().WithInterval(AX_Vertical, { top, bottom }).Inflated(onePoint).Contains(element.Rect());
    };
    return std::ranges::adjacent_find(limits, rowHoldsZone) != limits.end();
}

// The bars are the table's rows or columns.
bool CTableAndChartJudge::isTableBetterThanBarChartByStructure() const
{
    if (!isChartOf(CT_BarChart))
        return false;
    const CBarChart& barChart = CheckCast<CBarChart>(chart);
    const TAxis axis = barChart.GetBase().BarsAxis();
    const int tolerance = barsTolerance.TruncOf(lineHeight);
    return table.AreRectsExplainedByTable(barChart.GetBars(), axis, tolerance)
        && calculateLengthEqualityQuality(barChart.GetBars(), axis, tolerance) > maxBarsEquality;
}

bool CTableAndChartJudge::isTableRuledAcrossBars() const
{
    return table.AreSplitsMostlyOf(CheckCast<CBarChart>(chart).GetBase().BarsAxis(), SC_BlackSeparator)
        && !table.HasManyEmptyColumnsOrRows();
}

// The table is ruled, and its text outweighs the curves that run over it.
bool CTableAndChartJudge::isTableBetterThanGraphicByChartStucuture() const
{
    if (!isChartOf(CT_Graphic))
        return false;
    const int64_t textScore = calculateTextScore();
    const auto curves = Filtered(findSureGraphics(),
        [&](const CWordFragment* word) { return !table.IsInsideTableCell(word->Rect(), onePoint); });
    const auto curvesOverTable = ItemsOverlapping(curves, table.Rect());
    if (curvesOverTable.empty() && !curves.empty())
        return table.HasExplicitFrame() && maxFramedTableSparseness * textScore > table.Rect().Area();

    const int maxSparseness = isRuledBothWays() ? maxRuledTableSparseness : maxTableSparseness;
    if (maxSparseness * textScore <= table.Rect().Area() || !isRuledOneWay()
        || !table.HasALotOfExplicitSplitsBothWays())
        return false;
    const int64_t graphicScore = chartObject.GetQuality().RoundedPartOf(TotalArea(curvesOverTable));
    return textScore > (table.AreCellsUniform() ? minTextRatioInUniformGrid : minTextRatio).FloorOf(graphicScore);
}

bool CTableAndChartJudge::isGraphicBetterThanTableByChartStructure() const
{
    if (!isChartOf(CT_Graphic))
        return false;
    int weight = curvesWeightAgainstUnruled;
    if (table.HasALotOfDirectedExplicitSplits(AX_Vertical) || table.HasALotOfDirectedExplicitSplits(AX_Horizontal))
        weight = isRuledBothWays() ? curvesWeightAgainstRuled : curvesWeightAgainstPartlyRuled;
    return weight * TotalArea(findSureGraphics()) > table.Quality().RoundedPartOf(table.Rect().Area());
}

CArray<const CWordFragment*> CTableAndChartJudge::findSureGraphics() const
{
    return Filtered(chart.GetWordFragments(),
        [&](const CWordFragment* word) { return CGraphicChart::IsSureGraphicWord(*word, lineHeight); });
}

// The area of the cells, each as far as it holds text, and all as far as the table is one.
int64_t CTableAndChartJudge::calculateTextScore() const
{
    const int minLength = std::max(onePoint, minTextLineLength.TruncOf(lineHeight));
    const int maxThickness = maxTextLineThickness * lineHeight;
    VEXO_ASSUME(minLength >= 1 && maxThickness >= 1);
    const auto hasTextSize = [&](const CLineFragment* line) {
        return line->Rect().Length(line->Axis()) >= minLength
            && line->Rect().Length(CrossAxis(line->Axis())) <= maxThickness;
    };
    return table.Quality().RoundedPartOf(SumOf(table.Cells(), [&](const CTableCell* cell) {
        const auto lines = Filtered(cell->GetLineFragments(), hasTextSize);
        return CQuality::CombineGeometricQualities(QualityPiecesOf(lines, &CLineFragment::GetTextQuality, AreaOf))
            .RoundedPartOf(cell->Area());
    }));
}

bool CTableAndChartJudge::isChartSmallPartOfRuledTable() const
{
    const CSRect& rect = table.StructureRect();
    return isRuledOneWay() && rect.Inflated(lineHeight).Contains(chart.Rect())
        && (rect.Height() > muchLargerRatio.TruncOf(chart.Height())
            || rect.Width() > muchLargerRatio.TruncOf(chart.Width()));
}

} // namespace

bool CDocumentObjectsConflictsResolver::isTableBetterThanChart(const CTable& table, const CChartObject& chart) const
{
    return CTableAndChartJudge(table, chart, lineHeight, resolution).IsTableBetter();
}

} // namespace Paginax
