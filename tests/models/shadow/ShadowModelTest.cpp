/*
 * Runs the shadow model on synthetic pages, from its rating functions through the generator up to
 * a complete page analysis, and checks which text stays and which dark margin goes. The fixture
 * puts one body paragraph on the page; a test adds its bars and notes, and then a helper loads the
 * page into the shared context, so content has to be placed first. A generator is initialized,
 * takes one Generate step that returns nothing, and after that hands out instances until it
 * returns null.
 */
#include "competition/comparators/shadow/ComparatorByShadow.h"
#include "elements/xycut/RxycPage.h"
#include "framework/Competition.h"
#include "models/shadow/ShadowDocumentModelGenerator.h"
#include "models/shadow/ShadowDocumentModelInstance.h"
#include "models/shadow/estimates/ShadowEstimates.h"
#include "support/Analysis.h"
#include "support/TestPage.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using namespace testing;
using CInstance = CShadowDocumentModelInstance;

class ShadowModel : public Test {
protected:
    CTestPage page;
    // Adds the paragraph to the page before the test's own content; it must stay declared after
    // the page it is made from.
    const CSRect body = page.Paragraph({ 500, 600, 2100, 2600 });
    CDocumentModelContext context;

    const CDocumentModelContext& contextOn(const CSRect& rect)
    {
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(Image::MakeRegion(rect));
        context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page.PageObjects()));
        context.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
        context.SetAllowedModels({ DM_SingleColumn });
        return context;
    }

    // After its first step.
    CPtr<CShadowDocumentModelGenerator> start()
    {
        contextOn(page.Rect());
        // Reads the region back from the context, so contextOn has to come first.
        context.SetRxycPage(MakeObject<CRxycPage>(context.GetRegion(), page.Objects(), &page.Params(), true));
        const auto generator = MakeObject<CShadowDocumentModelGenerator>();
        generator->Initialize(context);
        EXPECT_EQ(generator->GetSortingPriority(), 400);
        EXPECT_EQ(generator->Generate(WorstQuality), nullptr);
        return generator;
    }

    CPtr<CDocumentModelInstance> columnOn(const CSRect& rect)
    {
        const auto generator = CreateLayoutGenerator();
        generator->Initialize(contextOn(rect));
        return generator->GenerateInstance(WorstQuality);
    }

    // The points of cropping the page to the rectangle, against one column over all of it.
    int pointsOfCropping(const CSRect& rect)
    {
        // Each helper call resets the region of the shared context. The rectangle's column is made
        // first, and start() leaves the region at the whole page for the comparator.
        const auto basic = columnOn(rect);
        const auto whole = columnOn(page.Rect());
        const auto shadow = MakeObject<CInstance>(*start(), rect, basic, 0, BestQuality, page.Region());
        const CDocumentModelInstancesComparatorByShadow comparator(context);
        // Swapping the two instances must flip the sign and nothing else.
        EXPECT_EQ(comparator.Compare(*whole, *shadow), -comparator.Compare(*shadow, *whole));
        return comparator.Compare(*shadow, *whole);
    }
};

TEST_F(ShadowModel, ACleanPageHasNoHypothesis)
{
    EXPECT_EQ(start()->GetMaxPossibleQuality(), WorstQuality);
}

TEST_F(ShadowModel, CutsOffADarkMarginAndStopsTheCompetition)
{
    const CSRect bar = page.Photo({ 0, 0, 120, 3300 });
    const auto generator = start();
    EXPECT_TRUE(generator->IsInstanceWithTextInsideGenerated());
    const CSRect kept = generator->GenerateInstance(WorstQuality)->GetLayout()->GetMaxEffectiveRect();
    EXPECT_TRUE(kept.Contains(body));
    EXPECT_FALSE(kept.Intersects(bar));

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), ElementsAre(Near(body)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_RasterPicture), IsEmpty());
}

TEST_F(ShadowModel, ABarThatStopsShortOfTheCornersMayBeAPicture)
{
    page.Content().HasGradientImages = false;
    page.Speck(page.Photo({ 0, 600, 120, 2600 }));
    const auto generator = start();
    // A hypothesis is offered, but without the flag that the full-height bar raises in the test
    // before.
    EXPECT_GT(generator->GetMaxPossibleQuality(), WorstQuality);
    EXPECT_FALSE(generator->IsInstanceWithTextInsideGenerated());
}

TEST_F(ShadowModel, ADetachedHeaderAndPageNumberSurvive)
{
    page.Photo({ 0, 0, 120, 3300 });
    const CSRect header = page.Line({ 900, 300, 1600, 338 });
    const CSRect number = page.Line({ 1250, 2950, 1350, 2988 });
    EXPECT_THAT(RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), Folimar::BLT_Text),
        ElementsAre(Near(header), Near(body), Near(number)));
}

TEST_F(ShadowModel, MarginNotesBesideTheBodySurvive)
{
    const CSRect bar = page.Photo({ 0, 0, 120, 3300 });
    const CSRect firstNote = page.Paragraph({ 200, 700, 440, 820 });
    const CSRect secondNote = page.Paragraph({ 200, 1500, 440, 1620 });
    const auto generator = start();
    EXPECT_TRUE(generator->IsInstanceWithTextInsideGenerated());
    // The kept rectangle has to start between the bar's edge at 120 and the notes' at 200,
    // although the body begins at 500.
    const CSRect kept = generator->GenerateInstance(WorstQuality)->GetLayout()->GetMaxEffectiveRect();
    EXPECT_TRUE(kept.Contains(firstNote | secondNote | body));
    EXPECT_FALSE(kept.Intersects(bar));

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();
    const auto texts = RectsOf(*layout, Folimar::BLT_Text);
    EXPECT_THAT(texts, Contains(Near(firstNote)));
    EXPECT_THAT(texts, Contains(Near(secondNote)));
    EXPECT_THAT(texts, Contains(Near(body)));
}

TEST_F(ShadowModel, YieldsOneInstanceUnderGreedyAnalysis)
{
    page.Photo({ 0, 0, 120, 3300 });
    for (const bool isGreedy : { false, true }) {
        // The context belongs to the fixture and carries over from one round to the next, so the
        // models, the attributes and the page are set anew. start() would not do, as it allows a
        // single model.
        contextOn(page.Rect());
        context.SetAllowedModels({ DM_SingleColumn, DM_TextOnly });
        CContextAttributes attributes;
        attributes.Set(DMCA_GreedyModelAnalysis, isGreedy);
        context.SetAttributes(attributes);
        context.SetRxycPage(MakeObject<CRxycPage>(context.GetRegion(), page.Objects(), &page.Params(), true));
        const auto generator = MakeObject<CShadowDocumentModelGenerator>();
        generator->Initialize(context);
        EXPECT_EQ(generator->Generate(WorstQuality), nullptr);
        int count = 0;
        while (generator->GenerateInstance(WorstQuality) != nullptr)
            ++count;
        // Eq and Gt have different types, and the two branches of the conditional need a common
        // one.
        EXPECT_THAT(count, isGreedy ? Matcher<int>(Eq(1)) : Matcher<int>(Gt(1)));
        EXPECT_EQ(generator->GetMaxPossibleQuality(), WorstQuality);
    }
}

TEST_F(ShadowModel, RatesABorderByWhatItRunsThrough)
{
    page.Paragraph({ 100, 3000, 895, 3250 });
    const CSRect touching = page.Paragraph({ 905, 3000, 1800, 3250 });
    const CShadedPage shaded{ contextOn(page.Rect()), 20, body };
    const auto margins = Image::MakeRegion(body.Inflated(200));
    EXPECT_EQ(calculateNonShadowRegionQuality(shaded, margins), BestQuality);
    EXPECT_EQ(calcBonusForWhitespaceAroundPage(shaded, margins), CQuality{ 424 });
    // The left border at 900 runs in the gap from 895 to 905, with text 5 pixels away on either
    // side, which is too close.
    EXPECT_EQ(calculateNonShadowRegionQuality(shaded, Image::MakeRegion(touching.Inflated(5))), WorstQuality);
    EXPECT_EQ(calculateNonShadowRegionQuality(shaded, Image::MakeRegion({ 100, 100, 400, 149 })), WorstQuality);
}

TEST_F(ShadowModel, ChargesABorderThroughTextOfTheLeastLineHeight)
{
    // The words, 850 to 900 and 900 to 950, meet where the region's right border runs, and are 3
    // high: 8 times 3 is the 24 taken off 380.
    for (const int left : { 850, 900 }) {
        const CSRect rect(left, 3010, left + 50, 3013);
        page.Data().wordFragments.push_back(MakeObject<CWordFragment>(rect, BestQuality, WorstQuality));
    }
    // Eight times the height of the text, of the 380 allowed.
    EXPECT_EQ(calculateNonShadowRegionQuality(
                  { contextOn(page.Rect()), 1, body }, Image::MakeRegion({ 200, 3000, 900, 3100 })),
        CQuality(380 - 24, 380));
}

TEST_F(ShadowModel, TheComparatorChargesForLostTextOnly)
{
    EXPECT_EQ(pointsOfCropping(body.Inflated(100)), 0);
    // The body spans 600 to 2600, so a top at 895 cuts off 295 of its 2000 rows; the crop before
    // it left the body whole and costs nothing.
    EXPECT_EQ(pointsOfCropping(body.Inflated(100).WithSide(SD_Top, 895)), -30);
}

TEST(ShadowInstance, InvertsItsQuality)
{
    EXPECT_EQ(CInstance::CalculateMinBasicQuality(CQuality{ 512 }, BestQuality, 0), CQuality{ 512 });
    // By plain proportion 600 out of 800 would ask for 768 of 1024; with the 8 the answer drops to
    // 639. With 16, a goal of 300 needs nothing from the basic quality, while a goal equal to the
    // 800 still needs the best.
    EXPECT_EQ(CInstance::CalculateMinBasicQuality(CQuality{ 600 }, CQuality{ 800 }, 8), CQuality{ 639 });
    EXPECT_EQ(CInstance::CalculateMinBasicQuality(CQuality{ 300 }, CQuality{ 800 }, 16), WorstQuality);
    EXPECT_EQ(CInstance::CalculateMinBasicQuality(CQuality{ 800 }, CQuality{ 800 }, 4), BestQuality);
}

} // namespace
} // namespace Paginax
