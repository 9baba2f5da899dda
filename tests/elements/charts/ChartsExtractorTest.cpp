/*
 * Runs the whole extraction of charts on synthetic pages, and at the end on real ones, and checks
 * the rectangles, types and qualities that come out. Helpers draw a curve, bars or boxes into the
 * empty band that pageWithText leaves between two paragraphs; extractCharts then runs the
 * extractor, and chartOf reaches the typed chart inside a result. Tests of single judgements
 * derive from the flowchart extractor to call its inner steps directly. The cache is shared by all
 * extractors, so a test that initializes it has to clean it up again.
 */
#include "elements/charts/ChartsExtractor.h"

#include "elements/charts/BarChart.h"
#include "elements/charts/FlowChart.h"
#include "elements/charts/GraphicChart.h"
#include "elements/charts/flowcharts/FlowChartsExtractor.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using namespace testing;

// An empty rect stands for the whole page. Without recognized objects the extractor is also told
// not to fetch texts, so passing an empty set of them is not the same as passing null.
CChartsExtractor::CModelObjects extractCharts(
    const Folimar::IPageObjects* page, const Folimar::IRecognizedObjects* recognized = nullptr, CSRect rect = {})
{
    const auto region = Image::MakeRegion(rect.IsEmpty() ? page->ExtractedObjects()->PageRect() : rect);
    CChartsExtractor extractor(region, page, page->ExtractionParams(), recognized, false);
    extractor.SetShouldExtractBarCharts(true);
    extractor.SetFetchTextFromCharts(recognized != nullptr);
    return extractor.Extract();
}

template<class T>
const T& chartOf(const CChartDocumentModelObject* object)
{
    return CheckCast<T>(*object->GetStructure().GetChart());
}

// The text around sets the line height.
CTestPage pageWithText()
{
    CTestPage page;
    page.Paragraph({ 300, 200, 2200, 600 });
    page.Paragraph({ 300, 2500, 2200, 2900 });
    return page;
}

// A thin zigzag through the rectangle: one fragment, and no text.
void addCurve(CTestPage& page, const CSRect& rect)
{
    // For a curve of 900 by 600 this gives 4 * 1500 = 6000 black pixels in 540000, a sparse shape.
    // Three runs in each row and one in each column are what a line that zigzags from left to
    // right would leave.
    const int length = rect.Width() + rect.Height();
    const auto curve = MakeObject<CWordFragment>(rect, WorstQuality, WorstQuality);
    curve->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics{
        .blackPixels = 4 * length, .horizontalRuns = 3 * rect.Height(), .verticalRuns = rect.Width() }));
    page.Data().wordFragments.push_back(curve);
}

// Solid bars 60 thick and 120 apart, on the given side of the square 600 .. 1600 by 1000 .. 2000.
void addBars(CTestPage& page, int count, TSide baseSide)
{
    const CSRect plot{ 600, 1000, 1600, 2000 };
    const TAxis stacking = CrossAxis(AxisOf(baseSide));
    for (int i = 0; i < count; ++i) {
        // Each step of 180 is a bar of 60 and a space of 120. Bars grow by 100 from 300, so with
        // the base at the bottom the fifth is 700 high and stands at 1320 to 1380; six fit along
        // the side of 1000.
        const int start = plot.Start(stacking) + 180 * i;
        page.Rule(plot.InnerStrip(baseSide, 300 + 100 * i).WithInterval(stacking, { start, start + 60 }));
    }
}

void addBoxes(CTestPage& page, int count, bool areConnected = true)
{
    for (int i = 0; i < count; ++i) {
        const int top = 900 + 400 * i;
        page.Frame({ 800, top, 1400, top + 200 });
        page.Line({ 1000, top + 80, 1200, top + 118 });
        // The box above ends at top - 200, so the connector stops one pixel short of either frame
        // and touches neither.
        if (i > 0 && areConnected)
            page.Rule({ 1100, top - 199, 1103, top - 1 });
    }
}

TEST(ChartsExtractor, FindsAGraphWithItsAxesAndScales)
{
    CTestPage page = pageWithText();
    addCurve(page, { 710, 1000, 1600, 1590 });
    const CBlackSeparator* vertical = &page.Rule({ 690, 990, 693, 1600 });
    const CBlackSeparator* horizontal = &page.Rule({ 695, 1602, 1610, 1605 });
    for (const int step : { 0, 270, 540 }) {
        page.Word({ 620, 1000 + step, 670, 1038 + step });
        page.Word({ 720 + step, 1625, 770 + step, 1663 });
    }

    const auto charts = extractCharts(page.PageObjects());

    // Each side of the expected rectangle comes from another object: the left from the labels
    // beside the vertical axis, the top from that axis, the right from the horizontal axis at 1610
    // and the bottom from the labels under it.
    ASSERT_THAT(charts, ElementsAre(HasRect({ 620, 990, 1610, 1663 })));
    const auto& graph = chartOf<CGraphicChart>(charts.front());
    EXPECT_EQ(graph.GetVerticalAxis(), vertical);
    EXPECT_EQ(graph.GetHorizontalAxis(), horizontal);
    EXPECT_THAT(graph.GetTexts(), SizeIs(6));
    EXPECT_EQ(graph.GetChartQuality(), BestQuality);
}

TEST(ChartsExtractor, ABareCurveIsAWorseGraphAndATinyOneNone)
{
    CTestPage page = pageWithText();
    addCurve(page, { 700, 1000, 1600, 1600 });
    addCurve(page, { 700, 2000, 1600, 2140 });

    const auto charts = extractCharts(page.PageObjects());

    ASSERT_THAT(charts, ElementsAre(HasRect({ 700, 1000, 1600, 1600 })));
    // Without axes or scale the graph falls short of the BestQuality reached above. The second
    // curve, as wide but just 140 high, gives no chart at all.
    EXPECT_EQ(charts.front()->GetQuality(), CQuality(896));
}

TEST(ChartsExtractor, FindsBarsOnAnySide)
{
    for (const TSide side : AllSides) {
        SCOPED_TRACE(side);
        CTestPage page = pageWithText();
        addBars(page, 5, side);
        // The rectangle is the square of the bars grown by 5, so a strip 3 thick along its side
        // leaves 2 pixels between the base and the ends of the bars, on whichever side it lies.
        page.Rule(CSRect(595, 995, 1605, 2005).InnerStrip(side, 3));

        const auto charts = extractCharts(page.PageObjects());

        ASSERT_THAT(charts, SizeIs(1));
        const auto& chart = chartOf<CBarChart>(charts.front());
        EXPECT_EQ(chart.GetBase().Side, side);
        EXPECT_THAT(chart.GetBars(), SizeIs(5));
        EXPECT_EQ(chart.GetBarWidth(), 60);
    }
}

TEST(ChartsExtractor, FindsAFlowchartWithTheTextsInItsBoxes)
{
    CTestPage page = pageWithText();
    addBoxes(page, 3);

    const auto charts = extractCharts(page.PageObjects());

    ASSERT_THAT(charts, ElementsAre(HasRect({ 800, 900, 1400, 1900 })));
    const auto& chart = chartOf<CFlowChart>(charts.front());
    EXPECT_THAT(
        chart.GetElements(), AllOf(SizeIs(3), Each(Pointee(Property(&CFlowChartElement::GetTextBlocks, SizeIs(1))))));
    EXPECT_THAT(chart.GetBlackSeparators(), SizeIs(2));
    EXPECT_EQ(chart.GetChartQuality(), BestQuality);
}

// The host is asked as the boxes are found, as each flowchart grows over them, and as charts are built and merged.
TEST(ChartsExtractor, AsksTheHostAllAlongAndStopsAtItsFirstRefusal)
{
    CTestPage page = pageWithText();
    addBoxes(page, 4);
    const auto extract = [&](Folimar::IProcessingCallback* callback) {
        const CAnalysisCancellationScope scope(callback);
        return Mapped(extractCharts(page.PageObjects()), &CChartDocumentModelObject::Rect);
    };
    const auto plain = extract(nullptr);
    ASSERT_THAT(plain, SizeIs(1));

    CPatientCallback accepting(INT_MAX);
    EXPECT_EQ(extract(&accepting), plain);
    EXPECT_GT(accepting.Questions, 10);
    // A callback with a patience of n refuses question n + 1, so the loop cancels the extraction
    // once at every question that the accepting run counted. The equality shows that nothing is
    // asked after a refusal.
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(extract(&refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(ChartsExtractor, TwoBoxesAreHalfAFlowchart)
{
    CTestPage page = pageWithText();
    addBoxes(page, 2);

    const auto charts = extractCharts(page.PageObjects());

    ASSERT_THAT(charts, SizeIs(1));
    EXPECT_EQ(charts.front()->GetQuality(), CQuality(512));
}

TEST(ChartsExtractor, FindsNothingInWhatOnlyResemblesAChart)
{
    // The lambdas convert to plain function pointers, so they cannot capture. Two cases differ
    // from charts found above by one thing: the five bars on the left lack their base rule, which
    // addBars does not draw, and the three boxes lack their connectors.
    const std::pair<const char*, void (*)(CTestPage&)> cases[]{
        { "three bars", [](CTestPage& page) { addBars(page, 3, SD_Bottom); } },
        { "horizontal bars on no base", [](CTestPage& page) { addBars(page, 5, SD_Left); } },
        { "unconnected boxes", [](CTestPage& page) { addBoxes(page, 3, false); } },
        { "a photo",
            [](CTestPage& page) {
                page.Photo({ 600, 900, 1600, 1900 });
            } },
        { "a table",
            [](CTestPage& page) {
                page.RuledTable({ 300, 900, 2200, 1500 }, { .rows = 6, .columns = 5 });
            } },
        { "framed text",
            [](CTestPage& page) {
                page.Frame(page.Paragraph({ 400, 900, 2100, 1500 }).Inflated(40));
            } },
    };
    for (const auto& [name, draw] : cases) {
        CTestPage page = pageWithText();
        draw(page);
        EXPECT_THAT(extractCharts(page.PageObjects()), IsEmpty()) << name;
    }
    EXPECT_THAT(extractCharts(CTestPage().PageObjects()), IsEmpty());
}

TEST(ChartsExtractor, FetchesTheTextsThatCanBeRead)
{
    CTestPage page = pageWithText();
    addBoxes(page, 3);
    const auto recognizer = MakeObject<CScriptedRecognizer>();
    // The two lines lie over the texts of the first and second box, and nothing is recognized in
    // the third. Just the readable one comes back, while a recognition with no lines at all leaves
    // all three texts in place.
    recognizer->Line({ 1000, 980, 1200, 1018 }, L"Start", -20);
    recognizer->Line({ 1000, 1380, 1200, 1418 }, L"#~!", -21);

    const auto read = extractCharts(page.PageObjects(), recognizer->RecognizedObjects(*page.PageObjects()));
    const auto unread = extractCharts(page.PageObjects(), Folimar::CreateRecognizedObjects(*page.PageObjects()));

    EXPECT_THAT(At(read, 0)->GetStructure().GetInternalTexts(), ElementsAre(HasRect({ 1000, 980, 1200, 1018 })));
    EXPECT_THAT(At(unread, 0)->GetStructure().GetInternalTexts(), SizeIs(3));
}

TEST(ChartsExtractor, SharesChartsWithinOneAnalysisOnly)
{
    CTestPage page = pageWithText();
    addBoxes(page, 3);

    CChartsExtractor::InitializeCache();
    // The part from 700 to 2200 encloses the flowchart at 900 to 1900 and cuts through neither
    // paragraph, so it can be served from the result for the page.
    const auto ofPage = extractCharts(page.PageObjects());
    const auto ofPart = extractCharts(page.PageObjects(), nullptr, { 0, 700, 2550, 2200 });
    EXPECT_ANY_THROW(CChartsExtractor::InitializeCache());
    CChartsExtractor::CleanupCache();
    const auto later = extractCharts(page.PageObjects());

    EXPECT_EQ(&chartOf<CChart>(At(ofPart, 0)), &chartOf<CChart>(At(ofPage, 0)));
    // ofPage still holds its chart while later is extracted, so the new chart cannot get the same
    // address by chance.
    EXPECT_NE(&chartOf<CChart>(At(later, 0)), &chartOf<CChart>(At(ofPage, 0)));
    EXPECT_ANY_THROW(CChartsExtractor::CleanupCache());
}

TEST(ChartsExtractor, JoinsWordsAsTheScriptDoesButOnlyWithWordsOfTheirOwnSize)
{
    const auto service = CreateObjectsExtraction();
    for (const auto type : { Folimar::TGT_Latin, Folimar::TGT_Chinese, Folimar::TGT_Arabic }) {
        SCOPED_TRACE(type);
        const auto script = service->CreateLineBuildingParams(type);
        const auto charts = CChartsExtractor::CreateLineBuildingParams(*service, type);

        EXPECT_EQ(charts->maxLineHeight, script->maxLineHeight);
        EXPECT_EQ(charts->maxWordGap, script->maxWordGap);
        EXPECT_EQ(charts->maxWordShift, script->maxWordShift);
        EXPECT_NE(script->maxHeightRatio, rational(1, 1));
        EXPECT_EQ(charts->maxHeightRatio, rational(1, 1));
        EXPECT_EQ(charts->preferLongLines, script->preferLongLines);
        EXPECT_EQ(charts->trustWeakWords, script->trustWeakWords);
        EXPECT_EQ(charts->expectRegularPitch, script->expectRegularPitch);
    }
}

// Makes inner steps of the flowchart extractor callable from the tests. The qualified call in
// CommonQuality goes to the base class directly, past any override, so a graph can be judged
// without what flowcharts may add.
class CFragmentJudge : public CFlowChartsExtractor {
public:
    using CFlowChartsExtractor::CalcAsGarbagePenalty;
    using CFlowChartsExtractor::CalcQualityAsTrace;
    using CFlowChartsExtractor::CalcQualityOfTheWordFragment;
    using CFlowChartsExtractor::CFlowChartsExtractor;

    // What every kind of chart is judged on.
    CQuality CommonQuality(const CChart& chart) const { return CSpecialChartsExtractor::CalculateChartQuality(chart); }
};

CPtr<CChart> graphAt(const CSRect& rect)
{
    const auto chart = MakeObject<CGraphicChart>();
    chart->SetRect(rect);
    return chart;
}

TEST(SpecialChartsExtractor, AChartNeedsRoomForItsTextAndCutsNoLongSeparator)
{
    constexpr int textHeight = 20;
    struct CCase {
        CSRect chart;
        std::optional<CSRect> rule;
        int quality;
    };
    // Wide and high enough from 6 and 3 text heights on. A rule half in and half out costs the most, unless it runs
    // along the border.
    const CCase cases[] = {
        { { 1000, 1000, 1060, 1040 }, {}, 0 },
        { { 1000, 1000, 1121, 1061 }, {}, 1024 },
        { { 1000, 1000, 1400, 1400 }, CSRect(1199, 900, 1202, 1100), 682 },
        { { 1000, 1000, 1400, 1400 }, CSRect(1001, 900, 1004, 1100), 682 },
        { { 1000, 1000, 1400, 1400 }, CSRect(1000, 900, 1003, 1100), 1024 },
        { { 1000, 1000, 1400, 1400 }, CSRect(1199, 1100, 1202, 1300), 1024 },
        { { 1000, 1000, 1400, 1400 }, CSRect(1199, 990, 1202, 1300), 1024 },
    };
    for (const CCase& test : cases) {
        CTestPage page;
        if (test.rule)
            page.Rule(*test.rule);
        const CFragmentJudge judge(page.Region(), page.PageObjects(), nullptr, textHeight);
        EXPECT_EQ(judge.CommonQuality(*graphAt(test.chart)), CQuality(test.quality)) << test.chart;
    }

    CTestPage page;
    const CFragmentJudge judge(page.Region(), page.PageObjects(), nullptr, textHeight);
    for (const CSRect& chart : { CSRect(0, 0, 100, 100), CSRect(0, 0, 2400, 3000) })
        EXPECT_EQ(judge.CalcAsGarbagePenalty(*graphAt(chart), CRectangularArea({ 10, 10, 12, 12 })), BestQuality);
}

class CChartGrower : public CFlowChartsExtractor {
public:
    using CFlowChartsExtractor::BuildChart;
    using CFlowChartsExtractor::CFlowChartsExtractor;
};

// A fragment that a text line of the step holds is text; one that a line only touches may be drawing.
TEST(SpecialChartsExtractor, GrowsOverTheFragmentsThatNoTextLineHolds)
{
    CTestPage page;
    page.Word({ 1150, 1205, 1170, 1225 }, WorstQuality);
    const CWordFragment& alone = page.Word({ 1150, 1300, 1170, 1320 }, WorstQuality);
    const auto lines = MakeObject<CLineFragments>();
    // The first rectangle encloses the first word; the second ends at 1160, halfway through the
    // word at 1150 to 1170. The lines are given no words, so their rectangles alone can tell what
    // is text. Both lines join the chart as texts either way.
    for (const CSRect& rect : { CSRect(1100, 1203, 1300, 1227), CSRect(1100, 1290, 1160, 1330) }) {
        const auto line = MakeObject<CLineFragment>();
        line->SetRect(rect);
        lines->AddObject(line);
    }
    const CChartGrower grower(page.Region(), page.PageObjects(), lines, 20);
    const auto chart = graphAt({ 1000, 1000, 1400, 1400 });

    EXPECT_FALSE(grower.BuildChart(*chart));
    EXPECT_THAT(chart->GetWordFragments(), ElementsAre(&alone));
    EXPECT_THAT(chart->GetTexts(), SizeIs(2));
}

TEST(FlowChartsExtractor, AConnectorIsJudgedByWhereItsEndsLead)
{
    CTestPage page;
    const CSRect rising = page.Drawing({ 1000, 1000, 1300, 1300 });
    const CWordFragment& connector = *page.Objects()->WordFragments().Object(0);
    const CFragmentJudge judge(page.Region(), page.PageObjects(), nullptr, 38);
    const auto qualityBetween = [&](CPoint first, CPoint second) {
        const auto chart = MakeObject<CFlowChart>();
        for (const CPoint corner : { first, second }) {
            CSeparatorsBox box;
            box.SetRect(CSRect(CRect::FromPixel(corner).Inflated(20)));
            chart->AddSeparatorBox(box);
        }
        return judge.CalcQualityOfTheWordFragment(connector, *chart);
    };

    // The two pairs of boxes mirror each other, equally large and equally far apart, so a
    // difference in quality can come only from which corners the ink of the connector reaches.
    EXPECT_GT(
        qualityBetween(rising.BottomLeft(), rising.TopRight()), qualityBetween(rising.TopLeft(), rising.BottomRight()));
}

TEST(SpecialChartsExtractor, AFragmentWithoutInkIsNoTrace)
{
    // At 300 by 10 the fragment has the slim shape of a trace, so its zero counts of ink and runs
    // must be what rejects it.
    const auto blank = MakeObject<CWordFragment>(CSRect{ 1000, 1000, 1300, 1010 }, WorstQuality, WorstQuality);
    blank->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics{}));
    EXPECT_EQ(CFragmentJudge::CalcQualityAsTrace(*blank, 5), WorstQuality);
}

TEST(ChartsExtractor, RealPagesGiveChartsThatDoNotOverlap)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const auto charts = extractCharts(pageObjects, Folimar::CreateRecognizedObjects(*pageObjects));
        // Each pair is compared once, with j below i. The recognition passed above is empty but
        // not null, which turns the fetching of texts on.
        for (int i = 0; i < SizeOf(charts); ++i) {
            EXPECT_TRUE(charts[i]->IsInsideRect(pageObjects->ExtractedObjects()->PageRect()));
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(charts[i]->Overlaps(*charts[j]));
        }
    }
}

} // namespace
} // namespace Paginax
