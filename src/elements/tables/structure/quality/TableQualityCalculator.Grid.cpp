// Whether the rows, the columns and the boundaries between them are of any use.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {

using namespace TableQuality;

namespace {

// A cell as tall as the table is meant to be so when this share of each side is drawn.
constexpr rational minConstrainedSideShare{ 3, 4 };
// With two columns a row of one text is nothing unusual.
constexpr CQuality narrowTableSparseRowsPenalty{ 512 };

// The most that strange boundaries cost a ruled grid.
constexpr CQuality maxTotalSplitPenalty{ 768 };
constexpr CQuality strangeExplicitSplitPenalty{ 768 };
constexpr CQuality strangeWhiteSplitPenalty{ 256 };
// The share of empty cells on one side of a white boundary among ruled ones.
constexpr CFuzzyThreshold emptySideThreshold{ rational(1, 2), rational(1) };
// So many ruled row boundaries speak for a table whatever its columns look like.
constexpr CFuzzyThreshold ruledRowsCountThreshold{ 0, 3 };

// A band is filled enough with a sixth of the typical one, and always with this much.
constexpr int maxRequiredBandFilling = 8;

// Cells that span a whole row or column: a few are headers or notes, many make the grid pointless.
CFuzzyThreshold<int> getThroughRowsCountThreshold(int rows)
{
    return { rows / 2, rows };
}

CFuzzyThreshold<int> getThroughRowsHeightThreshold(int tableHeight)
{
    return { tableHeight / 3, tableHeight };
}

CFuzzyThreshold<int> getThroughColumnsMaxWidthThreshold(int tableWidth)
{
    return { tableWidth / 2, tableWidth };
}

CFuzzyThreshold<int> getThroughColumnsCountThreshold(int columns)
{
    return { columns / 4, 2 * columns };
}

// A column cell is believable when lines close it on every side.
CFuzzyThreshold<int> getUnconstrainedThroughColumnsCountThreshold(int columns)
{
    return { 0, std::max(columns, 2) };
}

CFuzzyThreshold<int> getEmptyRowsCountThreshold(int rows, bool isRuled)
{
    return isRuled ? CFuzzyThreshold(1, rows + 1) : CFuzzyThreshold(0, rows / 3 + 1);
}

CFuzzyThreshold<int> getEmptyColumnsCountThreshold(int columns, bool isRuled)
{
    return isRuled ? CFuzzyThreshold(1, columns + 1) : CFuzzyThreshold(0, columns / 2 + 1);
}

// For each column (on the horizontal axis) or row, the number of cells whose objects reach into it.
CArray<int> countFilledCells(const CTableStructure& structure, const CTableCells& cells, TAxis axis)
{
    const CTableGridStructure& grid = structure.GetGridStructure();
    const CTableSplitPoints& boundaries = grid.SplitPointsAlong(axis);
    const int margin = LineHeightOr(structure, 0) / 16 + 1;
    const int startMargin = axis == AX_Horizontal ? margin : margin - 1;

    CProfileBuilder builder({ 0, SizeOf(boundaries) + 1 });
    for (const CTableCell* cell : cells) {
        if (IsEmptyCell(cell))
            continue;
        const CSInterval content = cell->GetObjectsRect().Interval(axis);
        int first = getTableCellIndex(grid, structure.GetCellsStructure(), cell, StartSide(axis));
        int end = getTableCellIndex(grid, structure.GetCellsStructure(), cell, EndSide(axis));
        while (first + 1 < end && boundaries[first]->GetPosition() <= content.start + startMargin)
            ++first;
        while (first + 1 < end && boundaries[end - 2]->GetPosition() > content.end - margin)
            --end;
        builder.Add({ first, end });
    }
    CArray<int> counts = builder.Build();
    VEXO_ASSUME(MaxOf(counts) <= SizeOf(grid.SplitPointsAlong(CrossAxis(axis))) + 1);
    return counts;
}

int weightOfPiece(const CSplitRect& piece)
{
    if (piece.HasCause(SC_BlackSeparator))
        return 4;
    if (piece.HasCause(SC_DottedSeparator))
        return 2;
    return piece.HasCause(SC_GradientSeparator) ? 1 : 0;
}

void addSplitPointToHistoDerivative(const CSplitPoint& splitPoint, CProfileBuilder& builder)
{
    for (const CSplitRect& piece : splitPoint.GetSplitRects())
        builder.Add(piece.Rect.Interval(splitPoint.Axis()), weightOfPiece(piece));
}

// The cells' objects and the lines that run along the axis, projected on it; a zero closes the profile.
CArray<int> projectContent(const CTableStructure& structure, const CTableCells& cells, TAxis axis)
{
    CProfileBuilder builder(structure.Rect().Interval(axis));
    for (const CTableCell* cell : cells) {
        if (!IsEmptyCell(cell))
            builder.Add(cell->GetObjectsRect().Interval(axis));
    }
    for (const CTableSplitPoint* boundary : structure.GetGridStructure().BoundariesAlong(CrossAxis(axis)))
        addSplitPointToHistoDerivative(*boundary->SplitPoint, builder);
    CArray<int> profile = builder.Build();
    profile.push_back(0);
    return profile;
}

// The maximum of the profile in each band between the boundaries, away from its ends by the margin.
CArray<int> fillCellsBodyProjections(
    const CArray<int>& profile, CSInterval extent, const CTableSplitPoints& boundaries, int margin)
{
    CArray<int> maxima;
    for (int band = 0; band <= SizeOf(boundaries); ++band) {
        const int start = band == 0 ? extent.Start() : boundaries[band - 1]->GetPosition();
        const int end = band == SizeOf(boundaries) ? extent.End() : boundaries[band]->GetPosition();
        const int from = std::clamp(start + margin - extent.start, 0, SizeOf(profile) - 1);
        const int to = std::clamp(end - margin - extent.start, from + 1, SizeOf(profile));
        maxima.push_back(profile[Histogram::Max(profile, from, to)]);
    }
    return maxima;
}

// The outer bands count twice: an empty one there should not have been part of the table.
CQuality getGapPenalty(CArray<int> maxima)
{
    const int first = maxima.front();
    const int last = maxima.back();
    const int required = std::clamp(Histogram::FindMedian(maxima) / 6, 1, maxRequiredBandFilling);
    const auto judge = [&](int filling) { return RisingRamp(filling, -1, required); };
    return QualityOfAll(maxima, judge) * judge(first) * judge(last);
}

// How much of the boundary merged cells bridge.
int calculateSplitTransparency(const CTableSplitPoint& boundary)
{
    return TotalLength(boundary.SpanningCells, boundary.SplitPoint->Axis());
}

rational calculateEmptySideShare(const CTableSplitPoint& boundary)
{
    const auto shareOf = [&](const CTableCells& side) {
        return rational(CountIf(side, IsEmptyCell), side.size() + boundary.SpanningCells.size());
    };
    return std::max(shareOf(boundary.EndingCells), shareOf(boundary.StartingCells));
}

// How much of a boundary merged cells may bridge: a row boundary is long, so more of it.
CFuzzyThreshold<int> getHorizontalSplitTransparencyThreshold(int tableWidth)
{
    return { tableWidth / 4, 4 * tableWidth };
}

CFuzzyThreshold<int> getVerticalSplitTransparencyThreshold(int tableHeight)
{
    return { tableHeight / 3, tableHeight };
}

// One strange row boundary costs at most one row's worth.
CQuality getMaximaHorzSplitPenalty(int rowsCount)
{
    return PenaltyOf(1, rowsCount);
}

CQuality getMaximaVertSplitPenalty(const CSplitPoint& splitPoint)
{
    if (splitPoint.HasCause(SC_CellWhiteGap))
        return BestQuality;
    return splitPoint.IsExplicit() ? strangeExplicitSplitPenalty : strangeWhiteSplitPenalty;
}

} // namespace

// Cells that span a whole row or column make the grid pointless.
CQuality CTableQualityCalculator::calculateGridQuality() const
{
    const int rows = structure.GetRowsCount();
    const int columns = structure.GetColumnsCount();
    const CTableCells throughRows = Filtered(cells,
        [&](const CTableCell* cell) { return columns > 1 && TableTools::IsThroughRowCell(cellsStructure, cell); });
    const CTableCells throughColumns = Filtered(cells,
        [&](const CTableCell* cell) { return rows > 1 && TableTools::IsThroughColumnCell(cellsStructure, cell); });
    const int unconstrainedCount = CountIf(throughColumns,
        [&](const CTableCell* cell) { return !areAllSplitsExplicit(cellsStructure, cell, minConstrainedSideShare); });

    return getThroughRowsCountThreshold(rows).Below(SizeOf(throughRows))
        * getThroughRowsHeightThreshold(structure.Height()).Below(TotalLength(throughRows, AX_Vertical))
        * getThroughColumnsMaxWidthThreshold(structure.Width()).Below(MaxOf(throughColumns, WidthOf, 0))
        * getThroughColumnsCountThreshold(columns).Below(SizeOf(throughColumns))
        * getUnconstrainedThroughColumnsCountThreshold(columns).Below(unconstrainedCount);
}

CQuality CTableQualityCalculator::calculateRareRowsAndColumnsQuality() const
{
    if (isRuled())
        return BestQuality;
    if (hasModel(TSM_TwoTextColumns))
        return calculateTwoBoundsTableEmptyCellsQuality();

    const CArray<int> rowCounts = countFilledCells(structure, cells, AX_Vertical);
    const CArray<int> columnCounts = countFilledCells(structure, cells, AX_Horizontal);
    const int rows = SizeOf(rowCounts);
    const int columns = SizeOf(columnCounts);
    const bool areRowsRuled = areTotalPossibleSplitPointsMostlyExplicit(grid.GetHorzSplitPoints(), structure.Width());
    const bool areColumnsRuled =
        areTotalPossibleSplitPointsMostlyExplicit(grid.GetVertSplitPoints(), structure.Height());

    CQuality sparseRowsQuality = BestQuality;
    if (!hasModel(TSM_KeyValue)) {
        const int sparseRows = CountIf(rowCounts, [](int count) { return count <= 1; });
        sparseRowsQuality = FallingRamp(sparseRows, (areRowsRuled ? rows / 2 : rows / 4) + 1, rows + 1);
        if (columns <= 2)
            sparseRowsQuality |= narrowTableSparseRowsPenalty;
    }
    return getEmptyRowsCountThreshold(rows, areRowsRuled).Below(std::ranges::count(rowCounts, 0))
        * getEmptyColumnsCountThreshold(columns, areColumnsRuled).Below(std::ranges::count(columnCounts, 0))
        * sparseRowsQuality;
}

CQuality CTableQualityCalculator::calculateTwoBoundsTableEmptyCellsQuality() const
{
    VEXO_ASSUME(hasModel(TSM_TwoTextColumns) && structure.GetColumnsCount() == 2);
    const CTableCells columnCells =
        Filtered(cells, [&](const CTableCell* cell) { return !TableTools::IsThroughRowCell(cellsStructure, cell); });
    return FallingRamp(CountIf(columnCells, IsEmptyCell), 1, std::max(SizeOf(columnCells) / 8, 8));
}

CQuality CTableQualityCalculator::CalculateGapQuality() const
{
    const int margin = std::max(structure.GetLineHeight() / 4, 1);
    return QualityOfAll(AllAxes, [&](TAxis axis) {
        return getGapPenalty(fillCellsBodyProjections(projectContent(structure, cells, axis),
            structure.Rect().Interval(axis), grid.SplitPointsAlong(axis), margin));
    });
}

CQuality CTableQualityCalculator::CalculateStrangeSplitsPenalty() const
{
    return calculateStrangeVerticalSplitsPenalty() * calculateStrangeHorizontalSplitsPenalty();
}

CQuality CTableQualityCalculator::calculateStrangeHorizontalSplitsPenalty() const
{
    const CTableSplitPoints& boundaries = grid.GetHorzSplitPoints();
    const CQuality maximaHorzSplitPenalty = getMaximaHorzSplitPenalty(structure.GetRowsCount());
    const auto transparencyThreshold = getHorizontalSplitTransparencyThreshold(structure.Width());

    CQuality quality = BestQuality;
    int transparentCount = 0;
    for (const auto& boundary : boundaries) {
        const int transparency = calculateSplitTransparency(*boundary);
        if (transparency > transparencyThreshold.Lower)
            ++transparentCount;
        quality *= transparencyThreshold.Below(transparency).Softened(maximaHorzSplitPenalty);
    }
    if (areTotalPossibleSplitPointsMostlyExplicit(boundaries, structure.Width()))
        quality |= maxTotalSplitPenalty;
    return quality * FallingRamp(transparentCount, SizeOf(boundaries) / 2, 18 * SizeOf(boundaries) / 10 + 1);
}

CQuality CTableQualityCalculator::calculateStrangeVerticalSplitsPenalty() const
{
    const CTableSplitPoints& boundaries = grid.GetVertSplitPoints();
    const CTableSplitPoints& rowBoundaries = grid.GetHorzSplitPoints();
    const auto transparencyThreshold = getVerticalSplitTransparencyThreshold(structure.Height());
    const auto isUnruled = [](const auto& boundary) {
        return !boundary->SplitPoint->HasCause(SC_BlackSeparator | SC_DottedSeparator);
    };
    const bool areUnruledRare = 3 * CountIf(boundaries, isUnruled) <= SizeOf(boundaries);

    CQuality quality = BestQuality;
    int transparentCount = 0;
    for (const auto& boundary : boundaries) {
        const int transparency = calculateSplitTransparency(*boundary);
        if (transparency > transparencyThreshold.Lower && SizeOf(boundary->SpanningCells) > SizeOf(rowBoundaries) / 3)
            ++transparentCount;
        CQuality boundaryQuality = transparencyThreshold.Below(transparency);
        if (areUnruledRare && isUnruled(boundary))
            boundaryQuality *= emptySideThreshold.Below(calculateEmptySideShare(*boundary));
        quality *= boundaryQuality.Softened(getMaximaVertSplitPenalty(*boundary->SplitPoint));
    }
    if (areRealSplitPointsMostlyExplicit(boundaries))
        quality |= maxTotalSplitPenalty;
    quality *= FallingRamp(transparentCount, SizeOf(boundaries) / 2, 2 * SizeOf(boundaries) + 1);
    if (areRealSplitPointsMostlyExplicit(rowBoundaries))
        quality |= maxTotalSplitPenalty * ruledRowsCountThreshold.Above(SizeOf(rowBoundaries));
    return quality;
}

} // namespace Paginax
