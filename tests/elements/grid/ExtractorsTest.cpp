/*
 * Checks how the rows and columns of a table are found, from single split points up to a finished
 * grid. Pages drawn by hand supply words, lines and rules; the extractors turn them into split
 * points, and buildTable takes these through filtering, merging and splitting to a table. The fast
 * columns are built from words alone, with rules that may part them, and are also tested for
 * builds that repeat or follow others on the same thread. Real pages are checked for a valid
 * structure, not for particular cells.
 */
#include "TestGrid.h"

#include "elements/grid/FastTableColumnsBuilder.h"
#include "elements/grid/HorzTableSplitPointsExtractor.h"
#include "elements/grid/SplitEstimator.h"
#include "elements/grid/VertTableSplitPointsExtractor.h"
#include "elements/separators/SeparatorVariant.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

#include <random>
#include <thread>

namespace Paginax {
namespace {

using namespace testing;

constexpr CSRect area(300, 300, 1500, 900);

auto isSplit(unsigned cause, Matcher<int> position, Matcher<CQuality> quality = _)
{
    return Pointee(AllOf(Property(&CSplitPoint::GetCause, cause), Property(&CSplitPoint::GetPosition, position),
        Property(&CSplitPoint::GetQuality, quality)));
}

Matcher<int> between(int from, int to)
{
    return AllOf(Ge(from), Le(to));
}

// The extractor gets vertical and horizontal separators in one list, whatever its own direction.
// With isOnlyExplicit it leaves out white gaps; the mode has to be set before Extract.
template<class Extractor>
CSplitPoints extract(const IExtractedObjects* objects, const CLineFragments* lines, const CSRect& rect, int lineHeight,
    bool isOnlyExplicit)
{
    constexpr CSeparatorKinds allKinds{ true, true, true, true };
    auto separators = FillVertSeparatorVariants(objects, rect, allKinds);
    AppendArray(FillHorzSeparatorVariants(objects, rect, allKinds), separators);
    Extractor extractor(rect, objects, lines, separators, lineHeight);
    extractor.SetOnlyExplicitSeparatorsMode(isOnlyExplicit);
    const auto found = extractor.Extract();
    return { found.begin(), found.end() };
}

CSplitPoints rowsOf(const CTestPage& page, bool isOnlyExplicit = false)
{
    return extract<CHorzTableSplitPointsExtractor>(
        page.Objects(), page.LineFragments(), area, TestLineHeight, isOnlyExplicit);
}

CSplitPoints columnsOf(const CTestPage& page, bool isOnlyExplicit = false)
{
    return extract<CVertTableSplitPointsExtractor>(
        page.Objects(), page.LineFragments(), area, TestLineHeight, isOnlyExplicit);
}

// Four rows, one every 100 pixels from y = 320, of three columns 300 wide from x = 320.
void fillArea(CTestPage& page, int gap = 80)
{
    // The default gap of 80 puts the columns at 320, 700 and 1080, with white gaps around 660 and
    // 1040. Lines are 38 high, so 62 rows stay free between them.
    for (int y = 320; y < 720; y += 100) {
        for (int column = 0; column < 3; ++column)
            page.Line(CSRect(320, y, 620, y + 38).Shifted(column * (300 + gap), 0));
    }
}

// The way of a table's generator: all good split points become the grid.
CPtr<CTableStructure> buildTable(const CSRect& rect, int lineHeight, TTableStructureModel model,
    const CLineFragments* lines, CSplitPoints rows, CSplitPoints columns)
{
    // The lists come by value, so the caller's stay whole. Weak points go first, so that none
    // below 512 takes part in the merging of close ones.
    for (CSplitPoints* splitPoints : { &rows, &columns }) {
        std::erase_if(*splitPoints, [](const auto& point) { return point->GetQuality() < CQuality(512); });
        TableTools::MergeCloseSplitPointsWithoutLinesBetween(*splitPoints, lineHeight, lines);
    }
    std::array<CPtr<const CSplitPoint>, AllSides.size()> edges;
    TableTools::FilterVertBorderSplitPoints(rect, lineHeight, columns, edges[SD_Left], edges[SD_Right]);
    TableTools::FilterHorzBorderSplitPoints(rect, lineHeight, rows, edges[SD_Top], edges[SD_Bottom]);
    auto borders = Mapped(edges, TableTools::CreateTableSplitPoint);

    const auto text = TableTools::SplitLineFragmentsByPositions(
        TableTools::CopyTableLineFragments(lines, rect), rect, lineHeight, rows, columns);
    // The constructor gets plain pointers while borders still owns the points; the next call takes
    // them over by move. The order matters, since get() after the move would no longer give them.
    const auto table = MakeObject<CTableStructure>(rect, lineHeight, model, text, CArray<CStrip>(), CArray<CStrip>(),
        borders[0].get(), borders[1].get(), borders[2].get(), borders[3].get(), 300);
    table->InitializeAndSplitTableStructure(std::move(borders[0]), std::move(borders[1]), std::move(borders[2]),
        std::move(borders[3]), TableTools::CreateTableSplitPoints(rows), TableTools::CreateTableSplitPoints(columns));
    table->MergeTableStructure();
    table->SplitTableStructure();
    table->FilterTransparentTableSplitPoints();
    // Comes last, after the steps that merge, split and filter the split points.
    table->InitializeTableSplitPointsCellsInfo();
    return table;
}

TEST(HorzSplitPoints, LieBetweenTextRowsAndOnRules)
{
    CTestPage page;
    fillArea(page);
    const auto gapAt = [](int y) { return isSplit(SC_WhiteGap, between(y - 5, y + 5), CQuality(778)); };
    // The rows end at 358, 458 and 558 and the next begin 62 lower, so the middles are 389, 489
    // and 589. The free space under the last row gives no split.
    EXPECT_THAT(rowsOf(page), ElementsAre(gapAt(389), gapAt(489), gapAt(589)));

    page.Rule({ 320, 361, 620, 363 });
    EXPECT_THAT(rowsOf(page, true), IsEmpty()) << "an underline";

    // The rules at 488 and 489 lie in one row and join into a single point whose rectangle spans
    // both. The short rule at 800, alone with 40 of 1200 pixels, gives none.
    page.Rule({ 300, 488, 1400, 492 });
    page.Rule({ 1450, 489, 1490, 493 });
    page.Rule({ 1450, 800, 1490, 804 });
    EXPECT_THAT(
        rowsOf(page, true), ElementsAre(AllOf(isSplit(SC_BlackSeparator, 490), HasRect({ 300, 488, 1490, 493 }))));
}

TEST(HorzSplitPoints, TakeASeparatorShorterThanHalfTheTableForAnUnderline)
{
    // A table 1201 pixels wide, and a rule 600 long under a line of the same length: that is less than half.
    constexpr CSRect oddArea(300, 300, 1501, 900);
    // The odd width shows the exact bound: twice 600 is 1200, below 1201, although 1201 / 2 in
    // whole numbers is 600 too.
    CTestPage page;
    page.Line({ 320, 320, 920, 358 });
    page.Rule({ 320, 361, 920, 363 });
    EXPECT_THAT(
        extract<CHorzTableSplitPointsExtractor>(page.Objects(), page.LineFragments(), oddArea, TestLineHeight, true),
        IsEmpty());

    // One pixel more on line and rule: twice 601 is 1202, above 1201. The rule now splits although
    // it still lies right under a line of its own length.
    page.Line({ 320, 560, 921, 598 });
    page.Rule({ 320, 601, 921, 603 });
    EXPECT_THAT(
        extract<CHorzTableSplitPointsExtractor>(page.Objects(), page.LineFragments(), oddArea, TestLineHeight, true),
        ElementsAre(isSplit(SC_BlackSeparator, 602)))
        << "601 under 601 is more than half";
}

TEST(HorzSplitPoints, LieOnTheEdgesOfDarkRows)
{
    CTestPage page;
    page.InvertedZone({ 300, 300, 1500, 380 });
    page.Rule({ 300, 500, 1200, 550 });
    page.Line({ 1250, 505, 1450, 543 });
    // The inverted zone begins at the table's own top, so only its lower edge splits. The rule is
    // 50 thick and splits at both edges instead of once in its middle; the text beside it lies
    // wholly between them.
    EXPECT_THAT(rowsOf(page, true),
        ElementsAre(
            isSplit(SC_Inversion, 380), isSplit(SC_GradientSeparator, 500), isSplit(SC_GradientSeparator, 550)));
}

TEST(VertSplitPoints, LieInWhiteGapsAndOnRules)
{
    CTestPage page;
    fillArea(page);
    const auto gapAt = [](int x) { return isSplit(SC_WhiteGap, between(x - 5, x + 5), Gt(CQuality(512))); };
    EXPECT_THAT(columnsOf(page), ElementsAre(gapAt(660), gapAt(1040)));

    // Two pieces with a break from 500 to 600 make one separator at 660, while 30 of 600 pixels at
    // 1040 rate only 250. The short rule of quality 614 at 1100, outside the column gaps, gives
    // nothing.
    page.Rule({ 658, 300, 662, 500 });
    page.Rule({ 658, 600, 662, 900 });
    page.Rule({ 1038, 300, 1042, 330 });
    page.Rule({ 1100, 800, 1104, 840 }, CQuality(614));
    page.Leader({ 1450, 300, 1454, 900 });
    page.Leader({ 1480, 300, 1484, 900 }, 40);
    EXPECT_THAT(columnsOf(page, true),
        ElementsAre(isSplit(SC_BlackSeparator, 660, CTestPage::SeparatorQuality),
            isSplit(SC_BlackSeparator, 1040, CQuality(250)), isSplit(SC_DottedSeparator, 1452)));
}

TEST(VertSplitPoints, GainByWhiteSeparatorsAndLoseByPunctuation)
{
    // Each call draws a fresh page, so only the decoration differs. The first gap lies from 620 to
    // 646, which the white separator fills exactly.
    const auto firstGapQuality = [](auto decorate) {
        CTestPage page;
        fillArea(page, 26);
        decorate(page);
        return At(columnsOf(page), 0)->GetQuality();
    };
    const CQuality plain = firstGapQuality([](CTestPage&) {});
    EXPECT_GT(firstGapQuality([](CTestPage& page) { page.WhiteSeparator({ 620, 300, 646, 900 }); }), plain);
    EXPECT_LE(firstGapQuality([](CTestPage& page) {
        for (int y = 345; y < 720; y += 100)
            page.Mark({ 628, y, 632, y + 4 });
    }),
        plain * CQuality(341));
}

CArray<CFastTableColumn> fastColumnsOf(const CTestPage& page)
{
    CFastTableColumnsBuilder builder(page.Objects(), false, TestLineHeight);
    for (const CWordFragment* word : page.Objects()->WordFragments())
        builder.AddWordFragment(*word);
    return builder.Build();
}

TEST(FastTableColumns, StackAlignedWordsThatNoRuleParts)
{
    CTestPage page;
    int y = 100;
    // The left edges differ by up to 3 and still make one column. It runs from the smallest left,
    // 99, to the largest right, 102 + 30 = 132; the value 100 agrees with the mean, 502 / 5.
    for (const int left : { 100, 101, 99, 100, 102 }) {
        page.Word({ left, y, left + 30, y + 20 });
        y += 30;
    }
    EXPECT_THAT(fastColumnsOf(page), ElementsAre(FieldsAre(CSRect(99, 100, 132, 240), A_Left, 100)));

    // The rule passes between the third word, which ends at 180, and the fourth, which starts at
    // 190. The three above stay a column; the two below are not enough for one.
    page.Rule({ 50, 184, 200, 186 });
    EXPECT_THAT(fastColumnsOf(page), ElementsAre(FieldsAre(CSRect(99, 100, 131, 180), A_Left, 100)));
}

// A narrow word cannot start a column; it joins one only when the walk back from the column reaches it. That walk ends
// at the first word lying wholly left of the column, however far away it stands, also beyond a long run of narrow
// words far below that the walk passes by.
TEST(FastTableColumns, GrowBackOnlyUpToAWordWhollyLeftOfThem)
{
    CTestPage page;
    for (int y = 100; y < 250; y += 30)
        page.Word({ 107, y, 137, y + 20 });
    // Its right edge, 108, passes the column's left edge, 107, so it is not wholly left of the
    // column and joins. The value becomes 106, which agrees with the rounded mean of five times
    // 107 and once 100.
    page.Word({ 100, 70, 108, 90 });
    for (int y = 2000; y < 2900; y += 30)
        page.Word({ 102, y, 110, y + 20 });
    EXPECT_THAT(fastColumnsOf(page), ElementsAre(FieldsAre(CSRect(100, 70, 137, 240), A_Left, 106)));

    // Ends at 106, wholly left of 107. By left edge it comes between the column and the word at
    // 100, so the walk stops before reaching that word, although this one stands far below both.
    page.Word({ 101, 3000, 106, 3020 });
    EXPECT_THAT(fastColumnsOf(page), ElementsAre(FieldsAre(CSRect(107, 100, 137, 240), A_Left, 107)));
}

// The columns of some words, with the line height and the flag given, added in this order.
CArray<CFastTableColumn> fastColumnsOf(
    const IExtractedObjects* objects, const CArray<const CWordFragment*>& words, int lineHeight, bool keepWide)
{
    CFastTableColumnsBuilder builder(objects, keepWide, lineHeight);
    for (const CWordFragment* word : words)
        builder.AddWordFragment(*word);
    return builder.Build();
}

std::vector<std::tuple<CSRect, int, int>> asTuples(const CArray<CFastTableColumn>& columns)
{
    std::vector<std::tuple<CSRect, int, int>> tuples;
    for (const CFastTableColumn& column : columns)
        tuples.emplace_back(column.Rect, column.Alignment, column.Value);
    return tuples;
}

// A thread of its own starts with no builds behind it: what it finds is what a first build finds.
CArray<CFastTableColumn> firstFastColumnsOf(
    const IExtractedObjects* objects, const CArray<const CWordFragment*>& words, int lineHeight, bool keepWide)
{
    CArray<CFastTableColumn> columns;
    // join comes before the return, so columns is fully written and the captured references are
    // still valid.
    std::thread([&] { columns = fastColumnsOf(objects, words, lineHeight, keepWide); }).join();
    return columns;
}

// Builds asked again, of equal or of slightly different input, find what a first build of that input finds: a rule, a
// word, a word's quality, the order of the words, the line height or the flag changes the answer.
TEST(FastTableColumns, AnEarlierBuildAnswersOnlyAnEqualInput)
{
    std::mt19937 random(53);
    for (int round = 0; round < 12; ++round) {
        // The same words on each page; the second has a rule across them, on the third the words of the first column
        // are poorer and may not start a column.
        CTestPage pages[3];
        std::uniform_int_distribution<int> jitter(-6, 6);
        std::uniform_int_distribution<int> width(12, 90);
        const int columnsCount = 2 + round % 3;
        for (int row = 0; row < 14; ++row) {
            for (int column = 0; column < columnsCount; ++column) {
                // Drawn once for each place, so the three pages hold words in equal places.
                const int left = 120 + 260 * column + jitter(random);
                const CSRect rect(left, 100 + 30 * row, left + width(random), 120 + 30 * row);
                pages[0].Word(rect);
                pages[1].Word(rect);
                pages[2].Word(rect, column == 0 ? CQuality(300) : CTestPage::WordQuality);
            }
        }
        // Touching words, and two equal ones.
        for (CTestPage& page : pages) {
            page.Word({ 120, 600, 150, 620 });
            page.Word({ 120, 600, 150, 620 });
            page.Word({ 150, 600, 180, 620 });
        }
        // The rule lies in the space of 10 between two rows: in round 0 it takes 184 to 186, after
        // the row that ends at 180 and before the one at 190.
        const int ruleTop = 100 + 30 * (3 + round % 8) - 6;
        pages[1].Rule({ 80, ruleTop, 1200, ruleTop + 2 });

        struct CCase {
            int page;
            bool reversed;
            int lineHeight;
            bool keepWide;
        };
        // The five cases after the first differ from it in one thing each: the rule, the quality,
        // the order, the line height or the flag. The last changes several at once.
        const std::vector<CCase> cases{ { 0, false, TestLineHeight, false }, { 1, false, TestLineHeight, false },
            { 2, false, TestLineHeight, false }, { 0, true, TestLineHeight, false },
            { 0, false, TestLineHeight + 1, false }, { 0, false, TestLineHeight, true },
            { 1, true, TestLineHeight - 2, true } };
        std::vector<CArray<CFastTableColumn>> firsts;
        std::vector<CArray<const CWordFragment*>> words;
        for (const CCase& kind : cases) {
            words.push_back(pages[kind.page].Objects()->WordFragments().ToArray());
            if (kind.reversed)
                std::ranges::reverse(words.back());
            firsts.push_back(
                firstFastColumnsOf(pages[kind.page].Objects(), words.back(), kind.lineHeight, kind.keepWide));
        }
        // Asked in a shuffled order, each twice or more, so that the earlier builds are met.
        std::uniform_int_distribution<int> pick(0, SizeOf(cases) - 1);
        for (int ask = 0; ask < 30; ++ask) {
            const int index = pick(random);
            const CCase& kind = cases[index];
            // These builds follow one another on the test's thread, while the expected answers
            // came from threads of their own. Words of earlier rounds are gone and their addresses
            // may be reused, so an answer kept by address alone could show up here.
            EXPECT_EQ(asTuples(fastColumnsOf(pages[kind.page].Objects(), words[index], kind.lineHeight, kind.keepWide)),
                asTuples(firsts[index]))
                << "round " << round << ", case " << index;
        }
    }

    // No words at all.
    CTestPage empty;
    EXPECT_THAT(fastColumnsOf(empty.Objects(), {}, TestLineHeight, false), IsEmpty());
    // Asked again, now after an equal, empty build.
    EXPECT_THAT(fastColumnsOf(empty.Objects(), {}, TestLineHeight, false), IsEmpty());
}

// A builder that is given more words after a build finds the columns of those words alone, as a new builder does,
// whether an earlier build answers them or not.
TEST(FastTableColumns, ABuildUsesUpTheWordsAddedBeforeIt)
{
    std::mt19937 random(58);
    std::uniform_int_distribution<int> jitter(-4, 4);
    for (int round = 0; round < 6; ++round) {
        CTestPage page;
        CArray<const CWordFragment*> first;
        CArray<const CWordFragment*> second;
        for (int row = 0; row < 8; ++row) {
            // One column goes to second and the two others to first, so words left over from first
            // could bring in columns of their own.
            for (int column = 0; column < 3; ++column) {
                const int left = 120 + 300 * column + jitter(random);
                const CWordFragment& word = page.Word({ left, 100 + 30 * row, left + 60, 120 + 30 * row },
                    row % 3 == round % 3 ? CQuality(300) : CTestPage::WordQuality);
                (column == round % 3 ? second : first).push_back(&word);
            }
        }
        const auto alone = firstFastColumnsOf(page.Objects(), second, TestLineHeight, false);
        // Without a column here, the comparison below would also hold for a builder that finds
        // nothing.
        ASSERT_THAT(alone, Not(IsEmpty()));
        for (const bool isAnsweredBefore : { false, true }) {
            // A new thread for each case, so that the build of second just below is the only
            // earlier one of the same words.
            std::thread([&] {
                if (isAnsweredBefore)
                    std::ignore = fastColumnsOf(page.Objects(), second, TestLineHeight, false);
                CFastTableColumnsBuilder builder(page.Objects(), false, TestLineHeight);
                for (const CWordFragment* word : first)
                    builder.AddWordFragment(*word);
                // The columns are of no interest, but the call is needed: it has to use up the
                // words of first before those of second come.
                std::ignore = builder.Build();
                for (const CWordFragment* word : second)
                    builder.AddWordFragment(*word);
                EXPECT_EQ(asTuples(builder.Build()), asTuples(alone)) << round << " " << isAnsweredBefore;
            }).join();
        }
    }
}

TEST(SplitEstimator, ScoresTheContinuationOfRows)
{
    CTestPage page;
    fillArea(page);
    const auto words = page.Objects()->WordFragments().ToArray();
    const CSplitEstimator estimator(area, page.Objects(), words, *CTestGrid().Cut(), true);
    const auto gapAt = [](int y) { return CSplitPoint(false, CSRect(0, y - 15, 250, y + 15), SC_WhiteGap); };
    const auto estimate = [&](int y, bool lowerFreeFactor = false) {
        const CSplitPoint previous = gapAt(y - 100);
        const CSplitPoint next = gapAt(y + 100);
        return estimator.EstimateSplitPoint(gapAt(y), &previous, &next, lowerFreeFactor);
    };
    // 490 lies between the rows that end at 458 and start at 520. 690 has only the last row above
    // it, and 790 no text near. 440 gives a band from 425 to 455, right through the row from 420
    // to 458.
    EXPECT_THAT(estimate(490), FieldsAre(SPP_ObjectsOnBothSides, 8));
    EXPECT_THAT(estimate(690), FieldsAre(SPP_ObjectsOnOneSide, 4));
    EXPECT_THAT(estimate(790), FieldsAre(SPP_NoObjectsAround, -2));
    // The flag doubles the charge for a split in an empty place.
    EXPECT_THAT(estimate(790, true), FieldsAre(SPP_NoObjectsAround, -4));
    EXPECT_THAT(estimate(440), FieldsAre(SPP_CutsObjects, -12));

    // Wholly and partly outside the area.
    EXPECT_THAT(estimate(1000), FieldsAre(SPP_CutsObjects, -12));
    // Starts at 280, above the area, and ends at 301, just inside it. It is rated like a split in
    // an empty place, and the neighbours may be null.
    const CSplitPoint thickRule(false, CSRect(0, 280, 250, 301), SC_BlackSeparator);
    EXPECT_THAT(estimator.EstimateSplitPoint(thickRule, nullptr, nullptr, false), FieldsAre(SPP_NoObjectsAround, -2));
}

TEST(TableGrid, IsBuiltFromARuledTable)
{
    CTestPage page;
    page.RuledTable(area, { .rows = 3, .columns = 3 });
    // Rows and columns come from explicit separators alone, so the nine cells arise from the rules
    // and not from white gaps around the text.
    const auto table = buildTable(
        area, TestLineHeight, TSM_ExplicitSeparators, page.LineFragments(), rowsOf(page, true), columnsOf(page, true));
    EXPECT_TRUE(table->IsValid());
    EXPECT_TRUE(table->GetGridStructure().IsBoundExplicit());
    EXPECT_THAT(
        table->GetCellsStructure().Cells(), AllOf(SizeIs(9), Each(Property(&CTableCell::HasLineFragments, true))));
}

TEST(TableGrid, IsValidOverEveryRealPage)
{
    // Without pages the loop would check nothing; the skip shows that instead of a pass.
    if (RealPages().empty())
        GTEST_SKIP();
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        const auto words = objects->WordFragments().ToArray();
        const auto service = CreateObjectsExtraction();
        const auto session = service->CreateSession(*pageObjects->ExtractionParams());
        const auto lines =
            session->BuildLineFragments(words, {}, *objects, *service->CreateLineBuildingParams(page.Script()));
        const int lineHeight = session->EstimateLineHeight(words, {}, objects->Resolution());
        // Such a page has no usable line height to measure gaps and borders by, so no table is
        // tried on it.
        if (lineHeight < 1)
            continue;

        const CSRect rect = objects->PageRect();
        // The whole page is taken as one table, whether it holds one or not, so only validity can
        // be asked for. White gaps count for two of the models, but not for the ruled one.
        for (const auto model : { TSM_General, TSM_ExplicitSeparators, TSM_SingleLine }) {
            const bool isRuled = model == TSM_ExplicitSeparators;
            const auto table = buildTable(rect, lineHeight, model, lines,
                extract<CHorzTableSplitPointsExtractor>(objects, lines, rect, lineHeight, isRuled),
                extract<CVertTableSplitPointsExtractor>(objects, lines, rect, lineHeight, isRuled));
            EXPECT_TRUE(table->IsValid());
            EXPECT_TRUE(table->GetCellsStructure().IsValid());
        }
    }
}

} // namespace
} // namespace Paginax
