/*
 * Runs the table analysis from a page to a finished structure and checks the steps it rests on.
 * Line fragments are built first and handed to the analyzer, which tries the allowed models and
 * returns a structure, or null when none fits. Further tests cover the shared cache of results,
 * strips of texture, the check after the analysis, the line height and the joining of vertical
 * words. The last test runs the analysis over real pages and asks only for valid structures.
 */
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "elements/tables/structure/analyzer/TableLineHeight.h"
#include "elements/tables/structure/analyzer/VertCrudeXWordBuilder.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/settings/TableAnalysisParams.h"

#include <fstream>

namespace Paginax {
namespace {

using namespace testing;

constexpr CSRect tableRect{ 300, 800, 1300, 1280 };
constexpr CTableStyle sixByFour{ .rows = 6, .columns = 4 };

// The line fragments must be built for the same rectangle, objects and parameters that the
// analyzer gets, so both steps are kept together here.
CTableAnalyzer analyzerOf(const Folimar::IPageObjects* page, const CSRect& rect)
{
    const auto lines = CTableAnalyzer::BuildLineFragments(rect, page->ExtractedObjects(), page->ExtractionParams());
    return { rect, page, page->ExtractionParams(), false, lines.Horizontal, lines.Vertical };
}

CPtr<const CTableStructure> analyze(
    const CTestPage& page, const CTableStructureModels& models = TSM_AllModels, bool allowSkipModels = false)
{
    // The margin of 10 pixels keeps the outer rules of a table, which lie on the sides of
    // tableRect, within the analyzed area.
    return analyzerOf(page.PageObjects(), tableRect.Inflated(10)).Analyze(models, allowSkipModels);
}

CArray<CSRect> linesOf(const CTestPage& page)
{
    // No margin here, unlike in analyze: the tests below place words one pixel past a side of
    // tableRect and rely on the exact border.
    return RectsOf(*CTableAnalyzer::BuildLineFragments(tableRect, page.Objects(), &page.Params()).Horizontal);
}

MATCHER_P2(HasGrid, rows, columns, "")
{
    // A null structure fails the match instead of being dereferenced, so ASSERT_THAT with this
    // matcher also guards the lines after it.
    if (arg == nullptr)
        return false;
    *result_listener << arg->GetRowsCount() << " by " << arg->GetColumnsCount();
    return arg->GetRowsCount() == rows && arg->GetColumnsCount() == columns;
}

TEST(TableAnalyzer, FindsARuledGridAndMaySkipTheOtherModels)
{
    CTestPage page;
    page.RuledTable(tableRect, sixByFour);

    const auto table = analyze(page);
    ASSERT_THAT(table, HasGrid(6, 4));
    EXPECT_TRUE(table->IsExplicitSeparatorsTable());
    EXPECT_TRUE(table->IsSingleLineTable());
    EXPECT_FALSE(table->HasSkippedModels());
    EXPECT_GE(table->GetQuality(), CQuality(768));
    for (const CTableCell* cell : table->GetCellsStructure().Cells())
        EXPECT_EQ(cell->GetObjectsRect(), cell->GetLineFragmentsRect()) << "the rules belong to no cell";

    // Permission to skip changes the outcome for a ruled grid: the structure comes from the
    // separators model and is marked as made without the others.
    const auto quick = analyze(page, TSM_AllModels, true);
    EXPECT_EQ(quick->GetTableStructureModel(), TSM_ExplicitSeparators);
    EXPECT_TRUE(quick->HasSkippedModels());
}

TEST(TableAnalyzer, FindsAnUnruledGridUnlessOnlyRulesMaySplit)
{
    CTestPage page;
    page.UnruledTable(tableRect, sixByFour);

    const auto table = analyze(page);
    ASSERT_THAT(table, HasGrid(6, 4));
    EXPECT_FALSE(table->IsExplicitSeparatorsTable());
    // With rules as the only allowed model there is nothing to fall back on, and the result is
    // null, not a table of one cell.
    EXPECT_EQ(analyze(page, { TSM_ExplicitSeparators }), nullptr);
}

TEST(TableAnalyzer, GivesOnlyTheEmptyTableForABlankRectangle)
{
    const CTestPage page;
    EXPECT_EQ(analyze(page), nullptr);

    // The analysis itself gives null for a blank area, so a caller that needs a table must ask for
    // the empty one. It covers the given rectangle exactly, hence no margin here.
    const auto empty = analyzerOf(page.PageObjects(), tableRect).CreateEmptyTable();
    EXPECT_THAT(empty, AllOf(HasGrid(1, 1), HasRect(tableRect)));
    EXPECT_EQ(empty->GetLineHeight(), 25);
    EXPECT_EQ(empty->GetQuality(), WorstQuality);
}

TEST(TableAnalyzer, AllowsTheModelsThatTheParametersAskFor)
{
    const auto params = MakeObject<CTableAnalysisParams>();
    EXPECT_EQ(CTableAnalyzer::GetAllowedTableModels(params, false), TSM_AllModels);
    params->SetSingleLine(true);
    EXPECT_EQ(CTableAnalyzer::GetAllowedTableModels(params, false), CTableStructureModels{ TSM_SingleLine });
    // The second argument set to true overrides the single line setting.
    EXPECT_EQ(CTableAnalyzer::GetAllowedTableModels(params, true), TSM_AllModels);
    // The single line setting is still on, so this also shows that splitting only by separators
    // takes precedence over it.
    params->SetSplitOnlyBySeparators(true);
    EXPECT_EQ(CTableAnalyzer::GetAllowedTableModels(params, false), CTableStructureModels{ TSM_ExplicitSeparators });
}

// The cache is static and outlives the analyzers, of which analyze makes a new one for each call.
// It is set up and cleaned around each test so that no result passes from one to another.
class TableAnalyzerCache : public Test {
protected:
    void SetUp() override { CTableAnalyzer::InitializeCache(); }
    void TearDown() override { CTableAnalyzer::CleanUpCache(); }
};

TEST_F(TableAnalyzerCache, SharesResultsAndReplacesThoseWithSkippedModels)
{
    CTestPage page;
    page.RuledTable(tableRect, sixByFour);

    // The quick analysis must come first: once a full result is stored, it is returned for quick
    // requests too, and HasSkippedModels would be false here.
    const auto quick = analyze(page, TSM_AllModels, true);
    ASSERT_TRUE(quick->HasSkippedModels());
    // Pointers are compared, so equality means the very same structure and not merely an equal
    // one.
    EXPECT_EQ(analyze(page, TSM_AllModels, true), quick);

    // A result with skipped models does not satisfy a request that forbids skipping. The full one
    // takes its place and then serves both kinds of request.
    const auto full = analyze(page);
    EXPECT_FALSE(full->HasSkippedModels());
    EXPECT_EQ(analyze(page), full);
    EXPECT_EQ(analyze(page, TSM_AllModels, true), full);
    // The set of allowed models is part of what identifies a result.
    EXPECT_NE(analyze(page, { TSM_ExplicitSeparators }), full);

    // The same table drawn on another page must not share the result, though rectangle, models and
    // contents agree.
    CTestPage twin;
    twin.RuledTable(tableRect, sixByFour);
    EXPECT_NE(analyze(twin), full);
}

TEST(TableAnalyzer, FindsAStripOfTexture)
{
    CTestPage page;
    page.RuledTable(tableRect, sixByFour);
    // The strip is as wide as the analyzed area, 300 - 10 to 1300 + 10. Six even rows in 480
    // pixels are 80 high, so the rule at 800 + 2 * 80 = 960 falls inside it, and without that rule
    // five rows remain.
    const CSRect band(290, 950, 1310, 970);
    const auto speckle = MakeObject<CWordFragment>(band, CQuality(100), WorstQuality);
    speckle->SetRasterInfo(
        MakeObject<CRasterObjectInfo>(CRasterStatistics{ .horizontalRuns = 3000, .verticalRuns = 3000 }));
    page.Data().wordFragments.push_back(speckle);

    const auto table = analyze(page, { TSM_ExplicitSeparators });
    ASSERT_THAT(table, HasGrid(5, 4)) << "the rule inside the strip is not believed";
    EXPECT_THAT(table->GetHorzStrips(), ElementsAre(CStrip(950, 970)));
    EXPECT_THAT(table->GetVertStrips(), IsEmpty());
}

TEST(TablePostAnalysis, RejectsAStructureThatContradictsItsModel)
{
    CTestPage page;
    const CSRect text = page.Paragraph(tableRect.Inflated(-50));
    page.Word({ 1250, 805, 1350, 843 }); // exactly half inside
    const std::pair<TTableStructureModel, bool> cases[]{ { TSM_General, true }, { TSM_DigitBody, true },
        { TSM_ExplicitSeparators, false }, { TSM_SingleLine, false }, { TSM_TwoTextColumns, false } };
    // Each model gets its own structure, because the check leaves its findings in it, such as the
    // intersection with texture.
    for (const auto& [model, isAccepted] : cases) {
        CTableStructure cell(
            tableRect, 38, model, page.LineFragments(), {}, {}, nullptr, nullptr, nullptr, nullptr, 300);
        EXPECT_EQ(CTableAnalyzer::PostAnalyzeTableStructure(cell, page.Objects(), true), isAccepted) << model;
        EXPECT_EQ(cell.HasTextureIntersection(), isAccepted);
        // Expected of rejected models too. The word that is half outside must not stretch the
        // rectangle, or its top would rise to 805.
        EXPECT_EQ(cell.GetObjectsRect(), text);
    }
}

TEST(TableLineFragments, HoldTheTextInsideAndStopAtRules)
{
    CTestPage page;
    const CSRect left = page.Word({ 300, 900, 400, 938 }).Rect();
    const CSRect right = page.Word({ 412, 900, 512, 938 }).Rect();
    // Its right side is at 1301, one pixel past the table, so it gives no line.
    page.Word({ 1200, 900, 1301, 938 });
    // Lies well inside, but its low qualities keep it out of the lines.
    page.Word({ 700, 900, 800, 938 }, CQuality(340)).SetPunctuationQuality(CQuality(127));
    EXPECT_THAT(linesOf(page), ElementsAre(left | right));

    // The rule stands in the gap from 400 to 412 that the line bridged before, and now parts the
    // two words.
    page.Rule({ 405, 820, 407, 1100 });
    EXPECT_THAT(linesOf(page), UnorderedElementsAre(left, right));
}

TEST(TableLineFragments, StopAtGuttersButNotAtThoseOnDarkGround)
{
    for (const bool isInverted : { false, true }) {
        CTestPage page;
        const CSRect left = page.Word({ 300, 900, 400, 938 }).Rect();
        const CSRect right = page.Word({ 412, 900, 512, 938 }).Rect();
        page.WhiteSeparator({ 402, 820, 410, 1100 }).SetInverted(isInverted);
        if (isInverted)
            EXPECT_THAT(linesOf(page), ElementsAre(left | right));
        else
            EXPECT_THAT(linesOf(page), UnorderedElementsAre(left, right));
    }
}

TEST(TableLineHeight, IsTheMeanThicknessWeightedByLength)
{
    const auto heightOf = [](std::initializer_list<CSRect> rects) {
        const auto lines = MakeObject<CLineFragments>();
        for (const CSRect& rect : rects)
            lines->AddObject(MakeObject<CLineFragment>(MakeObject<CWordFragment>(rect, BestQuality, WorstQuality)));
        return CalculateTableLineHeight(*lines, { 0, 0, 500, 500 }, 300);
    };
    // (100 * 20 + 300 * 30) / 400 = 27.5, which becomes 28; a plain mean would give 25.
    EXPECT_EQ(heightOf({ { 0, 0, 100, 20 }, { 0, 50, 300, 80 } }), 28);
    // The long line ends at 501, one pixel outside the area. The result is then -1 and no height,
    // which callers must be ready for.
    EXPECT_EQ(heightOf({ { 0, 0, 100, 15 }, { 0, 50, 501, 80 } }), -1);
}

TEST(VertCrudeXWordBuilder, JoinsFragmentsOfOneColumn)
{
    // The lower fragment is put first in the list, so joining may not depend on the order from top
    // to bottom. Build changes the list in place, and its size afterwards is the number of words
    // left.
    const auto countWith = [](const CSRect& second) {
        CList<CBuiltVerticalWord> words;
        for (const CSRect& rect : { second, CSRect(0, 0, 10, 30) })
            words.EmplaceLast(MakeObject<CWordFragment>(rect));
        CVertCrudeXWordBuilder().Build(words);
        return words.Size();
    };
    // The fixed fragment is 10 wide and ends at 30. A gap of 10 is joined and one of 11 is not; of
    // two touching fragments 20 wide, a shift of 3 is joined and one of 4 is not; a width of 21,
    // more than double, is not joined either.
    EXPECT_EQ(countWith({ 0, 40, 10, 70 }), 1);
    EXPECT_EQ(countWith({ 0, 41, 10, 70 }), 2);
    EXPECT_EQ(countWith({ 3, 30, 23, 70 }), 1);
    EXPECT_EQ(countWith({ 4, 30, 24, 70 }), 2);
    EXPECT_EQ(countWith({ 0, 30, 21, 70 }), 2);
}

CArray<CSRect> knownTablesOf(const CRealPage& page)
{
    std::ifstream truth(page.TruthFile());
    CArray<CSRect> tables;
    // Reading up to each opening brace cuts the file into pieces that begin just inside an object.
    // A table's piece ends where its first cell opens, so a table without cells is not found, and
    // a file that cannot be opened gives an empty list.
    for (std::string object; std::getline(truth, object, '{');) {
        int left, top, right, bottom;
        // The box must be the first key and written without spaces. The numbers are used only when
        // all four were read.
        if (object.ends_with("\"cells\":[")
            && std::sscanf(object.c_str(), "\"box\":[%d,%d,%d,%d]", &left, &top, &right, &bottom) == 4)
            tables.emplace_back(left, top, right, bottom);
    }
    return tables;
}

// Also the whole page, which is mostly no table: the host may ask for any rectangle.
TEST(TableAnalyzer, BuildsValidStructuresOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        CArray<CSRect> rects = knownTablesOf(page);
        rects.push_back(pageObjects->ExtractedObjects()->PageRect());
        for (const CSRect& rect : rects) {
            // Declared anew for each rectangle: after an exception it stays null, which the next
            // check accepts, so a failure is reported once.
            CPtr<const CTableStructure> table;
            EXPECT_NO_THROW(table = analyzerOf(pageObjects, rect.Inflated(15)).Analyze(TSM_AllModels, false)) << rect;
            EXPECT_TRUE(table == nullptr || table->IsValid()) << rect;
        }
    }
}

} // namespace
} // namespace Paginax
