// The points of a table's lost cells against the walk that counts the like cells of each cell anew.
#include "competition/comparators/TablePenalties.h"
#include "elements/grid/SplitPoint.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <random>

namespace Paginax {
namespace {

// Sizes in pixels. At the test's largest, 9 by 9, the table spans 1800 by 540.
constexpr int cellWidth = 200;
constexpr int cellHeight = 60;
constexpr CSPoint origin{ 300, 300 };

struct CReferenceInfo {
    // The union of the accepted words' parts inside the cell. It stays empty when no word is
    // accepted, and that is how an empty cell is told.
    CSRect TextRect;
    bool HasCutWord = false;
};

// The cell's words of clean text, each looked up again whenever the cell is reached.
CReferenceInfo infoByLookup(
    const CFoundTableBlock& table, const CFoundTableCell& cell, const IExtractedObjects& objects)
{
    const CSRect rect = table.GetCellRect(cell);
    const int minHeight = FromPunctsToPixels(5, objects.Resolution());
    CReferenceInfo info;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(rect)) {
        // A word of low quality or too small a height counts as absent: it neither fills the cell
        // nor cuts it.
        if (word->TextQuality() < CQuality{ 512 } || word->Height() < minHeight)
            continue;
        const CSRect inside = word->Rect() & rect;
        info.TextRect |= inside;
        // A word is cut when both its part inside the cell and its part outside are longer than
        // the minimum height along one axis. A word of 120 pixels lying half over a border gives
        // min(60, 120 - 60) = 60, while one wholly inside gives 0. A slight overhang is therefore
        // tolerated.
        for (const TAxis axis : AllAxes)
            info.HasCutWord |=
                std::min(inside.Length(axis), word->Rect().Length(axis) - inside.Length(axis)) > minHeight;
    }
    return info;
}

// The walk from the cell to the last one in its band, counting the clean cells on the way.
int sameCellsByWalk(
    const CFoundTableBlock& table, const CFoundTableCell& cell, TSide side, const IExtractedObjects& objects)
{
    const TAxis across = CrossAxis(AxisOf(side));
    // The band is the pair of borders that run along the walk. For a walk to the left or right
    // these are the top and bottom borders, so all cells of one band share a row.
    const auto bandOf = [&](const CFoundTableCell& member) {
        return std::pair(member.GetBorderId(StartSide(across)), member.GetBorderId(EndSide(across)));
    };
    int count = 0;
    // The walk ends at the table's edge, where a side has several neighbours, or where the borders
    // change, as at a two-column cell met on the way down. An empty or cut cell does not end it
    // and is merely not counted. The starting cell is not counted either.
    for (auto next = table.GetNeighbours(cell, side); next.size() == 1 && bandOf(*next.front()) == bandOf(cell);
         next = table.GetNeighbours(*next.front(), side)) {
        const CReferenceInfo info = infoByLookup(table, *next.front(), objects);
        count += !info.TextRect.IsEmpty() && !info.HasCutWord;
    }
    return count;
}

int penaltyByWalks(const CFoundTableBlock& table, const CArray<CSRect>& covers, const IExtractedObjects& objects)
{
    const CSRect& rect = table.GetSurroundingRect();
    // With no covers the second test is false, so an uncovered table goes on to the count.
    if (std::min(table.GetHorzSplitPositionsCount(), table.GetVertSplitPositionsCount()) < 2
        || std::ranges::any_of(covers, [&](const CSRect& cover) { return rect.IsEmpty() || cover.Contains(rect); }))
        return 0;
    int points = 0;
    for (const auto& cell : table.GetCells()) {
        // A covered cell earns no points and its cut words are ignored, but the walks take no
        // covers, so it still counts as a like cell for its neighbours.
        if (std::ranges::any_of(
                covers, [&](const CSRect& cover) { return cover.SharesPixels(table.GetCellRect(*cell)); }))
            continue;
        const auto [text, hasCutWord] = infoByLookup(table, *cell, objects);
        // One cut word in an uncovered cell voids the whole table, including points already added
        // for earlier cells.
        if (hasCutWord)
            return 0;
        // Text more than five times as long as it is thick earns nothing. The fixture's whole
        // words are 120 by 38, and 120 is below 190, so they pass.
        if (text.IsEmpty() || text.MaxDimension() > 5 * text.MinDimension())
            continue;
        const int inRow =
            sameCellsByWalk(table, *cell, SD_Left, objects) + sameCellsByWalk(table, *cell, SD_Right, objects);
        const int inColumn =
            sameCellsByWalk(table, *cell, SD_Top, objects) + sameCellsByWalk(table, *cell, SD_Bottom, objects);
        const int fewer = std::min(inRow, inColumn);
        const int more = std::max(inRow, inColumn);
        // In a full 5 by 5 grid each cell has 4 like cells both ways and earns 5, or 125 in all.
        // In 3 rows by 6 columns it has 2 and 5 and earns 3; with 5 columns it has 2 and 4 and
        // earns nothing.
        points += fewer >= 4 ? 5 : (fewer == 3 || (fewer == 2 && more >= 5) ? 3 : 0);
    }
    return points;
}

// The split is a strip two pixels thick around the position. Its 4000 pixels outrun the largest
// table, so it crosses the grid whatever the number of rows and columns.
CPtr<const CSplitPoint> splitAt(bool isVertical, int position)
{
    const CSRect rect = isVertical ? CSRect(position - 1, origin.y, position + 1, origin.y + 4000)
                                   : CSRect(origin.x, position - 1, origin.x + 4000, position + 1);
    return MakeObject<CSplitPoint>(isVertical, rect, SC_Explicit);
}

int borderId(int line, int count)
{
    return line == 0 || line == count ? CFoundTableCell::OuterBorderId : line - 1;
}

// A grid whose rows are cut into cells one or two columns wide, some with a word, a few with a word across a border.
struct CGrid {
    CTestPage page;
    CPtr<CFoundTableBlock> table;

    CGrid(int rows, int columns, std::mt19937& random, int wideShare, int emptyShare, int cutShare)
    {
        table = MakeObject<CFoundTableBlock>(
            CSRect(origin.x, origin.y, origin.x + cellWidth * columns, origin.y + cellHeight * rows));
        CFoundTableBlock::CSplitPoints horizontal;
        CFoundTableBlock::CSplitPoints vertical;
        for (int row = 1; row < rows; ++row)
            horizontal.push_back(splitAt(false, origin.y + cellHeight * row));
        for (int column = 1; column < columns; ++column)
            vertical.push_back(splitAt(true, origin.x + cellWidth * column));
        table->SetHorzSplitPoints(horizontal);
        table->SetVertSplitPoints(vertical);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns;) {
                // The last column takes no draw and is always one wide, so a cell cannot reach
                // past the table.
                const int width = column + 1 < columns && static_cast<int>(random() % 100) < wideShare ? 2 : 1;
                // The cell gets a default rectangle; its place is given by the border ids, in the
                // order left, top, right, bottom.
                table->AddCell(MakeObject<CFoundTableCell>(CSRect(), borderId(column, columns), borderId(row, rows),
                    borderId(column + width, columns), borderId(row + 1, rows)));
                const int left = origin.x + cellWidth * column;
                const int top = origin.y + cellHeight * row;
                // The word reaches 60 pixels to either side of the cell's right border, which in
                // the last column is the table's own edge. The empty share is drawn only for cells
                // without such a word.
                if (static_cast<int>(random() % 100) < cutShare)
                    page.Word({ left + cellWidth * width - 60, top + 10, left + cellWidth * width + 60, top + 48 });
                else if (static_cast<int>(random() % 100) >= emptyShare)
                    page.Word({ left + 20, top + 10, left + 140, top + 48 });
                column += width;
            }
        }
        table->CreateSplitMap();
    }
};

TEST(LostCells, CountLikeCellsAsTheWalkFromEachCellDoes)
{
    // The fixed seed repeats the same grids on each run, so a reported round can be reproduced.
    // Adding or removing a draw changes all that follow it.
    std::mt19937 random(20261230);
    int scored = 0;
    for (int round = 0; round < 60; ++round) {
        const int rows = 1 + static_cast<int>(random() % 9);
        const int columns = 1 + static_cast<int>(random() % 9);
        // Every third round is a regular grid, without wide cells to break the columns.
        const int wideShare = round % 3 == 0 ? 0 : static_cast<int>(random() % 40);
        const int emptyShare = static_cast<int>(random() % 50);
        const int cutShare = round % 4 == 0 ? 2 : 0;
        CGrid grid(rows, columns, random, wideShare, emptyShare, cutShare);
        const IExtractedObjects& objects = *grid.page.Objects();
        // Each grid is scored with no cover, with its first cell covered and with the whole table
        // covered. The last must give 0, so at most two of the three can add to the scored count.
        CArray<CArray<CSRect>> coverings{ {} };
        const CSRect cellRect = grid.table->GetCellRect(*grid.table->GetCells().front());
        coverings.push_back({ cellRect });
        coverings.push_back({ grid.table->GetSurroundingRect() });
        for (const CArray<CSRect>& covers : coverings) {
            const int expected = penaltyByWalks(*grid.table, covers, objects);
            EXPECT_EQ(GetPenaltyForLostCells(*grid.table, covers, objects), expected)
                << "round " << round << ", " << rows << " x " << columns << ", covers " << covers.size();
            scored += expected > 0;
        }
    }
    // The fixtures reach the points, not only the early answers.
    EXPECT_GT(scored, 20);
}

} // namespace
} // namespace Paginax
