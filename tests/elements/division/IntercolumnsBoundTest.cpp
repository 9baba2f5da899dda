/*
 * Checks how a bound between two columns is found and then used to cut column regions. The creator
 * tests draw a page and call boundOn, which gathers the objects inside one window and hands them
 * over, getting null when no bound fits. The other tests build bounds from regions by hand,
 * complete them with FinishBoundCreation, and only then read the quality or cut columns.
 */
#include "elements/division/bounds/IntercolumnBoundCreator.h"
#include "support/TestPage.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

using ImageWrapper::CreateRegion;

// The strip's centre is (1200 + 1350) / 2 = 1275, also the centre of the straight gutters drawn
// below, so window and middle have to change together.
constexpr CSRect window{ 1200, 300, 1350, 2300 };
constexpr int middle = 1275;

std::unique_ptr<CIntercolumnsBound> boundOn(const CTestPage& page, const CSRect& rect = window)
{
    constexpr int lineHeight = 20;
    constexpr int interlineDistance = 30;
    constexpr int wordSpacing = 20;
    const IExtractedObjects* objects = page.Objects();
    auto words = objects->WordFragments().GetRectObjects(rect);
    SortByTopLeft(words);
    return CIntercolumnBoundCreator(page.Resolution(), true)
        .Construct(middle, rect, words, objects->VertWhiteSeparators().GetRectObjects(rect),
            objects->VertBlackSeparators().GetRectObjects(rect),
            FillHorzSeparatorVariants(objects, rect, { .black = true }), lineHeight, interlineDistance, wordSpacing);
}

// Text on both sides of a gutter.
void drawColumns(CTestPage& page, const CSRect& gutter)
{
    page.Paragraph({ 300, gutter.top, gutter.left, gutter.bottom }, { .hasShortLastLine = false });
    page.Paragraph({ gutter.right, gutter.top, 2250, gutter.bottom }, { .hasShortLastLine = false });
}

TEST(IntercolumnBoundCreator, RunsDownACleanGutter)
{
    for (const bool hasWhiteSeparator : { false, true }) {
        CTestPage page;
        drawColumns(page, { 1235, 300, 1315, 2300 });
        if (hasWhiteSeparator)
            page.WhiteSeparator({ 1235, 900, 1315, 1500 });

        const auto bound = boundOn(page);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(CSInterval(bound->GetBoundTop(), bound->GetBoundBottom()), window.VertInterval());
        EXPECT_NEAR(bound->GetBoundProjection().start, middle, 1);
        EXPECT_EQ(bound->GetBoundProjection().Length(), 1);
        EXPECT_EQ(bound->GetBoundQuality(), BestQuality);
        EXPECT_FALSE(bound->IsByBlackSeparator());
    }
}

TEST(IntercolumnBoundCreator, FollowsASlantingGutterBothWays)
{
    for (const int slant : { -1, 1 }) {
        CTestPage page;
        for (int line = 0; line < 40; ++line) {
            // With slant 1 the 50-pixel gutter covers 1210 to 1260 at the first line and 1288 to
            // 1338 at the last. No single vertical line fits, so the bound must bend to keep its
            // full height.
            const int x = middle + slant * 2 * (line - 20);
            drawColumns(page, { x - 25, 300 + 50 * line, x + 25, 350 + 50 * line });
        }

        const auto bound = boundOn(page);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetBoundHeight(), window.Height());
        EXPECT_EQ(bound->GetBoundQuality(), BestQuality);
    }
}

TEST(IntercolumnBoundCreator, EndsWhereAHeadingClosesTheGutter)
{
    CTestPage page;
    // The heading covers the whole width of the window down to y = 376, so the bound may start
    // only below it.
    page.Word({ 1000, 300, 1600, 376 });
    drawColumns(page, { 1235, 600, 1315, 2300 });

    const auto bound = boundOn(page);
    ASSERT_NE(bound, nullptr);
    EXPECT_THAT(bound->GetBoundTop(), testing::AllOf(testing::Ge(376), testing::Le(800)));
    EXPECT_EQ(bound->GetBoundBottom(), window.bottom);
}

TEST(IntercolumnBoundCreator, FindsNothingInSolidText)
{
    CTestPage page;
    // Each word overhangs the window on both sides, and only 12 pixels separate the rows.
    for (int top = 300; top < 2300; top += 50)
        page.Word({ 1100, top, 1450, top + 38 });
    EXPECT_EQ(boundOn(page), nullptr);
}

TEST(IntercolumnBoundCreator, PassesALoneWordOnItsRoomierSide)
{
    // A word over the middle pushes the bound to the side with more room: 1260 to 1340 leaves 60
    // pixels on the left and 10 on the right, so x is 1259. A word filling the window offers no
    // side, and one starting at 1280 misses the middle, so both leave x at 1275.
    const std::pair<CSInterval, int> cases[]{ { { 1260, 1340 }, 1259 }, { { 1210, 1290 }, 1291 },
        { { 1100, 1400 }, middle }, { { 1280, 1340 }, middle } };
    for (const auto& [columns, expectedX] : cases) {
        CTestPage page;
        page.Word(CSRect::FromIntervals(columns, { 500, 538 }));
        EXPECT_EQ(boundOn(page)->GetBoundProjection(), CSInterval(expectedX, expectedX + 1)) << columns;
    }
}

TEST(IntercolumnBoundCreator, BridgesTheGapsOfABrokenRule)
{
    CTestPage page;
    drawColumns(page, { 1235, 300, 1315, 2300 });
    page.Rule({ 1250, 500, 1254, 1000 });
    page.Rule({ 1256, 1400, 1260, 2000 });
    page.Rule({ 1300, 500, 1303, 700 });

    const auto bound = boundOn(page);
    ASSERT_TRUE(bound != nullptr && bound->IsByBlackSeparator());
    EXPECT_EQ(bound->GetBoundProjection(), CSInterval(1250, 1260));
    // The column's edge moves from 1250 to 1256 at y = 1200, halfway through the gap between the
    // long pieces: (1000 + 1400) / 2.
    EXPECT_TRUE(CIntercolumnsBound::CreateColumnRegion(300, *bound, 300, 2300)
                    ->IsEqualTo(CreateRegion({ { 300, 300, 1250, 1200 }, { 300, 1200, 1256, 2300 } })));
}

TEST(IntercolumnBoundCreator, IgnoresARuleShorterThanAnInch)
{
    // The limit is inclusive: 300 pixels is the first accepted length.
    for (const int length : { 299, 300 }) {
        CTestPage page;
        drawColumns(page, { 1235, 300, 1315, 2300 });
        page.Rule({ 1250, 500, 1254, 500 + length });
        EXPECT_EQ(boundOn(page)->IsByBlackSeparator(), length == 300);
    }
}

TEST(IntercolumnsBound, IsRatedByWhatLiesOnIt)
{
    const CWordFragment first({ 0, 10, 50, 20 }, BestQuality);
    const CWordFragment second({ 0, 30, 50, 40 }, BestQuality);
    const CWordFragment aside({ 30, 50, 50, 60 }, BestQuality);
    const CWhiteSeparator upperHalf({ 5, 0, 25, 50 }, true, BestQuality);
    // Overlaps upperHalf from y = 40 to 50; the rating must not depend on which of them comes
    // first.
    const CWhiteSeparator weakRival({ 5, 40, 25, 60 }, true, BestQuality);
    const CBlackSeparator rule({ 0, 70, 50, 72 }, false, BestQuality);
    const auto qualityOf = [](CArray<const CWordFragment*> words, CArray<const CWhiteSeparator*> gutters,
                               CArray<CSeparatorVariant> rules, bool isByRule = false) {
        CIntercolumnsBound bound(CreateRegion(CRect(10, 0, 20, 100)), isByRule);
        bound.FinishBoundCreation({ 0, 100 }, words, gutters, rules);
        return bound.GetBoundQuality().Value();
    };

    EXPECT_EQ(qualityOf({ &first, &second, &aside }, {}, {}), 576);
    EXPECT_EQ(qualityOf({ &first }, { &upperHalf, &weakRival }, {}), 896);
    EXPECT_EQ(qualityOf({ &first }, { &weakRival, &upperHalf }, {}), 896);
    EXPECT_EQ(qualityOf({}, {}, { &rule }), 512);
    // The same crossing rule halves the rating, from 512 to 256, when the bound itself follows a
    // rule.
    EXPECT_EQ(qualityOf({}, {}, { &rule }, true), 256);
}

TEST(IntercolumnsBound, CutsColumnsAfterItsHeightHasChanged)
{
    CIntercolumnsBound doubleRule(CreateRegion({ { 10, 50, 12, 100 }, { 15, 50, 17, 100 } }), true);
    CIntercolumnsBound step(CreateRegion({ { 60, 0, 61, 80 }, { 17, 80, 61, 100 } }), false);
    doubleRule.FinishBoundCreation({ 0, 100 }, {}, {}, {});
    step.FinishBoundCreation({ 0, 100 }, {}, {}, {});
    // doubleRule starts at y = 50, so a column from 20 is refused until its top is moved up.
    EXPECT_THROW(CIntercolumnsBound::CreateColumnRegion(doubleRule, step, 20, 80), CInternalError);

    doubleRule.InflateBoundTop(20);
    EXPECT_TRUE(CIntercolumnsBound::CreateColumnRegion(doubleRule, step, 20, 80)
                    ->IsEqualTo(CreateRegion(CRect(17, 20, 60, 80))));
    // In row 80 step reaches left to x = 17, the right side of doubleRule. That one row of zero
    // width empties the whole column, not just the row.
    EXPECT_TRUE(CIntercolumnsBound::CreateColumnRegion(doubleRule, step, 20, 81)->IsEmpty());

    step.InflateBoundBottom(120);
    step.DeflateBoundTop(119);
    // Only row 119 of step is left, with its right side at 61. Moving the top to 120 would leave
    // no height, which throws.
    EXPECT_THAT(CIntercolumnsBound::CreateColumnRegion(step, 90, 119, 120), HasRect({ 61, 119, 90, 120 }));
    EXPECT_THROW(step.DeflateBoundTop(120), CInternalError);
}

} // namespace
} // namespace Paginax
