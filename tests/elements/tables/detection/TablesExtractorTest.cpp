/*
 * Runs table extraction from page to finished tables, and then its separate stages, on synthetic
 * pages and on a set of real ones. The extraction tests go through one helper that builds fresh
 * parameters and an extractor per call. The tests of the stages, such as expansion, comparison,
 * filtering and splitting, instead analyse a chosen rectangle into a table structure and hand it
 * to the stage directly, so they do not depend on what the finder would propose. The filters
 * change the list of hypotheses in place, so what a test needs of the original list it has to take
 * beforehand.
 */
#include "elements/tables/detection/TablesExtractor.h"
#include "elements/tables/detection/TablesExtractorCache.h"
#include "elements/tables/detection/expansion/Continuations.h"
#include "elements/tables/detection/expansion/SeparatorExpansion.h"
#include "elements/tables/detection/filters/FullWidthFilter.h"
#include "elements/tables/detection/filters/IntersectionFilter.h"
#include "elements/tables/detection/filters/TableContinuationBonusCalculator.h"
#include "elements/tables/detection/filters/TableHypothesesComparator.h"
#include "elements/tables/detection/splitting/OverbuiltTables.h"
#include "elements/tables/detection/splitting/TableVerticalSplitter.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/settings/TableAnalysisParams.h"

namespace Paginax {
namespace {

using namespace testing;
using CTables = CArray<CPtr<CTableDocumentModelObject>>;

// Takes a pointer to an extracted table, which must already carry a table structure, since it is
// dereferenced unchecked. The listener gets the real size, so a failure shows the grid that was
// found.
MATCHER_P2(HasGrid, rows, columns, "")
{
    const CTableStructure& table = *arg->GetStructure().TableStructure;
    *result_listener << table.GetRowsCount() << " by " << table.GetColumnsCount();
    return table.GetRowsCount() == rows && table.GetColumnsCount() == columns;
}

// The defaults ask for an ordinary search of the whole page: a request without a region falls back
// to the page's rectangle.
struct CRequest {
    std::optional<CSRect> region = {};
    bool column = false;
    bool onlyExplicit = false;
    bool singleLine = false;
};

// Makes new parameters and a new extractor each time, so no setting leaks from one request into
// the next. Only the extractor's static cache, where a test has initialised it, outlives a call.
CTables extract(const Folimar::IPageObjects* page, const CRequest& request = {})
{
    const auto params = MakeObject<CTableAnalysisParams>();
    params->SetSingleLine(request.singleLine);
    const auto region = Image::MakeRegion(request.region.value_or(page->ExtractedObjects()->PageRect()));
    CTablesExtractor extractor(region, page, params);
    extractor.SetColumnMode(request.column);
    extractor.SetOnlyExplicitTablesMode(request.onlyExplicit);
    return extractor.Extract();
}

// Words of 140 by 38 pixels, one every 260 pixels and 70 pixels.
CSRect addCells(CTestPage& page, CPoint origin, int rows, int columns)
{
    // Collects the bounds of the words, without any margin. Eight rows of four from (400, 400)
    // give 400 + 3 * 260 + 140 = 1320 on the right and 400 + 7 * 70 + 38 = 928 at the bottom.
    CSRect bounds;
    for (int i = 0; i < rows * columns; ++i)
        bounds |=
            page.Word(CSRect(0, 0, 140, 38).Shifted(origin.x + i % columns * 260, origin.y + i / columns * 70)).Rect();
    return bounds;
}

CPtr<const CLineFragments> linesOf(const CTestPage& page)
{
    return CTableAnalyzer::BuildLineFragments(page.Rect(), page.Objects(), &page.Params()).Horizontal;
}

// Builds the line fragments from the whole page but analyses only the given rectangle, so a test
// can cut a table anywhere and still work with the lines of the complete page.
CPtr<const CTableStructure> analyze(
    const CTestPage& page, const CSRect& rect, CTableStructureModels models = TSM_AllModels)
{
    const auto lines = CTableAnalyzer::BuildLineFragments(page.Rect(), page.Objects(), &page.Params());
    return CTableAnalyzer(rect, page.PageObjects(), &page.Params(), false, lines.Horizontal, lines.Vertical)
        .Analyze(models, true);
}

// Gives every hypothesis the type of text columns and the best value for the last two qualities,
// even when the rectangle holds a ruled table. Hypotheses made here differ only in structure and
// in the one quality passed.
CTablesExtractor::CHypothesis hypothesisOf(const CTestPage& page, const CSRect& rect, int quality = 900)
{
    return { analyze(page, rect), THT_TextColumns, CQuality(quality), BestQuality, BestQuality };
}

TEST(TablesExtractor, FindsARuledGridBetweenParagraphsInEveryMode)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 700 });
    const CSRect grid = page.RuledTable({ 300, 800, 2100, 1400 }, { .rows = 6, .columns = 4 });
    page.Paragraph({ 300, 1500, 2100, 1900 });

    for (const CRequest& request : { CRequest{}, { .column = true }, { .onlyExplicit = true } })
        EXPECT_THAT(extract(page.PageObjects(), request), ElementsAre(AllOf(Near(grid), HasGrid(6, 4))));
}

// Each table analysed asks first: a host that stops the analysis does not wait for the rest of the page's tables.
TEST(TablesExtractor, AsksWhetherToGoOnBeforeEachTableThatItAnalyses)
{
    CTestPage page;
    page.RuledTable({ 300, 300, 2100, 900 }, { .rows = 6, .columns = 4 });
    page.RuledTable({ 300, 1200, 2100, 1800 }, { .rows = 6, .columns = 4 });
    CPatientCallback accepting(INT_MAX);
    {
        const CAnalysisCancellationScope scope(&accepting);
        EXPECT_THAT(extract(page.PageObjects()), SizeIs(2));
    }
    // At least one question for each of the two tables.
    EXPECT_GE(accepting.Questions, 2);

    // Refuses the very first question. A count of exactly one shows that the extraction does not
    // ask again for the second table.
    CPatientCallback refusing(0);
    const CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(extract(page.PageObjects()), CAnalysisCancelException);
    EXPECT_EQ(refusing.Questions, 1);
}

TEST(TablesExtractor, FindsAnUnruledTableUnlessOnlyRuledOnesAreWanted)
{
    CTestPage page;
    const CSRect table = addCells(page, { 400, 400 }, 8, 4);

    EXPECT_THAT(extract(page.PageObjects()), ElementsAre(AllOf(Near(table, 40), HasGrid(8, 4))));
    EXPECT_THAT(extract(page.PageObjects(), { .onlyExplicit = true }), IsEmpty());

    // Rules above the first row, between the first row's bottom at 438 and the second's top at
    // 470, and below the last row's bottom at 928. With them the same words also pass as an
    // explicit table, bounded by the rules.
    for (const int y : { 380, 452, 950 })
        page.Rule({ 380, y, 1340, y + 3 });
    EXPECT_THAT(extract(page.PageObjects(), { .onlyExplicit = true }), ElementsAre(Near({ 380, 380, 1340, 953 })));
}

TEST(TablesExtractor, FindsNoTableInProseOrInABox)
{
    CTestPage page;
    page.Columns({ 300, 300, 2250, 1500 }, 2);
    page.Frame({ 300, 1700, 2250, 2300 });
    page.Paragraph({ 350, 1750, 2200, 2250 });

    EXPECT_THAT(extract(page.PageObjects()), IsEmpty());
    EXPECT_THAT(extract(CTestPage().PageObjects()), IsEmpty());
}

// The cache is static state of the extractor, so it is set up and cleaned up around each test of
// this fixture. Left in place, it could answer for later tests and would make the next
// initialisation throw.
class TablesExtractorWithCache : public Test {
protected:
    void SetUp() override { CTablesExtractor::InitializeCache(); }
    void TearDown() override { CTablesExtractor::CleanupCache(); }
};

TEST_F(TablesExtractorWithCache, AnswersForAPartOfTheRegionAndStillMakesSingleLines)
{
    CTestPage page;
    page.RuledTable({ 300, 800, 2100, 1600 }, { .rows = 5, .columns = 4 });
    // Lies low in the second of five rows, which runs from about 960 to 1120, and adds a line of
    // text inside a ruled cell.
    page.Word({ 330, 1070, 500, 1108 });
    const CTables first = extract(page.PageObjects());
    // This region is smaller than the page but holds the whole table, so the first answer still
    // serves.
    const CTables second = extract(page.PageObjects(), { .region = CSRect(200, 700, 2200, 1700) });
    const CTables singleLine = extract(page.PageObjects(), { .singleLine = true });

    ASSERT_THAT(first, ElementsAre(HasGrid(5, 4)));
    ASSERT_THAT(second, SizeIs(1));
    // Compares pointers, not contents: the same structure object can only come from the cache.
    // Each request has its own parameters object, so the lookup cannot depend on that object's
    // identity.
    EXPECT_EQ(second[0]->GetStructure().TableStructure, first[0]->GetStructure().TableStructure);
    ASSERT_THAT(singleLine, SizeIs(1));
    // The stored table has five rows. More rows show that the single-line request was analysed
    // anew and not answered with it.
    EXPECT_GT(singleLine[0]->GetStructure().TableStructure->GetRowsCount(), 5);
    // A second initialisation is refused while the cache set up by the fixture is still there.
    EXPECT_ANY_THROW(CTablesExtractor::InitializeCache());
}

TEST(TablesExtractorCache, AnswersOnlyWhereNoTableIsCutAndAColumnKeepsItsWidth)
{
    const CTestPage page;
    const auto key = [&](const CSRect& rect, bool columnMode) -> CTablesExtractorCache::CTablesExtractorParams {
        return { Image::MakeRegion(rect), page.PageObjects(), &page.Params(), columnMode, false };
    };
    CTablesExtractorCache cache;
    cache.Initialize();
    // Saved for a region of 1000 by 1000 in column mode, with one table from 100 to 400 in height.
    cache.SaveResults(key({ 0, 0, 1000, 1000 }, true), { { { 100, 100, 900, 400 }, nullptr, BestQuality } });

    // A width smaller by one pixel still counts as the same column, while 998 below does not.
    EXPECT_THAT(cache.FindResults(key({ 0, 0, 999, 500 }, true)), Optional(SizeIs(1)));
    // An empty list is an answer too: the saved search found no table in this part. No value at
    // all means that the cache cannot tell and the search has to run.
    EXPECT_THAT(cache.FindResults(key({ 0, 500, 1000, 900 }, true)), Optional(IsEmpty()));
    EXPECT_FALSE(cache.FindResults(key({ 0, 0, 998, 500 }, true)));
    // In order: a region that cuts the table at 300, one that reaches a pixel beyond the saved
    // region, and the other column mode.
    EXPECT_FALSE(cache.FindResults(key({ 0, 300, 1000, 900 }, true)));
    EXPECT_FALSE(cache.FindResults(key({ 0, 0, 1000, 1001 }, true)));
    EXPECT_FALSE(cache.FindResults(key({ 0, 0, 1000, 1000 }, false)));
}

TEST(SeparatorExpansion, FollowsRulesThatEndTogether)
{
    // Above the table two rules end close together, at 300 and 310, just under the horizontal rule
    // at 296, while the third runs on alone to 100. Below the table only that third rule
    // continues, to 1400.
    CTestPage page;
    page.Rule({ 500, 300, 503, 1000 });
    page.Rule({ 700, 310, 703, 1000 });
    page.Rule({ 900, 100, 903, 1400 });
    page.Rule({ 400, 296, 1000, 299 });
    const CTableSearchArea area(page.Region(), page.Objects());
    const CSRect table(400, 600, 1000, 1000);
    const auto expanded = [&](TSide side, bool trustsLoneRule) {
        return calculateExpandedBySeparatorsRect(
            area, table, area.FindOverlapsRules(table, AX_Vertical), { side }, trustsLoneRule);
    };

    // The two that end together win over the longer lone rule, and the edge settles on the top of
    // the horizontal rule. At the bottom the lone rule counts only when it is trusted; otherwise
    // an empty rectangle means no expansion.
    EXPECT_EQ(expanded(SD_Top, false).top, 296);
    EXPECT_TRUE(expanded(SD_Bottom, false).IsEmpty());
    EXPECT_THAT(expanded(SD_Bottom, true), Near({ 400, 600, 1000, 1400 }, 6));
}

TEST(Continuations, ReachTheLastRowAndColumnThatFitButNotTheProse)
{
    CTestPage page;
    const CSRect whole = addCells(page, { 400, 700 }, 8, 5);
    page.Paragraph({ 400, 400, 1580, 660 });
    const CTableSearchArea area(page.Region(), page.Objects());
    const auto lines = linesOf(page);
    // Holds the first four rows and three columns of the eight by five. The next row starts at 980
    // and the next column at 1180, so both directions have cells left to find.
    const auto upperLeft = analyze(page, { 390, 690, 1070, 960 });
    const CContinuationsFinder finder(area, *lines, *upperLeft, false);

    // Expects exactly one continuation, which ends at the edge of the whole table or at most 10
    // pixels past it. Stopping after the next row or column would fail.
    const auto justBeyond = [](int edge) {
        return ElementsAre(Field(&CContinuationByCellsStructure::Position, AllOf(Ge(edge), Le(edge + 10))));
    };
    EXPECT_THAT(finder.Find(SD_Bottom), justBeyond(whole.bottom));
    EXPECT_THAT(finder.Find(SD_Right), justBeyond(whole.right));
    EXPECT_THAT(finder.Find(SD_Top), IsEmpty());
    EXPECT_THAT(finder.Find(SD_Left), IsEmpty());
}

TEST(TableHypothesesComparator, PrefersTheWholeTableToItsPartsAndToItselfWithProse)
{
    CTestPage page;
    const CSRect rect = addCells(page, { 400, 400 }, 8, 5).Inflated(10);
    page.Paragraph({ 400, 970, 1580, 1120 });
    const auto whole = analyze(page, rect);
    // The first cut keeps five of the eight rows, the second three of the five columns, and the
    // last rectangle reaches down over the paragraph that starts at 970.
    const auto upper = analyze(page, rect.WithSide(SD_Bottom, 730));
    const auto left = analyze(page, rect.WithSide(SD_Right, 1070));
    const auto withProse = analyze(page, rect.WithSide(SD_Bottom, 1130));

    EXPECT_GT(CTableContinuationBonusCalculator(*whole, *upper).EstimateVerticalContinuation(), 0);
    EXPECT_EQ(CTableContinuationBonusCalculator(*whole, *upper).EstimateHorizontalContinuation(), 0);
    EXPECT_GT(CTableContinuationBonusCalculator(*whole, *left).EstimateHorizontalContinuation(), 0);
    EXPECT_EQ(CTableContinuationBonusCalculator(*whole, *left).EstimateVerticalContinuation(), 0);

    const CTableHypothesesComparator comparator(page.Objects());
    // The whole table gets the lower quality, 850 against 900, so it can win only through its
    // structure and its surroundings. Comparing in both orders checks that the preference does not
    // depend on which side comes first.
    const CTableHypothesesComparatorData best{ *whole, CQuality(850), BestQuality };
    for (const CTableStructure* rival : { upper, left, withProse }) {
        const CTableHypothesesComparatorData other{ *rival, CQuality(900), BestQuality };
        EXPECT_TRUE(comparator.Compare(best, other)) << rival->Rect();
        EXPECT_FALSE(comparator.Compare(other, best)) << rival->Rect();
    }
}

TEST(IntersectionFilter, ALoserComesBackWhenItsWinnerFallsToAnother)
{
    CTestPage page;
    addCells(page, { 400, 400 }, 12, 4);
    const CTableSearchArea area(page.Region(), page.Objects());
    // The middle rectangle overlaps both others, at 600 to 730 and at 810 to 940, while the outer
    // two do not meet. Quality rises downwards, so the middle beats the first and loses to the
    // last.
    CTablesExtractor::CHypotheses hypotheses{ hypothesisOf(page, { 390, 390, 1330, 730 }, 520),
        hypothesisOf(page, { 390, 600, 1330, 940 }, 760), hypothesisOf(page, { 390, 810, 1330, 1150 }, 1020) };
    const CArray<CSRect> rects = RectsOf(hypotheses);

    // Filters a list of its own, because the vertical filter removes all three and the next check
    // needs them again.
    auto level = hypotheses;
    filterIntersectedVerticallyHypotheses(level);
    EXPECT_THAT(level, IsEmpty());

    // Once the last has beaten the middle one, nothing that remains overlaps the first, so it
    // returns in spite of having the lowest quality.
    filterIntersectedHypotheses(area, *linesOf(page), hypotheses);
    EXPECT_THAT(RectsOf(hypotheses), ElementsAre(rects[0], rects[2]));
}

TEST(IntersectionFilter, AStackLosesToItsTables)
{
    CTestPage page;
    const CSRect upper = page.RuledTable({ 300, 400, 1500, 800 });
    const CSRect lower = page.RuledTable({ 300, 1000, 1500, 1400 });
    const CTableSearchArea area(page.Region(), page.Objects());
    // The stack has nearly twice the quality of either table, 1024 against 520, and still has to
    // give way to the two together.
    CTablesExtractor::CHypotheses hypotheses{ hypothesisOf(page, upper | lower, 1024), hypothesisOf(page, upper, 520),
        hypothesisOf(page, lower, 520) };

    filterIntersectedHypotheses(area, *linesOf(page), hypotheses);
    EXPECT_THAT(hypotheses, ElementsAre(Near(upper), Near(lower)));
}

TEST(FullWidthFilter, OnlyAFramedTableMayHaveTextBesideIt)
{
    CTestPage page;
    const CSRect framed = page.RuledTable({ 300, 300, 1300, 700 });
    const CSRect crowded = addCells(page, { 300, 1000 }, 4, 3).Inflated(10);
    const CSRect alone = addCells(page, { 300, 1600 }, 4, 3).Inflated(10);
    // Stands beside the framed table and the crowded one, whose rows run from 1000 to 1248, but
    // ends above the third. All three get the same hypothesis type, so the frame has to be
    // recognised from the structure.
    page.Paragraph({ 1500, 300, 2200, 1300 });
    // A single short word beside the last table, with a quality of 767, is not enough to drop it.
    page.Word({ 1500, 1650, 1560, 1688 }, CQuality(767));
    CTablesExtractor::CHypotheses hypotheses{ hypothesisOf(page, framed), hypothesisOf(page, crowded),
        hypothesisOf(page, alone) };

    filterNotFullWideHypotheses({ page.Region(), page.Objects() }, hypotheses);
    EXPECT_THAT(hypotheses, ElementsAre(Near(framed), Near(alone)));
}

TEST(OverbuiltTables, AreCutAtALineOfText)
{
    CTestPage page;
    const CSRect upper = addCells(page, { 400, 400 }, 8, 4);
    const CSRect lower = addCells(page, { 400, 1030 }, 8, 4);
    const CSRect both = (upper | lower).Inflated(10);
    // The gap of 102 pixels between the two blocks, from 928 to 1030, does not cause a cut by
    // itself, and an empty result means that the table stays whole.
    EXPECT_THAT(tryToSplitHypVertically(*analyze(page, both, { TSM_SingleLine })), IsEmpty());

    // The line fills that gap across the full width of the cells. After the cut it belongs to
    // neither half.
    page.Line({ 400, 960, 1320, 998 });
    EXPECT_THAT(
        tryToSplitHypVertically(*analyze(page, both, { TSM_SingleLine })), ElementsAre(Near(upper), Near(lower)));
}

TEST(TableVerticalSplitter, CutsAtATallGapAndKeepsAWiderLastRow)
{
    CTestPage page;
    const CSRect upper = addCells(page, { 400, 400 }, 3, 3);
    // The last row has a fourth column, out to 1320 instead of 1060, but follows at the usual
    // distance of 32 pixels. The gap above the lower block is 322 pixels, from 578 to 900.
    const CSRect lower = addCells(page, { 400, 900 }, 2, 3) | addCells(page, { 400, 1040 }, 1, 4);
    const auto table = analyze(page, (upper | lower).Inflated(10), { TSM_SingleLine });

    // Without any sign enabled the splitter leaves the table alone, however tall the gap is. With
    // the gap enabled the wider row stays in the lower half.
    EXPECT_FALSE(CTableVerticalSplitter(table, page.Objects()).SplitVertically());
    EXPECT_THAT(CTableVerticalSplitter(table, page.Objects(), { .splitByVertGap = true }).SplitVertically(),
        Optional(FieldsAre(Near(upper), Near(lower))));
}

TEST(TableVerticalSplitter, CutsWhereRuledRowsBecomeWiderOrEmpty)
{
    CTestPage page;
    const CSRect narrow = page.RuledTable({ 300, 400, 1100, 700 }, { .rows = 3, .columns = 2 });
    const CSRect wide = page.RuledTable({ 300, 800, 1900, 1100 }, { .rows = 3, .columns = 4 });
    const auto table = analyze(page, narrow | wide, { TSM_ExplicitSeparators });

    // Each sign is tried alone, and either one has to be enough for the cut.
    for (const CTableSplitSigns signs :
        { CTableSplitSigns{ .splitByWidthChange = true }, { .splitByEmptyRow = true } }) {
        const auto halves = CTableVerticalSplitter(table, page.Objects(), signs).SplitVertically();
        ASSERT_TRUE(halves);
        // The tables lie 100 pixels apart, and the tolerance lets the halves share out that empty
        // band in any way.
        EXPECT_THAT(halves->Top, Near(narrow, 100));
        EXPECT_THAT(halves->Bottom, Near(wide, 100));
    }
}

TEST(TablesExtractor, GivesRealPagesTablesThatLieApart)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        for (const bool column : { false, true }) {
            // Declared outside the assertion so that the checks below can read it. If the
            // extraction throws, it stays empty and the loop over the tables does nothing.
            CTables tables;
            EXPECT_NO_THROW(tables = extract(pageObjects, { .column = column }));
            for (const auto& table : tables) {
                EXPECT_TRUE(table->GetStructure().TableStructure->IsValid());
                // Shrinking by a tenth of the resolution on each side allows neighbours to touch
                // or overlap slightly. The remaining core may meet one table at most, which is the
                // table itself.
                const CSRect core = table->Rect().Inflated(-pageObjects->Resolution() / 10);
                EXPECT_LE(ItemsOverlapping(tables, core).size(), 1u) << table->Rect();
            }
        }
    }
}

} // namespace
} // namespace Paginax
