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

TEST(TwoPages, OnlyThePageThatLiesAskewIsStraightened)
{
    CTestPage page(spreadFormat);
    page.Column(leftText);
    constexpr int slopeDivisor = 40;
    for (int y = rightText.top; y < rightText.bottom; y += 50) {
        // The first words differ in length, so that the spaces do not line up.
        for (int x = rightText.left, width = 40 + y * 7 % 97; x < rightText.right - 40; x += width + 20, width = 110) {
            const CSRect word(x, y, std::min<int>(x + width, rightText.right), y + 38);
            page.Word(word.Shifted((rightText.top - y) / slopeDivisor, (x - rightText.left) / slopeDivisor));
        }
    }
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

} // namespace
} // namespace Paginax
