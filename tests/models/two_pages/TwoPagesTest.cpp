#include "models/transformed/SkewedDocumentModel.h"
#include "models/two_pages/TwoPagesDocumentModelGenerator.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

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
        EXPECT_EQ(run.Drain(generator).size(), 1u);
        EXPECT_TRUE(generator->IsSureTwoPagesGenerated());
    }
    EXPECT_THAT(
        RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), BLT_Text), ElementsAre(Near(left), Near(right)));
}

TEST(TwoPages, NeedsTheRegionToMeetBothPages)
{
    CTestPage page(spreadFormat);
    page.Column(leftText);
    page.Column(rightText);
    CModelRun run(page.PageObjects());
    run.Context.SetRegion(Image::MakeRegion(leftText));

    EXPECT_THAT(run.InstancesOf<CTwoPagesDocumentModelGenerator>(), IsEmpty());
}

// A spread whose left page lies straight and whose right page is turned by 1/40 (about 1.4 degrees) clockwise.
void drawSpreadWithTheRightPageAskew(CTestPage& page)
{
    page.Column(leftText);
    constexpr int slopeDivisor = 40;
    for (int y = rightText.top; y < rightText.bottom; y += 50) {
        // The first words differ in length, so that the spaces do not line up.
        for (int x = rightText.left, width = 40 + y * 7 % 97; x < rightText.right - 40; x += width + 20, width = 110) {
            const CSRect word(x, y, std::min<int>(x + width, rightText.right), y + 38);
            page.Word(word.Shifted((rightText.top - y) / slopeDivisor, (x - rightText.left) / slopeDivisor));
        }
    }
}

TEST(TwoPages, OnlyThePageThatLiesAskewIsStraightened)
{
    CTestPage page(spreadFormat);
    drawSpreadWithTheRightPageAskew(page);
    CModelRun run(page.ExtractedPageObjects());
    run.Context.GetAllowedModelsRW().Set(DM_Skewed);

    const auto instances = run.InstancesOf<CTwoPagesDocumentModelGenerator>();

    ASSERT_EQ(instances.size(), 1u);
    const auto spread = CheckCast<CTwoPagesDocumentModelInstance>(instances.front());
    EXPECT_EQ(DynamicCast<CSkewedDocumentModelInstance>(spread->GetFirstPage()), nullptr);
    EXPECT_NE(DynamicCast<CSkewedDocumentModelInstance>(spread->GetSecondPage()), nullptr);
    EXPECT_THAT(Mapped(spread->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
        ElementsAre(Near(leftText), Near(rightText, 80)));
}

TEST(TwoPages, TheAnalysisWritesTheStraightenedPageBackOntoThePageAsItLies)
{
    CTestPage page(spreadFormat);
    drawSpreadWithTheRightPageAskew(page);
    const auto extracted = page.ExtractedPageObjects();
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
    EXPECT_THAT(RectsOf(*layout, BLT_Text), ElementsAreArray(spreadBlocks));

    // Without the straightened reading the right page is read as it lies, and its block comes out otherwise.
    CTestAnalysis straightOnly(extracted);
    straightOnly.AllowOnly({ L"Inverted", L"Cjk", L"Rtl", L"TwoPages", L"Shadow", L"RunningTitles", L"CompoundPage",
        L"SingleColumn", L"MultyColumn", L"TableOfContents", L"OnePicture", L"BusinessLetter", L"LegalPreprinted",
        L"ComplexPictures", L"MarginText", L"TwoColumnsWithLineNumbersColumnBetween", L"KeyValue", L"TextOnly",
        L"Pgx7StyleBlocks" });
    const auto straight = RectsOf(*straightOnly.AnalyzePage(), BLT_Text);
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight[0], spreadBlocks[0]);
    EXPECT_NE(straight[1], spreadBlocks[1]);
}

} // namespace
} // namespace Paginax
