/*
 * Checks one at a time the parts that charts are built from: chart objects and how they absorb
 * each other, the choice between competing hypotheses, the cache of results, and the finders of
 * axes, text blocks and bars. Many tests draw rules and words on a synthetic page and hand the
 * charts pointers to them, so the page is kept for as long as the charts are read. Rectangles read
 * left, top, right, bottom, in pixels. Two randomized tests run a simple reference container
 * beside the real one and compare the answers to the same operations.
 */
#include "elements/charts/BarChart.h"
#include "elements/charts/ChartConflicts.h"
#include "elements/charts/ChartsExtractorCache.h"
#include "elements/charts/FlowChart.h"
#include "elements/charts/GraphicChart.h"
#include "elements/charts/PointerSet.h"
#include "elements/charts/bars/BarFinder.h"
#include "elements/charts/common/AxisLocator.h"
#include "elements/charts/common/ChartTextBuilder.h"
#include "support/TestPage.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

#include <set>

namespace Paginax {
namespace {

using namespace testing;

constexpr int textHeight = 38;

// T comes first so that a test can name it and leave Args to deduction. The extra arguments go to
// the constructor of T and follow the quality, so a caller that passes them must also spell out
// the quality.
template<class T = CGraphicChart, class... Args>
CPtr<T> chartAt(const CSRect& rect, int quality = 1024, Args... args)
{
    const auto chart = MakeObject<T>(args...);
    chart->SetRect(rect);
    chart->SetChartQuality(CQuality(quality));
    return chart;
}

CSeparatorsBox boxAt(const CSRect& rect)
{
    CSeparatorsBox box;
    box.SetRect(rect);
    return box;
}

void postBuild(CChart& chart)
{
    CChart::CTexts blocks;
    for (const auto& text : chart.GetTexts())
        blocks.push_back(std::make_unique<CAdditionalTextBlock>(*text));
    chart.SetPostbuildedTexts(blocks);
    chart.DoPostBuildOperations();
}

TEST(Chart, AbsorbsAnotherWithoutDuplicates)
{
    CTestPage page;
    const CBlackSeparator* axis = &page.Rule({ 100, 500, 900, 503 });
    const CWordFragment* label = &page.Word({ 100, 520, 200, 558 });
    const auto first = chartAt<CBarChart>({ 100, 100, 500, 500 }, 900, false, false, 500);
    const auto second = chartAt<CBarChart>({ 500, 50, 900, 500 }, 900, false, false, 503);
    first->SetBars({ { 100, 100, 160, 500 }, { 700, 100, 760, 500 } });
    first->SetBarWidth(9);
    second->SetBars({ { 500, 50, 560, 500 } });
    second->SetHorizontalAxis(axis);
    for (CBarChart* chart : { first, second }) {
        EXPECT_TRUE(chart->AddGraphicsObject(axis));
        EXPECT_TRUE(chart->AddTextLineByFragment(label));
        EXPECT_FALSE(chart->AddTextLineByFragment(label));
    }

    first->AbsorbChart(*second);

    EXPECT_EQ(first->Rect(), CSRect(100, 50, 900, 558));
    EXPECT_THAT(first->GetBlackSeparators(), ElementsAre(axis));
    EXPECT_THAT(first->GetTexts(), SizeIs(1));
    // Bars stay in order from left to right, so the absorbed bar at 500 stands between those at
    // 100 and 700. The base is the mean of 500 and 503, 501.5 rounded down to 501; the width 4 is
    // likewise half of 9 rounded down, as the second chart was given none.
    EXPECT_EQ(first->GetBars()[1].left, 500);
    EXPECT_EQ(first->GetBarWidth(), 4);
    EXPECT_EQ(first->GetBasePosition(), 501);
    EXPECT_EQ(first->GetHorizontalAxis(), axis);
    // The union has not been judged, so its quality is undefined until someone sets it again.
    EXPECT_EQ(first->GetChartQuality(), UndefinedQuality);
    EXPECT_EQ(second->GetTextsInsideHeight(), -1);
    EXPECT_ANY_THROW(first->AbsorbChart(*chartAt({})));
    EXPECT_ANY_THROW(first->SetVerticalAxis(axis));
}

// A text as the word that it was made of.
using CTextWords = std::vector<std::pair<CSRect, const CWordFragment*>>;

// Reads the first word of the first line only, which is enough because each text here was made
// from a single word. The pointer tells which of two words with the same rectangle was kept.
CTextWords textWordsOf(const CChart& chart)
{
    CTextWords textWords;
    for (const auto& text : chart.GetTexts())
        textWords.emplace_back(text->Rect(), text->GetLineFragments()[0]->WordFragments()[0].get());
    return textWords;
}

// The texts as a chart kept them when each line was inserted in its place in a sorted array, and when an absorption
// appended the other chart's texts, sorted them all again and, of neighbours with one rectangle, kept the later.
class CTextsInsertedInPlace {
public:
    const CTextWords& Texts() const { return texts; }

    // Refuses a word whose rectangle is already there, so rectangles stay unique. The binary
    // search needs sorted texts, which Reverse breaks; a reversed instance therefore has to be
    // emptied by an absorption before the next word is added.
    bool Add(const CWordFragment* word)
    {
        const auto place = std::ranges::lower_bound(texts, word->Rect(), isBefore, rectOf);
        if (place != texts.end() && place->first == word->Rect())
            return false;
        texts.emplace(place, word->Rect(), word);
        return true;
    }
    // The stable sort leaves own texts ahead of the other's where rectangles are equal, so
    // blanking the earlier of two neighbours keeps the other's. Only the pointer is blanked, which
    // leaves the rectangle for the next comparison: of three equal ones in a row the first two are
    // blanked and the third stays.
    void Absorb(CTextsInsertedInPlace& other)
    {
        std::ranges::move(other.texts, std::back_inserter(texts));
        other.texts.clear();
        StableSort(texts, isBefore, rectOf);
        for (int i = 1; i < SizeOf(texts); ++i) {
            if (texts[i - 1].first == texts[i].first)
                texts[i - 1].second = nullptr;
        }
        std::erase_if(texts, [](const auto& text) { return text.second == nullptr; });
    }
    // As a chart's post-built texts in reverse.
    void Reverse() { std::ranges::reverse(texts); }

private:
    static constexpr CSRectComparer<SRectComparerByLeftTopRightBottom> isBefore{};
    static constexpr auto rectOf = &CTextWords::value_type::first;
    CTextWords texts;
};

void postBuildInReverse(CChart& chart)
{
    CChart::CTexts blocks;
    for (const auto& text : chart.GetTexts() | std::views::reverse)
        blocks.push_back(std::make_unique<CAdditionalTextBlock>(*text));
    chart.SetPostbuildedTexts(blocks);
}

// Small pages of words that share sides and rectangles, each word a line of its own; the texts are read between the
// additions or not, and one chart absorbs the other on the way, now and then a post-built one whose texts are out of
// order, and then copies of itself. Each chart has a twin that takes the same lines and is read after every one.
// The last seeds give long runs of lines over a larger page that are never read between, so that many wait.
TEST(Chart, TakesItsTextsInTheOrderAndWithTheRefusalsOfInsertingEachInItsPlace)
{
    int refusedCount = 0;
    int replacedCount = 0;
    for (int seed = 0; seed < 220; ++seed) {
        const bool isLong = seed >= 200;
        // Bounds are inclusive, so a short run draws from 6 lefts, 6 tops, 3 widths and 2 heights,
        // 216 rectangles for 60 steps, and collisions are frequent. A long run has 41 * 41 * 6 =
        // 10086 for 900 steps, so far more words are accepted and pile up.
        const int places = isLong ? 40 : 5;
        std::mt19937 random(seed);
        const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const auto drawRect = [&] {
            const int left = 100 + 10 * draw(0, places);
            const int top = 100 + 10 * draw(0, places);
            return CSRect(left, top, left + 10 * draw(1, 3), top + 10 * draw(1, 2));
        };
        CTestPage page;
        std::array charts{ chartAt({}), chartAt({}) };
        std::array twins{ chartAt({}), chartAt({}) };
        std::array<CTextsInsertedInPlace, 2> expected;
        // With 900 steps a period of 1000 is met at step 0 alone, so the texts of a long run are
        // otherwise compared only at its end.
        const int readEvery = isLong ? 1000 : draw(1, 8);
        for (int step = 0; step < (isLong ? 900 : 60); ++step) {
            SCOPED_TRACE(testing::Message() << seed << " " << step);
            const int which = draw(0, 1);
            const CWordFragment* word = &page.Word(drawRect());
            const bool isAdded = expected[which].Add(word);
            refusedCount += !isAdded;
            ASSERT_EQ(charts[which]->AddTextLineByFragment(word), isAdded);
            twins[which]->AddTextLineByFragment(word);
            std::ignore = twins[which]->GetTexts();
            if (step % readEvery == 0) {
                ASSERT_EQ(charts[which]->GetTextsInsideHeight(), twins[which]->GetTextsInsideHeight());
                ASSERT_EQ(textWordsOf(*charts[which]), expected[which].Texts());
            }
            // An absorption follows one step in 20 in a short run and one in 200 in a long one, on
            // average 3 and 4.5 times a run.
            if (draw(0, isLong ? 199 : 19) != 0)
                continue;
            const int other = 1 - which;
            const bool isPostbuilt = draw(0, 2) == 0;
            if (isPostbuilt) {
                postBuildInReverse(*charts[other]);
                postBuildInReverse(*twins[other]);
                expected[other].Reverse();
            }
            const int countBefore = SizeOf(expected[which].Texts()) + SizeOf(expected[other].Texts());
            charts[which]->AbsorbChart(*charts[other]);
            twins[which]->AbsorbChart(*twins[other]);
            expected[which].Absorb(expected[other]);
            replacedCount += countBefore - SizeOf(expected[which].Texts());
            ASSERT_THAT(charts[other]->GetTexts(), IsEmpty());
            // Only charts whose texts are in order take further lines here, so a post-built chart
            // makes way for a new one after it has been absorbed. The model needs no such change,
            // since Absorb has emptied it.
            if (isPostbuilt) {
                charts[other] = chartAt({});
                twins[other] = chartAt({});
            }
            // Charts that grew over the same lines, absorbed one after the other without a read between.
            for (int copies = draw(0, 3); copies > 0; --copies) {
                const auto copy = chartAt({});
                const auto twinCopy = chartAt({});
                CTextsInsertedInPlace copyExpected;
                for (const auto& [rect, _] : expected[which].Texts()) {
                    // A new word over the old rectangle makes the copy's text distinguishable by
                    // pointer: after the absorption every text must name the word of the latest
                    // copy.
                    const CWordFragment* again = &page.Word(rect);
                    copyExpected.Add(again);
                    copy->AddTextLineByFragment(again);
                    twinCopy->AddTextLineByFragment(again);
                }
                charts[which]->AbsorbChart(*copy);
                twins[which]->AbsorbChart(*twinCopy);
                expected[which].Absorb(copyExpected);
            }
        }
        for (const int which : { 0, 1 })
            ASSERT_EQ(textWordsOf(*charts[which]), expected[which].Texts()) << seed;
    }
    // These floors keep the comparisons meaningful: were the drawing changed so that rectangles
    // seldom met, the checks above would pass without trying a refusal or a replacement.
    EXPECT_GT(refusedCount, 500);
    EXPECT_GT(replacedCount, 200);
}

// Erasures in the middle of long runs of taken slots, and runs that wrap round the end of the table, must leave every
// other pointer findable.
TEST(PointerSet, AnswersAsAnOrderedSetDoesThroughGrowthAndErasures)
{
    const std::vector<int> objects(3000);
    std::mt19937 random(29);
    std::uniform_int_distribution<int> pick(0, SizeOf(objects) - 1);
    CPointerSet<int> set;
    std::set<const int*> expected;
    for (int round = 0; round < 20000; ++round) {
        const int* object = &objects[pick(random)];
        // Two insertions to each erasure let the set grow while it is being erased from. Drawing
        // from only 3000 objects makes repeated insertions and erasures of absent pointers common,
        // and there the returned flag matters.
        if (round % 3 == 2)
            ASSERT_EQ(set.Erase(object), expected.erase(object) == 1) << round;
        else
            ASSERT_EQ(set.Insert(object), expected.insert(object).second) << round;
    }
    EXPECT_EQ(set.Count(), SizeOf(expected));
    for (const int& object : objects)
        ASSERT_EQ(set.Contains(&object), expected.contains(&object));
}

TEST(FlowChart, PostBuildingMovesThingsIntoTheirBoxesAndKeepsTheTextHeight)
{
    CTestPage page;
    const auto chart = MakeObject<CFlowChart>();
    chart->AddSeparatorBox(boxAt({ 100, 100, 500, 300 }));
    const CBlackSeparator* beside = &page.Rule({ 60, 100, 63, 300 });
    const CBlackSeparator* inside = &page.Rule({ 150, 250, 450, 253 });
    // std::as_const gives the third pointer the type of the other two, without which the braced
    // list has no single element type.
    for (const CBlackSeparator* rule : { beside, inside, &std::as_const(page.Rule({ 90, 100, 93, 300 })) })
        chart->AddGraphicsObject(rule);
    chart->AddTextLineByFragment(&page.Word({ 400, 150, 540, 188 }));

    postBuild(*chart);

    // The rule at 90 to 93 ends up in neither list: it runs the full height of the box 7 pixels
    // from its left side, while the one at 60 to 63, 37 pixels off, stays with the chart. The word
    // goes into the box although it reaches 40 pixels past the right side, and the height of 38
    // still holds once the chart has no text of its own.
    const CFlowChartElement& box = *chart->GetElements().front();
    EXPECT_THAT(chart->GetBlackSeparators(), ElementsAre(beside));
    EXPECT_THAT(box.GetBlackSeparators(), ElementsAre(inside));
    EXPECT_THAT(chart->GetTexts(), IsEmpty());
    EXPECT_EQ(chart->GetTextsInsideHeight(), 38);
    EXPECT_EQ(box.CalcTextsStickingOutRect(), CSRect(500, 150, 540, 188));
}

TEST(FlowChart, AbsorbingKeepsOneBoxOfEachRectangleAndArea)
{
    CTestPage page;
    page.Drawing({ 300, 0, 400, 100 });
    const CWordFragment* drawnBox = page.Data().wordFragments.back();
    const auto first = MakeObject<CFlowChart>();
    const auto second = MakeObject<CFlowChart>();
    for (const auto& chart : { first, second }) {
        chart->AddSeparatorBox(boxAt({ 0, 0, 100, 100 }));
        chart->AddSeparatorBox(boxAt({ 300, 0, 400, 100 }));
    }
    second->AddSeparatorBox(boxAt({ 150, 0, 250, 100 }));
    second->AddSeparatorBox(drawnBox);
    const auto ownBoxes = Mapped(first->GetElements(), [](const auto& element) { return element.get(); });

    first->AbsorbChart(*second);

    // The drawn box has the rectangle of a box of separators, but fewer pixels.
    const auto& elements = first->GetElements();
    // Six boxes come together and two of them repeat both rectangle and area, which leaves four.
    // The drawn box, smaller in area, comes first; the three boxes of separators stand in order of
    // arrival, so 150 follows 300. The addresses show that first kept its own boxes and dropped
    // the equal ones of second.
    ASSERT_THAT(elements, SizeIs(4));
    EXPECT_EQ(elements[0]->GetBoxlikeWordFragment(), drawnBox);
    EXPECT_THAT(
        Mapped(elements, [](const auto& element) { return element->Rect().left; }), ElementsAre(300, 0, 300, 150));
    EXPECT_EQ(elements[1].get(), ownBoxes[0]);
    EXPECT_EQ(elements[2].get(), ownBoxes[1]);
    EXPECT_THAT(second->GetElements(), IsEmpty());
}

TEST(ChartDocumentModelObject, CoversItsCaptionsAfterAnUpdate)
{
    const auto object = CChartDocumentModelObject::CreateObject(chartAt({ 100, 200, 500, 600 }, 700));
    const auto header = CParagraphDocumentModelObject::CreateObject();
    header->SetRect({ 150, 100, 400, 140 });
    object->SetHeader({ header });
    EXPECT_EQ(object->GetStructure().Rect(), CSRect(100, 200, 500, 600));
    // Setting the header leaves the object's own rectangle empty; Update is what unites the chart
    // with the caption, which raises the top from 200 to 100.
    EXPECT_EQ(object->Rect(), CSRect());

    object->Update();

    EXPECT_EQ(object->Rect(), CSRect(100, 100, 500, 600));
    EXPECT_EQ(object->GetQuality(), CQuality(700));
    EXPECT_ANY_THROW(CChartDocumentModelObject::CreateObject(nullptr));
}

TChartType winnerOf(const CPtr<CChart>& first, const CPtr<CChart>& second)
{
    CArray<CPtr<const CChart>> charts{ first };
    addHypothesesWithResolveConflicts({ second }, charts);
    EXPECT_THAT(charts, SizeIs(1));
    return charts.front()->GetChartType();
}

TEST(ChartConflicts, SizeThenQualityDecidesBetweenAGraphAndBars)
{
    // Charts one pixel high have an area equal to their width, so the bars count 100. At 251, more
    // than two and a half times that, the graph wins with half the quality; at exactly 250 quality
    // decides, and a tie at 800 goes to the bars. At 39, under 100 / 2.5 = 40, the graph loses
    // even with 1024.
    const auto bars = chartAt<CBarChart>({ 0, 0, 100, 1 }, 800, false, false, 1);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 251, 1 }, 400), bars), CT_Graphic);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 250, 1 }, 800), bars), CT_BarChart);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 250, 1 }, 801), bars), CT_Graphic);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 39, 1 }, 1024), bars), CT_BarChart);

    // Page-sized charts: five times either area no longer fits in 32 bits.
    const auto largeBars = chartAt<CBarChart>({ 0, 0, 32000, 32000 }, 400, false, false, 32000);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 30000, 30000 }, 900), largeBars), CT_Graphic);
    EXPECT_EQ(winnerOf(chartAt({ 0, 0, 30000, 30000 }, 300), largeBars), CT_BarChart);
}

TEST(ChartConflicts, EveryBoxInsideTheOtherChartSpeaksForTheFlowchart)
{
    for (const auto& [quality, winner] : { std::pair(536, CT_Flowchart), std::pair(535, CT_BarChart) }) {
        const auto flowChart = chartAt<CFlowChart>({}, quality);
        // The boxes at 0, 100 and 200 lie inside the bar chart, which is 300 wide, and the one at
        // 900 outside. With three inside, a flowchart of 536 beats bars of 800, and 535 is just
        // too little.
        for (const int left : { 0, 100, 200, 900 })
            flowChart->AddSeparatorBox(boxAt({ left, 0, left + 50, 50 }));
        EXPECT_EQ(winnerOf(flowChart, chartAt<CBarChart>({ 0, 0, 300, 300 }, 800, false, false, 300)), winner);
    }
}

TEST(ChartsExtractorCache, ServesAPartOfTheRegionThatCutsNoHypothesis)
{
    const auto keyOf = [](const CSRect& rect, CChartKinds kinds = {}) {
        return CChartsExtractorCache::CChartsExtractorParams{ Image::MakeRegion(rect), {}, {}, {}, false, kinds };
    };
    const CPtr<const CChart> upper = chartAt({ 100, 100, 400, 400 });
    CChartsExtractorCache cache;
    cache.Initialize();
    // Besides the two charts, the result holds a hypothesis at 500 to 600. A region that ends at
    // 550 cuts it, one that ends at 800 cuts the chart at 700 to 900, and one 1001 wide is no part
    // of what was saved, so none of them is served. A bottom of 450 cuts nothing and gets the
    // upper chart alone.
    cache.SaveResults(
        keyOf({ 0, 0, 1000, 1000 }), { { 100, 500, 400, 600 } }, { upper, chartAt({ 100, 700, 400, 900 }) });

    CChartsExtractorCache::CCharts charts;
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1000, 550 }), true, charts), -1);
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1000, 800 }), true, charts), -1);
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1001, 450 }), true, charts), -1);
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1000, 450 }), false, charts), -1);
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1000, 450 }, { .barCharts = true }), true, charts), -1);
    EXPECT_EQ(cache.FindResults(keyOf({ 0, 0, 1000, 450 }), true, charts), 0);
    EXPECT_THAT(charts, ElementsAre(upper));
}

// A result keeps what its key names alive, so that no later object can take the same address and be served it.
TEST(ChartsExtractorCache, HoldsTheObjectsOfItsKeys)
{
    CTestPage page;
    const CPtr<const Folimar::IPageObjects> pageObjects = page.PageObjects();
    const auto params = CreateObjectsExtractionParams();
    const auto region = Image::MakeRegion({ 0, 0, 1000, 1000 });
    // Counts are taken before the save and compared after the temporary key is gone, so the one
    // extra reference is the cache's own. Cleanup must give it back.
    const int pageObjectsCount = pageObjects->RefCount();
    const int paramsCount = params->RefCount();
    const int regionCount = region->RefCount();

    CChartsExtractorCache cache;
    cache.Initialize();
    cache.SaveResults({ region, pageObjects, params, {}, false, {} }, {}, {});

    EXPECT_EQ(pageObjects->RefCount(), pageObjectsCount + 1);
    EXPECT_EQ(params->RefCount(), paramsCount + 1);
    EXPECT_EQ(region->RefCount(), regionCount + 1);
    cache.Cleanup();
    EXPECT_EQ(pageObjects->RefCount(), pageObjectsCount);
}

TEST(AxisLocator, TakesTheAxesThatFormACornerOrElseTheNearerOne)
{
    CTestPage page;
    // The vertical rule ends at 493, 1005 and the lower one starts at 495, 1010, so they nearly
    // meet at a corner of the first plot and are taken together; the rule above the plot is left
    // out. At the second plot the rules are 27 pixels apart and form no corner, so just the
    // horizontal one is taken, 5 pixels from the plot against 27.
    const CBlackSeparator* vertical = &page.Rule({ 490, 500, 493, 1005 });
    const CBlackSeparator* lower = &page.Rule({ 495, 1010, 1500, 1013 });
    page.Rule({ 400, 480, 1500, 483 });
    page.Rule({ 470, 2000, 473, 2500 });
    const CBlackSeparator* nearer = &page.Rule({ 500, 2505, 1500, 2508 });
    const auto region = page.Region();
    const CAxisLocator locator(*region, *page.Objects(), nullptr, textHeight);

    EXPECT_THAT(
        locator.LocateCoordinateAxesFor(*chartAt({ 500, 500, 1500, 1000 })), FieldsAre(vertical, nullptr, lower));
    EXPECT_THAT(
        locator.LocateCoordinateAxesFor(*chartAt({ 500, 2000, 1500, 2500 })), FieldsAre(nullptr, nullptr, nearer));
}

TEST(AxisLocator, FindsAScaleOnEitherSideAlsoWhenNothingElseIsThere)
{
    for (const bool isAtTop : { false, true }) {
        CTestPage page;
        const int top = isAtTop ? 450 : 1012;
        for (const int left : { 500, 900, 1300 })
            page.Line({ left, top, left + 80, top + textHeight });
        const auto region = page.Region();
        const auto lines = page.LineFragments();
        const auto chart = chartAt({ 500, 500, 1500, 1000 });

        const CAxisLocator locator(*region, *page.Objects(), lines, textHeight);
        // The labels lie 12 pixels above or below the plot. The result is false although three of
        // them join the chart, so it does not tell whether labels were taken.
        EXPECT_FALSE(locator.AddGraphicChartAxisLegendUsingPreciseHeuristics(*chart, isAtTop));
        EXPECT_THAT(chart->GetTexts(), SizeIs(3)) << isAtTop;
    }
}

TEST(AxisLocator, TakesNoRunningTextForALegend)
{
    CTestPage page;
    page.Paragraph({ 100, 500, 980, 1000 });
    page.Paragraph({ 1000, 1030, 2000, 1400 });
    const auto region = page.Region();
    const auto lines = page.LineFragments();
    const CSRect plot{ 1000, 500, 2000, 1000 };

    const CAxisLocator locator(*region, *page.Objects(), lines, textHeight);
    EXPECT_FALSE(locator.AddAxesLegend(*chartAt(plot)));
    const CAxisLocator withoutLines(*region, *page.Objects(), nullptr, textHeight);
    EXPECT_TRUE(withoutLines.AddVerticalAxisLegend(*chartAt(plot)));
    EXPECT_TRUE(withoutLines.AddHorizontalAxisLegend(*chartAt(plot), false));
}

TEST(ChartTextBuilder, AnInnerChartTakesOnlyBlocksThatAreAllItsOwn)
{
    CTestPage page;
    page.Paragraph({ 500, 500, 1000, 640 }, { .hasShortLastLine = false });
    const auto lines = page.LineFragments();
    const auto chartOf = [&](int linesCount, const CSRect& rect) {
        const auto chart = chartAt(rect);
        for (int i = 0; i < linesCount; ++i)
            chart->AddTextLine(lines->Object(i));
        return chart;
    };
    const auto outer = chartOf(3, { 0, 0, 2000, 2000 });
    const auto whole = chartOf(3, {});
    const auto part = chartOf(2, {});

    CChartTextBuilder builder(*page.Objects());
    for (CChart* chart : { part, whole, outer })
        builder.AddChart(*chart, {});
    builder.Build();

    // One block of three lines belongs to outer and whole alike. part holds just two of those
    // lines, so it gets a block of its own over them instead of the full one.
    EXPECT_THAT(outer->GetTexts(), ElementsAre(HasRect(whole->Rect())));
    EXPECT_THAT(whole->GetTexts(), ElementsAre(HasRect(whole->Rect())));
    EXPECT_THAT(part->GetTexts(), ElementsAre(HasRect(part->Rect())));
}

TEST(ChartTextBuilder, LabelsInARowStayApartAtHalfTheSpaceOfFreeText)
{
    // The words stand 76 or 152 pixels apart, two or four text heights. The narrower space joins
    // them into one block, the wider leaves two.
    for (const auto& [gap, blocksCount] : { std::pair(2 * textHeight, 1), std::pair(4 * textHeight, 2) }) {
        CTestPage page;
        const auto chart = chartAt({ 400, 400, 1600, 700 });
        chart->AddTextLineByFragment(&page.Word({ 500, 500, 600, 500 + textHeight }));
        chart->AddTextLineByFragment(&page.Word({ 600 + gap, 500, 700 + gap, 500 + textHeight }));

        CChartTextBuilder builder(*page.Objects());
        builder.AddChart(*chart, {});
        builder.Build();

        EXPECT_THAT(chart->GetTexts(), SizeIs(blocksCount)) << gap;
    }
}

TEST(BarFinder, TellsAnAdjacentBarFromAGapByItsLid)
{
    CTestPage page;
    for (const int left : { 500, 600, 700, 800, 900 })
        page.Rule({ left, 700, left + 3, 1000 });
    page.Rule({ 500, 1002, 903, 1005 });
    page.Rule({ 500, 695, 703, 698 });

    // The base runs under all five uprights, but the lid covers just 500 to 703. So 603 to 703 is
    // a bar beside the first, which keeps the shared upright, and the space from 703 to 800 is a
    // gap. The last pair has no lid either and still makes a bar, as it adjoins no other.
    const auto bars =
        CBarFinder(*page.Objects(), page.Rect(), textHeight, { SD_Bottom, 1000 }, { 500, 695, 903, 1005 }).Find();

    EXPECT_THAT(
        bars.Rects, ElementsAre(CSRect(500, 700, 603, 1000), CSRect(603, 700, 703, 1000), CSRect(800, 700, 903, 1000)));
}

} // namespace
} // namespace Paginax
