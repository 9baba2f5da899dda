// The aspects that look at the text in each cell for signs of a missed boundary.
#include "elements/tables/structure/comparators/SubComparators.h"
#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// The shape of the text in a cell with this much of a line on every side is not questioned.
constexpr rational minClosedSideShare{ 2, 3 };
// Width over height of a usual text.
constexpr CFuzzyThreshold minBlockAspect{ rational(1, 4), rational(1) };
constexpr CFuzzyThreshold maxTextAspect{ rational(16), rational(32) };

// A measure in line heights, and what it costs at worst.
struct CFlaw {
    CFuzzyThreshold<int> Threshold;
    int MaxCost;
};

constexpr CFlaw narrowText{ { 0, 2 }, 24 };
constexpr CFlaw tallText{ { 2, 8 }, 32 };
constexpr CFlaw veryTallText{ { 32, 64 }, 32 };
constexpr CFlaw horizontalGap{ { 2, 8 }, 16 };
constexpr CFlaw verticalGap{ { 2, 4 }, 8 };
// What each line of a narrow stack in a wide cell costs anyway, and each but the first at worst.
constexpr int stackedLineCost = 2;
constexpr int maxStackedLineExtraCost = 16;
// Points for each unit of the cells' mean cost.
constexpr int meanCostPoints = 8;

constexpr int maxBadInterlinePoints = 16;

// Two lines above each other are weak evidence of a column.
constexpr CQuality twoLinesPenalty{ 921 };
constexpr int maxDigitColumnsPoints = 100;
constexpr int maxRuledDigitColumnsPoints = 50;
// A column of figures is narrow, both in its own lines and against its height, and very regular.
constexpr CFuzzyThreshold digitColumnWidth{ 4, 10 };
constexpr CFuzzyThreshold digitColumnAspect{ rational(1, 2), rational(1) };

CArray<CSInterval> mergedExtents(const CTableCell& cell, TAxis axis)
{
    return IntervalTools::Merged(IntervalsOf(cell.GetLineFragments(), axis), -1);
}

// -1 when the fragments leave no gap on the axis.
int calculateMaxHorzGap(const CTableCell& cell, TAxis axis)
{
    const CArray<CSInterval> extents = mergedExtents(cell, axis);
    return MaxOf(IntervalTools::GapsBetween(extents), &CSInterval::Length, -1);
}

CQuality calculateOddness(const CSRect& text, int lineHeight)
{
    const rational aspect(text.Width(), text.Height());
    const bool isBlock = text.Height() > 3 * lineHeight / 2;
    return ((isBlock ? minBlockAspect.Above(aspect) : BestQuality) * maxTextAspect.Below(aspect)).Complement();
}

// Several short lines with wide margins beside them are the entries of several rows.
int calculateStackCost(const CTableCell& cell, int lineHeight)
{
    const CSRect& text = cell.GetLineFragmentsRect();
    const int lines = SizeOf(mergedExtents(cell, AX_Vertical));
    const int margins = std::max(0, text.left - cell.Left()) + std::max(0, cell.Right() - text.right);
    if (lines <= 1 || 3 * text.Width() >= 2 * margins)
        return 0;
    const CQuality narrowness = FallingRamp(text.Width() - lineHeight / 2, 1, std::max(2, margins - 2 * lineHeight));
    return stackedLineCost * lines + narrowness.ConvertToInt(0, maxStackedLineExtraCost * (lines - 1));
}

int calculateCellCost(const CTableStructure& structure, const CTableCell* cell)
{
    const CSRect& text = cell->GetLineFragmentsRect();
    if (text.IsEmpty())
        return 0;
    const int lineHeight = structure.GetLineHeight();
    const CSRect body = structure.GetBodyRect();
    const CQuality oddness = calculateOddness(text, lineHeight);
    const auto costOfExcess = [&](const CFlaw& flaw, int measure, CQuality weight) {
        return (flaw.Threshold.Times(lineHeight).Above(measure) * weight).ConvertToInt(0, flaw.MaxCost);
    };

    int cost = 0;
    if (!TableQuality::areAllSplitsExplicit(structure.GetCellsStructure(), cell, minClosedSideShare)) {
        const CQuality narrowness = narrowText.Threshold.Times(lineHeight).Below(text.Width());
        const int shapeCost = (narrowness * oddness).ConvertToInt(0, narrowText.MaxCost)
            + costOfExcess(tallText, text.Height(), oddness) + costOfExcess(veryTallText, text.Height(), BestQuality);
        cost += body.Contains(text) ? shapeCost : shapeCost / 2;
    }
    cost += costOfExcess(horizontalGap, calculateMaxHorzGap(*cell, AX_Horizontal), oddness);
    cost += costOfExcess(verticalGap, calculateMaxHorzGap(*cell, AX_Vertical), oddness);
    if (const int middle = cell->Rect().CenterY(); body.top < middle && middle < body.bottom)
        cost += calculateStackCost(*cell, lineHeight);
    return cost;
}

int calculateTableCellsValue(const CTableStructure& structure)
{
    const CTableCells cells = structure.GetCellsStructure().Cells();
    const int cost = SumOf(cells, [&](const CTableCell* cell) { return calculateCellCost(structure, cell); });
    return -CeilDiv(meanCostPoints * cost, SizeOf(cells));
}

// The white runs between the cell's lines.
CArray<int> retrieveInterlineDistances(const CTableCell* cell)
{
    const CArray<CSInterval> lines = IntervalTools::Merged(IntervalsOf(cell->GetLineFragments(), AX_Vertical), 0);
    return Mapped(IntervalTools::GapsBetween(lines), &CSInterval::Length);
}

int getPenaltyForBadInterline(const CArray<int>& distances, int usualDistance)
{
    const int count = CountIf(distances, [&](int distance) { return distance > 2 * usualDistance + 1; });
    return count == 0 ? 0 : std::min(count + count / 3 + 1, maxBadInterlinePoints);
}

int calcPenaltyTableCells(const CTableStructure& structure)
{
    const auto cellsDistances = Mapped(structure.GetCellsStructure().Cells(), retrieveInterlineDistances);
    CArray<int> all;
    for (const CArray<int>& distances : cellsDistances)
        AppendArray(distances, all);
    const int lineHeight = structure.GetLineHeight();
    const int usual = SizeOf(all) < 2 ? lineHeight : std::max(lineHeight / 2, *QuantileOf(all, rational(1, 3)));
    return -SumOf(cellsDistances, [&](const auto& distances) { return getPenaltyForBadInterline(distances, usual); });
}

CQuality calculateIrregularity(double deviation, int median)
{
    return RisingRamp(deviation, median / 32.0, median / 16.0);
}

// Headers may well be stacks of short lines.
CQuality calculateUnsplittedDigitColumnPenalty(const CTableCellsStructure& cells, const CTableCell* cell)
{
    const CTableCellProperties& lines = cell->GetProperties();
    if (lines.LinesCount < 2 || cells.IsBorderCell(cell, SD_Top) || cells.IsBorderCell(cell, SD_Left))
        return BestQuality;
    const CSRect& text = cell->GetLineFragmentsRect();
    const CQuality quality = digitColumnWidth.Times(lines.MedianLineHeight).Above(text.Width())
        | digitColumnAspect.Above(rational(text.Width(), text.Height()))
        | FallingRamp(lines.MedianInterline, 0, lines.MedianLineHeight / 2)
        | calculateIrregularity(lines.LineHeightDeviation, lines.MedianLineHeight)
        | calculateIrregularity(lines.InterlineDeviation, lines.MedianInterline);
    return lines.LinesCount == 2 ? std::max(quality, twoLinesPenalty) : quality;
}

int calculateUnsplittedDigitColumnsPenalty(const CTableStructure& structure)
{
    const CTableCellsStructure& cells = structure.GetCellsStructure();
    const CQuality quality = QualityOfAll(
        cells.Cells(), [&](const CTableCell* cell) { return calculateUnsplittedDigitColumnPenalty(cells, cell); });
    const bool isRuled = structure.GetTableStructureModel() == TSM_ExplicitSeparators;
    return quality.Complement().ConvertToInt(0, isRuled ? maxRuledDigitColumnsPoints : maxDigitColumnsPoints);
}

} // namespace

int CTableStructuresComparatorByTextDimension::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    if (first.GetLineHeight() == -1 || second.GetLineHeight() == -1)
        return 0;
    return calculateTableCellsValue(first) - calculateTableCellsValue(second);
}

int CTableStructuresComparatorByInterlineDistance::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    return calcPenaltyTableCells(first) - calcPenaltyTableCells(second);
}

int CTableStructuresComparatorByUnsplittedDigitColumns::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    return calculateUnsplittedDigitColumnsPenalty(second) - calculateUnsplittedDigitColumnsPenalty(first);
}

} // namespace Paginax
