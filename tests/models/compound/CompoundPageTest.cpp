/*
 * Runs the compound page generator step by step on drawn and real pages, and tests two of its
 * parts alone: the filling of page areas with objects and the qualities that areas promise.
 * contextOf() prepares the context that the generator and the area initializer start from, and
 * CRun steps a generator until it can give no more. The area tests build a tree by hand: the root
 * is initialized first, then its children, which take what they can from their parent.
 */
#include "elements/xycut/RxycPage.h"
#include "models/compound/AreaQualities.h"
#include "models/compound/CompoundPageDocumentModelGenerator.h"
#include "models/compound/areas/PageAreaInitializer.h"
#include "service/SegmentationCacheGuard.h"
#include "support/Analysis.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using CGenerator = CCompoundPageDocumentModelGenerator;
using testing::ElementsAre;

// Allows the incut models and those for inverted text and complex pictures, so these are what the
// parts of a split page can be read with.
CDocumentModelContext contextOf(const Folimar::IPageObjects* page)
{
    CDocumentModelContext context;
    context.SetPageObjects(page);
    context.SetRecognizedObjects(CreateRecognizedObjects(*page, nullptr, nullptr));
    context.SetRegion(page->RegionInObjects());
    context.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
    context.SetAllowedModels(DM_IncutModels | CDocumentModels{ DM_Inverted, DM_ComplexPictures });
    // Has to come after SetRegion, since the region is read back from the context.
    context.SetRxycPage(
        MakeObject<CRxycPage>(context.GetRegion(), page->ExtractedObjects(), page->ExtractionParams(), true));
    return context;
}

// The generator, stepped to its end.
struct CRun {
    // Stands above the generator so that it is made before it and destroyed after it.
    const CSegmentationCacheGuard caches;
    const CPtr<CGenerator> generator = MakeObject<CGenerator>();
    CPtr<CCompoundPageDocumentModelInstance> instance;
    CGenerator::TContextEstimation estimation = CGenerator::CE_NotSplit;
    int stepsCount = 0;

    explicit CRun(const Folimar::IPageObjects* page)
    {
        generator->Initialize(contextOf(page));
        // Each step replaces the instance, also with null, so the last step decides. The
        // estimation keeps the highest value seen, which relies on the enumerators running from
        // not split to surely split.
        for (; generator->CanGenerate(WorstQuality); ++stepsCount) {
            instance = CheckCast<CCompoundPageDocumentModelInstance>(generator->Generate(WorstQuality));
            estimation = std::max(estimation, generator->ContextEstimation());
        }
    }

    // Needs an instance: a test has to assert that there is one before it asks for blocks.
    CArray<CSRect> Blocks(TFoundBlockType type) const
    {
        const auto isOfType = [&](const auto& block) { return block->GetFoundBlockType() == type; };
        return Mapped(Filtered(instance->GetLayout()->Leaves(), isOfType), &CFoundBlock::GetSurroundingRect);
    }
};

TEST(CompoundPage, TwoColumnsOverThreeAreASureSplit)
{
    CTestPage page;
    const auto upper = page.Columns({ 300, 300, 2250, 1400 }, 2);
    const auto lower = page.Columns({ 300, 1600, 2250, 2900 }, 3);

    {
        // In a scope of its own, so that the run and its cache guard are gone before the whole
        // analysis begins.
        const CRun run(page.PageObjects());
        ASSERT_NE(run.instance, nullptr);
        EXPECT_EQ(run.estimation, CGenerator::CE_SurelySplit);
        // Two parts, the upper and the lower half, not five: the columns within a half are left to
        // the model that reads it.
        EXPECT_EQ(run.instance->GetInstances().size(), 2u);
        EXPECT_TRUE(run.generator->IsAprioryBetterThanComplexPicture());
        EXPECT_EQ(run.generator->GetSortingPriority(), 129);
    }
    // The order is checked too: the upper half before the lower, and each from left to right.
    EXPECT_THAT(RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), Folimar::BLT_Text),
        ElementsAre(Near(upper[0]), Near(upper[1]), Near(lower[0]), Near(lower[1]), Near(lower[2])));
}

TEST(CompoundPage, LeavesOneColumnToTheOtherModels)
{
    CTestPage page;
    page.Column({ 300, 300, 2250, 2900 });

    const CRun run(page.PageObjects());
    EXPECT_EQ(run.instance, nullptr);
    // With nothing to split, the generator still takes three steps before it stops, and none of
    // them may leave an instance at the end.
    EXPECT_EQ(run.stepsCount, 3);
}

TEST(CompoundPage, PartsAPhotoFromTheTextBelow)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 300, 300, 2250, 1400 });
    const CSRect text = page.Column({ 300, 1700, 2250, 2900 });

    const CRun run(page.PageObjects());
    ASSERT_NE(run.instance, nullptr);
    EXPECT_THAT(run.Blocks(FBT_Picture), ElementsAre(Near(photo)));
    EXPECT_THAT(run.Blocks(FBT_Text), ElementsAre(Near(text)));
}

TEST(CompoundPage, LooksInsideAFrameOnlyWhenNoSimpleModelFits)
{
    // One band is two plain columns inside the frame, which a simple model can read. Six bands
    // alternate between two and three columns at a pitch of 2700 / 6 = 450, each 270 high with 180
    // between them, and no simple model fits them all.
    for (const int bandsCount : { 1, 6 }) {
        CTestPage page;
        page.Frame({ 200, 200, 2350, 3000 });
        const int pitch = 2700 / bandsCount;
        for (int band = 0; band < bandsCount; ++band)
            page.Columns({ 300, 300 + pitch * band, 2250, 120 + pitch * (band + 1) }, 2 + band % 2);

        EXPECT_EQ(
            CRun(page.PageObjects()).estimation, bandsCount == 1 ? CGenerator::CE_NotSplit : CGenerator::CE_Split);
    }
}

TEST(CompoundPage, GivesUpOnAFrameAroundNothing)
{
    CTestPage page;
    page.Frame({ 200, 200, 2350, 3000 });

    const CRun run(page.PageObjects());
    // The estimation and the instance are apart: the frame alone makes the page count as split,
    // yet there is nothing in it to build a model from.
    EXPECT_EQ(run.estimation, CGenerator::CE_Split);
    EXPECT_EQ(run.instance, nullptr);
}

TEST(CompoundPage, ReadsABannerInverted)
{
    CTestPage page;
    page.InvertedBand({ 300, 300, 2250, 800 });
    page.Columns({ 300, 1000, 2250, 2900 }, 2);

    const CRun run(page.PageObjects());
    ASSERT_NE(run.instance, nullptr);
    // Leaves come in reading order, so the first is the banner and the other two are the columns
    // below it.
    EXPECT_THAT(Mapped(run.instance->GetLayout()->LeavesOf<CFoundTextBlock>(), &CFoundTextBlock::GetInversionType),
        ElementsAre(Folimar::IT_Inverted, Folimar::IT_Normal, Folimar::IT_Normal));
}

TEST(PageAreaInitializer, AChildRemakesWhatItsBorderCuts)
{
    CTestPage page;
    page.Frame({ 200, 200, 2350, 1000 });
    page.Paragraph({ 300, 300, 2250, 900 });
    page.Photo({ 300, 1200, 2250, 1800 });
    const CDocumentModelContext context = contextOf(page.PageObjects());
    const CPageAreaInitializer initializer(context);
    CPageArea root(page.Region(), page.Resolution());
    // The root has to be filled before the children, which are made from its objects and take over
    // its line height.
    initializer.InitializePageArea(root);
    // The border at 1200 cuts the frame, the lines and the photo. The reference is still used
    // after the next child is added, so adding a child must not move the others.
    CPageArea& left = root.AddChildArea(Image::MakeRegion(CRect(0, 0, 1200, 2000)));
    initializer.InitializePageArea(left);
    CPageArea& blank = root.AddChildArea(Image::MakeRegion(CRect(0, 2000, 2550, 3300)));
    initializer.InitializePageArea(blank);

    // The cut frame is no box any more and is gone from the child, while the photo stays, clipped
    // at 1200.
    EXPECT_EQ(root.FillObjects({ PAOT_SeparatorsBox }).size(), 1u);
    EXPECT_THAT(
        left.FillObjects({ PAOT_SeparatorsBox, PAOT_Picture }), ElementsAre(HasRect({ 300, 1200, 1200, 1800 })));
    const auto lines = left.FillObjects({ PAOT_LineFragment });
    // Cutting lines loses none of them, and the longest ends exactly at the border.
    EXPECT_GE(lines.size(), root.FillObjects({ PAOT_LineFragment }).size());
    EXPECT_EQ(MaxOf(lines, &CRectangularArea::Right), 1200);
    EXPECT_EQ(std::pair(root.LineHeight(), root.InterlineDistance()), std::pair(20, 30));
    EXPECT_EQ(std::pair(blank.LineHeight(), blank.InterlineDistance()), std::pair(20, 30));

    // The same blank region, but without a parent. It has no text to measure and nothing to
    // inherit, so it gets 41 and 61 where the child got 20 and 30.
    CPageArea blankRoot(blank.GetRegion(), page.Resolution());
    initializer.InitializePageArea(blankRoot);
    EXPECT_EQ(std::pair(blankRoot.LineHeight(), blankRoot.InterlineDistance()), std::pair(41, 61));
}

TEST(PageAreaInitializer, AsksTheHostBeforeEachKindOfObjectAndStopsWhenRefused)
{
    CTestPage page;
    page.Frame({ 200, 200, 2350, 1000 });
    page.Paragraph({ 300, 300, 2250, 900 });
    page.Photo({ 300, 1200, 2250, 1800 });
    const CDocumentModelContext context = contextOf(page.PageObjects());
    const CPageAreaInitializer initializer(context);
    const auto rectsOf = [](const CPageArea& area) {
        return Mapped(area.FillObjects(PAOT_AllTypesSet), &CRectangularArea::Rect);
    };
    // The callback is in force only while this call lasts, also when the call ends by an
    // exception.
    const auto initialize = [&](CPageArea& area, Folimar::IProcessingCallback* callback) {
        const CAnalysisCancellationScope scope(callback);
        initializer.InitializePageArea(area);
    };

    CPageArea plain(page.Region(), page.Resolution());
    initializer.InitializePageArea(plain);
    // Patient enough never to refuse here. The result has to equal the one made without a
    // callback: asking must not change what is found.
    CPatientCallback accepting(1000);
    CPageArea asked(page.Region(), page.Resolution());
    initialize(asked, &accepting);
    EXPECT_EQ(rectsOf(asked), rectsOf(plain));
    // One question before each kind of object, and those of the finders that build them, such as table detection.
    EXPECT_GE(accepting.Questions, 11);

    // Whichever question is refused, it has to be the last one asked: a patience of 5 means five
    // answers of yes and a sixth that ends the work.
    for (const int patience : { 0, 1, 5, 10 }) {
        CPatientCallback refusing(patience);
        CPageArea root(page.Region(), page.Resolution());
        EXPECT_THROW(initialize(root, &refusing), CAnalysisCancelException);
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
    CPatientCallback refusing(0);
    // The parent is filled by now, so the child has objects to draw on, but it too has to ask
    // before it starts.
    CPageArea& child = plain.AddChildArea(Image::MakeRegion(CRect(0, 0, 1200, 2000)));
    EXPECT_THROW(initialize(child, &refusing), CAnalysisCancelException);
    EXPECT_EQ(refusing.Questions, 1);
}

TEST(AreaQualities, ASplitPromisesTheBetterOfItsChildrenAndTheWhole)
{
    const CTestPage page({ .width = 100, .height = 400 });
    const auto generator = MakeObject<CGenerator>();
    generator->Initialize(contextOf(page.PageObjects()));
    // An instance without parts that only carries a quality. The generator above is there because
    // an instance is built from one.
    const auto instanceOf = [&](int quality) {
        return MakeObject<CCompoundPageDocumentModelInstance>(
            *generator, CCompoundPageDocumentModelInstance::CInstances(), CQuality(quality));
    };
    CPageArea root(page.Region(), page.Resolution());
    // The children have 100 and 300 of the 400 rows, so they weigh 1 and 3 in the mean.
    CPageArea& small = root.AddChildArea(Image::MakeRegion(CRect(0, 0, 100, 100)));
    CPageArea& large = root.AddChildArea(Image::MakeRegion(CRect(0, 100, 100, 400)));
    const auto promise = [&] {
        UpdateQualities(root);
        return root.GetMaxPossibleQuality().Value();
    };

    // Investigated is not final: the large child has 100 but may still reach 512, and the small
    // one, not yet tried, 1024. That gives (1024 + 1536) / 4 = 640.
    large.SetInstance(instanceOf(100));
    large.SetLeafState(CPageArea::LS_Investigated);
    EXPECT_EQ(promise(), (1024 + 3 * 512) / 4);
    large.SetLeafState(CPageArea::LS_Finalized);
    small.SetInstance(instanceOf(900));
    small.SetLeafState(CPageArea::LS_Finalized);
    // Now both count as they are: (900 + 3 * 100) / 4 = 300. A penalty of 512 out of 1024 halves
    // it to 150.
    root.SetSplitPenalty(CQuality(512));
    EXPECT_EQ(promise(), 150);
    // The root's own model at 700 beats the split's 150 as long as the split is not verified.
    // After that only the split counts, and the promise falls back to 150.
    root.SetInstance(instanceOf(700));
    EXPECT_EQ(promise(), 700);
    root.SetSplitState(CPageArea::SS_Verified);
    EXPECT_EQ(promise(), 150);
}

TEST(CompoundPage, KeepsTheBlocksOfRealPagesOnThePage)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto objects = page.PageObjects();
        // A page that gives no model passes with an empty list of blocks. The run lives inside the
        // macro, so an exception while stepping and one while reading the blocks both count as
        // failures.
        EXPECT_NO_THROW({
            const CRun run(objects);
            for (const auto& block :
                run.instance ? run.instance->GetLayout()->Leaves() : CArray<CPtr<const CFoundBlock>>())
                EXPECT_TRUE(objects->ExtractedObjects()->PageRect().Contains(block->GetSurroundingRect()));
        });
    }
}

} // namespace
} // namespace Paginax
