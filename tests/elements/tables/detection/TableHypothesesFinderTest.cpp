/*
 * Draws synthetic pages from rules, frames, gutters and words at chosen pixel positions and checks
 * which table hypotheses come back for them. The finder tests fill a page first, then run a finder
 * over it and compare rectangles, mostly one hypothesis type at a time, so that other types found
 * on the same page do not matter. Later tests call the rectangle corrections and the column
 * builder directly. The expected rectangles follow from the positions drawn, so a change to the
 * drawing helpers' defaults shifts the expected numbers of many tests.
 */
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "elements/tables/detection/finder/RectCorrection.h"
#include "elements/tables/detection/finder/TableColumnsBuilder.h"
#include "support/PatientCallback.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <climits>

namespace Paginax {
namespace {

using namespace testing;

struct CModes {
    bool onlyExplicit = false;
    bool column = false;
};

// Runs a new finder over the whole page on each call and keeps the hypotheses of one type. An
// empty result therefore says nothing about the other types.
CArray<CSRect> find(const CTestPage& page, TTableHypothesisType type, CModes modes = {})
{
    CTableHypothesesFinder finder(page.Region(), page.Objects(), &page.Params());
    finder.SetOnlyExplicitTablesMode(modes.onlyExplicit);
    finder.SetColumnMode(modes.column);
    return RectsOf(Filtered(finder.Find(), [&](const CTableHypothesis& found) { return found.Type == type; }));
}

// Text that sets the line height to 38, far from what is tested.
CTestPage pageWithText()
{
    CTestPage page;
    page.Paragraph({ 300, 2900, 2100, 3200 });
    return page;
}

// Rules are 3 pixels thick and start at y = 400, so the last one ends at 403 + (count - 1) *
// pitch: three rules at a pitch of 150 end at 703.
void addRules(CTestPage& page, int count, int pitch)
{
    for (int y = 400; count > 0; --count, y += pitch)
        page.Rule({ 400, y, 1600, y + 3 });
}

// Stacks words 38 pixels high into one column. With the default pitch and top, eight words end at
// 400 + 7 * 60 + 38 = 858 and ten at 978, the bottoms that the tests below expect.
void addWords(CTestPage& page, int left, int width, int count, int pitch = 60, int top = 400)
{
    for (; count > 0; --count, top += pitch)
        page.Word({ left, top, left + width, top + 38 });
}

TEST(TableHypothesesFinder, AGridIsOneFrameAndOneCrossing)
{
    CTestPage page;
    const CSRect grid = page.RuledTable({ 300, 800, 2100, 1400 }, { .rows = 6, .columns = 4 });

    // The frame has to match to the pixel, while the rectangle of the crossing rules may differ by
    // the tolerance of Near.
    EXPECT_THAT(find(page, THT_FrameSeparators, { .onlyExplicit = true }), ElementsAre(grid));
    EXPECT_THAT(find(page, THT_OrtogonalSeparators), ElementsAre(Near(grid)));
    EXPECT_THAT(find(page, THT_CloseParallelSeparators), IsEmpty());
}

// The rules at the region's edges, whose rectangles only just meet it, frame the table all the same.
TEST(TableHypothesesFinder, AGridThatFillsItsRegionIsFound)
{
    CTestPage page;
    const CSRect grid = page.RuledTable({ 300, 800, 2100, 1400 }, { .rows = 6, .columns = 4 });
    CTableHypothesesFinder finder(Image::MakeRegion(grid), page.Objects(), &page.Params());
    finder.SetOnlyExplicitTablesMode(true);
    EXPECT_THAT(RectsOf(Filtered(
                    finder.Find(), [](const CTableHypothesis& found) { return found.Type == THT_FrameSeparators; })),
        ElementsAre(grid));
}

TEST(TableHypothesesFinder, APlainBoxIsAFrameButNoExplicitTable)
{
    CTestPage page;
    const CSRect box = page.Frame({ 300, 800, 2100, 1400 });

    EXPECT_THAT(find(page, THT_FrameSeparators), ElementsAre(box));
    EXPECT_THAT(find(page, THT_OrtogonalSeparators), IsEmpty());
    EXPECT_THAT(find(page, THT_FrameSeparators, { .onlyExplicit = true }), IsEmpty());
}

TEST(TableHypothesesFinder, ParallelRulesNeedThreeAndAreToldByTheirDistance)
{
    struct {
        int count, pitch;
        // Two rules give nothing even when close. A third one makes a hypothesis, and the pitch
        // decides its type: 150 counts as close and 400 as distant.
        size_t close, distant;
    } const cases[]{ { 2, 150, 0, 0 }, { 3, 150, 1, 0 }, { 3, 400, 0, 1 } };
    for (const auto& [count, pitch, close, distant] : cases) {
        CTestPage page = pageWithText();
        addRules(page, count, pitch);
        const CSRect rules(400, 400, 1600, 403 + (count - 1) * pitch);

        // Each also holds for an empty list, so where no hypothesis is expected the size alone
        // decides.
        EXPECT_THAT(find(page, THT_CloseParallelSeparators), AllOf(SizeIs(close), Each(Near(rules)))) << pitch;
        EXPECT_THAT(find(page, THT_DistantParallelSeparators), AllOf(SizeIs(distant), Each(Near(rules)))) << pitch;
    }
}

TEST(TableHypothesesFinder, AGutterJoinsTwoRules)
{
    CTestPage page = pageWithText();
    // The rules start at 400 and 1000, and the gutter from 420 to 990 nearly fills the space
    // between them. It takes the place of a third rule, yet the result covers just the two rules,
    // down to 1003.
    addRules(page, 2, 600);
    page.WhiteSeparator({ 900, 420, 1000, 990 });

    EXPECT_THAT(find(page, THT_DistantParallelSeparators), ElementsAre(CSRect(400, 400, 1600, 1003)));
    EXPECT_THAT(find(page, THT_DistantParallelSeparators, { .onlyExplicit = true }), IsEmpty());
}

TEST(TableHypothesesFinder, TextNeedsThreeColumnsOrTwoAndASeparator)
{
    CTestPage page;
    addWords(page, 400, 140, 8);
    addWords(page, 650, 140, 8);
    EXPECT_THAT(find(page, THT_TextColumns), IsEmpty());

    CTestPage separated = page;
    // The gutter fits between the first column's right edge at 540 and the second's left edge at
    // 650, and runs past all eight rows. The result is the bounds of the words, widened on each
    // side by 38, which is also their height.
    separated.WhiteSeparator({ 545, 400, 645, 858 });
    EXPECT_THAT(find(separated, THT_TextColumns), ElementsAre(CSRect(400, 400, 790, 858).Inflated(38)));

    addWords(page, 900, 140, 8);
    EXPECT_THAT(find(page, THT_TextColumns), ElementsAre(CSRect(400, 400, 1040, 858).Inflated(38)));
    EXPECT_THAT(find(page, THT_TextColumns, { .onlyExplicit = true }), IsEmpty());
}

// The wide column's left edge lies far from the narrow ones; its right edge stands beside them.
TEST(TableHypothesesFinder, AWideColumnJoinsByItsNearEdge)
{
    CTestPage page;
    // The wide column spans 400 to 1000. Its left edge is 710 pixels from the next column's at
    // 1110, but its right edge is only 110 away, the same gap as between the two narrow columns
    // (1250 to 1360).
    addWords(page, 400, 600, 8);
    addWords(page, 1110, 140, 8);
    addWords(page, 1360, 140, 8);

    EXPECT_THAT(find(page, THT_TextColumns), ElementsAre(CSRect(400, 400, 1500, 858).Inflated(38)));
}

TEST(TableHypothesesFinder, StaggeredColumnsAreNoTable)
{
    CTestPage page;
    addWords(page, 400, 140, 8);
    // Starting at 430 shifts this column by half the pitch of 60, so its words lie between the
    // rows of their neighbours and overlap each of them by only 8 pixels.
    addWords(page, 650, 140, 8, 60, 430);
    addWords(page, 900, 140, 8);

    EXPECT_THAT(find(page, THT_TextColumns), IsEmpty());
}

TEST(TableHypothesesFinder, GuttersAloneNeedColumnModeAndASparseColumn)
{
    // Three columns of words with gutters that exactly fill the spaces between them. Only the
    // number of words in the middle column varies, against ten in each outer one.
    const auto pageWith = [](int middleWords) {
        CTestPage page;
        addWords(page, 400, 200, 10);
        addWords(page, 700, 200, middleWords);
        addWords(page, 1000, 200, 10);
        page.WhiteSeparator({ 600, 400, 700, 978 });
        page.WhiteSeparator({ 900, 400, 1000, 978 });
        return page;
    };

    // Two middle words out of ten rows are sparse enough; none at all or a full ten give nothing,
    // and neither does a sparse column outside column mode. The rectangle reaches one pixel beyond
    // the outer words, from 399 to 1201.
    EXPECT_THAT(
        find(pageWith(2), THT_WhiteSeparatorsOnly, { .column = true }), ElementsAre(CSRect(399, 400, 1201, 978)));
    EXPECT_THAT(find(pageWith(2), THT_WhiteSeparatorsOnly), IsEmpty());
    EXPECT_THAT(find(pageWith(0), THT_WhiteSeparatorsOnly, { .column = true }), IsEmpty());
    EXPECT_THAT(find(pageWith(10), THT_WhiteSeparatorsOnly, { .column = true }), IsEmpty());
}

// A page with work for every source: a grid, a box, rules with a gutter between them, text columns and sparse gutters.
TEST(TableHypothesesFinder, AsksTheHostAlongTheSearchAndStopsAtItsFirstRefusal)
{
    CTestPage page;
    page.RuledTable({ 300, 300, 2100, 900 }, { .rows = 6, .columns = 4 });
    page.Frame({ 300, 1000, 900, 1400 });
    for (const int y : { 1500, 1650, 1800 })
        page.Rule({ 400, y, 1600, y + 3 });
    page.WhiteSeparator({ 900, 1520, 1000, 1790 });
    for (const int left : { 400, 650, 900 })
        addWords(page, left, 140, 8, 60, 2000);
    addWords(page, 400, 200, 10, 60, 2600);
    addWords(page, 700, 200, 2, 60, 2600);
    addWords(page, 1000, 200, 10, 60, 2600);
    page.WhiteSeparator({ 600, 2600, 700, 3178 });
    page.WhiteSeparator({ 900, 2600, 1000, 3178 });
    // Returns rectangles together with types, unfiltered, so that two whole searches can be
    // compared for equality, order included.
    const auto search = [&](CModes modes) {
        CTableHypothesesFinder finder(page.Region(), page.Objects(), &page.Params());
        finder.SetOnlyExplicitTablesMode(modes.onlyExplicit);
        finder.SetColumnMode(modes.column);
        return Mapped(finder.Find(), [](const CTableHypothesis& found) { return std::pair(found.Rect, found.Type); });
    };
    // Confirms that the page really yields a hypothesis of each listed type. Without this the
    // refusals below could pass while a source had nothing to do.
    EXPECT_THAT(Mapped(search({ .column = true }), [](const auto& found) { return found.second; }),
        IsSupersetOf({ THT_FrameSeparators, THT_OrtogonalSeparators, THT_CloseParallelSeparators,
            THT_DistantParallelSeparators, THT_TextColumns, THT_WhiteSeparatorsOnly }));

    // The rules alone make a long search too: each group of them, each frame and each family asks.
    for (const CModes modes : { CModes{ .onlyExplicit = true }, CModes{ .column = true } }) {
        const auto unasked = search(modes);
        CPatientCallback accepting(INT_MAX);
        {
            // The scope ends with this block, so the accepting callback is no longer in force when
            // the refusing ones are installed.
            const CAnalysisCancellationScope scope(&accepting);
            EXPECT_EQ(search(modes), unasked);
        }
        ASSERT_GE(accepting.Questions, 20) << modes.onlyExplicit;
        // Refuses at each question in turn, from the first to the last that the accepting run
        // counted. The count of patience + 1 shows that the search asks nothing more after a
        // refusal, as it would if the exception were swallowed on the way.
        for (int patience = 0; patience < accepting.Questions; ++patience) {
            CPatientCallback refusing(patience);
            const CAnalysisCancellationScope scope(&refusing);
            EXPECT_THROW(search(modes), CAnalysisCancelException) << patience;
            EXPECT_EQ(refusing.Questions, patience + 1);
        }
    }
}

TEST(TableHypothesesFinder, StopsAtItsLimit)
{
    CTestPage page;
    // Frames of 80 by 80 pixels, 20 to a row, placed 110 apart so that 30 pixels separate
    // neighbours and none of the 300 overlap.
    for (int i = 0; i < 300; ++i)
        page.Frame(CSRect(100, 100, 180, 180).Shifted(i % 20 * 110, i / 20 * 110));
    const CTableHypothesesFinder finder(page.Region(), page.Objects(), &page.Params());

    EXPECT_EQ(finder.Find().size(), 256u);
    // The same finder gives nothing on a second call once the limit is reached, so a caller has to
    // keep the first result.
    EXPECT_THAT(finder.Find(), IsEmpty());
}

TEST(RectCorrection, CutsOffTheOverhangOfOneRuleInEight)
{
    // One long rule and six short ones: the long one is one in seven, so its ends at 0 and 900
    // still count, and the rectangle shrinks to the bounds of the rules.
    CArray<CSRect> rules{ { 0, 0, 900, 2 } };
    for (int y = 10; y <= 60; y += 10)
        rules.push_back({ 100, y, 500, y + 2 });
    EXPECT_EQ(correctRectBySeparators({ 0, 0, 1000, 100 }, rules, AX_Horizontal), CSRect(0, 0, 900, 62));

    // With an eighth rule the long one is outnumbered seven to one, and the sides move in to 100
    // and 500. The top stays at 0, since only the overhang along the rules is cut off, not the
    // rule itself.
    rules.push_back({ 100, 70, 500, 72 });
    EXPECT_EQ(correctRectBySeparators({ 0, 0, 1000, 100 }, rules, AX_Horizontal), CSRect(100, 0, 500, 72));
}

TEST(RectCorrection, TakesTheMarginOrTheCutWords)
{
    const CSRect rect(400, 400, 800, 800);
    CTestPage page;
    const auto corrected = [&](const Image::IRegion* region) {
        return correctRectByIntersectedWordFragments(rect, *region, page.Objects()->WordFragments(), 30);
    };
    EXPECT_EQ(corrected(page.Region()), rect.Inflated(30));
    // The notch takes the region away left of x = 390 beside the rectangle, so the left margin
    // stops there after 10 pixels while the other three sides get their full 30.
    const auto notched = page.Region()->Subtracted(CRect(0, 500, 390, 600));
    EXPECT_EQ(corrected(notched), CSRect(390, 370, 830, 830));

    // The first word has 100 of its 120 pixels inside and pulls the right edge to 820. The second
    // has 50 of 150 inside and leaves the left edge at 400. With words cut, no side gets the
    // margin.
    page.Word({ 700, 500, 820, 538 });
    page.Word({ 300, 600, 450, 638 });
    EXPECT_EQ(corrected(page.Region()), CSRect(400, 400, 820, 800));
}

CArray<CTableColumn> buildColumns(const CTestPage& page, bool columnMode = false)
{
    CTableColumnsBuilder builder(*page.Objects(), columnMode, 38);
    for (const CWordFragment* word : page.Objects()->WordFragments())
        builder.AddWordFragment(*word);
    return builder.Build();
}

TEST(TableColumnsBuilder, FindsEachColumnOnceWithItsAlignment)
{
    CTestPage page;
    addWords(page, 400, 140, 4);
    // Each row starts 70 pixels further left, from 900 to 690, while all end at 1100, so only the
    // right edges line up.
    for (int row = 0; row < 4; ++row)
        page.Word({ 900 - 70 * row, 400 + 60 * row, 1100, 438 + 60 * row });

    EXPECT_THAT(buildColumns(page),
        ElementsAre(
            FieldsAre(CSRect(400, 400, 540, 618), A_Left, 400), FieldsAre(CSRect(690, 400, 1100, 618), A_Right, 1100)));
}

TEST(TableColumnsBuilder, ARuleDividesAColumnAndTwoWidePiecesNeedColumnMode)
{
    CTestPage page;
    // At a pitch of 90 the words start at 400, 490, 580, 670 and 760. The rule at 550 falls after
    // the second, leaving a piece of two words above and one of three below; only column mode
    // keeps the piece of two.
    addWords(page, 400, 200, 5, 90);
    page.Rule({ 380, 550, 620, 553 });

    EXPECT_THAT(RectsOf(buildColumns(page)), ElementsAre(CSRect(400, 580, 600, 798)));
    EXPECT_THAT(RectsOf(buildColumns(page, true)), ElementsAre(CSRect(400, 400, 600, 528), CSRect(400, 580, 600, 798)));
}

} // namespace
} // namespace Paginax
