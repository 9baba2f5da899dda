/*
 * Tests the older generator of compound pages, which cuts a page into pieces, and several of the
 * steps it is built from. CLegacyAnalysis turns a drawn or real page into a context with a region,
 * recognized objects, table parameters and an XY cut; Pieces runs the generator on it, while Root
 * supplies a page area for tests that call a single step directly. The order of the pieces is
 * checked together with their extent, since it is the reading order. The last tests check the
 * copying of hypotheses and the measures of cuts without any page, and then the pieces of real
 * pages.
 */
#include "models/legacy_compound/CompoundPageDocumentModelGenerator.h"

#include "elements/xycut/RxycPage.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/legacy_compound/boxes/BoxDivision.h"
#include "models/legacy_compound/columns/ColumnBounds.h"
#include "models/legacy_compound/inversion/InversionDivision.h"
#include "models/legacy_compound/quality/InstancesQuality.h"
#include "models/legacy_compound/quality/SplitMeasures.h"
#include "models/legacy_compound/sections/SectionsCreator.h"
#include "service/SegmentationCacheGuard.h"
#include "support/Analysis.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/RecognizedObjects.h>

#include <gmock/gmock.h>

namespace Paginax::Legacy {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Handed to the steps that are called directly, for inversion and for column bounds.
constexpr int bodyLineHeight = 20;

// Pieces may be larger than what was drawn in them, so most tests ask for containment and not for
// equality.
MATCHER_P(Holds, content, "")
{
    return arg.Contains(content);
}

// A drawn page, set up for the older generator.
class CLegacyAnalysis {
public:
    // The context is filled by hand, because the generator and the single steps are called without
    // the page analysis around them. The XY cut is built from the same region and objects as the
    // rest of the context; tests that need a page without it reset it afterwards.
    explicit CLegacyAnalysis(const Folimar::IPageObjects* page)
        : analysis(page)
    {
        analysis.UseLegacyCompound();
        const auto region = Image::MakeRegion(page->ExtractedObjects()->PageRect());
        Context.SetRegion(region);
        Context.SetPageObjects(page);
        Context.SetTableAnalysisParams(analysis.TableParams);
        Context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page));
        Context.SetAllowedModels(DM_IncutModels | CDocumentModels{ DM_Inverted, DM_ComplexPictures });
        Context.SetRxycPage(MakeObject<CRxycPage>(region, page->ExtractedObjects(), page->ExtractionParams(), true));
    }

    // The rectangles of the pieces of the first instance.
    CArray<CSRect> Pieces() const
    {
        // A new generator is used for each call, so changes made to Context since the last one
        // take effect. No instance gives an empty array, which the tests read as a page that is
        // not divided.
        const auto generator = MakeObject<CCompoundPageDocumentModelGenerator>();
        generator->Initialize(Context);
        const auto page = CheckCast<CCompoundPageDocumentModelInstance>(generator->GenerateInstance(WorstQuality));
        if (page == nullptr)
            return {};
        return Mapped(page->GetInstances(), [](const auto& piece) { return piece->GetRegion()->Rect(); });
    }

    // Builds an undivided area over the whole region, owned by the caller. createCoverage also
    // fills the garbage blocks, so it has to run in a statement of its own before both results are
    // handed to the area.
    std::unique_ptr<CPageArea> Root() const
    {
        auto root = std::make_unique<CPageArea>(Context.GetRegion());
        CBlocks garbage;
        auto coverage = createCoverage(Context, root->GetRegion(), CQuality{ 768 }, garbage);
        root->SetRxycCoverage(std::move(coverage), garbage);
        return root;
    }

    // The step reports its result by adding children to the area. The root is built anew, so
    // children from an earlier call cannot be mistaken for a division.
    bool IsDividedByInversion() const
    {
        const auto root = Root();
        tryToProcessPageAreaByInversion(Context, bodyLineHeight, *root);
        return root->HasChildren();
    }

    CDocumentModelContext Context;

private:
    CTestAnalysis analysis;
    // Members are constructed before the body of the constructor runs, so the guard already exists
    // when the context is filled. As the last member it is destroyed first.
    CSegmentationCacheGuard caches;
};

CArray<CSRect> piecesOf(const CTestPage& page)
{
    return CLegacyAnalysis(page.PageObjects()).Pieces();
}

// Returns the union of the columns as Columns reports them and not the requested rectangle, so the
// tests compare with what was drawn.
CSRect drawColumns(CTestPage& page, const CSRect& rect, int count)
{
    return UnionOfRects(page.Columns(rect, count));
}

TEST(LegacyCompound, CutsTwoColumnsFromThree)
{
    CTestPage page;
    const CSRect upper = drawColumns(page, { 300, 300, 2250, 1300 }, 2);
    const CSRect lower = drawColumns(page, { 300, 1500, 2250, 2900 }, 3);
    EXPECT_THAT(piecesOf(page), ElementsAre(Holds(upper), Holds(lower)));
}

TEST(LegacyCompound, AnalysesAFramedPageInsideTheFrame)
{
    CTestPage page;
    const CSRect inside = page.Frame({ 100, 200, 2450, 3000 }).Inflated(-3);
    const CSRect side = page.Paragraph({ 200, 300, 700, 2900 });
    const CSRect rest = drawColumns(page, { 850, 300, 2350, 2900 }, 2);
    const auto pieces = piecesOf(page);
    ASSERT_THAT(pieces, ElementsAre(Holds(side), Holds(rest)));
    // The frame is 3 pixels thick. Together the two pieces reach exactly to its inner edge, so the
    // frame itself belongs to neither and no strip along it is lost.
    EXPECT_EQ(pieces.front() | pieces.back(), inside);
}

TEST(LegacyCompound, WinsAPageWhenTheSettingChoosesIt)
{
    CTestPage page;
    page.Columns({ 300, 300, 2250, 1300 }, 2);
    page.Columns({ 300, 1500, 2250, 2900 }, 3);
    CTestAnalysis analysis(page.PageObjects());
    analysis.UseLegacyCompound();
    analysis.AllowOnly({ L"CompoundPage", L"SingleColumn", L"MultyColumn" });
    const auto blocks = ::Paginax::RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text);
    // Two columns above and three below give five blocks. The second must end above the third,
    // which shows that the upper section is read completely before the lower one.
    ASSERT_EQ(SizeOf(blocks), 5);
    EXPECT_LT(blocks[1].bottom, blocks[2].top);
}

// A frame round the page that text touches from within is one box, but no clean frame to be entered.
TEST(LegacyCompound, YieldsNothingInsideAFrameThatTextTouches)
{
    CTestPage page;
    const CSRect inside = page.Frame({ 100, 200, 2450, 3000 }).Inflated(-3);
    // The paragraph starts exactly at the inner edge of the frame, with no blank pixel between
    // them.
    page.Paragraph({ inside.left, 300, 700, 2900 });
    drawColumns(page, { 850, 300, 2350, 2900 }, 2);
    const CLegacyAnalysis analysis(page.PageObjects());
    CPtr<const Image::IRegion> inner;
    // The function returns true for the single box and reports the region inside it through the
    // last argument. Here that stays null although the result is true, so a caller has to check
    // both.
    ASSERT_TRUE(
        isSingleSeparatorBoxCoverage(*page.Objects(), analysis.Root()->Blocks(), analysis.Context.GetRegion(), inner));
    EXPECT_EQ(inner, nullptr);
    EXPECT_THAT(analysis.Pieces(), IsEmpty());
}

TEST(LegacyCompound, YieldsNothingForAPlainColumn)
{
    CTestPage page;
    page.Column({ 300, 300, 2250, 2900 });
    EXPECT_THAT(piecesOf(page), IsEmpty());
}

TEST(LegacyCompound, CutsAPictureFromTextButNotWithoutAnXyCut)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 300, 300, 2250, 1600 });
    // This text lies on the photo. It must not cut the photo apart or become a piece of its own.
    page.Paragraph({ 500, 500, 1500, 800 });
    const CSRect text = page.Column({ 300, 1800, 2250, 2900 });
    EXPECT_THAT(piecesOf(page), ElementsAre(Holds(photo), Holds(text)));

    CLegacyAnalysis analysis(page.PageObjects());
    analysis.Context.SetRxycPage(nullptr);
    EXPECT_THAT(analysis.Pieces(), IsEmpty());
}

// The rival complex-pictures model may be stopped once this one has started, when it has either cut the page around
// its large pictures or found none.
TEST(LegacyCompound, TellsWhenItReadsPicturesBetterThanTheComplexPicturesModel)
{
    const auto isBetterAfterAStep = [](const CTestPage& page, bool withXyCut = true) {
        CLegacyAnalysis analysis(page.PageObjects());
        if (!withXyCut)
            analysis.Context.SetRxycPage(nullptr);
        const auto generator = MakeObject<CCompoundPageDocumentModelGenerator>();
        generator->Initialize(analysis.Context);
        // The answer is false until a step has been made, even on a page where it becomes true, so
        // it must not be asked for right after Initialize.
        EXPECT_FALSE(generator->IsAprioryBetterThanComplexPicture());
        generator->Generate(WorstQuality);
        return generator->IsAprioryBetterThanComplexPicture();
    };
    CTestPage plain;
    plain.Column({ 300, 300, 2250, 2900 });
    // Without any picture there is nothing the rival could read better.
    EXPECT_TRUE(isBetterAfterAStep(plain));

    CTestPage beside;
    beside.Photo({ 200, 200, 1200, 1200 });
    beside.Paragraph({ 1400, 200, 2300, 1150 });
    beside.Paragraph({ 200, 1500, 2300, 2500 });
    // The photo has text to its right and below, so it can be cut off as a section. Without the XY
    // cut the same page gives no such answer.
    EXPECT_TRUE(isBetterAfterAStep(beside));
    EXPECT_FALSE(isBetterAfterAStep(beside, false));

    // A picture across the page is no section of its own.
    CTestPage across;
    across.Photo({ 300, 300, 2250, 1600 });
    across.Column({ 300, 1800, 2250, 2900 });
    EXPECT_FALSE(isBetterAfterAStep(across));
}

TEST(LegacyCompound, CutsOffASideColumnBesideSections)
{
    for (const bool isLeft : { true, false }) {
        CTestPage page;
        const int restLeft = isLeft ? 850 : 200;
        const int sideLeft = isLeft ? 200 : 1850;
        const CSRect side = page.Paragraph({ sideLeft, 300, sideLeft + 500, 2900 });
        const CSRect upper = page.Paragraph({ restLeft, 300, restLeft + 1500, 1300 });
        const CSRect lower = drawColumns(page, { restLeft, 1500, restLeft + 1500, 2900 }, 2);
        // A side column on the left is read before the sections beside it, one on the right after
        // them.
        if (isLeft)
            EXPECT_THAT(piecesOf(page), ElementsAre(Holds(side), Holds(upper), Holds(lower)));
        else
            EXPECT_THAT(piecesOf(page), ElementsAre(Holds(upper), Holds(lower), Holds(side)));
    }
}

// The rest beside a side column is cut into bands two ways, the looser one as an alternative. A ruled pair of
// columns in its lowest band would be a side column within a side column, which neither way may cut off.
TEST(LegacyCompound, TheRestOfASideColumnHasNoSideColumnOfItsOwn)
{
    CTestPage page;
    const CSRect side = page.Paragraph({ 200, 300, 700, 2900 });
    page.Paragraph({ 850, 300, 2350, 1000 });
    page.Columns({ 850, 1200, 2350, 1800 }, 4);
    page.Paragraph({ 850, 1860, 1250, 2900 });
    page.Paragraph({ 1400, 1860, 2350, 2900 });
    // The rule stands in the gutter between 1250 and 1400 and makes the narrow left paragraph look
    // like a side column.
    page.Rule({ 1323, 1860, 1326, 2900 });

    const CLegacyAnalysis analysis(page.PageObjects());
    const auto generator = MakeObject<CCompoundPageDocumentModelGenerator>();
    generator->Initialize(analysis.Context);
    int pagesCount = 0;
    while (generator->CanGenerate(WorstQuality)) {
        const auto instance = CheckCast<CCompoundPageDocumentModelInstance>(generator->Generate(WorstQuality));
        // A step may yield nothing while others remain, so a null result does not end the loop.
        if (instance == nullptr)
            continue;
        ++pagesCount;
        const auto pieces =
            Mapped(instance->GetInstances(), [](const auto& piece) { return piece->GetRegion()->Rect(); });
        // An assertion and not an expectation, because front and subspan(1) below need at least
        // one piece.
        ASSERT_FALSE(pieces.empty());
        EXPECT_THAT(pieces.front(), Holds(side));
        // Each piece after the side column must span the full width from 850 to 2350. A cut along
        // the rule would leave a piece that ends near 1323.
        for (const CSRect& piece : std::span(pieces).subspan(1))
            EXPECT_TRUE(piece.left < 850 && piece.right > 2350) << piece.left << ' ' << piece.right;
    }
    // The looser bands are offered as well as the stricter ones.
    EXPECT_GE(pagesCount, 3);
}

TEST(LegacyCompound, ARuleAcrossAGapClosesIt)
{
    CTestPage page;
    page.Paragraph({ 200, 300, 700, 1400 });
    page.Paragraph({ 200, 1500, 700, 2900 });
    page.Paragraph({ 850, 300, 2350, 1400 });
    page.Paragraph({ 850, 1500, 2350, 2900 });
    // Builds the analysis anew on each call, since the page gains a rule between the calls.
    const auto gaps = [&] {
        return findColumnBounds(*page.Objects(), *CLegacyAnalysis(page.PageObjects()).Root(), bodyLineHeight);
    };
    EXPECT_THAT(gaps(), ElementsAre(CSInterval(700, 850)));
    // The rule lies between the paragraphs and reaches 60 pixels into the gap, from 700 to 760.
    // The gap is narrowed to what remains free over the whole height.
    page.Rule({ 200, 1440, 760, 1443 });
    EXPECT_THAT(gaps(), ElementsAre(CSInterval(760, 850)));
    // This rule runs through the gap from side to side, so no free part of it is left.
    page.Rule({ 200, 1460, 2350, 1463 });
    EXPECT_THAT(gaps(), IsEmpty());
}

TEST(LegacyCompound, MakesAPieceOfEachIsolatedBox)
{
    CTestPage page;
    const CSRect left = page.Frame({ 200, 300, 1200, 1500 });
    const CSRect right = page.Frame({ 1350, 300, 2350, 1500 });
    // The text keeps 50 pixels away from the frame, so nothing touches the boxes from within.
    page.Column(left.Inflated(-50));
    page.Column(right.Inflated(-50));
    const CLegacyAnalysis analysis(page.PageObjects());
    const auto root = analysis.Root();
    tryToProcessPageAreaBySeparatorsBoxSections(*page.Objects(), *root);
    // The step alone already gives the final pieces. They equal the boxes with their frames,
    // unlike a frame round the whole page, which is left out.
    EXPECT_THAT(Mapped(root->Children(), &CPageArea::Rect), ElementsAre(left, right));
    EXPECT_THAT(analysis.Pieces(), ElementsAre(left, right));
}

TEST(LegacyCompound, CutsOutAnInvertedBannerUnlessItHeadsATable)
{
    CTestPage page;
    page.InvertedBand({ 300, 300, 2250, 700 });
    const CSRect text = drawColumns(page, { 300, 760, 2250, 2900 }, 4);
    EXPECT_TRUE(CLegacyAnalysis(page.PageObjects()).IsDividedByInversion());
    // Only the inner part of the banner, 100 pixels in from each edge, has to lie in the first
    // piece, so the cut may trim the banner's margins.
    EXPECT_THAT(piecesOf(page), ElementsAre(Holds(CSRect(400, 400, 2150, 600)), Holds(text)));

    // The rules start at 690, inside the banner that ends at 700, and run down between the four
    // columns. They tie the banner to the columns as the header of a table, so it must not be cut
    // off.
    for (const int x : { 766, 1274, 1781 })
        page.Rule({ x, 690, x + 3, 2900 });
    EXPECT_FALSE(CLegacyAnalysis(page.PageObjects()).IsDividedByInversion());
}

TEST(LegacyCompound, InversionDoesNotLoseAPictureAboveTheBanner)
{
    CTestPage page;
    page.Photo({ 300, 200, 2250, 800 });
    page.InvertedBand({ 300, 900, 2250, 1300 });
    page.Column({ 300, 1400, 2250, 2900 });
    // The photo ends at 800 and the banner starts at 900. A division by inversion would have to
    // put the photo somewhere, so the step leaves the area whole.
    EXPECT_FALSE(CLegacyAnalysis(page.PageObjects()).IsDividedByInversion());
}

TEST(LegacyCompound, ACopyKeepsTheShapeAndThePenalty)
{
    const auto region = Image::MakeRegion({ 0, 0, 100, 100 });
    CHypothesis hypothesis(region);
    // The first child gets a leaf type and counts as built; the second stays without one and is
    // the leaf still to be built.
    hypothesis.AddChildArea(region).SetLeafType(CPageArea::PALT_Inverted);
    const CPageArea& second = hypothesis.AddChildArea(region);
    hypothesis.SetDivisionType(CPageArea::DT_ExtraColumn);
    hypothesis.Penalize(cutTopOrBottomTitlePenalty);

    // The copy is made for a given area of the original and has to point to the matching area in
    // its own tree.
    const CAlternative copy(hypothesis, second);
    copy.Hypothesis->Penalize(cutTopOrBottomTitlePenalty);
    // The value after two penalties, one carried over from the original and one added to the copy.
    // A copy that started afresh would show only one.
    EXPECT_EQ(copy.Hypothesis->GetPenalty().Value(), 828);
    EXPECT_EQ(copy.Area, findPageAreaLeafToBuild(*copy.Hypothesis));
    EXPECT_EQ(copy.Area, copy.Hypothesis->LastChild());
    // The division type is set on the parent, so this holds only if the copied child is linked to
    // a copied parent that kept its type.
    EXPECT_TRUE(findDivisionTypesFromAncestors(*copy.Area).InExtraColumn);
}

TEST(LegacyCompound, MeasuresCuts)
{
    EXPECT_EQ(calculateSectionsDistancePenalty(25, { 20, 10 }, { 40, 5 }).Value(), 182);
    EXPECT_EQ(calculateColumnsDistancePenalty(60, 20).Value(), 768);

    // Three squares stand in a row and the fourth lies under the first.
    const CArray<CSRect> rects{ { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, { 40, 0, 50, 10 }, { 0, 20, 10, 30 } };
    EXPECT_TRUE(shouldEstimateInstancesCorrelation(rects, 0, 1));
    EXPECT_TRUE(shouldEstimateInstancesCorrelation(rects, 0, 3));
    // The second square lies between these two, so they are not neighbours. The pair after it
    // shares neither a row nor a column.
    EXPECT_FALSE(shouldEstimateInstancesCorrelation(rects, 0, 2));
    EXPECT_FALSE(shouldEstimateInstancesCorrelation(rects, 1, 3));

    // Both runs of zeroes have a length of 2, at 1 to 3 and at 4 to 6. The last argument decides
    // the tie: false takes the later run, true the earlier.
    EXPECT_EQ(findMaxZeroesInterval({ 1, 0, 0, 1, 0, 0 }, 0, 6, false), CSInterval(4, 6));
    EXPECT_EQ(findMaxZeroesInterval({ 1, 0, 0, 1, 0, 0 }, 0, 6, true), CSInterval(1, 3));
}

TEST(LegacyCompound, KeepsItsPiecesOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const CLegacyAnalysis analysis(page.PageObjects());
        const auto pieces = analysis.Pieces();
        // A page is either not divided at all or divided into at least two pieces; a single piece
        // would be no division.
        EXPECT_NE(SizeOf(pieces), 1);
        EXPECT_TRUE(analysis.Context.GetRect().Contains(UnionOfRects(pieces)));
    }
}

} // namespace
} // namespace Paginax::Legacy
