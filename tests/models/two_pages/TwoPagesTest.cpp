/*
 * Tests how a spread of two pages is recognised by its fold, split and read page by page. The
 * generator is driven through CModelRun or directly, and the full analysis is checked on the same
 * drawings. To test the quality thresholds, the registered page services are replaced for a while
 * by wrappers that pass calls on to the real ones but report a chosen fold quality. The last tests
 * turn the right page slightly and follow its straightened reading from the model's instance to
 * the final layout.
 */
#include "models/transformed/SkewedDocumentModel.h"
#include "models/two_pages/TwoPagesDocumentModelGenerator.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Factory.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// The middle of the sheet is at 1750. The two texts below mirror each other about it, each 1350
// wide with an inner side 200 away, which leaves a gap of 400 for the fold.
constexpr CTestPageFormat spreadFormat{ .width = 3500, .height = 2480 };
constexpr CSRect leftText{ 200, 250, 1550, 2200 };
constexpr CSRect rightText{ 1950, 250, 3300, 2200 };

TEST(TwoPages, ASureSpreadIsReadPageByPage)
{
    CTestPage page(spreadFormat);
    const CSRect left = page.Column(leftText);
    const CSRect right = page.Column(rightText);
    {
        const auto generator = MakeObject<CTwoPagesDocumentModelGenerator>();
        const CModelRun run(page.PageObjects());
        // The test makes the generator itself and hands it over, so that it can still be asked
        // afterwards whether the spread was sure.
        EXPECT_EQ(run.Drain(generator).size(), 1u);
        EXPECT_TRUE(generator->IsSureTwoPagesGenerated());
    }
    EXPECT_THAT(
        RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), BLT_Text), ElementsAre(Near(left), Near(right)));
}

// The page services, but every fold that they find has the quality that the test sets.
class CFoldOfSetQuality : public IDoublePageSplit {
public:
    CFoldOfSetQuality(CPtr<const IDoublePageSplit> found, CQuality quality)
        : found(std::move(found))
        , quality(quality)
    {
    }

    // The one answer that is replaced; the bounds and the order of the sides stay those of the
    // fold really found.
    CQuality Quality() const override { return quality; }
    int LeftBound() const override { return found->LeftBound(); }
    int RightBound() const override { return found->RightBound(); }
    bool AreSidesExchanged() const override { return found->AreSidesExchanged(); }

private:
    const CPtr<const IDoublePageSplit> found;
    const CQuality quality;
};

// Forwards its calls to the real processor and changes only the fold that DetectDoublePageSplit
// returns. A method added to the interface needs forwarding here too.
class CProcessorOfSetFoldQuality : public IPageProcessor {
public:
    CProcessorOfSetFoldQuality(CPtr<const IPageProcessor> real, CQuality foldQuality)
        : real(std::move(real))
        , foldQuality(foldQuality)
    {
    }

    CPtr<const IDoublePageSplit> DetectDoublePageSplit(const IPageObjects& pageObjects, const IOrientation& orientation,
        const IDoublePageSplitDetectionParams& params) const override
    {
        const auto found = real->DetectDoublePageSplit(pageObjects, orientation, params);
        // Null means that no fold was found and is passed on, so a set quality cannot create a
        // fold on a page without one.
        return found == nullptr ? nullptr : MakeObject<CFoldOfSetQuality>(found, foldQuality);
    }
    CPageRects GetPageRects(const IDoublePageSplit& split, const CRect& rect) const override
    {
        // The split may be the wrapper made above, so the real processor has to read it through
        // the IDoublePageSplit interface.
        return real->GetPageRects(split, rect);
    }
    bool IsFirstPageReadFirst(const ITextOrientation& first, const ITextOrientation& second,
        const IObjectsExtractionParams& params, bool areSidesExchanged) const override
    {
        return real->IsFirstPageReadFirst(first, second, params, areSidesExchanged);
    }
    bool IsSinglePage(const IExtractedObjects& objects, bool isStrict) const override
    {
        return real->IsSinglePage(objects, isStrict);
    }
    TInversionType DetectInversion(const Image::IRegion& region, const IExtractedObjects& objects) const override
    {
        return real->DetectInversion(region, objects);
    }
    void DetectOrientation(const IPageObjects& pageObjects, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session, ITextBlock& block) const override
    {
        real->DetectOrientation(pageObjects, recognizerParams, params, session, block);
    }
    void DetectCellsOrientation(const IPageObjects& pageObjects, const IRecognizerParams& recognizerParams,
        const IOrientationDetectionParams& params, IRecognizerSession& session, ITableBlock& table) const override
    {
        real->DetectCellsOrientation(pageObjects, recognizerParams, params, session, table);
    }
    void DetectCellsInversion(const IPageObjects& pageObjects, ITableBlock& table) const override
    {
        real->DetectCellsInversion(pageObjects, table);
    }

private:
    const CPtr<const IPageProcessor> real;
    const CQuality foldQuality;
};

// While it lives, "Paginax.PageServices" makes the services above; then the page's own services come back.
class CFoldQualitySetter {
public:
    // The order matters: the real services are created by name while their own creator is still
    // registered, then that creator is removed by the object's actual type, and the replacement
    // takes over the name.
    explicit CFoldQualitySetter(CQuality quality)
    {
        realServices() = CreateObject<IPageServices>(servicesName);
        foldQuality() = quality;
        UnregisterCreateObjectFunction(typeid(*realServices()));
        RegisterCreateObjectFunction(&createServices, typeid(CServices), servicesName);
    }
    // A second copy would run the destructor's exchange of creators twice.
    CFoldQualitySetter(const CFoldQualitySetter&) = delete;
    CFoldQualitySetter& operator=(const CFoldQualitySetter&) = delete;
    // Removes the replacement first, so that the name is free for the real services.
    ~CFoldQualitySetter()
    {
        UnregisterCreateObjectFunction(typeid(CServices));
        // The page's services hold nothing of their own, so one object can serve every later request.
        RegisterCreateObjectFunction(
            [] { return CPtr<IObject>(realServices()); }, typeid(*realServices()), servicesName);
    }

private:
    static constexpr std::wstring_view servicesName = L"Paginax.PageServices";

    class CServices : public IPageServices {
    public:
        // Makes a new wrapper on each request and reads the quality at that moment; a processor
        // obtained earlier keeps the quality that it was made with.
        CPtr<const IPageProcessor> Processor() const override
        {
            return MakeObject<CProcessorOfSetFoldQuality>(realServices()->Processor(), foldQuality());
        }
    };

    // Static because the registered creators carry no state of their own: one is a static method,
    // the other a lambda without captures. The object stays held after a setter is gone, since the
    // creator registered by the destructor returns it, and the next setter gets it back by name.
    static CPtr<IPageServices>& realServices()
    {
        static CPtr<IPageServices> services;
        return services;
    }
    static CQuality& foldQuality()
    {
        static CQuality quality;
        return quality;
    }
    static CPtr<IObject> createServices() { return MakeObject<CServices>(); }
};

TEST(TwoPages, ReadsASpreadFromAFoldOfHalfQualityOn)
{
    CTestPage page(spreadFormat);
    page.Column(leftText);
    page.Column(rightText);
    // The values sit on both sides of two thresholds: at 511 the spread is not read, from 512 it
    // is, and from 768 it also counts as sure, while 767 does not.
    struct CCase {
        int foldQuality;
        bool isRead;
        bool isSure;
    };
    for (const auto [foldQuality, isRead, isSure] :
        { CCase{ 511, false, false }, { 512, true, false }, { 767, true, false }, { 768, true, true } }) {
        SCOPED_TRACE(foldQuality);
        // Must exist before the generator is initialized, which looks for the fold. Declared first
        // in the loop, it is destroyed last, after the run and the generator, and the real
        // services are back before the next case.
        const CFoldQualitySetter setter{ CQuality(foldQuality) };
        const CModelRun run(page.PageObjects());
        const auto generator = MakeObject<CTwoPagesDocumentModelGenerator>();
        generator->Initialize(run.Context);
        // Initialization already settles whether there is a spread: below the threshold the
        // generator is stopped and promises no more than the worst quality.
        EXPECT_EQ(generator->IsStopped(), !isRead);
        EXPECT_EQ(generator->GetMaxPossibleQuality() > WorstQuality, isRead);

        const auto instance = generator->GenerateInstance(WorstQuality);
        EXPECT_EQ(instance != nullptr, isRead);
        // A spread gives a single instance, so a second request returns null whether or not the
        // first one succeeded.
        EXPECT_EQ(generator->GenerateInstance(WorstQuality), nullptr);
        EXPECT_EQ(generator->IsSureTwoPagesGenerated(), isSure);
    }
}

TEST(TwoPages, NeedsTheRegionToMeetBothPages)
{
    CTestPage page(spreadFormat);
    page.Column(leftText);
    page.Column(rightText);
    CModelRun run(page.PageObjects());
    // The region is exactly the left text, so the right page has no part in it, although the page
    // itself is still a spread.
    run.Context.SetRegion(Image::MakeRegion(leftText));

    EXPECT_THAT(run.InstancesOf<CTwoPagesDocumentModelGenerator>(), IsEmpty());
}

// A spread whose left page lies straight and whose right page is turned by 1/40 (about 1.4 degrees) clockwise.
void drawSpreadWithTheRightPageAskew(CTestPage& page)
{
    page.Column(leftText);
    // One pixel of shift for every 40 of distance, both across and down.
    constexpr int slopeDivisor = 40;
    // Rows stand 50 apart with words 38 high. The first word is 40 to 136 wide depending on the
    // row: 44 at y 250 and 103 at y 300.
    for (int y = rightText.top; y < rightText.bottom; y += 50) {
        // The first words differ in length, so that the spaces do not line up.
        for (int x = rightText.left, width = 40 + y * 7 % 97; x < rightText.right - 40; x += width + 20, width = 110) {
            const CSRect word(x, y, std::min<int>(x + width, rightText.right), y + 38);
            // Each word stays an upright rectangle and only its place is turned about the page's
            // top left corner. A word 1300 to the right lies 32 lower, and the row at y 2150 lies
            // 47 further left.
            page.Word(word.Shifted((rightText.top - y) / slopeDivisor, (x - rightText.left) / slopeDivisor));
        }
    }
}

TEST(TwoPages, OnlyThePageThatLiesAskewIsStraightened)
{
    CTestPage page(spreadFormat);
    drawSpreadWithTheRightPageAskew(page);
    CModelRun run(page.ExtractedPageObjects());
    // Added to the models already allowed, and before the generator runs, so that the competition
    // for each page may choose the straightened reading.
    run.Context.GetAllowedModelsRW().Set(DM_Skewed);

    const auto instances = run.InstancesOf<CTwoPagesDocumentModelGenerator>();

    ASSERT_EQ(instances.size(), 1u);
    const auto spread = CheckCast<CTwoPagesDocumentModelInstance>(instances.front());
    // The type of each page's instance tells which model won it: the straight left page must not
    // have gone through straightening.
    EXPECT_EQ(DynamicCast<CSkewedDocumentModelInstance>(spread->GetFirstPage()), nullptr);
    EXPECT_NE(DynamicCast<CSkewedDocumentModelInstance>(spread->GetSecondPage()), nullptr);
    // The tolerance of 80 covers the drift of the turned words, up to 47 to the left and about 33
    // down from the upright rectangle.
    EXPECT_THAT(Mapped(spread->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
        ElementsAre(Near(leftText), Near(rightText, 80)));
}

TEST(TwoPages, TheAnalysisWritesTheStraightenedPageBackOntoThePageAsItLies)
{
    CTestPage page(spreadFormat);
    drawSpreadWithTheRightPageAskew(page);
    const auto extracted = page.ExtractedPageObjects();
    // Kept outside the block below, because the rectangles are compared after the run and its
    // instances are gone.
    CArray<CRect> spreadBlocks;
    {
        CModelRun run(extracted);
        run.Context.GetAllowedModelsRW().Set(DM_Skewed);
        const auto instances = run.InstancesOf<CTwoPagesDocumentModelGenerator>();
        ASSERT_EQ(instances.size(), 1u);
        const auto spread = CheckCast<CTwoPagesDocumentModelInstance>(instances.front());
        ASSERT_NE(DynamicCast<CSkewedDocumentModelInstance>(spread->GetSecondPage()), nullptr);
        spreadBlocks = Mapped(spread->GetLayout()->Leaves(),
            [](const CFoundBlock* block) { return block->GetRegion()->SurroundingRect(); });
    }
    ASSERT_THAT(spreadBlocks, ElementsAre(Near(leftText), Near(rightText, 80)));

    // The whole analysis writes the spread with its straightened page: the right block lies where the words lie on
    // the page as it was drawn, not on the straightened copy.
    const auto layout = CTestAnalysis(extracted).AnalyzePage();
    // Compared without a tolerance: the full analysis must give the very rectangles that the
    // model's own layout gave.
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAreArray(spreadBlocks));

    // Without the straightened reading the right page is read as it lies, and its block comes out otherwise.
    CTestAnalysis straightOnly(extracted);
    // The list leaves out the skewed model, so the right page can be read only as it lies.
    straightOnly.AllowOnly({ L"Inverted", L"Cjk", L"Rtl", L"TwoPages", L"Shadow", L"RunningTitles", L"CompoundPage",
        L"SingleColumn", L"MultyColumn", L"TableOfContents", L"OnePicture", L"BusinessLetter", L"LegalPreprinted",
        L"ComplexPictures", L"MarginText", L"TwoColumnsWithLineNumbersColumnBetween", L"KeyValue", L"TextOnly",
        L"Pgx7StyleBlocks" });
    const auto straight = RectsOf(*straightOnly.AnalyzePage(), BLT_Text);
    // The count is asserted before the two elements are taken by index.
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight[0], spreadBlocks[0]);
    // The left block is the same either way, so this difference shows that the equality above
    // depends on the straightened reading of the right page.
    EXPECT_NE(straight[1], spreadBlocks[1]);
}

} // namespace
} // namespace Paginax
