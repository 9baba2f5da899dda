/*
 * Runs the running-titles generator on drawn and real pages and checks which lines become titles,
 * in what order the candidates come, and when competitors may be stopped. startOn returns a
 * generator that is initialized and past its first Generate step; nextInstance then draws
 * candidates one by one, with null meaning no more. winnerOn and CTestAnalysis run the competition
 * of models instead. Rectangles are left, top, right, bottom, with y growing downwards.
 */
#include "framework/Competition.h"
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"

#include <paginax/PageAnalysisParams.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using namespace testing;
using CInstance = CRunningTitlesDocumentModelInstance;

constexpr CSRect bodyArea{ 400, 500, 2200, 2000 };
constexpr int firstPriority = 257;

CPtr<CRunningTitlesDocumentModelGenerator> startOn(
    const Folimar::IPageObjects* page, IRecognizerSession* recognizer = nullptr, CContextAttributes attributes = {})
{
    CDocumentModelContext context;
    context.SetPageObjects(page);
    context.SetRegion(Image::MakeRegion(page->ExtractedObjects()->PageRect()));
    context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page, nullptr, recognizer));
    context.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
    context.SetAllowedModels({ DM_SingleColumn });
    context.SetAttributes(attributes);

    const auto generator = MakeObject<CRunningTitlesDocumentModelGenerator>();
    generator->Initialize(context);
    // The first call has to give no instance, so it does not count as a candidate. ASSERT would
    // not compile here, as it needs a function returning void.
    EXPECT_EQ(generator->Generate(WorstQuality), nullptr);
    return generator;
}

CPtr<CInstance> nextInstance(CDocumentModelGenerator& generator)
{
    return CheckCast<CInstance>(generator.GenerateInstance(WorstQuality));
}

// The winner of the competition of all the models that a page allows by default.
CPtr<CDocumentModelInstance> winnerOn(const Folimar::IPageObjects* page)
{
    CModelRun run(page);
    const auto params = CreateObject<IPageAnalysisParams>(PageAnalysisParamsName);
    run.Context.SetAllowedModels(CDocumentModelGenerator::GetAllowedDocumentModels(*page->ExtractionParams(), *params));
    run.Context.SetAttributes(CDocumentModelContext::GetAttributes(*params));
    const auto generator = CreateLayoutGenerator(run.Context.GetRxycPage());
    generator->Initialize(run.Context);
    return generator->GenerateInstance(WorstQuality);
}

TEST(RunningTitlesModel, WinsABookPageWithARunningHeadAndAPageNumber)
{
    CTestPage page;
    const CSRect head = page.Line({ 900, 200, 1700, 238 });
    const CSRect body = page.Column({ 400, 400, 2200, 2900 });
    const CSRect number = page.Line({ 1250, 3100, 1310, 3138 });

    const auto instance = winnerOn(page.PageObjects());
    const auto* winner = DynamicCast<CInstance>(instance.Ptr());
    ASSERT_NE(winner, nullptr);
    EXPECT_THAT(winner->GetTopRunningTitles(), ElementsAre(Near(head)));
    EXPECT_THAT(winner->GetBottomRunningTitles(), ElementsAre(Near(number)));

    const auto rects = RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), Folimar::BLT_Text);
    // The body may come out as several blocks, so all between the first and the last are joined
    // before comparing. Three blocks give subspan(1, 1); with a single one the unsigned size() - 2
    // would wrap, which the ASSERT prevents.
    ASSERT_GE(SizeOf(rects), 3);
    EXPECT_THAT(rects.front(), Near(head));
    EXPECT_THAT(UnionOfRects(std::span(rects).subspan(1, rects.size() - 2)), Near(body));
    EXPECT_THAT(rects.back(), Near(number));
}

TEST(RunningTitlesModel, IdealTitlesRunFirstAndStopTheCompetition)
{
    CTestPage page;
    const CSRect left = page.Line({ 400, 200, 1000, 238 });
    const CSRect right = page.Line({ 1800, 200, 2200, 238 });
    const CSRect body = page.Column(bodyArea);
    const CSRect footer = page.Line({ 1200, 3100, 1400, 3138 });

    const auto generator = startOn(page.PageObjects());
    EXPECT_EQ(generator->GetSortingPriority(), firstPriority);
    // The right to stop others comes only with the ideal candidate: false here, true once
    // nextInstance has returned it.
    EXPECT_FALSE(generator->CanStopCompetitors());

    const auto instance = nextInstance(*generator);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(generator->CanStopCompetitors());
    const auto& blocks = instance->GetLayout()->GetBlock()->Children();
    EXPECT_THAT(CheckCast<CFoundContainerBlock>(blocks.front())->Children(), SizeIs(2));

    CTestAnalysis analysis(page.PageObjects());
    // The same page through the full analysis. Two head pieces come first and the footer last, so
    // the body is the size() - 3 blocks from index 2.
    analysis.AllowOnly({ L"RunningTitles", L"SingleColumn" });
    const auto rects = RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text);
    ASSERT_GE(SizeOf(rects), 4);
    EXPECT_THAT(rects[0], Near(left));
    EXPECT_THAT(rects[1], Near(right));
    EXPECT_THAT(UnionOfRects(std::span(rects).subspan(2, rects.size() - 3)), Near(body));
    EXPECT_THAT(rects.back(), Near(footer));
}

TEST(RunningTitlesModel, APageWithoutTitlesEndsTheGeneratorAtOnce)
{
    CTestPage page;
    page.Paragraph({ 400, 300, 2200, 3000 }, { .hasShortLastLine = false });
    // The verdict is there after startOn alone: with no title to offer, nothing better than
    // WorstQuality can still come.
    EXPECT_EQ(startOn(page.PageObjects())->GetMaxPossibleQuality(), WorstQuality);
}

TEST(RunningTitlesModel, ATitleCloseToTheBodyIsAlsoTriedAway)
{
    CTestPage page;
    // Only 47 pixels part this line from the body, so it may be body text. Both readings are
    // offered, first with the header and then without it, and competitors may be stopped only
    // after the second.
    page.Line({ 400, 415, 1500, 453 });
    page.Paragraph(bodyArea, { .hasShortLastLine = false });
    page.Line({ 1200, 3100, 1400, 3138 });

    const auto generator = startOn(page.PageObjects());
    const auto withHeader = nextInstance(*generator);
    ASSERT_NE(withHeader, nullptr);
    EXPECT_THAT(withHeader->GetTopRunningTitles(), SizeIs(1));
    EXPECT_FALSE(generator->CanStopCompetitors());

    const auto withoutHeader = nextInstance(*generator);
    ASSERT_NE(withoutHeader, nullptr);
    EXPECT_THAT(withoutHeader->GetTopRunningTitles(), IsEmpty());
    EXPECT_THAT(withoutHeader->GetBottomRunningTitles(), SizeIs(1));
    EXPECT_TRUE(generator->CanStopCompetitors());

    // Greedy analysis ends with the first reading: the second call gives null where the ordinary
    // generator still gave the page without a header.
    const auto greedy = startOn(page.PageObjects(), nullptr, { DMCA_GreedyModelAnalysis });
    EXPECT_NE(nextInstance(*greedy), nullptr);
    EXPECT_EQ(nextInstance(*greedy), nullptr);
}

TEST(RunningTitlesModel, ALoneShortLineMustReadAsOneWord)
{
    struct CCase {
        const wchar_t* text;
        int score;
        bool isTitle;
    };
    // The box is the same in each case, so the reading decides. At -45 "17" and "Oo" pass and "it"
    // fails; at 10 "it" passes too, but "1 7" fails because it is two words.
    for (const CCase& test : { CCase{ L"17", -45, true }, CCase{ L"Oo", -45, true }, CCase{ L"it", -45, false },
             CCase{ L"it", 10, true }, CCase{ L"1 7", 10, false } }) {
        CTestPage page;
        page.Paragraph(bodyArea, { .hasShortLastLine = false });
        const auto recognizer = MakeObject<CScriptedRecognizer>();
        recognizer->Line(page.Word({ 1250, 3100, 1310, 3138 }).Rect(), test.text, test.score);
        EXPECT_EQ(startOn(page.PageObjects(), recognizer)->CanGenerate(WorstQuality), test.isTitle) << test.text;
    }
}

// A word read without letters is no number, and is scored as any other word is, not taken for a fault of the analysis.
TEST(RunningTitlesModel, ALoneShortLineReadAsAWordWithoutLettersIsScoredAsAPlainWord)
{
    struct CCase {
        int score;
        TRecognizedWordType type;
        bool isTitle;
    };
    // -45 makes a number a title and leaves a plain word far below one; 10 is a sure plain word.
    for (const CCase& test :
        { CCase{ -45, RWT_Unknown, false }, CCase{ 10, RWT_Unknown, true }, CCase{ -45, RWT_Number, true } }) {
        SCOPED_TRACE(test.score);
        CTestPage page;
        page.Paragraph(bodyArea, { .hasShortLastLine = false });
        // The text is empty in each case, so only the type and the score can tell the cases apart.
        const auto recognizer = MakeObject<CScriptedRecognizer>();
        recognizer->Words(page.Word({ 1250, 3100, 1310, 3138 }).Rect(),
            { { .Text = L"", .WordType = test.type, .ShapeScore = test.score } });
        const auto generator = startOn(page.PageObjects(), recognizer);
        EXPECT_EQ(generator->CanGenerate(WorstQuality), test.isTitle);
        // One request shows that the empty reading was accepted as an answer and not asked for
        // again.
        EXPECT_EQ(SizeOf(recognizer->Requests()), 1);
    }

    // A line read without words is not one word.
    CTestPage page;
    page.Paragraph(bodyArea, { .hasShortLastLine = false });
    const auto recognizer = MakeObject<CScriptedRecognizer>();
    recognizer->Words(page.Word({ 1250, 3100, 1310, 3138 }).Rect(), {});
    EXPECT_FALSE(startOn(page.PageObjects(), recognizer)->CanGenerate(WorstQuality));
    EXPECT_EQ(SizeOf(recognizer->Requests()), 1);
}

TEST(RunningTitlesModel, ASideTitleNeedsRecognitionAndIsWrittenFirst)
{
    // The title is drawn upright and then turned together with its sheet. The sheet is square, so
    // it keeps its size and the coordinates also hold on the second page.
    CTestPage turned({ .width = 2550, .height = 2550 });
    const CSRect line = turned.Line({ 700, 150, 1700, 188 });
    const auto sideways =
        turned.PageObjects()->CreateTransformed(*turned.Region(), { .Rotation = Folimar::RT_Counterclockwise });
    const CSRect title(sideways->FromImage(CRect(line)));

    CTestPage page({ .width = 2550, .height = 2550 });
    const auto rows = sideways->ExtractedObjects()->PageImage().GetImageReader<Image::IRLEImageReader>();
    // The strip is carried over as bare ink, one run of one row at a time, and not as a declared
    // line. The end of a run is exclusive, like the right side of a rectangle.
    for (int y = title.top; y < title.bottom; ++y) {
        for (const Image::CRleStroke run : rows->Line(y))
            page.Speck({ run.Start, y, run.End, y + 1 });
    }
    page.Paragraph({ 700, 300, 2200, 2300 }, { .hasShortLastLine = false });
    const auto objects = page.ExtractedPageObjects();

    // The same objects fail without a recognizer and succeed with one, even though nothing was
    // scripted for it to read.
    EXPECT_FALSE(startOn(objects)->CanGenerate(WorstQuality));
    const auto instance = nextInstance(*startOn(objects, MakeObject<CScriptedRecognizer>()));
    ASSERT_NE(instance, nullptr);
    EXPECT_THAT(instance->GetRunningTitles(SD_Left), ElementsAre(Near(title)));
    EXPECT_THAT(instance->GetLayout()->Leaves().front()->GetSurroundingRect(), Near(title));
}

TEST(RunningTitlesModel, TitlesWeighBetweenAnEighthAndAQuarterOfTheBody)
{
    // With titles at WorstQuality the result is the body's quality divided by one plus the titles'
    // weight. A share of 0 is raised to an eighth: 900 / 1.125 = 800.
    EXPECT_EQ(CInstance::CalculateQuality(WorstQuality, CQuality{ 900 }, 0, 1000), CQuality{ 800 });
    // A share of 500 / 1000 is held down to a quarter: 900 / 1.25 = 720.
    EXPECT_EQ(CInstance::CalculateQuality(WorstQuality, CQuality{ 900 }, 500, 1000), CQuality{ 720 });
    // A body of 0 has to give a defined result too: 600, three quarters of the titles' 800, which
    // the body's BestQuality does not lift.
    EXPECT_EQ(CInstance::CalculateQuality(CQuality{ 800 }, BestQuality, 40, 0), CQuality{ 600 });
}

TEST(RunningTitlesModel, TitlesOfRealPagesLieOutsideTheirBodies)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto instance = nextInstance(*startOn(page.PageObjects(), MakeObject<CScriptedRecognizer>()));
        // A real page need not have running titles, so null is accepted.
        if (instance == nullptr)
            continue;
        EXPECT_THAT(instance->GetLayout()->Leaves(), Not(IsEmpty()));
        // Each title is shrunk by a pixel on all sides first, so one that merely touches the body
        // region or overlaps its border by a pixel still passes.
        for (const TSide edge : AllSides) {
            for (const auto& title : instance->GetRunningTitles(edge))
                EXPECT_FALSE(instance->GetPage()->GetRegion()->HasIntersection(title->Rect().Inflated(-1)));
        }
    }
}

} // namespace
} // namespace Paginax
