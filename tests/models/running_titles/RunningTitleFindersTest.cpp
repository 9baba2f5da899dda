#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"
#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"
#include "support/PatientCallback.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/XObjectInfo.h>

#include <climits>

namespace Paginax {
namespace {

using namespace testing;

constexpr CSRect body{ 400, 500, 2200, 2900 };
constexpr CSRect header{ 400, 200, 1000, 238 };

struct CSearch {
    CRunningTitleHypothesesFinder finder;
    CRunningTitleHypotheses top;
    CRunningTitleHypotheses bottom;

    explicit CSearch(const CTestPage& page)
        : finder(page.Region(), page.Objects(), &page.Params(), false)
    {
        finder.Find(top, bottom);
    }
};

// Its kernel is as high as its rectangle, as in a line of capitals.
CPtr<const CLineFragment> lineAt(const CSRect& rect)
{
    return MakeObject<CLineFragment>(MakeObject<CWordFragment>(rect, BestQuality, WorstQuality));
}

TEST(HorzRunningTitleHypothesis, GrowsByLinesThatKeepItsAlignment)
{
    struct CCase {
        const char* name;
        bool isTop;
        CArray<CSRect> rules;
        CArray<std::pair<CSRect, bool>> lines;
    };
    const CCase cases[]{
        { "flush left, then only flush right", true, {},
            { { { 500, 540, 800, 570 }, true }, { { 700, 580, 1000, 610 }, false } } },
        { "equal lines leave the alignment open", true, {},
            { { { 500, 540, 1000, 570 }, true }, { { 700, 580, 1000, 610 }, true },
                { { 500, 620, 700, 650 }, false } } },
        { "centred", true, {}, { { { 600, 540, 900, 570 }, true }, { { 500, 580, 700, 610 }, false } } },
        { "too tall, too low, too far", true, {},
            { { { 500, 540, 800, 585 }, false }, { { 500, 540, 800, 560 }, false }, { { 500, 576, 800, 606 }, false },
                { { 500, 575, 800, 605 }, true } } },
        { "one line under a rule, then only what lies inside", true, { { 400, 536, 1100, 539 } },
            { { { 560, 545, 700, 575 }, true }, { { 500, 585, 1000, 615 }, false },
                { { 900, 550, 920, 560 }, true } } },
        { "a footer ends at its rule", false, { { 400, 491, 1100, 494 } }, { { { 500, 455, 1000, 485 }, false } } },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        CTestPage page({ .width = 1200, .height = 800 });
        for (const CSRect& rule : test.rules)
            page.Rule(rule);
        CHorzRunningTitleHypothesis title(page.Objects(), false, test.isTop, lineAt({ 500, 500, 1000, 530 }));
        for (const auto& [rect, joins] : test.lines)
            EXPECT_EQ(title.Merge(lineAt(rect), nullptr), joins) << rect;
    }
}

// A line of lower case, whose kernel is its x-height.
CPtr<const CLineFragment> lineAt(const CSRect& rect, CInterval kernel)
{
    const auto word = MakeObject<CWordFragment>(rect, BestQuality, WorstQuality);
    word->SetKernel(kernel.start, kernel.end);
    return MakeObject<CLineFragment>(word);
}

// The title's type is measured by its kernel alone, and a line must have about that height to join it: a further line
// of the same lower-case type, twice as high as its kernel, is refused, while one of capitals no higher than the kernel
// joins.
TEST(HorzRunningTitleHypothesis, MeasuresItsTypeByTheKernelsOfItsLines)
{
    CTestPage page({ .width = 1200, .height = 800 });
    const auto makeTitle = [&] {
        return CHorzRunningTitleHypothesis(page.Objects(), false, true, lineAt({ 500, 500, 1000, 538 }, { 519, 530 }));
    };
    EXPECT_EQ(makeTitle().CalculateMeanLinesHeight(), 11);

    auto lowerCase = makeTitle();
    EXPECT_FALSE(lowerCase.Merge(lineAt({ 500, 545, 1000, 583 }, { 564, 575 }), nullptr));
    auto capitals = makeTitle();
    EXPECT_TRUE(capitals.Merge(lineAt({ 500, 545, 1000, 560 }), nullptr));
}

// Ten line heights below a header near the end of the coordinate range lie beyond it: the zone stops at that end.
TEST(HorzRunningTitleHypothesis, AttractsLinesUpToTheEndOfTheCoordinateRange)
{
    CTestPage page({ .width = 1200, .height = 800 });
    CHorzRunningTitleHypothesis title(page.Objects(), false, true, lineAt({ 500, 30000, 1000, 30400 }));
    EXPECT_EQ(title.CalculateAttractionZone().bottom, std::numeric_limits<std::int16_t>::max());
    EXPECT_TRUE(title.Merge(lineAt({ 500, 30900, 1000, 31300 }), nullptr));
}

TEST(RunningTitleHypothesesFinder, FindsLinesThatStandClearAtBothEdges)
{
    CTestPage page;
    const CSRect rightHeader = page.Line({ 1800, 200, 2200, 238 });
    page.Line(header);
    page.Column(body);
    const CSRect footer = page.Line({ 1100, 3100, 1500, 3138 });

    CSearch search(page);
    EXPECT_THAT(search.top, ElementsAre(HasRect(header), HasRect(rightHeader)));
    EXPECT_THAT(search.bottom, ElementsAre(HasRect(footer)));
    EXPECT_THAT(search.finder.FormContextRegion(search.top, search.bottom), HasRect({ 0, 238, 2550, 3100 }));
    EXPECT_THAT(search.finder.FormContextRegion({}, {}), HasRect(page.Rect()));
}

// Its lines, gutters, ruled tables and boxes are each a long stage on a crowded page, even without a rule on it.
TEST(RunningTitleHypothesesFinder, AsksTheHostBeforeEachOfItsInputsAndStopsAtARefusal)
{
    CTestPage page;
    page.Line(header);
    page.Column(body);
    page.Line({ 1100, 3100, 1500, 3138 });
    const auto titles = [&] {
        const CSearch search(page);
        return std::pair(RectsOf(search.top), RectsOf(search.bottom));
    };
    const auto unasked = titles();

    CPatientCallback accepting(INT_MAX);
    {
        const CAnalysisCancellationScope scope(&accepting);
        EXPECT_EQ(titles(), unasked);
    }
    ASSERT_GE(accepting.Questions, 4);
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        const CAnalysisCancellationScope scope(&refusing);
        EXPECT_THROW(titles(), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

// A line in mixed case is about twice as high as its kernel, so a second one does not join the first, and the first,
// with a line so close beside it, is no title.
TEST(RunningTitleHypothesesFinder, TakesTwoStackedLinesInMixedCaseForText)
{
    CTestPage page;
    page.Line(header);
    page.Line({ 400, 250, 800, 288 });
    page.Column(body);
    page.Line({ 1200, 3050, 1400, 3088 });
    page.Line({ 1100, 3100, 1500, 3138 });

    const CSearch search(page);
    EXPECT_THAT(search.top, IsEmpty());
    EXPECT_THAT(search.bottom, IsEmpty());
}

// The lowest ink is sought from half the region's height on, counted as a row of the page: in a region of the lower
// half of a page the search begins above the region, and a page number in its upper part still ends it.
TEST(RunningTitleHypothesesFinder, SeeksTheLowestInkFromHalfTheRegionsHeightDown)
{
    CTestPage page;
    page.Paragraph({ 400, 1800, 2200, 2200 }, { .hasShortLastLine = false });
    const CSRect number = page.Line({ 1250, 2350, 1310, 2388 });

    CRunningTitleHypothesesFinder finder(
        Image::MakeRegion(CSRect{ 0, 1700, 2550, 3300 }), page.Objects(), &page.Params(), false);
    CRunningTitleHypotheses top;
    CRunningTitleHypotheses bottom;
    finder.Find(top, bottom);
    EXPECT_THAT(bottom, ElementsAre(HasRect(number)));
}

TEST(RunningTitleHypothesesFinder, CutsTheBodyAtALongRule)
{
    for (const auto& [ruleRight, bodyTop] : { std::pair{ 2200, 303 }, std::pair{ 1900, 238 } }) {
        CTestPage page;
        page.Line(header);
        page.Rule({ 400, 300, ruleRight, 303 });
        page.Column(body);

        CSearch search(page);
        EXPECT_EQ(search.finder.FormContextRegion(search.top, {})->Rect().top, bodyTop);
    }
}

TEST(RunningTitleHypothesesFinder, KeepsTextBesideATitleInTheBody)
{
    CTestPage page;
    page.Line(header);
    const CSRect column = page.Paragraph({ 1500, 220, 2200, 2000 });

    CSearch search(page);
    std::erase_if(search.top, [](const auto& title) { return title->Rect() != header; });
    ASSERT_THAT(search.top, SizeIs(1));
    const auto region = search.finder.FormContextRegion(search.top, {});
    EXPECT_TRUE(region->Contains(CRect(column)));
    EXPECT_FALSE(region->HasIntersection(CRect(0, 0, 1000, 238)));
}

TEST(RunningTitleHypothesesFinder, RejectsBodyLinesAndTheLabelsOfAForm)
{
    CTestPage plain;
    plain.Paragraph(body);
    EXPECT_THAT(CSearch(plain).top, IsEmpty());

    CTestPage form;
    form.Line(header);
    form.Rule({ 1020, 234, 1600, 237 });
    form.Column(body);
    EXPECT_THAT(CSearch(form).top, IsEmpty());
}

TEST(RunningTitleHypothesesFinder, HalvesTitlesPartedByAGutter)
{
    CTestPage page;
    page.Line(header);
    page.Line({ 1600, 200, 2200, 238 });
    page.WhiteSeparator({ 1250, 180, 1350, 450 }, BestQuality);
    page.Column(body);

    EXPECT_THAT(
        CSearch(page).top, AllOf(SizeIs(2), Each(Pointee(Field(&CRunningTitleHypothesis::quality, CQuality{ 512 })))));
}

std::pair<CRunningTitleHypotheses, CRunningTitleHypotheses> findSideTitles(
    const CTestPage& page, const Image::IRegion* region = nullptr)
{
    CRunningTitleHypotheses left;
    CRunningTitleHypotheses right;
    CVerticalRunningTitleHypothesesFinder(
        region != nullptr ? region : page.Region().Ptr(), page.Objects(), &page.Params())
        .FindRunningTitles(left, right);
    return { left, right };
}

// A word of the source document's text layer, set as one run of text.
void addTextRun(CTestPage& page, const CSRect& rect, TXTextOrientation orientation)
{
    const auto info = MakeObject<CXObjectInfo>();
    info->AddObjectInfo(MakeObject<CXTextRunObjectInfo>(0, 0, 1, orientation));
    const auto word = MakeObject<CWordFragment>(rect, BestQuality, WorstQuality);
    word->SetXObjectInfo(info);
    page.Data().otherXWords.push_back(word);
}

TEST(VerticalRunningTitleHypothesesFinder, FindsAColumnOfLettersUnlessRulesSpanIt)
{
    CTestPage page;
    const CSRect title = page.VerticalLine({ 150, 1000, 180, 1600 });
    page.Column(body);
    page.Rule({ 100, 300, 700, 303 });
    EXPECT_THAT(findSideTitles(page), Pair(ElementsAre(Near(title)), IsEmpty()));

    page.Rule({ 100, 3100, 700, 3103 });
    EXPECT_THAT(findSideTitles(page), Pair(IsEmpty(), IsEmpty()));
}

TEST(VerticalRunningTitleHypothesesFinder, TakesTheOutermostTurnedWordsOfATextLayerAndTheirPageNumber)
{
    CTestPage page;
    const CSRect number = page.Word({ 2395, 1440, 2435, 1478 }).Rect();
    addTextRun(page, { 2400, 1000, 2430, 1180 }, XTO_QuarterTurn);
    addTextRun(page, { 2400, 1200, 2430, 1400 }, XTO_QuarterTurn);
    addTextRun(page, { 2200, 1000, 2230, 1400 }, XTO_QuarterTurn);
    addTextRun(page, { 100, 1000, 130, 1400 }, XTO_HalfTurn);

    EXPECT_THAT(
        findSideTitles(page), Pair(IsEmpty(), ElementsAre(HasRect({ 2400, 1000, 2430, 1400 }), HasRect(number))));

    // A word that the region holds only in part is not the region's.
    const auto region = page.Region();
    region->Subtract(CRect(2420, 1300, 2550, 1350));
    EXPECT_THAT(findSideTitles(page, region), Pair(IsEmpty(), ElementsAre(HasRect({ 2400, 1000, 2430, 1180 }))));
}

} // namespace
} // namespace Paginax
