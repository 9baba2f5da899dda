// A found table's neighbours through its split map, against the walk over the cells of a split that the map shortens.
#include "found/FoundTableBlock.h"

#include "elements/grid/SplitPoint.h"
#include "support/Matchers.h"

#include <random>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int pitch = 20;

CPtr<const CSplitPoint> splitAt(bool isVertical, int position)
{
    const CSRect rect(0, position - 1, 1000, position + 1);
    return MakeObject<CSplitPoint>(isVertical, isVertical ? rect.Transposed() : rect, SC_Explicit);
}

struct CCellIds {
    int left;
    int top;
    int right;
    int bottom;
};

// A grid of rows x columns cells, pitch pixels apart.
CPtr<CFoundTableBlock> tableOf(int rows, int columns, const CArray<CCellIds>& cells)
{
    const auto table = MakeObject<CFoundTableBlock>(CSRect(0, 0, pitch * columns, pitch * rows));
    CFoundTableBlock::CSplitPoints horizontal;
    CFoundTableBlock::CSplitPoints vertical;
    for (int row = 1; row < rows; ++row)
        horizontal.push_back(splitAt(false, pitch * row));
    for (int column = 1; column < columns; ++column)
        vertical.push_back(splitAt(true, pitch * column));
    table->SetHorzSplitPoints(horizontal);
    table->SetVertSplitPoints(vertical);
    for (const CCellIds& ids : cells)
        table->AddCell(MakeObject<CFoundTableCell>(CSRect(), ids.left, ids.top, ids.right, ids.bottom));
    table->CreateSplitMap();
    return table;
}

// The walk over every cell that shares the split, sorted by its start along it: stopped at the first that begins
// at or after the cell's end, taking those that end after the cell's start.
CFoundTableBlock::CCellList neighboursByWalk(const CFoundTableBlock& table, const CFoundTableCell& cell, TSide side)
{
    if (cell.GetBorderId(side) == CFoundTableCell::OuterBorderId)
        return {};
    const TAxis along = CrossAxis(AxisOf(side));
    CFoundTableBlock::CCellList candidates;
    for (const auto& other : table.GetCells()) {
        if (other->GetBorderId(OppositeSide(side)) == cell.GetBorderId(side))
            candidates.push_back(other);
    }
    std::ranges::stable_sort(
        candidates, {}, [&](const CFoundTableCell* other) { return other->GetBorderId(StartSide(along)); });
    const CInterval span = table.GetCellPosition(cell).Interval(along);
    CFoundTableBlock::CCellList neighbours;
    for (const CFoundTableCell* candidate : candidates) {
        const CInterval candidateSpan = table.GetCellPosition(*candidate).Interval(along);
        if (candidateSpan.start >= span.end)
            break;
        if (candidateSpan.end > span.start)
            neighbours.push_back(candidate);
    }
    return neighbours;
}

void expectSameAsWalk(const CFoundTableBlock& table)
{
    for (const auto& cell : table.GetCells()) {
        for (const TSide side : AllSides)
            EXPECT_EQ(table.GetNeighbours(*cell, side), neighboursByWalk(table, *cell, side)) << "side " << side;
    }
}

TEST(FoundTableBlock, NeighboursOfSmallTables)
{
    const auto single = tableOf(1, 1, { { -1, -1, -1, -1 } });
    EXPECT_EQ(single->GetCellPosition(*single->GetCells()[0]), CRect(0, 0, 1, 1));
    EXPECT_THAT(single->GetNeighbours(*single->GetCells()[0]), IsEmpty());

    // A header over three columns, and the cells below it.
    const auto headed = tableOf(2, 3, { { -1, -1, -1, 0 }, { -1, 0, 0, -1 }, { 0, 0, 1, -1 }, { 1, 0, -1, -1 } });
    const auto& cells = headed->GetCells();
    EXPECT_THAT(headed->GetBottomNeighbours(*cells[0]), ElementsAre(cells[1], cells[2], cells[3]));
    for (int index = 1; index <= 3; ++index)
        EXPECT_THAT(headed->GetTopNeighbours(*cells[index]), ElementsAre(cells[0]));
    EXPECT_EQ(headed->GetCellPosition(*cells[2]), CRect(1, 1, 2, 2));
    expectSameAsWalk(*headed);

    // Equal cells, and cells that overlap along a split as no sound table has them.
    expectSameAsWalk(*tableOf(2, 4,
        { { -1, -1, 1, 0 }, { 1, -1, -1, 0 }, { -1, 0, 2, -1 }, { 0, 0, 1, -1 }, { 0, 0, 1, -1 }, { 2, 0, -1, -1 },
            { -1, 0, -1, -1 } }));
}

// Tables tiled by merging random blocks of a grid, and tables of cells laid at random over each other.
TEST(FoundTableBlock, NeighboursOfRandomTablesAgreeWithTheWalk)
{
    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    const auto id = [](int line, int lines) { return line == 0 || line == lines ? -1 : line - 1; };
    for (int table = 0; table < 200; ++table) {
        const int rows = between(1, 8);
        const int columns = between(1, 8);
        CArray<CCellIds> cells;
        if (table % 2 == 0) {
            // The grid squares that cells have taken; each cell takes a free block of them.
            CArray<bool> taken(rows * columns, false);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    if (taken[row * columns + column])
                        continue;
                    int right = column + 1;
                    while (right < columns && !taken[row * columns + right] && between(0, 2) == 0)
                        ++right;
                    const int bottom = std::min(rows, row + between(1, 3));
                    for (int y = row; y < bottom; ++y) {
                        for (int x = column; x < right; ++x)
                            taken[y * columns + x] = true;
                    }
                    cells.push_back({ id(column, columns), id(row, rows), id(right, columns), id(bottom, rows) });
                }
            }
        } else {
            for (int count = between(0, 30); count > 0; --count) {
                const int left = between(0, columns - 1);
                const int top = between(0, rows - 1);
                cells.push_back({ id(left, columns), id(top, rows), id(between(left + 1, columns), columns),
                    id(between(top + 1, rows), rows) });
            }
        }
        SCOPED_TRACE(table);
        expectSameAsWalk(*tableOf(rows, columns, cells));
    }
}

} // namespace
} // namespace Paginax
