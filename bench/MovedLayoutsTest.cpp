// How the motion benchmark moves what an analysis gave and what it counts as a difference: a table's grid turned and
// mirrored as its pixels are, a separator's ends either way round, and a block off, missing or out of order told by
// its kind.
#include "MovedLayouts.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr CSize pageSize(1000, 800);
// Room for every motion of the tests.
constexpr CRect wide(-2000, -2000, 2000, 2000);

// Three rows and two columns; the middle and bottom rows of the first column are one cell.
CLaidBlock table()
{
    return { BLT_Table, Image::MakeRegion(CRect(100, 200, 400, 500)),
        { { 300, 400 }, { 250 }, { { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 0, 1, 1, 2 }, { 1, 1, 1, 1 }, { 1, 1, 2, 1 } } },
        {} };
}

CLaidBlock block(TBlockType type, const CRect& rect)
{
    return { type, Image::MakeRegion(rect), {}, {} };
}

CLaidBlock separator(CPoint start, CPoint end)
{
    return { BLT_Separator, Image::MakeRegion(CRect(start.x, start.y, end.x + 1, end.y + 1)), {}, { { start, end } } };
}

CLaidOut page()
{
    return { std::nullopt,
        { block(BLT_Container, CRect::FromSize(pageSize)), block(BLT_Text, { 100, 50, 900, 150 }), table(),
            block(BLT_Text, { 100, 600, 900, 700 }), separator({ 50, 100 }, { 50, 699 }) } };
}

std::vector<CTableCellPosition> sorted(std::vector<CTableCellPosition> cells)
{
    std::ranges::sort(cells, {}, [](const CTableCellPosition& cell) {
        return std::tuple(cell.FirstRow, cell.FirstColumn, cell.RowCount, cell.ColumnCount);
    });
    return cells;
}

CDifferences differences(const CLaidOut& expected, const CLaidOut& actual, int tolerance = 1)
{
    CDifferences differences;
    Compare(expected, actual, tolerance, "page", differences);
    return differences;
}

std::vector<TDifference> kindsOf(const CDifferences& differences)
{
    std::vector<TDifference> kinds;
    for (int kind = 0; kind < D_Count; ++kind) {
        if (differences.kinds.test(kind))
            kinds.push_back(static_cast<TDifference>(kind));
    }
    return kinds;
}

// The grid as the pixels go: worked out by hand from where each row and column of the upright table lands.
TEST(MovedLayouts, MoveATablesGridAsItsPixelsGo)
{
    struct CCase {
        const char* name;
        CPageTransform motion;
        CRect rect;
        std::vector<int> horizontal;
        std::vector<int> vertical;
        std::vector<CTableCellPosition> cells;
    };
    const std::vector<CTableCellPosition> upright = table().grid.cells;
    const CCase cases[]{
        { "shifted", CPageTransform::Shift(7, 3), { 107, 203, 407, 503 }, { 303, 403 }, { 257 }, upright },
        // The rows run from right to left and become columns; the columns become rows.
        { "turned clockwise", CPageTransform::Turn(RT_Clockwise, pageSize), { 300, 100, 600, 400 }, { 250 },
            { 400, 500 }, { { 2, 1, 0, 1 }, { 2, 1, 1, 1 }, { 0, 2, 0, 1 }, { 1, 1, 1, 1 }, { 0, 1, 1, 1 } } },
        // The columns run from bottom to top and become rows.
        { "turned counterclockwise", CPageTransform::Turn(RT_Counterclockwise, pageSize), { 200, 600, 500, 900 },
            { 750 }, { 300, 400 }, { { 0, 1, 1, 1 }, { 0, 1, 0, 1 }, { 1, 2, 1, 1 }, { 1, 1, 0, 1 }, { 2, 1, 0, 1 } } },
        { "upside down", CPageTransform::Turn(RT_UpsideDown, pageSize), { 600, 300, 900, 600 }, { 400, 500 }, { 750 },
            { { 1, 1, 2, 1 }, { 0, 1, 2, 1 }, { 1, 1, 0, 2 }, { 0, 1, 1, 1 }, { 0, 1, 0, 1 } } },
        { "mirrored", CPageTransform::Mirror(pageSize), { 600, 200, 900, 500 }, { 300, 400 }, { 750 },
            { { 1, 1, 0, 1 }, { 0, 1, 0, 1 }, { 1, 1, 1, 2 }, { 0, 1, 1, 1 }, { 0, 1, 2, 1 } } },
    };
    for (const CCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const CLaidBlock moved = Moved({ std::nullopt, { table() } }, testCase.motion, wide).blocks.front();
        EXPECT_EQ(moved.region->SurroundingRect(), testCase.rect);
        EXPECT_THAT(moved.grid.horizontal, ElementsAreArray(testCase.horizontal));
        EXPECT_THAT(moved.grid.vertical, ElementsAreArray(testCase.vertical));
        EXPECT_EQ(sorted(moved.grid.cells), sorted(testCase.cells));
    }
}

// Whatever the motion, the page moved agrees with itself moved, and a second motion that undoes the first gives the
// page back.
TEST(MovedLayouts, APageMovedAgreesWithItselfMoved)
{
    const CPageTransform motions[]{ CPageTransform::Turn(RT_Clockwise, pageSize),
        CPageTransform::Mirror(pageSize).Then(CPageTransform::Turn(RT_UpsideDown, pageSize)),
        CPageTransform::Shift(33, 15) };
    for (const CPageTransform& motion : motions) {
        EXPECT_TRUE(differences(Moved(page(), motion, wide), Moved(page(), motion, wide)).IsEmpty());
        EXPECT_THAT(differences(page(), Moved(Moved(page(), motion, wide), motion.Inverse(), wide)).details, IsEmpty());
    }
}

// Nothing of a layout lies beyond its image: what the motion takes there is left out, and the separator along the
// page's left edge with it.
TEST(MovedLayouts, LeaveOutWhatTheMotionTakesBeyondTheImage)
{
    const CLaidOut moved = Moved(page(), CPageTransform::Shift(-150, 0), CRect::FromSize(pageSize));
    EXPECT_EQ(moved.blocks[1].region->SurroundingRect(), CRect(0, 50, 750, 150));
    EXPECT_EQ(moved.blocks[2].region->SurroundingRect(), CRect(0, 200, 250, 500));
    EXPECT_THAT(moved.blocks, SizeIs(4));
}

TEST(MovedLayouts, TellEachDifferenceByItsKind)
{
    const auto lowerFirstText = [](CLaidOut& laidOut) {
        laidOut.blocks[1].region = Image::MakeRegion(CRect(100, 52, 900, 152));
    };
    struct CCase {
        const char* name;
        std::function<void(CLaidOut&)> change;
        int tolerance;
        std::vector<TDifference> kinds;
    };
    const CCase cases[]{
        { "nothing changed", [](CLaidOut&) {}, 1, {} },
        { "a text block 2 px lower", lowerFirstText, 1, { D_Regions } },
        { "a text block 2 px lower, within a tolerance of 4", lowerFirstText, 4, {} },
        { "a text block missing", [](CLaidOut& laidOut) { laidOut.blocks.erase(laidOut.blocks.begin() + 3); }, 1,
            { D_Blocks } },
        { "a text block become a picture", [](CLaidOut& laidOut) { laidOut.blocks[3].type = BLT_RasterPicture; }, 1,
            { D_Blocks } },
        { "the texts in the other order", [](CLaidOut& laidOut) { std::swap(laidOut.blocks[1], laidOut.blocks[3]); }, 1,
            { D_Order } },
        { "a separator's ends exchanged",
            [](CLaidOut& laidOut) { std::swap(laidOut.blocks[4].lines[0].start, laidOut.blocks[4].lines[0].end); }, 1,
            {} },
        { "a separator's ends at its middle",
            [](CLaidOut& laidOut) {
                laidOut.blocks[4].lines[0] = { { 50, 399 }, { 52, 399 } };
            },
            1, { D_Separators } },
        { "a table's row line 2 px lower", [](CLaidOut& laidOut) { laidOut.blocks[2].grid.horizontal[0] += 2; }, 1,
            { D_Tables } },
        { "a table's cells joined", [](CLaidOut& laidOut) { laidOut.blocks[2].grid.cells.pop_back(); }, 1,
            { D_Tables } },
        { "an error", [](CLaidOut& laidOut) { laidOut = Failed("internal error"); }, 1, { D_Errors } },
    };
    for (const CCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CLaidOut changed = page();
        testCase.change(changed);
        const CDifferences found = differences(page(), changed, testCase.tolerance);
        EXPECT_THAT(kindsOf(found), ElementsAreArray(testCase.kinds));
        EXPECT_EQ(found.details.empty(), testCase.kinds.empty());
    }
}

// AnalyzeTable's refusal agrees with itself; any other error, also the same on both, is a difference.
TEST(MovedLayouts, OnlyTheDocumentedRefusalAgreesWithItself)
{
    EXPECT_TRUE(differences(Failed(NoTableFound), Failed(NoTableFound)).IsEmpty());
    EXPECT_THAT(kindsOf(differences(Failed("internal error"), Failed("internal error"))), ElementsAre(D_Errors));
    EXPECT_THAT(kindsOf(differences(Failed(NoTableFound), page())), ElementsAre(D_Errors));
}

} // namespace
} // namespace Paginax
