// The aspects that prefer the structure with fewer empty cells.
#include "elements/tables/structure/comparators/SplitPointsMatch.h"
#include "elements/tables/structure/comparators/SubComparators.h"
#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Map.h>

namespace Paginax {

using TableQuality::IsEmptyCell;

namespace {

// What a row beside an extra boundary costs. One with its label in place is more likely meant to be there.
constexpr int emptyRowPoints = 5;
constexpr int loneCellRowPoints = 3;
constexpr int maxSparseRowPoints = 2;
constexpr int maxLabelledSparseRowPoints = 1;
// Of 16 columns, 10 empty cells cost nothing yet; the cost then rises until 15 are empty.
constexpr CFuzzyThreshold sparseRowEmptyShare{ rational(5, 8), rational(15, 16) };

// A side drawn over a share between these two limits is neither closed nor open, so it cannot make
// a box count.
constexpr rational minClosedSideShare{ 3, 4 };
constexpr rational maxOpenSideShare{ 1, 4 };
// Open boxes cost at most this much, or a point for so many cells.
constexpr int maxULikePoints = 12;
// The cap stays at 12 points up to 415 cells and grows from there: a table of 640 cells can lose
// 20.
constexpr int cellsPerULikePoint = 32;

using TEmptyColumns = CHashTable<const CTableSplitPoint*>;

// A cell whose content is less than a quarter of its height is empty for the most part.
int64_t calculateEmptyArea(const CTableCell* cell)
{
    if (IsEmptyCell(cell))
        return cell->Area();
    // In a cell 100 high, content 20 high leaves three quarters of the area counted as empty;
    // content 25 high leaves none.
    return cell->GetObjectsRect().Height() < cell->Height() / 4 ? 3 * cell->Area() / 4 : 0;
}

int calculateEmptyTableCellsAreaPenalty(const CTableStructure& structure)
{
    const int64_t emptyArea = SumOf(structure.GetCellsStructure().Cells(), calculateEmptyArea);
    // The penalty is a truncated percentage of the table's area: 3000 empty out of 40000 give 7.
    return static_cast<int>(MulDivTrunc(emptyArea, 100, structure.Area()));
}

// The left boundaries of the columns that hold nothing under their heading.
TEmptyColumns findEmptyColumns(const CTableStructure& structure)
{
    TEmptyColumns columns;
    for (const auto& boundary : structure.GetGridStructure().GetVertSplitPoints()) {
        // The first cell is taken for the heading and skipped. A boundary at which only one cell
        // starts passes too, since all_of accepts an empty range.
        if (std::ranges::all_of(boundary->StartingCells | std::views::drop(1), IsEmptyCell))
            columns.Add(boundary.get());
    }
    return columns;
}

// An empty cell is forgiven when its left boundary is that of an empty column.
int calculateEmptyTableCellsCount(
    const CTableCells& row, const CTableCellsStructure& cells, const TEmptyColumns& emptyColumns)
{
    return CountIf(row, [&](const CTableCell* cell) {
        return IsEmptyCell(cell) && !emptyColumns.Has(cells.GetSplitPoint(cell, SD_Left));
    });
}

// The tests go from the emptiest row to the fullest. A row with a single filled cell costs 3
// points only if that cell is not the leftmost; with the label in place it falls through to the
// ramp and costs 1 at most.
int calculateEmptyTableCellsCountPenalty(int emptyCount, int columns, bool isLeftmostFilled)
{
    VEXO_ASSUME(columns > 0 && emptyCount <= columns);
    if (emptyCount == columns) {
        VEXO_ASSUME(!isLeftmostFilled);
        return emptyRowPoints;
    }
    if (emptyCount == columns - 1 && !isLeftmostFilled)
        return loneCellRowPoints;
    return sparseRowEmptyShare.Above(rational(emptyCount, columns))
        .ConvertToInt(0, isLeftmostFilled ? maxLabelledSparseRowPoints : maxSparseRowPoints);
}

int calculateEmptyTableRowsCountPenalty(const CTableStructure& structure, const CMatchedSplitPoints& boundaries)
{
    const TEmptyColumns emptyColumns = findEmptyColumns(structure);
    // Empty columns leave the total just as their cells leave the count. Otherwise a column that
    // is blank throughout would make each row look sparser than it is.
    const int columns = structure.GetColumnsCount() - emptyColumns.Size();
    const auto penaltyOf = [&](const CTableCells& row) {
        // A boundary with no cells on one side has no leftmost cell, which is treated like an
        // empty one.
        const CTableCell* leftmost = LeastBy(row, &CTableCell::Left);
        return calculateEmptyTableCellsCountPenalty(
            calculateEmptyTableCellsCount(row, structure.GetCellsStructure(), emptyColumns), columns,
            leftmost != nullptr && !IsEmptyCell(leftmost));
    };
    // Both the row that ends at the boundary and the row that starts there are judged, so a row
    // between two extra boundaries is charged twice.
    return SumOf(boundaries.Extra, [&](int index) {
        return penaltyOf(boundaries.All[index]->EndingCells) + penaltyOf(boundaries.All[index]->StartingCells);
    });
}

// A box without its top or without its bottom.
bool isUlikeCell(const CTableCell* cell, const CTableCellsStructure& cells)
{
    const auto isClosed = [&](TSide side) { return cells.HasExplicitSeparatorSplit(cell, side, minClosedSideShare); };
    const auto isOpen = [&](TSide side) { return !cells.HasExplicitSeparatorSplit(cell, side, maxOpenSideShare); };
    // The edge of the table serves as a side wall even where nothing is drawn. Top and bottom get
    // no such allowance: there a line over 80% of one and 10% of the other makes an open box,
    // while 50% on the other does not.
    const auto hasWall = [&](TSide side) { return cells.IsBorderCell(cell, side) || isClosed(side); };
    return hasWall(SD_Left) && hasWall(SD_Right)
        && ((isClosed(SD_Top) && isOpen(SD_Bottom)) || (isClosed(SD_Bottom) && isOpen(SD_Top)));
}

int calculateULikeEmptyTableCellsPenalty(const CMatchedSplitPoints& boundaries, const CTableCellsStructure& cells)
{
    CHashTable<const CTableCell*> seen;
    // A cell between two extra boundaries ends at one and starts at the other; the table of seen
    // cells keeps it from being counted twice.
    const auto isNewOpenBox = [&](const CTableCell* cell) {
        return IsEmptyCell(cell) && seen.Add(cell) && isUlikeCell(cell, cells);
    };
    int count = 0;
    for (const int index : boundaries.Extra) {
        const CTableSplitPoint& boundary = *boundaries.All[index];
        count += CountIf(boundary.EndingCells, isNewOpenBox);
        count += CountIf(boundary.StartingCells, isNewOpenBox);
        // A cell that runs across the boundary need not be empty; it is enough that its text stays
        // clear of the boundary. It counts again at each extra boundary it spans.
        count += CountIf(boundary.SpanningCells, [&](const CTableCell* cell) {
            const CSInterval text = cell->GetLineFragmentsRect().Interval(boundary.SplitPoint->PositionAxis());
            return !text.Contains(boundary.GetPosition()) && isUlikeCell(cell, cells);
        });
    }
    return std::min(count, std::max(maxULikePoints, cells.GetCellsCount() / cellsPerULikePoint));
}

} // namespace

// The cells of a ruled table are empty by right: it never loses here.
int CTableStructuresComparatorByEmptyCells::Compare(const CTableStructure& first, const CTableStructure& second) const
{
    const int points = calculateEmptyTableCellsAreaPenalty(second) - calculateEmptyTableCellsAreaPenalty(first);
    // More empty area in the second structure makes the points positive, so the second is the
    // loser then. With 0 points the choice does not matter.
    const CTableStructure& loser = points > 0 ? second : first;
    return loser.IsExplicitSeparatorsTable() ? 0 : points;
}

int CTableStructuresComparatorByEmptyRows::Compare(const CTableStructure& first, const CTableStructure& second) const
{
    const CSplitPointsMatch rows = MatchRowBoundaries(first, second);
    if (!AreRowsComparable(rows))
        return 0;
    // These are penalties, so the first is subtracted from the second and a positive result still
    // speaks for the first.
    return calculateEmptyTableRowsCountPenalty(second, rows.Second)
        - calculateEmptyTableRowsCountPenalty(first, rows.First);
}

int CTableStructuresComparatorByULikeEmptyCells::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    // Only boundaries that one structure has and the other lacks are examined, so open boxes
    // elsewhere do not affect the result.
    const CSplitPointsMatch rows = MatchRowBoundaries(first, second);
    if (!AreRowsComparable(rows))
        return 0;
    return calculateULikeEmptyTableCellsPenalty(rows.Second, second.GetCellsStructure())
        - calculateULikeEmptyTableCellsPenalty(rows.First, first.GetCellsStructure());
}

} // namespace Paginax
