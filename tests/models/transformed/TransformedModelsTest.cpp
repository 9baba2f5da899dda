/*
 * Tests the models that analyse a transformed copy of the page, inverted, mirrored or turned, and
 * bring the result back to page coordinates. Most tests draw a page, run the analysis or one
 * generator, and compare block rectangles, reading order and text attributes with what was drawn.
 * The page-region tests share one table-driven check. Two stub instances stand in for competition
 * results where a test needs exact control over the parts that a CJK instance is assembled from.
 */
#include "elements/grid/SplitPoint.h"
#include "found/FoundTableBlock.h"
#include "framework/Competition.h"
#include "models/text_only/TextOnlyDocumentModelGenerator.h"
#include "models/transformed/InvertedDocumentModel.h"
#include "models/transformed/RtlDocumentModel.h"
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"
#include "models/transformed/cjk/CjkDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>

#include <optional>
#include <span>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// The index counts text blocks in layout order, not the blocks of other types between them; the
// cast expects the block to be a text block.
const ITextBlock& textBlockOf(const ILayout& layout, int index)
{
    return CheckCast<ITextBlock>(*At(BlocksOf(layout, BLT_Text), index));
}

// An instance of no model, with one text block.
class CPlainInstance : public CDocumentModelInstance {
public:
    // The rectangle becomes the instance's region, from which the objects region and the block
    // below are both taken, so a test knows the three in advance.
    CPlainInstance(const CDocumentModelContext& context, const IPageObjects* page, const CSRect& rect)
        : CDocumentModelInstance(Image::MakeRegion(rect), page, context.GetTableAnalysisParams(), 0)
    {
    }

private:
    // A fixed value well above WorstQuality, so that a worthless result of an instance built from
    // this one cannot come from its parts.
    CQuality EstimateQuality() const override { return CQuality(800); }
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return GetRegion(); }
    CPtr<CFoundLayout> CreateLayout() const override
    {
        const auto layout = MakeObject<CFoundLayout>();
        const auto block = MakeObject<CFoundTextBlock>(Image::MakeRegion(GetRegion()->Rect()));
        block->SetTextOrientation(CreateTextOrientation());
        layout->GetBlock()->AddChild(block);
        return layout;
    }
};

// Its one block is a table whose only boundary lies outside it, so that its grid cannot be carried to another page.
class CBrokenTableInstance : public CPlainInstance {
public:
    using CPlainInstance::CPlainInstance;

private:
    // With the rectangle 300..1000 used below, the boundary lies at 1200..1204, 200 beyond the
    // right side.
    CPtr<CFoundLayout> CreateLayout() const override
    {
        const CSRect rect = GetRegion()->Rect();
        const auto table = MakeObject<CFoundTableBlock>(rect);
        table->SetVertSplitPoints({ MakeObject<CSplitPoint>(
            true, CSRect(rect.right + 200, rect.top, rect.right + 204, rect.bottom), SC_WhiteGap) });
        const auto layout = MakeObject<CFoundLayout>();
        layout->GetBlock()->AddChild(table);
        return layout;
    }
};

// Draws columns 40 wide at a pitch of 70, leaving gaps of 30, and stops before a column would
// cross the right side. For 600..2000 that gives 20 columns, the last at 1930..1970, so callers
// compare with the returned union of the drawn lines and not with the rectangle they passed.
CSRect drawVerticalText(CTestPage& page, const CSRect& rect)
{
    CSRect ink;
    for (int x = rect.left; x + 40 <= rect.right; x += 70)
        ink |= page.VerticalLine({ x, rect.top, x + 40, rect.bottom });
    return ink;
}

TEST(Inverted, AppliesWhereZonesCoverMostOfTheRegionAndReachItsEdges)
{
    const CRect region(100, 100, 1100, 1100);
    // The region is 1000 by 1000. A zone 600 high covers 60 percent and passes, and one row less
    // fails. The zones from 113 and 114 both cover about 88 percent, so area does not tell them
    // apart: a left side 13 inside the region still counts as reaching the edge, and 14 does not.
    // The last zone misses the region altogether.
    const std::pair<CSRect, bool> cases[]{
        { { 100, 100, 1100, 1100 }, true },
        { { 100, 100, 1100, 700 }, true },
        { { 100, 100, 1100, 699 }, false },
        { { 113, 113, 1050, 1050 }, true },
        { { 114, 113, 1050, 1050 }, false },
        { { 1500, 1500, 2000, 2000 }, false },
    };
    for (const auto& [zone, expected] : cases) {
        CTestPage page;
        page.InvertedZone(zone);
        EXPECT_EQ(
            CInvertedLayoutDocumentModelGenerator::MustApply(*page.Objects(), *Image::MakeRegion(region)), expected)
            << zone;
    }
}

// The page's area of 900,000,000 fits a 32-bit int, but three times that does not, so a test that
// scales areas to compare a share needs wider arithmetic. The two zones run along the top and left
// edges yet cover only 1,500,000 + 1,497,000, about 0.3 percent of the page, so the answer must be
// false.
TEST(Inverted, AHugePageDoesNotOverflowTheAreaTest)
{
    CTestPage page({ .width = 30000, .height = 30000 });
    page.InvertedZone({ 0, 0, 30000, 50 });
    page.InvertedZone({ 0, 60, 50, 30000 });

    EXPECT_FALSE(CInvertedLayoutDocumentModelGenerator::MustApply(*page.Objects(), *page.Region()));
}

TEST(Inverted, WhiteOnBlackGivesTheSameBlockInverted)
{
    CTestPage page;
    // The zone covers the full page, so the model applies to the page as a whole; the text found
    // on the inverted copy must still come back at the place where it was drawn.
    page.InvertedZone(page.Rect());
    const CSRect text = page.Column({ 300, 300, 2250, 2000 });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(text)));
    EXPECT_EQ(textBlockOf(*layout, 0).InversionType(), IT_Inverted);
}

// Columns returns them from left to right, so the expected order, second before first, is the
// reading order of the script and not that of the drawing.
TEST(RightToLeft, ColumnsAreReadFromTheRight)
{
    CTestPage page({ .script = TGT_Hebrew });
    const auto columns = page.Columns({ 300, 300, 2000, 2500 }, 2);

    EXPECT_THAT(RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), BLT_Text),
        ElementsAre(Near(columns[1]), Near(columns[0])));
}

// A host's page whose objects lie turned by half a degree against its image, nearly as wide as the largest image:
// mirrored for reading from the right, the page spans a little more than the largest image can hold, and the part
// that stays on the canvas is analysed.
TEST(RightToLeft, APageAsWideAsTheLargestImageIsMirroredOnTheCanvasThatItCanHave)
{
    constexpr int width = Image::MaxImageDimension;
    CTestPage page({ .width = width, .height = 900, .script = TGT_Hebrew });
    page.Paragraph({ 300, 350, width - 300, 550 }, { .hasShortLastLine = false });
    const CRect region(2, 300, width - 2, 600);
    page.Content().Region = Image::MakeRegion(region);
    // Half a degree of turn lets the height of 900 add about 8 to the width of the bounding
    // rectangle (900 times the sine, 0.0087), which is what pushes a page of the largest width
    // over the limit.
    page.Content().ImageToObjects = CPageTransform::Rotation(0.5).Then(CPageTransform::Shift(4, 0));

    const auto blocks = RectsOf(*CTestAnalysis(page.PageObjects()).AnalyzePage(), BLT_Text);

    // Without this check an empty result would pass the loop below unnoticed.
    ASSERT_THAT(blocks, Not(IsEmpty()));
    for (const CRect& block : blocks)
        EXPECT_TRUE(region.Contains(block)) << block;
}

// A host's page whose own region is smaller than its image, analysed as a whole or in a region. A copy of the page
// holds that region alone, while a page or region analysis may cover the whole image.
struct CPageRegionCase {
    const char* name;
    CRect pageRegion;
    std::optional<CRect> analysed; // none: the whole page
    // The answer expected from the predicate given to checkPageRegionCases; what counts as found
    // is up to the calling test.
    bool finds;
};

// Every case ends in a layout whose text lies in the page's region, and finds what it should.
void checkPageRegionCases(std::span<const CPageRegionCase> cases, TTextGraphicsType script,
    const std::function<void(CTestPage&)>& draw, const std::function<bool(const ILayout&)>& finds)
{
    for (const CPageRegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestPage page({ .script = script });
        draw(page);
        // The region is narrowed after the drawing, so the page may hold ink outside its own
        // region, which is the situation under test.
        page.Content().Region = Image::MakeRegion(c.pageRegion);
        const CTestAnalysis analysis(page.PageObjects());

        // Declared before the assertion because the assignment happens inside the macro's
        // statement.
        CPtr<ILayout> layout;
        // A failure here leaves the helper at once, so the cases after it are not run.
        ASSERT_NO_THROW(layout = c.analysed ? analysis.AnalyzeRegion(*c.analysed) : analysis.AnalyzePage());
        EXPECT_EQ(finds(*layout), c.finds);
        // Checked also where nothing should be found: in the CJK cases the predicate looks for
        // vertical text alone, and horizontal blocks may still be there.
        for (const CRect& block : RectsOf(*layout, BLT_Text))
            EXPECT_TRUE(c.pageRegion.Contains(block)) << block;
    }
}

// Whatever the analysed area, the text found lies in the page's region, and an area that misses the region finds none.
TEST(RightToLeft, APageRegionSmallerThanTheImageBoundsWhatIsFound)
{
    // The paragraph at 300, 400 to 2250, 900 lies inside the page region in all these cases. What
    // varies is whether the region touches the image's edges and whether the analysed area meets
    // it: in the last two cases the area starts at 1500 or 1200, below the region's end at 1000.
    const CPageRegionCase cases[] = {
        { "inside, whole page", { 200, 300, 2350, 1000 }, std::nullopt, true },
        { "touching the top left edge, whole page", { 0, 0, 2350, 1000 }, std::nullopt, true },
        { "touching the right edge, whole page", { 200, 300, 2550, 1000 }, std::nullopt, true },
        { "inside, region across it", { 200, 300, 2350, 1000 }, CRect(0, 0, 2550, 1650), true },
        { "touching the edge, region across it", { 0, 0, 2550, 1000 }, CRect(100, 200, 2450, 3300), true },
        { "inside, region beside it", { 200, 300, 2350, 1000 }, CRect(0, 1500, 2550, 3300), false },
        { "touching the edge, region beside it", { 0, 0, 2550, 1000 }, CRect(0, 1200, 2550, 3300), false },
    };
    checkPageRegionCases(
        cases, TGT_Hebrew,
        [](CTestPage& page) {
            page.Paragraph({ 300, 400, 2250, 900 });
        },
        [](const ILayout& layout) { return !RectsOf(layout, BLT_Text).empty(); });
}

TEST(RightToLeft, RefusesOtherScripts)
{
    // The page is made without naming a script, unlike the Hebrew pages above, and the generator
    // must throw rather than return no instances.
    CTestPage page;
    EXPECT_THROW(CModelRun(page.PageObjects()).InstancesOf<CRtlDocumentModelGenerator>(), CInternalError);
}

// The cache works between InitializeCache and CleanUpCache: asking for a copy before the first
// call throws, asking twice within one span gives the same object, and a new span makes a new one.
TEST(PageObjectsCache, MakesEachCopyOnceInACall)
{
    CTestPage page({ .width = 200, .height = 100 });
    CPageObjectsCache cache({ .Mirror = true });
    EXPECT_THROW(cache.GetCopyOf(page.PageObjects()), CInternalError);

    cache.InitializeCache();
    const auto copy = cache.GetCopyOf(page.PageObjects());
    EXPECT_EQ(cache.GetCopyOf(page.PageObjects()), copy);
    cache.CleanUpCache();
    cache.InitializeCache();
    // The first copy is still held here, so the new object cannot have taken over its address and
    // the comparison of pointers means what it says.
    EXPECT_NE(cache.GetCopyOf(page.PageObjects()), copy);
}

TEST(Cjk, VerticalTextIsReadInColumns)
{
    CTestPage page({ .script = TGT_Japanese });
    const CSRect text = drawVerticalText(page, { 600, 400, 2000, 2400 });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    // The 20 separate columns of ink must be joined into one block.
    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(text)));
    EXPECT_EQ(textBlockOf(*layout, 0).TextOrientation().ReadingType(), TRT_Vertical);
}

// The vertical text stands higher on the page, 300 to 1700 against 2100 to 2900, so an order from
// top to bottom would fail the test.
TEST(Cjk, AMixedPageGivesItsHorizontalAreasFirst)
{
    CTestPage page({ .script = TGT_Japanese });
    const CSRect vertical = drawVerticalText(page, { 600, 300, 2000, 1700 });
    const CSRect horizontal = page.Column({ 600, 2100, 2000, 2900 });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(horizontal), Near(vertical)));
    EXPECT_EQ(textBlockOf(*layout, 0).TextOrientation().ReadingType(), TRT_Horizontal);
    EXPECT_EQ(textBlockOf(*layout, 1).TextOrientation().ReadingType(), TRT_Vertical);
}

TEST(Cjk, YieldsNoInstanceWhenNoAreaHasOne)
{
    // The page is left blank, so neither the horizontal nor the vertical competition has anything
    // to build an instance from.
    CTestPage page({ .script = TGT_Japanese });
    CModelRun run(page.PageObjects());
    run.Context.SetAllowedModels({ DM_SingleColumn });

    EXPECT_THAT(run.InstancesOf<CCjkDocumentModelGenerator>(), IsEmpty());
}

// An area of the page that the context's region leaves out still gets its own competition, which finds nothing there
// and so changes neither the quality nor the layout of the page.
TEST(Cjk, AnAreaOutsideTheRegionAddsNothing)
{
    CTestPage page({ .script = TGT_Japanese });
    const CSRect text = page.Column({ 600, 2100, 2000, 2900 });
    CModelRun run(page.PageObjects());
    run.Context.SetAllowedModels({ DM_SingleColumn, DM_MultyColumn, DM_Pgx7StyleBlocks, DM_TextOnly, DM_OnePicture });
    CDocumentModelInstances empty;
    // One region is empty, the other is a square of 100 far from the text, which starts at 600,
    // 2100. Both must give an instance that is not null but has no area and no blocks.
    for (const CSRect& rect : { CSRect(), CSRect(100, 100, 200, 200) }) {
        // A copy of the context, so that the narrowed region does not leak into run.Context, which
        // is used again below.
        CDocumentModelContext context = run.Context;
        context.SetRegion(Image::MakeRegion(rect));
        const auto competition = CreateLayoutGenerator(context.GetRxycPage());
        competition->Initialize(context);
        const auto instance = competition->GenerateInstance(WorstQuality);

        ASSERT_NE(instance, nullptr) << rect;
        EXPECT_EQ(instance->GetObjectsRegion()->Area(), 0);
        EXPECT_THAT(instance->GetLayout()->Leaves(), IsEmpty());
        empty.push_back(instance);
    }

    // It serves as the generator that the CJK instances are constructed with; no instance is asked
    // of it.
    const auto generator = MakeObject<CTextOnlyDocumentModelGenerator>();
    generator->Initialize(run.Context);
    // The baseline: one stub with the text's rectangle. The second list is the same with the two
    // empty instances appended, so a difference between the results can come only from them.
    const CDocumentModelInstances alone{ MakeObject<CPlainInstance>(run.Context, page.PageObjects(), text) };
    CDocumentModelInstances withEmpty = alone;
    AppendArray(empty, withEmpty);
    // There are no vertical instances here, hence the empty list and no turned page.
    const auto expected = MakeObject<CCjkDocumentModelInstance>(*generator, alone, CDocumentModelInstances{}, nullptr);
    const auto actual =
        MakeObject<CCjkDocumentModelInstance>(*generator, withEmpty, CDocumentModelInstances{}, nullptr);
    EXPECT_EQ(actual->GetEstimatedQuality(), expected->GetEstimatedQuality());
    EXPECT_EQ(actual->GetObjectsRegion()->Area(), expected->GetObjectsRegion()->Area());
    EXPECT_THAT(Mapped(actual->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect), ElementsAre(Near(text)));
}

// Vertical text beside the page's region is not read as such, and text across its edge only within it.
TEST(Cjk, APageRegionSmallerThanTheImageBoundsTheVerticalText)
{
    // The vertical text lies at 600, 1400 to 2000, 2400 and the horizontal column above it ends at
    // 900. The second region cuts the vertical text at 1900 and must still find its upper part. A
    // region that ends at 1000 holds the horizontal text alone, and the two small ones touch
    // neither text.
    const CPageRegionCase cases[] = {
        { "around the text, whole page", { 300, 1200, 2300, 2600 }, std::nullopt, true },
        { "across the text, whole page", { 0, 0, 2550, 1900 }, std::nullopt, true },
        { "beside the text, whole page", { 0, 0, 2550, 1000 }, std::nullopt, false },
        { "a small region beside the text, as the host-input fuzzer's seed 979306 draws it, whole page",
            { 79, 405, 234, 463 }, std::nullopt, false },
        { "another, as its seed 916538 draws it, whole page", { 124, 840, 439, 894 }, std::nullopt, false },
        { "beside the text, region across both", { 0, 0, 2550, 1000 }, CRect(0, 500, 2550, 3300), false },
    };
    const auto draw = [](CTestPage& page) {
        drawVerticalText(page, { 600, 1400, 2000, 2400 });
        page.Column({ 600, 300, 2000, 900 });
    };
    // Horizontal blocks do not count, so a case that expects false may still return the column
    // above.
    checkPageRegionCases(cases, TGT_Japanese, draw, [](const ILayout& layout) {
        return std::ranges::any_of(BlocksOf(layout, BLT_Text), [](const IBlock* block) {
            return CheckCast<ITextBlock>(*block).TextOrientation().ReadingType() == TRT_Vertical;
        });
    });
}

// Vertical text that cannot be carried back to the page would be missing from the layout.
TEST(Cjk, AVerticalLayoutThatCannotBeMappedBackMakesTheInstanceWorthless)
{
    // The page stays blank, because the stub instances supply the whole content.
    CTestPage page({ .script = TGT_Japanese });
    const CModelRun run(page.PageObjects());
    const auto generator = MakeObject<CTextOnlyDocumentModelGenerator>();
    generator->Initialize(run.Context);
    // The copy must be turned by the rotation that the CJK instance itself assumes, or the way
    // back to the page would not match.
    CPageObjectsCache cache({ .Rotation = CCjkDocumentModelInstance::GetVertPageObjectsRotationType() });
    cache.InitializeCache();
    const auto turned = cache.GetCopyOf(page.PageObjects());
    const CSRect horizontal(300, 300, 2000, 1000);
    const CDocumentModelInstances horizontals{ MakeObject<CPlainInstance>(
        run.Context, page.PageObjects(), horizontal) };
    // This rectangle is in the coordinates of the turned copy, unlike the horizontal one, which is
    // on the page.
    const CDocumentModelInstances verticals{ MakeObject<CBrokenTableInstance>(
        run.Context, turned.Ptr(), CSRect(300, 300, 1000, 800)) };

    const auto instance = MakeObject<CCjkDocumentModelInstance>(*generator, horizontals, verticals, turned);

    // Both parts report 800, so the worst quality comes from the failed mapping. The horizontal
    // part stays in the layout all the same.
    EXPECT_EQ(instance->GetEstimatedQuality(), WorstQuality);
    EXPECT_THAT(
        Mapped(instance->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect), ElementsAre(Near(horizontal)));
    cache.CleanUpCache();
}

} // namespace
} // namespace Paginax
