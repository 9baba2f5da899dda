// The cells of a row, kept by its boundaries as rows merge, against the walk over all cells that it replaces.
#include "TestGrid.h"

#include "elements/grid/merging/TableRowCells.h"
#include "toolset/ranges/Selection.h"

#include <random>

namespace Paginax {
namespace {

constexpr unsigned white = SC_WhiteGap;

// The walk: every cell whose top and bottom boundaries are those of the row, in the order of the structure.
CTableCells cellsByWalk(const CTableCellsStructure& cells, const CTableSplitPoint* top, const CTableSplitPoint* bottom)
{
    return Filtered(cells.Cells(), [&](const CTableCell* cell) {
        return cells.GetSplitPoint(cell, SD_Top) == top && cells.GetSplitPoint(cell, SD_Bottom) == bottom;
    });
}

bool canAllMerge(const CTableCellsStructure& cells, const CTableCells& row, TSide side)
{
    return std::ranges::all_of(row, [&](const CTableCell* cell) {
        return cells.IsMergePossible(cell, side) && cells.GetNeighboursCount(cell, side) == 1;
    });
}

// A grid of rows x columns cells of 50 pixels, some of them joined at random before the rows are indexed; then
// neighbouring rows merge as the rows merger merges them, until none can. Returns the number of merges.
int expectSameAsWalk(std::minstd_rand& random, int rowsCount, int columnsCount, int joins)
{
    CTableSplitPoints rows;
    CTableSplitPoints columns;
    for (int index = 1; index < rowsCount; ++index)
        rows.push_back(TableTools::CreateTableSplitPoint(Horz(50 * index, white)));
    for (int index = 1; index < columnsCount; ++index)
        columns.push_back(TableTools::CreateTableSplitPoint(Vert(50 * index, white)));
    CTableCellsStructure cells(
        { 0, 0, 50 * columnsCount, 50 * rowsCount }, LinesOf({}), nullptr, nullptr, nullptr, nullptr);
    for (const auto& row : rows) {
        for (const CTableCell* cell : cells.Cells()) {
            if (cells.IsSplitHorizontallyPossible(cell, row.get()))
                cells.SplitHorizontally(cell, row.get(), false);
        }
    }
    for (const auto& column : columns) {
        for (const CTableCell* cell : cells.Cells()) {
            if (cells.IsSplitVerticallyPossible(cell, column.get()))
                cells.SplitVertically(cell, column.get(), false);
        }
    }
    for (int join = 0; join < joins; ++join) {
        const auto all = cells.Cells();
        const CTableCell* cell = all[random() % all.size()];
        const TSide side = AllSides[random() % AllSides.size()];
        const CSRect box = cell->Rect() | all[random() % all.size()]->Rect();
        if (random() % 4 == 0 && cells.IsMergePossible(box))
            cells.Merge(box);
        else if (cells.IsMergePossible(cell, side))
            cells.Merge(cell, side);
    }

    // The boundaries of the rows from the top; null at the two edges, which have no border.
    CArray<const CTableSplitPoint*> boundaries{ nullptr };
    for (const auto& row : rows)
        boundaries.push_back(row.get());
    boundaries.push_back(nullptr);

    CTableRowCells rowCells(cells);
    const auto expectAllRowsAgree = [&] {
        for (int index = 0; index + 1 < SizeOf(boundaries); ++index) {
            EXPECT_EQ(rowCells.Of(boundaries[index], boundaries[index + 1]),
                cellsByWalk(cells, boundaries[index], boundaries[index + 1]))
                << "row " << index;
        }
    };
    expectAllRowsAgree();
    int merges = 0;
    for (bool hasMerged = true; hasMerged;) {
        hasMerged = false;
        CArray<int> middles(SizeOf(boundaries) - 2);
        std::iota(middles.begin(), middles.end(), 1);
        std::ranges::shuffle(middles, random);
        for (const int middle : middles) {
            const CTableSplitPoint* top = boundaries[middle - 1];
            const CTableSplitPoint* bottom = boundaries[middle + 1];
            if (!canAllMerge(cells, cellsByWalk(cells, top, boundaries[middle]), SD_Bottom)
                || !canAllMerge(cells, cellsByWalk(cells, boundaries[middle], bottom), SD_Top))
                continue;
            rowCells.MergeDown(cells, top, boundaries[middle]);
            boundaries.erase(boundaries.begin() + middle);
            EXPECT_TRUE(cells.IsValid());
            expectAllRowsAgree();
            hasMerged = true;
            ++merges;
            break;
        }
    }
    return merges;
}

TEST(TableRowCells, SmallTablesAgreeWithTheWalk)
{
    std::minstd_rand random(1);
    for (const auto& [rowsCount, columnsCount] :
        std::vector<std::pair<int, int>>{ { 1, 1 }, { 1, 3 }, { 2, 1 }, { 2, 2 }, { 3, 1 }, { 5, 2 } }) {
        SCOPED_TRACE(testing::Message() << rowsCount << " x " << columnsCount);
        // Nothing stops plain rows from merging into one.
        EXPECT_EQ(expectSameAsWalk(random, rowsCount, columnsCount, 0), rowsCount - 1);
    }
}

TEST(TableRowCells, NothingToFindOffTheRows)
{
    CTableCellsStructure cells({ 0, 0, 100, 100 }, LinesOf({}), nullptr, nullptr, nullptr, nullptr);
    const CTableRowCells rowCells(cells);
    const auto elsewhere = TableTools::CreateTableSplitPoint(Horz(50, white));
    EXPECT_THAT(rowCells.Of(elsewhere.get(), nullptr), testing::IsEmpty());
    EXPECT_THAT(rowCells.Of(nullptr, nullptr), testing::SizeIs(1));
}

// Cells joined across rows and columns first, so that rows hold cells of several rows and merges are refused.
TEST(TableRowCells, RandomTablesAgreeWithTheWalk)
{
    std::minstd_rand random(20261229);
    int merges = 0;
    int rowsCount = 0;
    for (int table = 0; table < 60; ++table) {
        SCOPED_TRACE(table);
        rowsCount += 2 + table % 7;
        merges += expectSameAsWalk(random, 2 + table % 7, 1 + table % 5, static_cast<int>(random() % 12));
    }
    // Some merges are refused, and most are made.
    EXPECT_LT(merges, rowsCount - 60);
    EXPECT_GT(merges, (rowsCount - 60) / 2);
}

} // namespace
} // namespace Paginax
