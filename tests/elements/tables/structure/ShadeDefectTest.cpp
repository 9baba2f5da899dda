/*
 * Checks when a word is taken for the remains of a shade. The verdict needs two things together:
 * gradient edges on or inside the word's rectangle, and ink that is sparse. The first test keeps
 * the ink fixed and varies the edges, while the second keeps two good edges and varies the ink and
 * the specks. Each case puts its objects on a fresh page, so nothing adds up from one case to the
 * next.
 */
#include "elements/tables/structure/quality/PictureTests.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using TableQuality::isBinarizationDefect;

// 100 wide and 40 high; the edges below lie on its sides, 4 pixels thick.
const CSRect blot{ 100, 100, 200, 140 };
const CSRect topEdge{ 100, 98, 200, 102 };
const CSRect bottomEdge{ 100, 138, 200, 142 };
const CSRect leftEdge{ 98, 100, 102, 140 };
const CSRect innerRow{ 100, 118, 200, 122 };
const CSRect innerColumn{ 148, 100, 152, 140 };

// The counts reach the verdict only through the raster information: a word without it is no defect
// even between two good edges, as the second test expects.
CWordFragment wordOf(const CRasterStatistics& ink)
{
    CWordFragment word(blot, WorstQuality, WorstQuality);
    word.SetRasterInfo(MakeObject<CRasterObjectInfo>(ink));
    return word;
}

// Sparse, as what binarization leaves of a shade.
CRasterStatistics sparseInk()
{
    // 200 black pixels in an area of 4000 are one in twenty, and 40 and 100 runs give on average
    // one for each of the 40 rows and 100 columns.
    return { .blackPixels = 200, .holes = 0, .horizontalRuns = 40, .verticalRuns = 100 };
}

TEST(TableQuality, TellsTheRemainsOfAShadeByTheGradientsAroundThem)
{
    // An edge inside helps only together with a side parallel to it. Half a side is 50 of its 100
    // pixels: 100 to 150 is enough, 100 to 149 is not, and two pieces of 25 are.
    const struct {
        const char* name;
        CArray<CSRect> edges;
        bool isDefect;
    } cases[] = {
        { "no edge", {}, false },
        { "one side", { topEdge }, false },
        { "top and bottom", { topEdge, bottomEdge }, true },
        { "top and left", { topEdge, leftEdge }, true },
        { "a side and an edge inside", { bottomEdge, innerRow }, true },
        { "an edge inside alone", { innerRow }, false },
        { "a column inside goes with the sides across", { topEdge, innerColumn }, false },
        { "a column inside and a side along", { leftEdge, innerColumn }, true },
        { "half a side lines it", { { 100, 98, 150, 102 }, bottomEdge }, true },
        { "less than half does not", { { 100, 98, 149, 102 }, bottomEdge }, false },
        { "halves of one side add up", { { 100, 98, 125, 102 }, { 170, 98, 195, 102 }, bottomEdge }, true },
        { "an edge too far above", { { 100, 90, 200, 94 }, bottomEdge }, false },
        { "an edge inside must span the word", { { 110, 118, 200, 122 }, bottomEdge }, false },
    };
    for (const auto& [name, edges, isDefect] : cases) {
        CTestPage page;
        for (const CSRect& edge : edges)
            page.GradientSeparator(edge);
        EXPECT_EQ(isBinarizationDefect(wordOf(sparseInk()), *page.Objects()), isDefect) << name;
    }
}

TEST(TableQuality, ShadeRemainsAreSparseInk)
{
    const auto isDefect = [](const CWordFragment& word, const CArray<CSRect>& specks = {}) {
        CTestPage page;
        page.GradientSeparator(topEdge);
        page.GradientSeparator(bottomEdge);
        for (const CSRect& speck : specks)
            page.Speck(speck);
        return isBinarizationDefect(word, *page.Objects());
    };
    EXPECT_FALSE(isDefect(CWordFragment(blot, WorstQuality, WorstQuality))) << "no raster information";

    // Ink that crosses every row and column more than six times and has few holes is a drawing.
    CRasterStatistics scribble = sparseInk();
    // 241 is 6 * 40 + 1 and 601 is 6 * 100 + 1, the least counts above six runs for each row and
    // column.
    scribble.horizontalRuns = 241;
    scribble.verticalRuns = 601;
    EXPECT_FALSE(isDefect(wordOf(scribble)));
    scribble.holes = 64;
    EXPECT_TRUE(isDefect(wordOf(scribble)));
    scribble.holes = 63;
    // With 63 holes the word would be a drawing again, but 600 is exactly six runs a column: both
    // directions must pass the limit.
    scribble.verticalRuns = 600;
    EXPECT_TRUE(isDefect(wordOf(scribble)));

    // The components inside the word may hold 4000 / 16 + 1 = 251 black pixels together.
    EXPECT_TRUE(isDefect(wordOf(sparseInk()), { { 110, 110, 135, 120 } })); // 250
    EXPECT_FALSE(isDefect(wordOf(sparseInk()), { { 110, 110, 135, 120 }, { 150, 110, 152, 111 } })); // 252
    EXPECT_TRUE(isDefect(wordOf(sparseInk()), { { 110, 110, 135, 120 }, { 150, 110, 151, 111 } })); // 251
    EXPECT_TRUE(isDefect(wordOf(sparseInk()), { { 190, 130, 230, 170 } })) << "a speck not inside counts not";
}

} // namespace
} // namespace Paginax
