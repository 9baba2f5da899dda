/*
 * Checks how the multi-column generator proposes columns on synthetic pages drawn rectangle by
 * rectangle, and on real ones. CColumnsTask prepares a page once and then runs one road on it
 * through Take, or the complete generator through GenerateAll; the first shares a set of proposals
 * between calls, the second starts afresh. The tests go from whole instances down to the steps
 * beneath them: gutter checks, strips, region splitting, penalties and parallel rules. Most inputs
 * sit on either side of a threshold, so the coordinates carry the meaning and a small change to
 * them can void a case.
 */
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"

#include "models/multi_column/ParallelSeparatorsSets.h"

#include "models/multi_column/ColumnExtraction.h"
#include "models/multi_column/Evidence.h"
#include "models/multi_column/coverage/CoverageRoad.h"
#include "models/multi_column/coverage/ExtractionRegions.h"
#include "models/multi_column/coverage/IntercolumnIncuts.h"
#include "models/multi_column/division/DivisionRoad.h"
#include "models/multi_column/division/InitialRects.h"
#include "models/multi_column/division/NoncolumnRegions.h"
#include "models/multi_column/forced/ForcedRoad.h"
#include "models/multi_column/scoring/ColumnsCorrespondence.h"
#include "models/multi_column/scoring/TablesCorrespondence.h"
#include "service/SegmentationCacheGuard.h"
#include "support/Analysis.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/base/Factory.h>

#include <random>

namespace Paginax::MultyColumn {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::SizeIs;

using CInstance = CPtr<CMultyColumnDocumentModelInstance>;

// The common text area, 1950 wide and 2000 high. Its middle is at x = 1275, the position that the
// ruled table test asks about, so moving the area means moving that number too.
constexpr CSRect body{ 300, 600, 2250, 2600 };

// Unscoped, so that a road can be streamed into a trace, where it shows as its number: 0, 1 or 2.
enum TRoad { R_Coverage, R_Division, R_Forced };

// Drives the generator, or one of its roads, over a rectangle or the whole page.
class CColumnsTask {
public:
    // Without a rectangle the region is the whole page. The context must be complete before the
    // page is built from it, and the sure incuts and parallel separators are prepared here so that
    // Take can run a road at once.
    explicit CColumnsTask(const Folimar::IPageObjects* pageObjects, std::optional<CSRect> rect = std::nullopt)
    {
        context.SetPageObjects(pageObjects);
        context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*pageObjects));
        context.SetRegion(Image::MakeRegion(rect.value_or(pageObjects->ExtractedObjects()->PageRect())));
        context.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
        context.SetRxycPage(MakeObject<CRxycPage>(
            context.GetRegion(), pageObjects->ExtractedObjects(), pageObjects->ExtractionParams(), true));
        page.emplace(context, 0);
        page->FindSureIncuts();
        page->InitParallelSeparators();
    }

    CPage& Page() { return *page; }
    // Kept between calls of Take, so a road sees what earlier roads on the same task have
    // proposed. A test that wants a road's independent answer needs a new task.
    CProposals Proposals;

    // Runs a single road and returns its instance, or null when it proposes nothing. The
    // intercolumn bounds are made anew for each call, while the proposals carry over.
    CInstance Take(TRoad road, int columnCount)
    {
        CIntercolumnBounds bounds(*page);
        // Only the coverage and forced roads receive the column count; the division road works the
        // count out by itself, so there the argument has no effect.
        return CheckCast<CMultyColumnDocumentModelInstance>(road == R_Coverage
                ? generateColumnsOnRxyc(*page, columnCount, Proposals)
                : road == R_Division ? generateByDivisionGraph(*page, Proposals)
                                     : forceGenerateColumns(*page, columnCount, Proposals, bounds));
    }

    // Uses a new generator on the same context and neither the prepared page nor the proposals, so
    // earlier calls of Take do not change the result. The generator signals its end with a null
    // instance, which stops the loop.
    CArray<CInstance> GenerateAll() const
    {
        const auto generator = MakeObject<CMultyColumnDocumentModelGenerator>();
        generator->Initialize(context);
        CArray<CInstance> instances;
        while (const auto instance = generator->GenerateInstance(WorstQuality))
            instances.push_back(CheckCast<CMultyColumnDocumentModelInstance>(instance));
        return instances;
    }

private:
    // Declared ahead of the context and the page, so the guard is in place before they are made
    // and goes only after they are destroyed.
    CSegmentationCacheGuard caches;
    CDocumentModelContext context;
    std::optional<CPage> page;
};

// Builds one matcher for each rectangle and compares in sequence, so a wrong count or a wrong
// order fails as well as a wrong position.
auto NearEach(const CArray<CSRect>& rects)
{
    return ElementsAreArray(Mapped(rects, [](const CSRect& rect) { return Near(rect); }));
}

// Rectangles of the layout's leaves in the order the layout holds them. The tests take that as
// reading order: heading, columns from left to right, closing paragraph or incut.
CArray<CSRect> BlockRectsOf(const CDocumentModelInstance& instance)
{
    return Mapped(instance.GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect);
}

// Two columns that flow around a photo across their gutter.
CSRect DrawPhotoAcrossGutter(CTestPage& page)
{
    // The upper and middle pieces end in a full line, so that the text seems to run on past the
    // change of width; only the lowest piece may end short.
    const CTextStyle unbroken{ .hasShortLastLine = false };
    // Each column is wide, narrow and wide again. Between y = 1300 and 1900 the left one stops at
    // 950 and the right one starts at 1600, which leaves a hole 650 wide for the photo, with 70
    // pixels free on its left and right.
    for (const auto& [wide, narrow] :
        { std::pair(CInterval(300, 1235), CInterval(300, 950)), { { 1315, 2250 }, { 1600, 2250 } } }) {
        page.Paragraph(CSRect::FromIntervals(wide, { 600, 1300 }), unbroken);
        page.Paragraph(CSRect::FromIntervals(narrow, { 1300, 1900 }), unbroken);
        page.Paragraph(CSRect::FromIntervals(wide, { 1900, 2600 }));
    }
    // The gutter's white is interrupted by the photo, so it is given as two separators, one above
    // the narrow rows and one below them.
    page.WhiteSeparator({ 1235, 600, 1315, 1290 });
    page.WhiteSeparator({ 1235, 1900, 1315, 2590 });
    return page.Photo({ 1020, 1360, 1530, 1830 });
}

// On plain columns the three roads must agree on the rectangles, for two, three and four columns.
// The exact column rectangles come from the drawing helper, so the test does not repeat its gutter
// arithmetic.
TEST(MultyColumn, EveryRoadFindsPlainColumns)
{
    for (const int count : { 2, 3, 4 }) {
        CTestPage page;
        const auto columns = page.Columns(body, count);
        for (const TRoad road : { R_Coverage, R_Division, R_Forced }) {
            SCOPED_TRACE(testing::Message() << count << " columns, road " << road);
            // A new task for each road: with a shared one, the proposals of the first road would
            // silence the next, as the following test shows.
            CColumnsTask task(page.PageObjects());
            const CInstance instance = task.Take(road, count);
            ASSERT_NE(instance, nullptr);
            EXPECT_THAT(instance->GetColumns(), NearEach(columns));
            EXPECT_THAT(instance->GetIncutInstances(), IsEmpty());
            EXPECT_GE(instance->GetEstimatedQuality(), CQuality{ 716 });
            EXPECT_NEAR(instance->GetLineHeight(), CTextStyle().kernelHeight, 1);
            EXPECT_THAT(instance->GetObjectsRegion(), Near(GetBoundingRect(columns)));
        }
    }
}

// The same task is used for all three calls on purpose. Once the coverage has proposed the two
// columns, the other roads find the same result among the proposals and return null. The complete
// generator must do the same and give a single instance.
TEST(MultyColumn, LaterRoadsDoNotRepeatTheCoverage)
{
    CTestPage page;
    page.Columns(body, 2);
    CColumnsTask task(page.PageObjects());
    ASSERT_NE(task.Take(R_Coverage, 2), nullptr);
    EXPECT_EQ(task.Take(R_Division, 2), nullptr);
    EXPECT_EQ(task.Take(R_Forced, 2), nullptr);
    EXPECT_THAT(task.GenerateAll(), SizeIs(1));
}

// Runs the division and forced roads only. For this same heading the coverage road gives nothing,
// which a later test checks.
TEST(MultyColumn, EveryRoadReadsAHeadingFirst)
{
    CTestPage page;
    const CSRect heading = page.Line({ 500, 380, 2050, 456 });
    const auto columns = page.Columns(body, 2);
    for (const TRoad road : { R_Division, R_Forced }) {
        SCOPED_TRACE(road);
        CColumnsTask task(page.PageObjects());
        const CInstance instance = task.Take(road, 2);
        ASSERT_NE(instance, nullptr);
        // The heading must be kept as the header and also come first among the leaves, so both the
        // role and the order are checked.
        EXPECT_NE(instance->GetHeader(), nullptr);
        EXPECT_THAT(BlockRectsOf(*instance), NearEach({ heading, columns[0], columns[1] }));
    }
}

// The paragraph starts at 2780, 180 below the bottom of the text area, and is as wide as both
// columns together.
TEST(MultyColumn, ReadsAClosingParagraphLast)
{
    CTestPage page;
    const auto columns = page.Columns(body, 2);
    const CSRect closing = page.Paragraph({ 300, 2780, 2250, 2940 });
    CColumnsTask task(page.PageObjects());
    const CInstance instance = task.Take(R_Division, 2);
    ASSERT_NE(instance, nullptr);
    EXPECT_THAT(BlockRectsOf(*instance), NearEach({ columns[0], columns[1], closing }));
}

// An area across the columns grows through the white between it and their text, which the columns' regions keep;
// an area taken into a strip is still such an area.
TEST(MultyColumn, TheCoverageGivesUpOnAnAreaThatGrowsIntoTheColumns)
{
    struct CCase {
        const char* name;
        CSRect strip;
        bool regionFromStrip;
    };
    for (const CCase test : { CCase{ "heading", { 500, 380, 2050, 456 }, false },
             { "heading at the region's edge", { 500, 380, 2050, 456 }, true },
             { "closing paragraph", { 300, 2780, 2250, 2940 }, false } }) {
        SCOPED_TRACE(test.name);
        CTestPage page;
        // Height tells the two kinds of strip apart: the heading is 76 high and is drawn as one
        // line, the closing paragraph is 160 high and is drawn as a paragraph.
        const bool isLine = test.strip.Height() < 100;
        const CSRect strip = isLine ? page.Line(test.strip) : page.Paragraph(test.strip);
        const auto columns = page.Columns(body, 2);
        // In the second case the region's top is moved to the strip's own top, so that no white is
        // left above the heading.
        CColumnsTask task(page.PageObjects(),
            test.regionFromStrip ? std::optional(page.Rect().WithSide(SD_Top, strip.top)) : std::nullopt);
        EXPECT_EQ(task.Take(R_Coverage, 2), nullptr);
        // Giving up concerns the coverage alone. The complete generator must still reach a
        // proposal by another road, with three blocks: the strip and the two columns.
        const CInstance best = BestBy(task.GenerateAll(), &CDocumentModelInstance::GetEstimatedQuality);
        ASSERT_NE(best, nullptr);
        EXPECT_THAT(BlockRectsOf(*best), SizeIs(3));
    }
}

TEST(MultyColumn, MakesAnIncutOfAPhotoAcrossTheGutter)
{
    CTestPage page;
    const CSRect photo = DrawPhotoAcrossGutter(page);
    CColumnsTask task(page.PageObjects());
    const auto instances = task.GenerateAll();
    const CInstance best = BestBy(instances, &CDocumentModelInstance::GetEstimatedQuality);
    ASSERT_NE(best, nullptr);
    EXPECT_THAT(best->GetColumns(), SizeIs(2));
    ASSERT_THAT(best->GetIncutInstances(), SizeIs(1));
    // The incut is read after the columns, so the photo has to be the last leaf and not stand
    // between them.
    EXPECT_THAT(BlockRectsOf(*best).back(), Near(photo));
}

// Without a white band between them, the lines that a word joins across the gutter are cut off as a header.
TEST(MultyColumn, ForcesColumnsBelowAWordAcrossTheGutter)
{
    CTestPage page;
    page.Column({ 300, 600, 1235, 2600 });
    page.Column({ 1315, 600, 2250, 2600 });
    // The word runs from 1150 to 1400 and so covers the whole gutter, 1235 to 1315, at the height
    // of the upper text lines.
    const CSRect bridge = page.Word({ 1150, 700, 1400, 738 }).Rect();
    CColumnsTask task(page.PageObjects());
    EXPECT_EQ(task.Take(R_Coverage, 2), nullptr);
    const CInstance instance = task.Take(R_Forced, 2);
    ASSERT_NE(instance, nullptr);
    ASSERT_THAT(instance->GetColumns(), SizeIs(2));
    // The drawn columns start at 600, but the found ones must start below the word: the lines
    // above are given to the header, which has to contain the word in turn.
    for (const auto& column : instance->GetColumns())
        EXPECT_GT(column->Top(), bridge.bottom);
    ASSERT_NE(instance->GetHeader(), nullptr);
    EXPECT_TRUE(instance->GetHeader()->GetObjectsRegion()->Rect().Contains(bridge));
    EXPECT_GE(instance->GetEstimatedQuality(), CQuality{ 716 });
}

TEST(MultyColumn, FindsNothingInOneColumn)
{
    CTestPage page;
    page.Column(body);
    CColumnsTask task(page.PageObjects());
    EXPECT_FALSE(canBeMultyColumnModel(task.Page(), task.Page().MainRect));
    EXPECT_THAT(task.GenerateAll(), IsEmpty());
    // A blank page must give nothing either. The temporary page lives until the end of the full
    // expression, so the page objects are still there while the generator runs.
    EXPECT_THAT(CColumnsTask(CTestPage().PageObjects()).GenerateAll(), IsEmpty());
}

TEST(MultyColumn, SeesAGutterWithoutAWhiteSeparator)
{
    CTestPage page;
    page.Column({ 300, 600, 1235, 2600 });
    page.Column({ 1315, 600, 2250, 2600 });
    CColumnsTask task(page.PageObjects());
    EXPECT_TRUE(canBeMultyColumnModel(task.Page(), task.Page().MainRect));

    // The page is handed out by reference, so its measures can be overwritten. With both at zero
    // the gutter just accepted is refused, although the drawing has not changed.
    task.Page().LineHeight = task.Page().InterlineDistance = 0;
    EXPECT_FALSE(canBeMultyColumnModel(task.Page(), task.Page().MainRect));
}

// A gutter that goes through a band stands at the middle, within a twentieth of a column, and spans the band.
TEST(MultyColumn, SeesAGutterThroughABandOnlyWhereItSpansIt)
{
    // The separator's horizontal extent, how far its top lies below the band's top, what is added
    // to its least length, and what is taken from the band's height.
    struct CCase {
        CInterval columns;
        int startBelowTop;
        int extraLength;
        int bandShortfall;
        bool isGutter;
    };
    // The band is 1000 wide from x = 1000; its gutter is sought from 1475 to 1525.
    for (const CCase test : { CCase{ { 1490, 1510 }, 0, 0, 0, true }, { { 1515, 1524 }, 0, 0, 0, true },
             { { 1525, 1535 }, 0, 0, 0, false }, { { 1466, 1476 }, 0, 0, 0, true }, { { 1465, 1475 }, 0, 0, 0, false },
             { { 1490, 1510 }, 1, 0, 0, false }, { { 1490, 1510 }, 1, 5, 0, false },
             { { 1490, 1510 }, 0, -1, 1, false }, { { 1490, 1510 }, 0, 0, 1, true } }) {
        CTestPage page;
        // The separator's length depends on the page's measures, so they are read from the still
        // empty page first.
        CColumnsTask probe(page.PageObjects());
        const int minLength = 3 * probe.Page().InterlineDistance + 4 * probe.Page().LineHeight;
        const int top = 1000;
        const int bottom = top + minLength - test.bandShortfall;
        page.WhiteSeparator(CSRect::FromIntervals(
            test.columns, { top + test.startBelowTop, top + test.startBelowTop + minLength + test.extraLength }));
        CColumnsTask task(page.PageObjects());
        // Guards the case itself: if drawing the separator changed the measures, the lengths
        // chosen from the probe would no longer lie at the threshold.
        ASSERT_EQ(3 * task.Page().InterlineDistance + 4 * task.Page().LineHeight, minLength);
        EXPECT_EQ(hasStickingMCSeparators(task.Page(), { 1000, top, 2000, bottom }), test.isGutter)
            << test.columns.start << " " << test.startBelowTop << " " << test.extraLength << " " << test.bandShortfall;
    }
}

TEST(MultyColumn, DoesNotCutBetweenParallelRules)
{
    CTestPage page;
    page.Columns(body, 2);
    // A single rule across the page has no partner to be parallel with, so it must not keep the
    // forced road from cutting the columns.
    page.Rule({ 300, 500, 2250, 503 });
    EXPECT_NE(CColumnsTask(page.PageObjects()).Take(R_Forced, 2), nullptr);

    CTestPage table;
    table.RuledTable(body, { .rows = 5, .columns = 2, .linesInCell = 6 });
    CColumnsTask task(table.PageObjects());
    // With two table columns, x = 1275 is the middle of the table. A cut there would divide the
    // table's rows, so the position conflicts and neither road below may propose columns.
    EXPECT_TRUE(task.Page().ParallelSeparators.ConflictsWithParallelSeparators(1275));
    EXPECT_EQ(task.Take(R_Coverage, 2), nullptr);
    EXPECT_EQ(task.Take(R_Forced, 2), nullptr);
}

// Every rule against every later one, as the sets were once gathered.
CArray<CArray<int>> laterParallelRulesOneByOne(std::span<const CSRect> rules, int endsTolerance, int minDistance)
{
    // One list for each rule, empty lists included. A pair is entered once, under its earlier
    // rule, and the inner loop leaves each list in ascending order; the comparison in the test
    // depends on both.
    CArray<CArray<int>> later(rules.size());
    for (int index = 0; index < SizeOf(rules); ++index) {
        for (int other = index + 1; other < SizeOf(rules); ++other) {
            if (CSeparatorVariant::AreSeparatorsParallel(rules[index], rules[other], false, endsTolerance, minDistance))
                later[index].push_back(other);
        }
    }
    return later;
}

// The pairwise comparison is the reference, so the cases give no expected pairs of their own. They
// only place rules where a faster search could go wrong: equal rules, borders of the tolerances
// and unsorted input.
TEST(MultyColumn, FindsParallelRulesAsComparingEachWithEveryLaterOne)
{
    const auto expectAlike = [](const CArray<CSRect>& rules, int endsTolerance, int minDistance) {
        EXPECT_EQ(FindLaterParallelRules(rules, endsTolerance, minDistance),
            laterParallelRulesOneByOne(rules, endsTolerance, minDistance));
    };
    const CSRect rule{ 100, 100, 900, 104 };
    // The offsets fit the arguments used below, a tolerance of 10 and a distance of 30: ends move
    // by 9 or 10, rules lie 30 or 31 apart. The two rules written out in full move only their
    // right end.
    const struct {
        const char* name;
        CArray<CSRect> rules;
    } cases[]{
        { "none", {} },
        { "one", { rule } },
        { "equal, level and apart", { rule, rule, rule.Shifted(0, 60), rule.Shifted(0, 60) } },
        { "ends just within and just beyond the tolerance",
            { rule, rule.Shifted(9, 60), rule.Shifted(10, 120), rule.Shifted(-9, 180), rule.Shifted(-10, 240),
                { 100, 300, 909, 304 }, { 100, 360, 910, 364 } } },
        { "at the least distance and just beyond", { rule, rule.Shifted(0, 30), rule.Shifted(0, 31) } },
        { "lefts out of order", { rule.Shifted(5, 0), rule.Shifted(-5, 50), rule.Shifted(0, 100), rule } },
    };
    for (const auto& [name, rules] : cases) {
        SCOPED_TRACE(name);
        expectAlike(rules, 10, 30);
        // The same rules again with no tolerance for the ends, where a shift of a single pixel
        // already matters.
        expectAlike(rules, 0, 30);
    }
    // Random sets extend the chosen cases. The seed is in the trace, so a failing set can be
    // generated again by itself.
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        CArray<CSRect> rules;
        for (int count = between(0, 60); count > 0; --count) {
            // A product of two small numbers makes equal left edges frequent among up to 60 rules.
            // The largest right edge is 200 + 600 = 800, well within a short. A width can be zero,
            // so empty rules are compared too.
            const int left = between(0, 40) * between(1, 5);
            const int top = between(0, 400);
            rules.push_back({ static_cast<short>(left), static_cast<short>(top),
                static_cast<short>(left + between(0, 12) * between(1, 50)), static_cast<short>(top + between(1, 4)) });
        }
        expectAlike(rules, between(0, 12), between(0, 40));
    }
}

// Goes through the whole analysis with only two models allowed, so it is the ranking of the models
// that is tested: had the single column won, the three rectangles would not come out.
TEST(MultyColumn, BeatsASingleColumn)
{
    CTestPage page;
    const auto columns = page.Columns(body, 3);
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"SingleColumn", L"MultyColumn" });
    EXPECT_THAT(Paginax::RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text), NearEach(columns));
}

TEST(MultyColumn, CutsTheStripsOffAtWideBands)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 300, 2250, 376 });
    // The rule lies 124 below the heading and 97 above the columns. The first band cuts the
    // heading off, while the second leaves the rule with the columns, so the middle strip starts
    // at the rule's top and takes its width, 250 to 2300.
    page.Rule({ 250, 500, 2300, 503 });
    page.Columns(body, 2);
    CColumnsTask task(page.PageObjects());
    const auto strips = calculateInitialRectsByHorzGaps(task.Page());
    ASSERT_TRUE(strips);
    EXPECT_THAT(strips->Header, Near(heading));
    EXPECT_TRUE(strips->Footer.IsEmpty());
    EXPECT_THAT(strips->Middle, Near({ 250, 500, 2300, 2590 }));

    // Two bodies of equal height, 1000 each, with a band of 300 between them. Neither can be
    // called the middle with the other as header or footer, so there is no division into strips.
    CTestPage halved;
    halved.Columns({ 300, 300, 2250, 1300 }, 2);
    halved.Columns({ 300, 1600, 2250, 2600 }, 2);
    EXPECT_FALSE(calculateInitialRectsByHorzGaps(CColumnsTask(halved.PageObjects()).Page()));
}

// On text narrower than the two frame zones together the rules are looked for at the left zone's edge. A dotted
// rule leaves the blocks apart.
TEST(MultyColumn, ARuleHoldsTheRowsOfNarrowTextTogether)
{
    // Draws two equal blocks of eight short lines with a wide band between them, and tells whether
    // they count as apart. As with the halved page above, that shows by the absence of strips;
    // strips are returned once a leader holds the rows together.
    const auto halves = [](std::optional<CSRect> leader) {
        CTestPage page;
        for (const int top : { 600, 1400 }) {
            for (int y = top; y < top + 400; y += 50)
                page.Line({ 1000, y, 1060, y + 38 });
        }
        if (leader)
            page.Leader(*leader);
        CColumnsTask task(page.PageObjects());
        const CPage& mc = task.Page();
        // Keeps the case what it is meant to be: text narrower than four line heights. On wider
        // text the two zones would not overlap and the leader positions below would test something
        // else.
        EXPECT_LT(mc.MainRect.Width(), 4 * mc.LineHeight);
        return !calculateInitialRectsByHorzGaps(mc).has_value();
    };
    EXPECT_TRUE(halves(std::nullopt));
    // Across the edge of the left zone, but within the right one.
    EXPECT_FALSE(halves(CSRect(1035, 950, 1050, 1450)));
    // Beside the edge.
    EXPECT_TRUE(halves(CSRect(1005, 950, 1015, 1450)));
}

TEST(MultyColumn, AnAreaTakesTheSideWithFewWordsAlong)
{
    // The number of words drawn beside the area on either side, and whether that side of the
    // column remains. With five and six words both stay. Otherwise only the side with more words
    // stays, the left one on a tie, as with three each. With no words at all both sides go.
    struct CCase {
        int leftWords, rightWords;
        bool keepsLeft, keepsRight;
    };
    for (const CCase test : { CCase{ 5, 6, true, true }, { 5, 4, true, false }, { 3, 3, true, false },
             { 2, 3, false, true }, { 0, 1, false, true }, { 0, 0, false, false } }) {
        CTestPage page;
        for (int i = 0; i < test.leftWords; ++i)
            page.Word({ 320, 1010 + 60 * i, 480, 1048 + 60 * i });
        for (int i = 0; i < test.rightWords; ++i)
            page.Word({ 920, 1010 + 60 * i, 1080, 1048 + 60 * i });
        CColumnsTask task(page.PageObjects());
        // The column is 300 to 1100 wide and the area takes 500 to 900 out of its middle. The
        // words stand in the two strips of 200 that are left, at the height of the area.
        const auto column = Image::MakeRegion({ 300, 600, 1100, 2000 });
        deleteNonColumnRect(task.Page(), *column, { 500, 1000, 900, 1400 });
        // The probe points lie halfway down the area, one on each side, where a removed side must
        // be missing from the region. Above and below the area nothing is checked.
        EXPECT_EQ(column->Contains(CPoint(400, 1200)), test.keepsLeft) << test.leftWords << " " << test.rightWords;
        EXPECT_EQ(column->Contains(CPoint(1000, 1200)), test.keepsRight) << test.leftWords << " " << test.rightWords;
    }
}

TEST(MultyColumn, AnAreaGrowsUpToWhatFacesIt)
{
    CTestPage page;
    page.Columns(body, 2);
    CColumnsTask task(page.PageObjects());
    const CSRect limits = task.Page().MainRect.Inflated(task.Page().BlockExpansion());
    const CSRect area{ 1000, 1000, 1500, 1500 };
    // The neighbour faces the left side along its full height, so the area grows there only to x =
    // 900 and elsewhere to the limits.
    EXPECT_EQ(calculateExpandedRect(task.Page(), area, { 300, 600, 900, 2500 }), limits.WithSide(SD_Left, 900));
    // This neighbour ends at y = 900, above the area's top at 1000. It faces no side of the area,
    // which comes back unchanged.
    EXPECT_EQ(calculateExpandedRect(task.Page(), area, { 300, 600, 900, 900 }), area);
}

TEST(MultyColumn, FillsARaggedRegionAroundTheColumns)
{
    const CTestPage page;
    CColumnsTask task(page.PageObjects());
    // A bracket open to the right: a stem at the left, and two separate pieces level with its top
    // and its bottom.
    const CRegions brackets{ ImageWrapper::CreateRegion(
        { { 100, 100, 200, 700 }, { 500, 100, 600, 200 }, { 500, 600, 600, 700 } }) };
    // With no columns in the way the gaps are filled out to the bounding rectangle.
    EXPECT_THAT(safeFillHorzGaps(task.Page(), {}, brackets), ElementsAre(HasRect({ 100, 100, 600, 700 })));

    // The columns stand between the stem and the two right pieces, so filling across would cover
    // them. The pieces stay apart, and the stem is cut at y = 400, halfway through the white
    // between the columns, which runs from 300 to 500.
    const CRegions columns{ Image::MakeRegion({ 300, 0, 400, 300 }), Image::MakeRegion({ 300, 500, 400, 800 }) };
    EXPECT_THAT(safeFillHorzGaps(task.Page(), columns, brackets),
        testing::UnorderedElementsAre(HasRect({ 100, 100, 200, 400 }), HasRect({ 500, 100, 600, 200 }),
            HasRect({ 100, 400, 200, 700 }), HasRect({ 500, 600, 600, 700 })));
}

TEST(MultyColumn, CutsARegionThatHangsDownBetweenTheColumns)
{
    const CTestPage page;
    CColumnsTask task(page.PageObjects());
    const CRegions columns{ Image::MakeRegion({ 300, 600, 1000, 2600 }), Image::MakeRegion({ 1500, 600, 2250, 2600 }) };
    // A wide bar above the columns with a tongue that goes down between them, from 1000 to 1500.
    // The cut is expected where the tongue leaves the bar, at y = 590.
    CRegions others{ ImageWrapper::CreateRegion({ { 300, 300, 2250, 590 }, { 1000, 590, 1500, 1200 } }) };
    splitNoncolumnRegions(task.Page(), columns, others);
    EXPECT_THAT(others, ElementsAre(HasRect({ 300, 300, 2250, 590 }), HasRect({ 1000, 590, 1500, 1200 })));
}

// The penalties are expressed as qualities: the best quality means no penalty and the worst rules
// the columns out. Both columns are 935 wide, so only their heights, about 2000 against 1000, can
// cost anything.
TEST(MultyColumn, PenalisesUnlikeColumns)
{
    CTestPage page;
    page.Column({ 300, 600, 1235, 2600 });
    page.Column({ 1315, 600, 2250, 1600 });
    CColumnsTask task(page.PageObjects());
    const CInstance instance = task.Take(R_Forced, 2);
    ASSERT_NE(instance, nullptr);
    const CColumns& columns = instance->GetColumns();
    EXPECT_EQ(calculateWidthPenalty(columns), BestQuality);
    EXPECT_EQ(calculateHeightPenalty(task.Page(), columns, {}), CQuality{ 896 });

    // An incut from 1700 to 2600 fills the space below the short column. Counted with it, the
    // column reaches as far down as its neighbour and the height penalty disappears.
    CTextColumnIncut below;
    below.Rect = { 1315, 1700, 2250, 2600 };
    EXPECT_EQ(calculateHeightPenalty(task.Page(), columns, { { below, nullptr } }), BestQuality);
    // The columns are expected from left to right. Swapped, they rate as if they overlapped
    // entirely.
    EXPECT_EQ(calculateIntercolumnOverlapPenalty(task.Page(), { columns[1], columns[0] }), WorstQuality);
}

TEST(MultyColumn, SuspectsLevelTablesThatShareOnlyTheirRows)
{
    // Puts a table of six rows into each of two columns and rates the pair. The left table has
    // three columns; the arguments set the column count of the right one and how far it is moved
    // down.
    const auto rate = [](int rightColumns, int rightShift) {
        CTestPage page;
        for (const auto& [left, columns, shift] : { std::tuple(300, 3, 0), { 1315, rightColumns, rightShift } }) {
            page.Paragraph({ left, 600, left + 935, 1200 });
            page.RuledTable({ left, 1300 + shift, left + 935, 1800 + shift }, { .rows = 6, .columns = columns });
            page.Paragraph({ left, 1950, left + 935, 2600 });
        }
        CColumnsTask task(page.PageObjects());
        CColumns columns;
        // The two regions meet at x = 1275, in the middle of the gutter, so each takes in just its
        // own text and table.
        for (const CSRect& rect : { CSRect(250, 550, 1275, 2650), CSRect(1275, 550, 2300, 2650) }) {
            CArray<CTextColumnIncut> incuts;
            columns.push_back(extractColumn(task.Page(), Image::MakeRegion(rect), {}, incuts, nullptr));
            // Without a table in each column there would be nothing to compare, and the rating
            // would say nothing. A fatal assertion cannot stand here, since the lambda returns a
            // value.
            EXPECT_THAT(getTables(*columns.back()), SizeIs(1));
        }
        return calculateTablesCorrespondencePenalty(task.Page(), columns);
    };
    // Three columns against three match, and two against three are no concern once 40 pixels of
    // shift put the rows out of line. Only level rows with differing columns suggest one wide
    // table that the gutter has cut.
    EXPECT_EQ(rate(3, 0), BestQuality);
    EXPECT_EQ(rate(2, 40), BestQuality);
    EXPECT_LT(rate(2, 0), CQuality{ 128 });
}

TEST(MultyColumn, SuspectsAnIncutThatContinuesATable)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 1235, 900 });
    page.RuledTable({ 300, 1000, 1235, 1500 }, { .rows = 6, .columns = 3 });
    // Same width and same grid as the table above it, 100 pixels lower, as if one table went on.
    // The other table has the same grid as well but lies far down to the right, so only its
    // position can clear it.
    const CSRect below = page.RuledTable({ 300, 1600, 1235, 2100 }, { .rows = 6, .columns = 3 });
    const CSRect apart = page.RuledTable({ 1400, 2400, 2300, 2900 }, { .rows = 6, .columns = 3 });
    CColumnsTask task(page.PageObjects());
    CArray<CTextColumnIncut> incuts;
    // The region ends at y = 1550, between the two tables at the left, so the column holds the
    // upper one only.
    const auto column = extractColumn(task.Page(), Image::MakeRegion({ 250, 250, 1275, 1550 }), {}, incuts, nullptr);
    ASSERT_NE(column, nullptr);
    const CTables tables = getTables(*column);
    ASSERT_THAT(tables, SizeIs(1));
    // Extracts the given table as an incut and rates it against the column's table. The rectangle
    // is enlarged by 20 so that the outer rules fall inside the region.
    const auto penaltyFor = [&](const CSRect& incut) {
        CHypothesis hypothesis;
        extractIncuts(task.Page(), { Image::MakeRegion(incut.Inflated(20)) }, hypothesis);
        return calculateBrokenTablesPenalty(task.Page(), *At(hypothesis.Incuts, 0).Instance->GetLayout(), tables);
    };

    EXPECT_TRUE(hasCloseOverlap(task.Page(), below, tables));
    EXPECT_FALSE(hasCloseOverlap(task.Page(), apart, tables));
    // The pieces lie two fifths of the greatest distance apart.
    EXPECT_NEAR(penaltyFor(below).Value(), 410, 40);
    EXPECT_EQ(penaltyFor(apart), BestQuality);
}

// No exact layout is expected here, only what must hold for a proposal on any page: columns
// ordered by their horizontal centres, and at least two blocks. A page without proposals passes.
TEST(MultyColumn, ProposesOrderedColumnsOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        CColumnsTask task(pageObjects);
        for (const CInstance& instance : task.GenerateAll()) {
            EXPECT_TRUE(std::ranges::is_sorted(instance->GetColumns(), {}, CenterKey(AX_Horizontal)));
            EXPECT_THAT(BlockRectsOf(*instance), SizeIs(testing::Ge(2)));
        }
    }
}

// A heading over two columns: the XY-cut tree has the heading and the body below the root, and the two columns below
// the body.
class CSplitAlongTree : public testing::Test {
protected:
    CSplitAlongTree()
    {
        page.Paragraph({ 300, 300, 2250, 500 });
        page.Columns({ 300, 700, 2250, 1500 }, 2);
        task.emplace(page.PageObjects());
    }

    // The split changes the list of regions in place, so the helper makes a list of one region and
    // returns what has become of it.
    CRegions Split(const CArray<CSRect>& pieces, const CRegions& columns)
    {
        CRegions others{ ImageWrapper::CreateRegion(pieces) };
        splitNoncolumnRegions(task->Page(), columns, others);
        return others;
    }

    CTestPage page;
    // Optional because the page has to be drawn before the task reads it. The page is declared
    // first and so outlives the task.
    std::optional<CColumnsTask> task;
    // Ends at 1488 and not at 1500, as the text does: the blocks of the tree follow the drawn
    // lines and not the rectangle asked for.
    const CRegions leftColumn{ Image::MakeRegion({ 300, 700, 1235, 1488 }) };
};

TEST_F(CSplitAlongTree, CutsARegionAlongTheBlocksItSpans)
{
    const CRxycBlock& root = task->Page().RxycPage().GetRootBlock();
    // The expected parts below depend on this tree, so its shape is settled first; otherwise a
    // change in the XY-cut would look like a fault of the split.
    ASSERT_THAT(Mapped(root.Children(), &CRxycBlock::Rect),
        ElementsAre(CSRect{ 300, 300, 2250, 488 }, CSRect{ 300, 700, 2250, 1488 }));

    // Across the heading and the body: the parts are those of the root's children, the body is not split further.
    EXPECT_THAT(Split({ { 400, 350, 1000, 450 }, { 400, 900, 1500, 1100 } }, leftColumn),
        ElementsAre(HasRect({ 400, 350, 1000, 450 }), HasRect({ 400, 900, 1500, 1100 })));

    // Within the body, across both columns: the body holds the region, so its columns cut it. What lies in the gutter,
    // beyond a pixel of either column, is in no part; the left column's share falls in two pieces.
    const auto parts = Split({ { 400, 800, 1000, 1000 }, { 1000, 1100, 2000, 1300 } }, leftColumn);
    // The columns face each other at 1235 and 1315, hence the cuts at 1236 and 1314. The lower
    // piece, 1000 to 2000, gives a part to each column.
    EXPECT_THAT(parts,
        ElementsAre(HasRect({ 400, 800, 1000, 1000 }), HasRect({ 1000, 1100, 1236, 1300 }),
            HasRect({ 1314, 1100, 2000, 1300 })));
    EXPECT_TRUE(std::ranges::all_of(parts, [](const auto& part) { return part->IsCompatible(); }));
}

TEST_F(CSplitAlongTree, KeepsARegionThatOneBlockHolds)
{
    // Both pieces lie in the left column, a leaf: nothing to cut along, and the region stays as it came.
    const CArray<CSRect> pieces{ { 400, 800, 1000, 1000 }, { 400, 1200, 1000, 1300 } };
    const auto kept = Split(pieces, leftColumn);
    // The matcher sees only the bounding rectangle, 800 to 1300. That the gap from 1000 to 1200
    // was not filled shows in the region still not being compatible.
    ASSERT_THAT(kept, ElementsAre(HasRect({ 400, 800, 1000, 1300 })));
    EXPECT_FALSE(kept[0]->IsCompatible());

    // Away from every column it takes its compatible form instead, and is not cut.
    const auto alone = Split(pieces, { Image::MakeRegion({ 1315, 700, 2250, 1488 }) });
    // The only column given is now the right one, which the pieces do not touch. The compatible
    // form may be larger than the pieces but has to contain them.
    ASSERT_THAT(alone, SizeIs(1));
    EXPECT_TRUE(alone[0]->IsCompatible());
    EXPECT_TRUE(alone[0]->Contains(ImageWrapper::CreateRegion(pieces)));
}

TEST_F(CSplitAlongTree, DropsPartsThatEarlierPartsHold)
{
    // The second region's parts lie within the first one's, equal or smaller, and go; the later of equals goes.
    CRegions others{ ImageWrapper::CreateRegion({ { 400, 800, 1000, 1000 }, { 1400, 1100, 2000, 1300 } }),
        ImageWrapper::CreateRegion({ { 500, 850, 900, 950 }, { 1400, 1100, 2000, 1300 } }) };
    splitNoncolumnRegions(task->Page(), leftColumn, others);
    EXPECT_THAT(others, ElementsAre(HasRect({ 400, 800, 1000, 1000 }), HasRect({ 1400, 1100, 2000, 1300 })));

    // A larger later part takes the place of the smaller earlier one.
    others = { ImageWrapper::CreateRegion({ { 500, 850, 900, 950 }, { 1400, 1100, 2000, 1300 } }),
        ImageWrapper::CreateRegion({ { 400, 800, 1000, 1000 }, { 1500, 1150, 1900, 1250 } }) };
    splitNoncolumnRegions(task->Page(), leftColumn, others);
    // The part from 400 to 1000 holds the earlier one from 500 to 900 and replaces it, but stands
    // at the end of the list, not in the old position. The part from 1500 to 1900 lies within the
    // one kept from 1400 to 2000 and is dropped.
    EXPECT_THAT(others, ElementsAre(HasRect({ 1400, 1100, 2000, 1300 }), HasRect({ 400, 800, 1000, 1000 })));
}

} // namespace
} // namespace Paginax::MultyColumn
