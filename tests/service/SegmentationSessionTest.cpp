/*
 * Draws synthetic pages at known coordinates, runs the session's operations on them and compares
 * the blocks, tables and regions found with what was drawn. The tests go through the CTestAnalysis
 * wrappers for a plain result, and call its Session directly where they need their own layout,
 * excluded region or callback. A layout is often handed to several calls in turn, so a later check
 * shows whether a call replaced its contents or left them alone. Helpers turn thrown errors into
 * optional values and block trees into strings, so that refusals and entire layouts can be
 * compared with plain equality.
 */
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "support/Analysis.h"
#include "support/ChildProcess.h"
#include "support/PatientCallback.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/Transformations.h>

#include <climits>
#include <sstream>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// Empty when the call returns normally, so comparing the result with an error code also fails for
// a call that was wrongly accepted. Exceptions other than CCheckException pass through and fail
// the test by themselves.
std::optional<CMessage> messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CCheckException& error) {
        return error.Message();
    }
    return std::nullopt;
}

TEST(SegmentationSession, FindsTextTableAndPictureInReadingOrder)
{
    CTestPage page;
    const CSRect above = page.Column({ 300, 300, 2250, 900 });
    const CSRect table = page.RuledTable({ 300, 1050, 2250, 1550 }, { .rows = 5, .columns = 4 });
    const CSRect between = page.Column({ 300, 1700, 2250, 2200 });
    const CSRect photo = page.Photo({ 500, 2350, 2050, 3000 });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    // ElementsAre also fixes the order, so the column above the table must come before the one
    // below it.
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(above), Near(between)));
    EXPECT_THAT(RectsOf(*layout, BLT_RasterPicture), ElementsAre(Near(photo)));
    ASSERT_THAT(RectsOf(*layout, BLT_Table), ElementsAre(Near(table)));
    // 5 rows by 4 columns with no merged cells give 20.
    EXPECT_EQ(CheckCast<ITableBlock>(BlocksOf(*layout, BLT_Table).front())->Cells().size(), 20u);
}

TEST(SegmentationSession, KeepsToTheRegionAndOutOfTheExcludedOne)
{
    CTestPage page;
    const CSRect upper = page.Column({ 300, 300, 2250, 1300 });
    const CSRect lower = page.Column({ 300, 1800, 2250, 2800 });
    // The lower edge at 1500 falls in the gap between the columns, which end at 1300 and start at
    // 1800, so neither is cut.
    const CRect upperHalf(0, 0, 2550, 1500);
    const CTestAnalysis analysis(page.PageObjects());

    EXPECT_THAT(RectsOf(*analysis.AnalyzeRegion(upperHalf), BLT_Text), ElementsAre(Near(upper)));
    const auto layout = analysis.AnalyzePage();
    // The first argument is the region to leave out. The layout already holds both columns from
    // the call before, so finding only the lower one shows that the old blocks were replaced and
    // not added to.
    analysis.Session->AnalyzePage(Image::MakeRegion(upperHalf), layout, nullptr);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(lower)));
    // With the entire page excluded nothing is left to find, and the lower column from the last
    // call must go too.
    analysis.Session->AnalyzePage(page.Region(), layout, nullptr);
    EXPECT_THAT(*layout->TopBlock().Children(), IsEmpty());
}

TEST(SegmentationSession, ReportsFramesAndRulesUnlessProhibited)
{
    CTestPage page;
    const CSRect frame = page.Frame({ 300, 300, 1500, 1000 });
    const CSRect rule = page.Rule({ 300, 2000, 2000, 2004 }).Rect();
    const CSRect bar = page.InvertedZone({ 300, 2400, 2000, 2500 });
    const CTestAnalysis analysis(page.PageObjects());

    // The region encloses all three shapes, so both kinds of analysis must report the same blocks.
    for (const auto& layout : { analysis.AnalyzePage(), analysis.AnalyzeRegion({ 200, 200, 2100, 2600 }) }) {
        EXPECT_THAT(RectsOf(*layout, BLT_SeparatorsBox), ElementsAre(Near(frame)));
        EXPECT_THAT(RectsOf(*layout, BLT_Separator), ElementsAre(Near(rule)));
        EXPECT_THAT(RectsOf(*layout, BLT_VectorPicture), ElementsAre(Near(bar)));
    }

    // The change is made on the parameter object that the existing session was given, and it takes
    // effect on the next call without a new session.
    analysis.PageParams->ProhibitSeparatorDetection(true);
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_SeparatorsBox), IsEmpty());
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_Separator), IsEmpty());
}

// A region analysis finds text in the region alone, but its layout covers the page: the frames, rules and solid layers
// are those of the page less the excluded region, wherever the analysed region lies.
TEST(SegmentationSession, ReportsTheRulesOfTheLayoutsRegionInARegionAnalysis)
{
    CTestPage page;
    const CSRect column = page.Column({ 300, 300, 2250, 1300 });
    const CSRect frame = page.Frame({ 300, 1800, 1500, 2400 });
    const CSRect rule = page.Rule({ 300, 2700, 2000, 2704 }).Rect();
    const CSRect bar = page.InvertedZone({ 300, 3000, 2000, 3100 });
    // It ends at 1500, above the frame at 1800, so every shape expected below except the column
    // lies outside the analysed region.
    const CRect upperHalf(0, 0, 2550, 1500);
    const CTestAnalysis analysis(page.PageObjects());

    const auto layout = analysis.AnalyzeRegion(upperHalf);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(column)));
    EXPECT_EQ(layout->TopBlock().Region()->SurroundingRect(), CRect(page.Rect()));
    EXPECT_THAT(RectsOf(*layout, BLT_SeparatorsBox), ElementsAre(Near(frame)));
    EXPECT_THAT(RectsOf(*layout, BLT_Separator), ElementsAre(Near(rule)));
    EXPECT_THAT(RectsOf(*layout, BLT_VectorPicture), ElementsAre(Near(bar)));

    // The excluded band from 2600 to 3300 covers the rule at 2700 and the bar at 3000 but not the
    // frame, which ends at 2400. Only the first two may disappear from the reused layout.
    analysis.Session->AnalyzeRegion(
        Image::MakeRegion(upperHalf), Image::MakeRegion(CRect(0, 2600, 2550, 3300)), layout, nullptr);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(column)));
    EXPECT_THAT(RectsOf(*layout, BLT_SeparatorsBox), ElementsAre(Near(frame)));
    EXPECT_THAT(RectsOf(*layout, BLT_Separator), IsEmpty());
    EXPECT_THAT(RectsOf(*layout, BLT_VectorPicture), IsEmpty());
}

TEST(SegmentationSession, GivesEveryCellOfATableATextBlock)
{
    CTestPage page;
    const CSRect rect = page.RuledTable({ 300, 600, 2250, 1200 }, { .rows = 6, .columns = 3 });

    const auto table = CTestAnalysis(page.PageObjects()).AnalyzeTable(rect);

    EXPECT_EQ(table->RowCount(), 6);
    EXPECT_EQ(table->ColumnCount(), 3);
    for (const CTableBlockCell& cell : table->Cells())
        EXPECT_EQ(cell.TextBlock->Attributes().Kind, TK_TableCell);
}

// Declared ahead of its definition because describeTable needs it.
std::string describe(const IBlock& block);

// What a table block holds: its region, its grid and its cells.
std::string describeTable(const ITableBlock& table)
{
    // The block description gives only type, region and children, so the grid lines and the
    // position and span of each cell are added here. Two tables with equal text agree in all of
    // these.
    std::ostringstream text;
    text << describe(table) << " rows";
    for (const int line : table.HorizontalLines())
        text << " " << line;
    text << " columns";
    for (const int line : table.VerticalLines())
        text << " " << line;
    for (const CTableBlockCell& cell : table.Cells())
        text << " (" << cell.Position.FirstRow << " " << cell.Position.FirstColumn << " " << cell.Position.RowCount
             << " " << cell.Position.ColumnCount << ")";
    return text.str();
}

// A call of the session on what the caller holds before it, what the caller holds after it, and what it held before.
struct CHostCall {
    const char* name;
    // Takes the callback to pass on, which may be null, and returns the description of what the
    // caller holds afterwards. It can be run repeatedly because each run starts from a fresh copy
    // of the same layout.
    std::function<std::string(IProcessingCallback*)> run;
    std::string untouched;
};

// The region has to be set before the block goes to AnalyzeTable, as the call has no other
// argument that says where on the page the table lies.
CPtr<ITableBlock> tableBlockOver(const CRect& rect)
{
    const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    table->SetRegion(*Image::MakeRegion(rect));
    return table;
}

// A stop at any question of a page's or a region's analysis ends the call as if it had not been made, and the
// session's next call finds what it finds without a callback; a callback that goes on finds the same as none.
TEST(SegmentationSession, AStopAtAnyQuestionLeavesWhatTheCallerHoldsAndTheNextCallWorks)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 1500, 276 });
    page.Paragraph({ 300, 400, 2250, 900 });
    page.RuledTable({ 300, 1100, 2250, 1500 }, { .rows = 3, .columns = 3 });
    const CTestAnalysis analysis(page.PageObjects());
    // Holds just the heading, so that an untouched layout differs both from an empty one and from
    // the result of a finished call.
    const auto before = analysis.AnalyzeRegion(heading.Inflated(20));
    const std::string untouchedLayout = describe(before->TopBlock());
    const auto inLayout = [&](const std::function<void(ILayout&, IProcessingCallback*)>& call) {
        // The call is captured by value because it is a parameter of inLayout and would be gone by
        // the time the returned function runs. The other captures are locals of the test and
        // outlive it.
        return [&, call](IProcessingCallback* callback) {
            const auto layout = CreateEmptyLayout();
            // Works on a copy, so that one run's result cannot become the next run's starting
            // point.
            CopyObject(*before, *layout);
            call(*layout, callback);
            return describe(layout->TopBlock());
        };
    };
    const CHostCall calls[]{
        { "AnalyzePage", inLayout([&](ILayout& layout, IProcessingCallback* callback) {
             analysis.Session->AnalyzePage(nullptr, &layout, callback);
         }),
            untouchedLayout },
        { "AnalyzeRegion", inLayout([&](ILayout& layout, IProcessingCallback* callback) {
             // The region starts at 300, below the heading that ends at 276, and takes in the
             // paragraph and the table.
             analysis.Session->AnalyzeRegion(
                 Image::MakeRegion(CRect(200, 300, 2350, 1600)), nullptr, &layout, callback);
         }),
            untouchedLayout },
    };

    for (const CHostCall& call : calls) {
        SCOPED_TRACE(call.name);
        const std::string expected = call.run(nullptr);
        // With this much patience the callback never says stop, and its count gives the number of
        // questions in one full run, which bounds the loop below.
        const auto accepting = MakeObject<CPatientCallback>(INT_MAX);
        EXPECT_EQ(call.run(accepting), expected);
        ASSERT_GT(accepting->Questions, 0);
        // A patience of n accepts n questions and stops at the next one, so the loop stops the
        // call once at each question it asks.
        for (int patience = 0; patience < accepting->Questions; ++patience) {
            const auto stopping = MakeObject<CPatientCallback>(patience);
            ASSERT_EQ(call.run(stopping), call.untouched) << patience;
            // Stopping must end the questions as well: with a patience of 3 the fourth is answered
            // with a stop, and a fifth would make the count 5.
            ASSERT_EQ(stopping->Questions, patience + 1) << patience;
        }
        // Comes right after a call that was stopped at its last question, on the same session.
        EXPECT_EQ(call.run(nullptr), expected);
    }
}

// The host's callback has no say in a table's cells or in the shadow: a host that answers "stop" once its deadline has
// passed still gets both, as it would without a callback, and is not asked.
TEST(SegmentationSession, GivesATablesCellsAndTheShadowWithoutAskingTheHost)
{
    CTestPage page;
    // A dark strip down the left edge, 120 wide, stands in for the shadow of a scan.
    const CSRect border = page.Photo({ 0, 0, 120, 3300 });
    page.Paragraph({ 300, 300, 2250, 900 });
    const CSRect grid = page.RuledTable({ 300, 1100, 2250, 1700 }, { .rows = 4, .columns = 3 });
    page.Paragraph({ 300, 1900, 2250, 2500 });
    const CTestAnalysis analysis(page.PageObjects());
    const auto refusing = MakeObject<CPatientCallback>(0);
    const auto layout = CreateEmptyLayout();
    // Shows first that this callback does stop a page analysis. Without that, the unchanged count
    // at the end would say nothing about the table and shadow calls.
    analysis.Session->AnalyzePage(nullptr, layout, refusing);
    ASSERT_THAT(*layout->TopBlock().Children(), IsEmpty());
    // The callback's count runs on across calls, so the page's share is kept to be subtracted at
    // the end.
    const int askedByThePage = refusing->Questions;
    ASSERT_GT(askedByThePage, 0);

    const auto expectedTable = analysis.AnalyzeTable(grid);
    ASSERT_EQ(expectedTable->RowCount(), 4);
    const auto table = tableBlockOver(grid);
    analysis.Session->AnalyzeTable(table, refusing);
    EXPECT_EQ(describeTable(*table), describeTable(*expectedTable));

    for (const bool byTextKernel : { false, true }) {
        SCOPED_TRACE(byTextKernel);
        const auto expected = analysis.DetectShadow(byTextKernel);
        // Makes sure that the strip was really left out of the expected region; otherwise the
        // comparison below could pass with no shadow found at all.
        ASSERT_FALSE(expected->HasIntersection(border));
        // DetectShadow writes its result into the region of the top block, so the full page is put
        // back before each pass. Otherwise the second would start from the region that the first
        // had reduced.
        layout->TopBlock().SetRegion(*page.Region());
        analysis.Session->DetectShadow(layout, byTextKernel, refusing);
        EXPECT_TRUE(layout->TopBlock().Region()->IsEqualTo(expected));
    }
    EXPECT_EQ(refusing->Questions - askedByThePage, 0);
}

TEST(SegmentationSession, RefusesMissingArgumentsAndTablesOffThePage)
{
    CTestPage page;
    const CTestAnalysis analysis(page.PageObjects());
    ISegmentationSession& session = *analysis.Session;

    // The order matters: the last three entries are the calls whose first argument is the missing
    // one, and they are picked out by position below.
    const std::function<void()> badCalls[]{
        [&] { session.AnalyzePage(nullptr, nullptr, nullptr); },
        [&] { session.AnalyzeRegion(nullptr, nullptr, CreateEmptyLayout(), nullptr); },
        [&] { session.AnalyzeTable(nullptr, nullptr); },
        [&] { analysis.Service->CreateSegmentationSession(page.PageObjects(), nullptr, nullptr, nullptr); },
        [&] { session.DetectShadow(nullptr, false, nullptr); },
        [&] { analysis.Service->AdjustPageAnalysisParams(nullptr); },
        [&] { analysis.Service->AdjustTableAnalysisParams(nullptr); },
    };
    for (const auto& call : badCalls)
        EXPECT_EQ(messageOf(call), ERR_QX__SEGMENTATION__BAD_PARAM_CALL);
    // The layout to shade and the parameters to adjust come first.
    for (const auto& call : std::span(badCalls).last(3))
        EXPECT_THAT(call, Throws<CCheckException>(Property(&CCheckException::Parameters, ElementsAre(_, _, L"0"))));
    // The page is valid but the rectangle lies wholly beyond it, so this gets the table error and
    // not the one for bad parameters.
    EXPECT_EQ(messageOf([&] {
        analysis.AnalyzeTable({ 5000, 5000, 6000, 6000 });
    }),
        ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE);
    // After all these refusals the same session still analyses the blank page and finds nothing on
    // it.
    EXPECT_THAT(*analysis.AnalyzePage()->TopBlock().Children(), IsEmpty());
}

// The parameters of the bad-parameter error, or nothing.
std::optional<std::vector<std::wstring>> badParameterOf(const std::function<void()>& call)
{
    // Returns interface, method and argument index in that order, and nothing if the call
    // succeeds. A check error with another message is thrown again, so it cannot be mistaken for a
    // refusal of the arguments.
    try {
        call();
    } catch (const CCheckException& error) {
        if (error.Message() != ERR_QX__SEGMENTATION__BAD_PARAM_CALL)
            throw;
        const auto& [interfaceName, methodName, index] = error.Parameters();
        return std::vector<std::wstring>{ interfaceName, methodName, index };
    }
    return std::nullopt;
}

// Writes the tree depth first with each child in brackets, so a change in nesting or order shows
// as well as one in type or bounds. Every block visited must have a region.
std::string describe(const IBlock& block)
{
    std::ostringstream text;
    text << block.Type() << " " << block.Region()->SurroundingRect();
    if (const CBlocks* children = block.Children()) {
        for (const auto& child : *children)
            text << " (" << describe(*child) << ")";
    }
    return text.str();
}

// A host may change the parameter objects that a session holds between its calls. A mode that is no longer a real
// one is refused by the calls that read it, as the making of the session would have refused it, and the session
// analyses again once the mode is real again.
TEST(SegmentationSession, RefusesAModeMadeUnrealAfterTheSessionWasMade)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 300, 300, 2250, 800 });
    page.RuledTable({ 300, 1050, 2250, 1550 }, { .rows = 5, .columns = 4 });
    const CTestAnalysis analysis(page.PageObjects());
    const auto layout = analysis.AnalyzePage();
    const std::string plain = describe(layout->TopBlock());
    // Arguments are counted from zero, so 2 is the page parameters, after the page objects and the
    // recognised objects. The analysis calls report this same triple and not their own name.
    const std::vector<std::wstring> madeBadly{ L"ISegmentation", L"CreateSegmentationSession", L"2" };

    // Takes the unknown mode, other values that are no mode, and both ends of int. The braces turn
    // the enumerator into an int so that the list has a single type.
    for (const int mode : { int{ MDTM_Unknown }, 4, 7, INT_MIN, INT_MAX }) {
        SCOPED_TRACE(mode);
        analysis.PageParams->SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(mode));
        EXPECT_EQ(badParameterOf([&] { analysis.Session->AnalyzePage(nullptr, layout, nullptr); }), madeBadly);
        EXPECT_EQ(badParameterOf([&] { analysis.Session->AnalyzeRegion(page.Region(), nullptr, layout, nullptr); }),
            madeBadly);
        // Both refused calls were given this layout, and it must still hold the first analysis.
        EXPECT_EQ(describe(layout->TopBlock()), plain);
        // The arguments of the call come first.
        EXPECT_EQ(badParameterOf([&] { analysis.Session->AnalyzePage(nullptr, nullptr, nullptr); }),
            (std::vector<std::wstring>{ L"ISegmentationSession", L"AnalyzePage", L"1" }));
        // The operations that do not read the mode take the parameters as they are.
        EXPECT_NO_THROW(analysis.AnalyzeTable({ 300, 1050, 2250, 1550 }));
        EXPECT_NO_THROW(analysis.DetectShadow(false));
        // So does the service, which the host asks to adjust them, and which refuses them for a new session.
        EXPECT_EQ(analysis.Service->AdjustPageAnalysisParams(analysis.PageParams)->GetMixedDirectionTextMode(), mode);
        // The same parameters offered for a new session bring the very error that the running
        // session reports.
        EXPECT_EQ(badParameterOf([&] {
            analysis.Service->CreateSegmentationSession(page.PageObjects(),
                CreateRecognizedObjects(*page.PageObjects()), analysis.PageParams, analysis.TableParams);
        }),
            madeBadly);
    }

    // Only the parameter object is mended; the session is the one that refused five modes in the
    // loop.
    analysis.PageParams->SetMixedDirectionTextMode(MDTM_General);
    EXPECT_EQ(describe(analysis.AnalyzePage()->TopBlock()), plain);
    // The region ends at 1000, above the table at 1050, so the paragraph is the only text in it.
    EXPECT_THAT(RectsOf(*analysis.AnalyzeRegion({ 0, 0, 2550, 1000 }), BLT_Text), ElementsAre(Near(text)));
}

// Settings are read where a call needs them: one that is none of its choices is refused there, in words that name it.
TEST(Segmentation, RefusesAStoredSettingOutsideItsChoicesWhereItIsRead)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 300, 300, 2250, 800 });
    const CTestAnalysis analysis(page.PageObjects());
    // One bad value is stored for each kind of parameters, as each is read by its own adjusting
    // call.
    SetSetting(L"Paginax.Segmentation\\PageAnalysisParams", L"Final.MixedDirectionTextMode", 4);
    SetSetting(L"Paginax.Segmentation\\TableAnalysisParams", L"Final.SingleLine", 3);
    EXPECT_THAT([&] { analysis.Service->AdjustPageAnalysisParams(analysis.PageParams); },
        Throws<CInternalError>(Property(&CInternalError::what, HasSubstr("Final.MixedDirectionTextMode holds 4"))));
    EXPECT_THAT([&] { analysis.Service->AdjustTableAnalysisParams(analysis.TableParams); },
        Throws<CInternalError>(Property(&CInternalError::what, HasSubstr("Final.SingleLine holds 3"))));
    // Both bad values are still stored here, yet the page is analysed: the refusal stays with the
    // calls that adjust parameters.
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_Text), ElementsAre(Near(text)));

    // Once the stored values are gone, adjusting gives back parameters equal to those passed in.
    ResetSettings();
    EXPECT_TRUE(analysis.Service->AdjustPageAnalysisParams(analysis.PageParams)->IsEqualTo(analysis.PageParams));
    EXPECT_TRUE(analysis.Service->AdjustTableAnalysisParams(analysis.TableParams)->IsEqualTo(analysis.TableParams));
}

// The test sets up the table analyser's cache itself, so the session's call fails when it comes to
// do the same. The call must then leave the layout alone and undo its own setting up, or the call
// after it could not succeed.
TEST(SegmentationSession, UndoesItsCachesWhenOneCannotBeSetUp)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 300, 300, 2250, 800 });
    const CTestAnalysis analysis(page.PageObjects());
    const auto layout = analysis.AnalyzePage();
    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(text)));

    // A call that fails leaves the caller's layout as it was, and the next one works.
    CTableAnalyzer::InitializeCache();
    // Covers the paragraph with 20 to spare on each side, so a call that runs to its end empties
    // the layout. Text that is still there therefore proves that the failed call wrote nothing.
    const auto excluded = Image::MakeRegion(CRect(text).Inflated(20));
    EXPECT_THROW(analysis.Session->AnalyzeRegion(page.Region(), excluded, layout, nullptr), CInternalError);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(text)));
    // Releases the cache that the test took, without which the next call would fail in the same
    // way.
    CTableAnalyzer::CleanUpCache();
    analysis.Session->AnalyzeRegion(page.Region(), excluded, layout, nullptr);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), IsEmpty());
}

// Text, a table, a picture and a rule: enough for every model to have something to weigh.
void drawMixedPage(CTestPage& page)
{
    page.Column({ 300, 300, 2250, 900 });
    // The resolution test passes this same rectangle to analyseInChild, so the two must be changed
    // together.
    page.RuledTable({ 300, 1050, 2250, 1550 }, { .rows = 5, .columns = 4 });
    page.Columns({ 300, 1700, 2250, 2200 }, 2);
    page.Photo({ 500, 2350, 2050, 3000 });
    page.Rule({ 300, 3050, 2250, 3053 });
}

// What each operation did, in a child process, so that a signal fails the test rather than ending it.
std::string analyseInChild(const CTestPage& page, const CRect& table)
{
    const CChildRun run = RunInChild([&] {
        const CTestAnalysis analysis(page.PageObjects());
        analysis.AnalyzePage();
        // Ends at 1650, between the table and the two columns below it, so the region cuts through
        // nothing.
        analysis.AnalyzeRegion({ 0, 0, 2550, 1650 });
        analysis.DetectShadow(false);
        analysis.DetectShadow(true);
        try {
            analysis.AnalyzeTable(table);
        } catch (const CCheckException& error) {
            // A table that cannot be analysed is an accepted answer here, since the test asks only
            // that every operation comes to an orderly end. Any other error is thrown on.
            if (error.Message() != ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE)
                throw;
        }
        return std::string("analysed");
    });
    // If the child did not finish, its error output is added. The result then differs from
    // "analysed", and the failure message shows why.
    return run.IsFinished ? run.Verdict : run.Verdict + "\n" + run.StandardError;
}

TEST(SegmentationSession, AnalysesPagesFromTheLowestResolutionItTakes)
{
    for (int resolution = MinPageResolution; resolution < 30; ++resolution) {
        SCOPED_TRACE(std::to_string(resolution) + " dpi");
        CTestPage page({ .resolution = resolution });
        drawMixedPage(page);
        EXPECT_EQ(analyseInChild(page, { 300, 1050, 2250, 1550 }), "analysed");
    }
}

TEST(SegmentationSession, RefusesAPageOutsideItsResolutionsAtItsCreation)
{
    for (const int resolution : { 1, 2, 9, MinPageResolution - 1, MaxPageResolution + 1 }) {
        SCOPED_TRACE(std::to_string(resolution) + " dpi");
        CTestPage page({ .resolution = resolution });
        drawMixedPage(page);
        // Making and drawing the page raise nothing; the refusal comes when the page objects are
        // made, so only that step is inside the checked call.
        EXPECT_THAT([&] { page.PageObjects(); },
            Throws<CInternalError>(Property(&CInternalError::what, HasSubstr("resolution must lie from"))));
    }
}

TEST(SegmentationSession, AnalysesAFaxPageOnceItsPixelsAreSquare)
{
    constexpr int faxWidth = 1728;
    CTestPage drawn({ .width = faxWidth, .height = 2200, .resolution = 204 });
    const CSRect text = drawn.Column({ 200, 200, 1500, 900 });
    // Squeezes the height as a fax with 204 dots across and 196 down would have it: 2200 * 196 /
    // 204 is about 2114. The width stays, so the pixels are no longer square.
    const auto fax = Image::StretchImage(drawn.DrawnImage(), { faxWidth, 2114 }, 204, 196, Image::SM_Nearest);
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);

    // The extractor refuses the unequal resolutions outright and does not even them out itself.
    EXPECT_THAT([&] { extractor->ExtractPage(*fax, drawn.Params()); },
        Throws<CInternalError>(Property(&CInternalError::what, HasSubstr("two resolutions must be equal"))));
    const auto square = Image::EvenOutResolution(fax);
    ASSERT_EQ(square->GetResolution(), 204);
    const auto layout = CTestAnalysis(extractor->ExtractPage(*square, drawn.Params())).AnalyzePage();
    // The text is compared with where it was first drawn. Its lower edge at 900 had moved to about
    // 865 in the fax image, so a match shows that the height was restored.
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(text)));
}

TEST(Segmentation, ReusesASessionOnlyForEqualParameters)
{
    CTestPage page;
    const CTestAnalysis analysis(page.PageObjects());
    // Made once and shared by every call of open, so that the page parameters are the only thing
    // that varies.
    const auto recognized = CreateRecognizedObjects(*page.PageObjects());
    const auto open = [&](const IPageAnalysisParams* params) {
        return analysis.Service->CreateSegmentationSession(
            page.PageObjects(), recognized, params, analysis.TableParams);
    };
    const auto first = open(analysis.PageParams);
    // Changes a copy, because the original is what the first session was opened with and what the
    // next comparison duplicates.
    const auto changed = analysis.PageParams->Duplicate();
    changed->ProhibitTableDetection(true);

    // The duplicate is another object with equal values, so getting the same session back shows
    // that parameters are compared by value and not by address.
    EXPECT_EQ(open(analysis.PageParams->Duplicate()), first);
    EXPECT_NE(open(changed), first);
}

} // namespace
} // namespace Paginax
