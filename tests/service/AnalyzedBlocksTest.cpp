// What the session checks before a host gets a table: its grid as the host will read it.
#include "service/AnalyzedBlocks.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Folimar;

// Builds table blocks by hand and compares the verdict of CheckAnalyzedBlock with the one that
// each row of the grid list states. For a row, a new table gets its region and presence, then its
// lines in the order listed, then its cells, and only the finished table is checked. Rows share no
// table, so a refused grid cannot affect the next.
struct CGrid {
    const char* name;
    CArray<int> horizontalLines;
    CArray<int> verticalLines;
    CArray<CTableCellPosition> cells;
    bool isAccepted;
};

TEST(AnalyzedBlocks, TakeATableWhoseLinesRiseWithinItsRegionAndWhoseCellsLieOnItsGrid)
{
    // The region runs from (100, 200) to (400, 600).
    const CGrid grids[]{
        { "two rows of two cells", { 300 }, { 250 }, { { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 0, 2, 1, 1 } }, true },
        { "no lines, one cell", {}, {}, { { 0, 1, 0, 1 } }, true },
        { "lines that fall", { 400, 300 }, {}, { { 0, 1, 0, 1 } }, false },
        { "a line on the region's edge", { 600 }, {}, { { 0, 1, 0, 1 } }, false },
        { "a line beyond the region", {}, { 450 }, { { 0, 1, 0, 1 } }, false },
        { "a line before the region", {}, { 50 }, { { 0, 1, 0, 1 } }, false },
        { "a cell beyond the last column", { 300 }, { 250 }, { { 1, 2, 0, 1 } }, false },
        { "a cell of no rows", { 300 }, {}, { { 0, 1, 1, 0 } }, false },
    };
    for (const CGrid& grid : grids) {
        SCOPED_TRACE(grid.name);
        const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
        table->SetRegion(*Image::MakeRegion(CRect(100, 200, 400, 600)));
        table->SetPresence(IPM_Content);
        for (const int y : grid.horizontalLines)
            table->AddHorizontalLine(y);
        for (const int x : grid.verticalLines)
            table->AddVerticalLine(x);
        // A cell gives its first column, its number of columns, its first row and its number of
        // rows. One vertical line makes two columns, so { 1, 2, 0, 1 } would end at column 3 and
        // is refused, while { 0, 2, 1, 1 } spans both.
        for (const CTableCellPosition& cell : grid.cells)
            table->AddCell(cell);
        EXPECT_EQ(CheckAnalyzedBlock(*table), grid.isAccepted);
    }
}

} // namespace
} // namespace Paginax
