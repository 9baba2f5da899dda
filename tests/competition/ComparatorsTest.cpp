/*
 * Checks how the comparators weigh two readings of one page against each other: points above zero
 * favour the first reading, points below zero the second. A test draws a page, then gets its
 * readings either by running a generator on a region or by building instances by hand, and passes
 * them to `pointsBy`. The fixture makes the model run at first use and shares its context among
 * the instances and comparators, so drawing has to come first. Coordinates are chosen so that one
 * relation between the readings decides the expected number.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/DocumentModelInstancesComparator.h"
#include "competition/comparators/TablePenalties.h"
#include "competition/comparators/shadow/ComparatorByShadow.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/contents/TableOfContentsDocumentModelGenerator.h"
#include "models/key_value/KeyValuePageGenerator.h"
#include "models/letter/BusinessLetterDocumentModelInstance.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "models/shadow/ShadowDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelGenerator.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace testing;
using CInstance = CPtr<CDocumentModelInstance>;
using CBlocks = CArray<CPtr<CFoundBlock>>;
using CColumn = CTextColumnDocumentModelObject;

// An instance of no model, with given blocks.
class CPlainInstance : public CDocumentModelInstance {
public:
    // Only the page objects and table parameters come from the context. The region is that of
    // `rect`, which lets a test place an instance on a part of the page while the context stays on
    // the whole.
    CPlainInstance(
        const CDocumentModelContext& context, const CSRect& rect, int quality, CBlocks blocks, int lineHeight)
        : CDocumentModelInstance(Image::MakeRegion(rect), context.GetPageObjects(), context.GetTableAnalysisParams(), 0)
        , quality(quality)
        , blocks(std::move(blocks))
        , lineHeight(lineHeight)
    {
    }

    // Passed through unchecked, so that tests can hand a comparator 0 or the -1 that `plain` uses
    // by default.
    int GetLineHeight() const override { return lineHeight; }

private:
    const CQuality quality;
    const CBlocks blocks;
    const int lineHeight;

    CQuality EstimateQuality() const override { return quality; }
    // The whole region counts as objects, even when the instance has no blocks.
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return GetRegion(); }
    // Makes a new layout at each call, but around the same block objects, so the block that a test
    // built is the one that a comparator sees.
    CPtr<CFoundLayout> CreateLayout() const override
    {
        const auto result = MakeObject<CFoundLayout>();
        for (const auto& block : blocks)
            result->GetBlock()->AddChild(block);
        return result;
    }
};

// A fold ten pixels wide about the middle of a page of 2550, with the sides in their normal order.
class CFold : public IDoublePageSplit {
public:
    CQuality Quality() const override { return BestQuality; }
    int LeftBound() const override { return 1270; }
    int RightBound() const override { return 1280; }
    bool AreSidesExchanged() const override { return false; }
};

// The least content that makes a vector drawing here: a single curve.
class CCurve : public IVectorImage {
public:
    CArray<CVectorImageOperation> Operations() const override { return { { VIOT_CurveTo } }; }
};

// Supplies the one answer that the base leaves open. `withTitle` fills in the title itself.
class CTitleHypothesis : public CRunningTitleHypothesis {
public:
    bool IsVertical() const override { return false; }
};

CPtr<CFoundBlock> pictureBlock(const CSRect& rect)
{
    return MakeObject<CFoundPictureBlock>(Image::MakeRegion(rect));
}

CPtr<CPictureDocumentModelObject> pictureAt(const CSRect& rect)
{
    const auto picture = CPictureDocumentModelObject::CreateObject(Image::MakeRegion(rect));
    // The penalty is set before `Update`, and `pictureColumnAt` adds the finished picture before
    // it updates the column in turn.
    picture->SetForTextPenalty(BestQuality);
    picture->Update();
    return picture;
}

// A column that holds one picture and so has no line height.
CPtr<const CTextColumnDocumentModelObject> pictureColumnAt(const CSRect& rect)
{
    const auto column = CTextColumnDocumentModelObject::CreateObject();
    column->AddObject(pictureAt(rect).Ptr());
    column->Update();
    return column;
}

CPtr<CFoundBlock> textBlock(const CSRect& rect)
{
    const auto block = MakeObject<CFoundTextBlock>(Image::MakeRegion(rect));
    // Every text block gets an orientation, but no recognition quality; a test that needs one sets
    // it on the block afterwards.
    block->SetTextOrientation(Folimar::CreateTextOrientation());
    return block;
}

// Draw the page before anything else.
class Comparators : public Test {
protected:
    // May be replaced as a whole, as the tests with another resolution do, but only before the
    // first call of `run`.
    CTestPage page;

    CModelRun& run()
    {
        // The run is built from the page objects once and then kept. Nearly every helper below
        // comes through here, so even making a plain instance fixes the moment by which the page
        // must be drawn.
        if (!modelRun)
            modelRun.emplace(page.PageObjects());
        return *modelRun;
    }

    // Lends its context to the instances that are made by hand.
    const CDocumentModelGenerator& generator()
    {
        // Initialised again at every use, after `run` has made sure that there is a context to
        // give.
        lender->Initialize(run().Context);
        return *lender;
    }

    // The defaults suit comparators that look at quality or blocks alone. Where the place of an
    // instance matters, the test passes its own rectangle, and where type size matters, its own
    // line height.
    CInstance plain(int quality, CBlocks blocks = {}, CSRect rect = { 0, 0, 2550, 3000 }, int lineHeight = -1)
    {
        return MakeObject<CPlainInstance>(run().Context, rect, quality, std::move(blocks), lineHeight);
    }

    // The parts keep the order given, which can decide the result: the same two pieces of a
    // paragraph earn 24 points in one order and 0 in the other.
    CInstance compoundOf(const CDocumentModelInstances& parts)
    {
        return MakeObject<CCompoundPageDocumentModelInstance>(
            generator(), CCompoundPageDocumentModelInstance::CInstances(parts.begin(), parts.end()), BestQuality);
    }

    template<class Generator = CSingleColumnDocumentModelGenerator, class... Args>
    CInstance analyse(const CSRect& rect, const Args&... args)
    {
        // Narrows the shared context to the rectangle for the time of the analysis. It must be set
        // back to the page below, or instances made later would take the narrow region for theirs.
        run().Context.SetRegion(Image::MakeRegion(rect));
        const auto instances = run().InstancesOf<Generator>(args...);
        run().Context.SetRegion(page.Region());
        // Takes the first instance only, so the rectangle must be one on which the generator finds
        // something.
        return At(instances, 0);
    }

    // Paragraphs only, however badly they fit.
    CPtr<const CColumn> columnIn(const CSRect& rect)
    {
        const CDocumentModelContext& context = run().Context;
        // `Extract` asks for an array of incuts; nothing reads it afterwards.
        CArray<CTextColumnIncut> incuts;
        return CTextColumnExtractor(Image::MakeRegion(rect), context.GetPageObjects(), context.GetRecognizedObjects(),
            context.GetTableAnalysisParams(), false, false)
            .Extract(*context.GetRxycPage(), {}, {}, incuts);
    }

    // Unlike `analyse`, this leaves the context on the whole page and gives the best quality
    // without judging the fit. A test can thus force a column over text that a generator might
    // refuse.
    CInstance singleIn(const CSRect& rect)
    {
        return MakeObject<CSingleColumnDocumentModelInstance>(
            generator(), columnIn(rect), CIncutInstances(), BestQuality);
    }

    // A null column means no margin on that side. The quality passed for it is the best all the
    // same.
    CInstance withMargins(const CColumn* left, const CInstance& mainText, const CColumn* right)
    {
        return MakeObject<CMarginTextDocumentModelInstance>(
            generator(), left, BestQuality, right, BestQuality, mainText);
    }

    CInstance withTitle(TSide side, const CSRect& rect, const CInstance& body, CQuality recognition = UndefinedQuality)
    {
        const auto hypothesis = MakeObject<CTitleHypothesis>();
        hypothesis->runningTitle = CRunningTitleDocumentModelObject::CreateObject();
        // The title's line is extracted from the page, so a word must have been drawn at `rect`.
        // The ten pixels around it keep the word clear of the region's edge.
        hypothesis->runningTitle->AddLine(At(LinesOfColumn(*columnIn(rect.Inflated(10))), 0));
        hypothesis->runningTitle->SetQuality(BestQuality);
        hypothesis->runningTitle->SetRecognitionQuality(recognition);
        hypothesis->runningTitle->Update();
        CPageTitleHypotheses titles;
        // The side is the index, and the titles of the other sides stay empty.
        titles[side].emplace_back(hypothesis);
        return MakeObject<CRunningTitlesDocumentModelInstance>(generator(), titles, body, BestQuality);
    }

    CInstance croppedTo(const CSRect& rect, CQuality quality, int lineHeight = -1)
    {
        // The inner instance fills exactly the cropped rectangle, and the page's region is given
        // as the outer one, so the shadow is all that lies between the two. `quality` belongs to
        // the crop, while the content has a fixed 900.
        return MakeObject<CShadowDocumentModelInstance>(
            generator(), rect, plain(900, {}, rect, lineHeight), 0, quality, page.Region());
    }

    CInstance letterWith(const CBusinessLetterDocumentModelInstance::CPictures& pictures)
    {
        using CLetter = CBusinessLetterDocumentModelInstance;
        // Has no columns or paragraphs, so pictures are the only thing that a comparator can find
        // in it.
        return MakeObject<CLetter>(
            generator(), CLetter::CColumns(), nullptr, CLetter::CParagraphs(), pictures, BestQuality);
    }

    // A new comparator for each pair, made from the context as it stands at the call. Swapping the
    // instances swaps the side that a positive result favours.
    template<class Comparator>
    int pointsBy(const CInstance& first, const CInstance& second)
    {
        return Comparator(run().Context).Compare(*first, *second);
    }

private:
    // Optional because it can be made only after the test has drawn its page.
    std::optional<CModelRun> modelRun;
    const CPtr<CDocumentModelGenerator> lender = MakeObject<COnePictureDocumentModelGenerator>(false);
};

TEST_F(Comparators, QualityGivesAPointForSixteenUnitsRoundedUp)
{
    // A lead of 8 units is half a point and rounds up to 1, while 7 round down to 0. The full
    // range of 1024 units makes 64 points.
    for (const auto& [first, second, points] : { std::array{ 700, 692, 1 }, { 700, 693, 0 }, { 0, 1024, -64 } })
        EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByQuality>(plain(first), plain(second)), points);
}

TEST_F(Comparators, PicturesInTheShadowOfAPhotographGainLittleByQuality)
{
    using CComplex = CComplexPicturesDocumentModelInstance;
    // Set on the page before `run` is first called on the next line.
    page.Content().IsPhotographed = true;
    const CDocumentModelContext& context = run().Context;
    const CSRect rect(400, 400, 2000, 2000);
    const CInstance pictures =
        MakeObject<CComplex>(context.GetRegion(), context.GetPageObjects(), context.GetTableAnalysisParams(), 0,
            CComplex::CPictures{ pictureAt(rect) }, CBlocks{ pictureBlock(rect) }, CComplex::CChildInstances(), -1, -1);

    using CComparator = CDocumentModelInstancesComparatorByQuality;
    // The crop contains the whole picture, so the lead in quality counts beyond 8 points.
    EXPECT_GT(pointsBy<CComparator>(pictures, croppedTo(rect, WorstQuality)), 8);
    // The crop is one pixel smaller on each side. The picture now reaches into the shadow, and its
    // gain stops at 8.
    EXPECT_EQ(pointsBy<CComparator>(pictures, croppedTo(rect.Inflated(-1), WorstQuality)), 8);
}

TEST_F(Comparators, ACroppedPageGainsByTheFalseBlocksThatTheOtherHasInItsShadow)
{
    page.Paragraph({ 500, 600, 2100, 2600 });
    // The dirt: it lies just outside the crop, whose right edge is at 2200, in the rows from 2300
    // to 2400.
    page.Photo({ 2220, 2300, 2260, 2400 });
    const auto pointsAgainst = [&](const CPtr<CFoundBlock>& block, int lineHeight = 20) {
        // The other reading covers the whole page and has the tested block as its only content.
        return pointsBy<CDocumentModelInstancesComparatorByShadow>(
            croppedTo({ 450, 500, 2200, 2700 }, BestQuality, lineHeight), plain(900, { block }, page.Rect()));
    };

    // To the right of the crop, but in rows above the dirt, neither thin nor at the edge of the
    // page: nothing marks it as false.
    EXPECT_EQ(pointsAgainst(textBlock({ 2300, 2000, 2500, 2100 })), 0);
    EXPECT_EQ(pointsAgainst(textBlock({ 2300, 2300, 2500, 2400 })), 10) << "behind dirt";
    EXPECT_EQ(pointsAgainst(textBlock({ 2300, 1000, 2340, 1140 })), 10) << "thin";
    EXPECT_EQ(pointsAgainst(textBlock({ 1, 1000, 300, 1200 })), 10) << "at the page's edge";
    EXPECT_EQ(pointsAgainst(textBlock({ 1, 1000, 1000, 1200 })), 0) << "only in part in the shadow";
    // The chart runs from 2000 to 2400, so the crop's edge at 2200 leaves half of it in the
    // shadow.
    EXPECT_EQ(pointsAgainst(MakeObject<CFoundChartBlock>(Image::MakeRegion({ 2000, 2500, 2400, 2900 }))), 1);
    EXPECT_EQ(pointsAgainst(textBlock({ 300, 550, 2150, 2650 }), 0), 0) << "no line height to divide by";

    const auto recognized = textBlock({ 1, 1000, 300, 1200 });
    CheckCast<CFoundTextBlock>(recognized)->SetRecognitionQuality(CQuality{ 512 });
    // The same rectangle as the block at the page's edge, which gave 10. Recognised at 512, it
    // speaks for real text, and the sign turns against the crop.
    EXPECT_EQ(pointsAgainst(recognized), -4);
}

// A block of the other reading that reaches into the shadow, crossed there by a rule that runs out of it, with a
// scrap in the shadow above the page. At 24 dpi three points are a pixel; at the lowest resolution that a page may
// have they are less, and count as one all the same.
class ShadowAtResolution : public Comparators, public WithParamInterface<int> { };

INSTANTIATE_TEST_SUITE_P(Comparators, ShadowAtResolution, Values(MinPageResolution, 24));

TEST_P(ShadowAtResolution, RulesAndScrapsAreMeasuredInPixelsWhereThreePointsAreLess)
{
    // Replaces the page that the fixture made, which is possible only because no run exists yet.
    page = CTestPage({ .resolution = GetParam() });
    page.Paragraph({ 500, 600, 2100, 2600 });
    // Crosses the crop's right edge at 2200 and ends at 2450, beyond the block's own right side at
    // 2400.
    page.Rule({ 2150, 1100, 2450, 1104 });
    // Ends at 450, above the crop's top at 500 but within the rows of the block, which starts at
    // 400.
    page.Mark({ 1500, 420, 1530, 450 });

    // Both resolutions must give the same number, although their three points differ in pixels.
    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByShadow>(croppedTo({ 450, 500, 2200, 2700 }, BestQuality, 20),
                  plain(900, { textBlock({ 1000, 400, 2400, 1200 }) })),
        12);
}

TEST_F(Comparators, AnInstanceIsPlacedByPointsThenBySortingQualityAndAboveItsEquals)
{
    const CDocumentModelInstancesComparator comparator(run().Context);
    // Sorted from worst to best, as the search for a place expects.
    const CDocumentModelInstances listed{ plain(300), plain(700), plain(900) };
    // 699 and 701 differ from 700 by too little for a point, so the sorting quality places them at
    // 1 and 2. An exact 700 goes above its equal, also to 2.
    for (const auto& [quality, position] : { std::pair{ 100, 0 }, { 699, 1 }, { 700, 2 }, { 701, 2 }, { 1000, 3 } })
        EXPECT_EQ(comparator.FindInsertionPoint(*plain(quality), listed), position) << quality;

    // Points go by the estimated quality, so a penalised instance climbs past those that it beats.
    const CInstance penalised = plain(800);
    penalised->AddSortingPenalty(CQuality(100));
    // It leads 700 by 100 units, more than six points, and trails 900 by as many, so it belongs
    // between them whatever the penalty.
    EXPECT_EQ(comparator.FindInsertionPoint(*penalised, listed), 2);
}

TEST_F(Comparators, JustifiedColumnsGainAPointForEachLineAgainstOneColumn)
{
    // Full last lines keep both edges of the columns straight down to the end.
    const auto columns = page.Columns({ 300, 300, 2250, 1800 }, 2, 80, { .hasShortLastLine = false });
    const CInstance multi = analyse<CMultyColumnDocumentModelGenerator>(page.Rect());
    const CInstance single = analyse(columns[0].Inflated(20));

    // Negative because the columns are the second reading. The single column covers only the first
    // of the two.
    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(single, multi), -60);
}

TEST_F(Comparators, OneColumnBeatsAStackOfItsOwnPieces)
{
    page.Paragraph({ 300, 300, 2250, 1300 });
    const CInstance whole = analyse(page.Rect());
    // The two regions meet at 794 without overlap, inside the paragraph, so that each gets a part
    // of its lines.
    const CInstance upper = analyse({ 0, 0, 2550, 794 });
    const CInstance lower = analyse({ 0, 794, 2550, 3300 });

    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(whole, compoundOf({ upper, lower })), 24);
    // With the lower piece first the parts no longer follow each other down the page, and nothing
    // is gained.
    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(whole, compoundOf({ lower, upper })), 0);
}

// Columns of pictures, which have no line height, two pieces of page and one more picture column beside them.
class ColumnsAgainstPieces : public Comparators {
protected:
    using CMulti = CMultyColumnDocumentModelInstance;

    CInstance columnsWithHeader(const CInstance& header)
    {
        const CDocumentModelContext& context = run().Context;
        // Two columns of equal width, 700 pixels, in the same rows. The header may be null, in
        // which case the instance consists of the columns alone.
        return MakeObject<CMulti>(context.GetRegion(), context.GetPageObjects(), context.GetTableAnalysisParams(), 0,
            CMulti::CColumns{ pictureColumnAt({ 800, 1000, 1500, 2000 }), pictureColumnAt({ 1600, 1000, 2300, 2000 }) },
            CMulti::CIncuts(), header.Ptr(), nullptr, BestQuality, A_Left);
    }

    int pointsAgainst(const CInstance& columns, const CDocumentModelInstances& pieces)
    {
        return pointsBy<CDocumentModelInstancesComparatorByTextColumns>(columns, compoundOf(pieces));
    }
};

TEST_F(ColumnsAgainstPieces, AColumnBesideThePiecesIsLikeTheColumnsOnlyByMeasuresTheyHave)
{
    // 650 pixels wide against 700 for the columns, and in the same rows, but outside them to the
    // left.
    const CInstance beside = MakeObject<CSingleColumnDocumentModelInstance>(
        generator(), pictureColumnAt({ 100, 1000, 750, 2000 }), CIncutInstances(), BestQuality);

    // Alike in width; its own line height is the default, that of the columns unknown.
    EXPECT_EQ(pointsAgainst(columnsWithHeader(nullptr), { beside, plain(900, {}, { 780, 0, 2550, 3300 }) }), 4);
}

TEST_F(ColumnsAgainstPieces, AHeaderIsMeasuredByItsOwnRegionNotByThatOfWhatItWraps)
{
    // The header's region is the strip above the columns; the column that it wraps was analysed on the whole page.
    CDocumentModelContext stripContext = run().Context;
    const CSRect strip(300, 300, 2300, 700);
    // Changes a copy, so the shared context keeps the region of the page.
    stripContext.SetRegion(Image::MakeRegion(strip));
    // `generator` would initialise its lender with the context of the whole page, so the header
    // needs one of its own that knows only the strip.
    const auto stripLender = MakeObject<COnePictureDocumentModelGenerator>(false);
    stripLender->Initialize(stripContext);
    // Made with the page's generator on purpose: its column lies inside the strip, but its region
    // does not. The wrapper below has the strip's.
    const CInstance body = MakeObject<CSingleColumnDocumentModelInstance>(
        generator(), pictureColumnAt({ 400, 350, 2200, 650 }), CIncutInstances(), BestQuality);
    const CInstance header =
        MakeObject<CShadowDocumentModelInstance>(*stripLender, strip, body, 0, BestQuality, page.Region());
    const CSRect pageRect(0, 0, 2550, 3300);

    // 300 pixels between the strip and the columns, with two default line heights of 25: between 4 and 8 of them.
    EXPECT_EQ(pointsAgainst(columnsWithHeader(header), { plain(900, {}, pageRect), plain(900, {}, pageRect) }), 4);
}

TEST_F(Comparators, TextAcrossTheFoldSpeaksAgainstASpread)
{
    // Runs from 900 to 1700 and so crosses the fold between 1270 and 1280.
    const CSRect text(900, 300, 1700, 900);
    page.Paragraph(text, { .hasShortLastLine = false });
    const CInstance spread =
        MakeObject<CTwoPagesDocumentModelInstance>(generator(), plain(900), plain(900), MakeObject<CFold>());
    const CSRect pageRect(0, 0, 2550, 3000);

    using CComparator = CDocumentModelInstancesComparatorByDoublePage;
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock(text) }, pageRect, 40), spread), 10);
    // Without a line height the same text still counts, but for 2 points instead of 10.
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock(text) }, pageRect, 0), spread), 2);
    // The block ends at 800, well to the left of the fold, and says nothing about the spread.
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock({ 100, 300, 800, 900 }) }), spread), 0);
}

TEST_F(Comparators, LostCellsCountOnlyInALargeGrid)
{
    // Draws a square grid with cells of 300 by 100 pixels and one word in each, and returns its
    // frame with 50 pixels around it for the analysis.
    const auto drawTable = [&](int top, int size) {
        const CSRect rect = page.Frame({ 300, top, 300 + 300 * size, top + 100 * size });
        // Inner rules only, stopping 3 pixels short of the frame on both ends.
        for (int i = 1; i < size; ++i) {
            page.Rule({ rect.left + 3, top + 100 * i, rect.right - 3, top + 100 * i + 3 });
            page.Rule({ rect.left + 300 * i, top + 3, rect.left + 300 * i + 3, rect.bottom - 3 });
        }
        for (int cell = 0; cell < size * size; ++cell)
            page.Word(CSRect(380, top + 30, 520, top + 68).Shifted(300 * (cell % size), 100 * (cell / size)));
        return rect.Inflated(50);
    };
    const CSRect small = drawTable(300, 3);
    const CSRect large = drawTable(1500, 5);
    // The first analysis comes after both tables are drawn, since the run is made here.
    const CInstance withLarge = analyse(large);

    using CComparator = CDocumentModelInstancesComparatorByTables;
    // Nine lost cells count for nothing, while the twenty-five of the large table bring 50 points.
    // A reading that has the same table loses none.
    EXPECT_EQ(pointsBy<CComparator>(analyse(small), plain(900)), 0);
    EXPECT_EQ(pointsBy<CComparator>(withLarge, plain(900)), 50);
    EXPECT_EQ(pointsBy<CComparator>(withLarge, withLarge), 0);

    const CFoundTableBlock& table = *At(BlocksOf<CFoundTableBlock>(*withLarge), 0);
    const auto pointsAgainstCutAt = [&](int y) {
        // The pieces meet at `y` and together cover the page, so the cut is all that can harm the
        // table.
        const CInstance compound =
            compoundOf({ plain(900, {}, { 0, 0, 2550, y }), plain(900, {}, { 0, y, 2550, 3300 }) });
        return PenaltyForTableBrokenByParts(table, CheckCast<CCompoundPageDocumentModelInstance>(*compound));
    };
    // The table runs from 1500 to 2000: a cut at 1400 passes above it, and one at 1750 goes
    // through its middle.
    EXPECT_EQ(pointsAgainstCutAt(1400), 0);
    EXPECT_EQ(pointsAgainstCutAt(1750), 12);
}

TEST_F(Comparators, ColumnsOfGoodWidthsBeatATableWithoutInnerLines)
{
    const auto rects = page.Columns({ 300, 300, 2250, 1300 }, 2, 80, { .hasShortLastLine = false });
    const CInstance left = analyse(rects[0].Inflated(20));
    const CInstance right = analyse(rects[1].Inflated(20));
    const auto columnOf = [](const CInstance& part) {
        // Works only for parts that were analysed as single columns; the cast insists on it.
        return CheckCast<CSingleColumnDocumentModelInstance>(part)->GetColumn();
    };
    // One block over both columns, given no separators, so there are no inner lines to defend it.
    const auto table = MakeObject<CFoundTableBlock>(rects[0] | rects[1]);

    // Calls the penalty directly, without a comparator. Below zero it speaks for the columns; one
    // column alone does not break the table and gives 0.
    EXPECT_EQ(GetPenaltyForTableBrokenByColumns(*table, { columnOf(left), columnOf(right) }, page.Resolution()), -12);
    EXPECT_EQ(GetPenaltyForTableBrokenByColumns(*table, { columnOf(left) }, page.Resolution()), 0);
}

TEST_F(Comparators, AChartGainsByWhatTheOtherReadingDoesToIt)
{
    const CSRect photo = page.Photo({ 400, 400, 2000, 2000 });
    // A speck of the halftone that reads as poor text.
    page.Word({ 500, 500, 640, 538 }, CQuality(300));
    // The chart takes the upper half of the photo, from about 400 to 1200, and the cuts below are
    // placed by these numbers.
    const CSRect half = photo.WithSide(SD_Bottom, photo.CenterY());
    const CInstance charted = plain(900, { MakeObject<CFoundChartBlock>(Image::MakeRegion(half)) });
    const auto part = [&](int top, int bottom) { return plain(900, {}, { 0, top, 2550, bottom }); };

    // The second to last cases follow the chart through the pieces. A cut at 1500 leaves it whole,
    // one at 800 halves it, a gap from 800 to 1500 loses its lower half, and a gap from 300 to
    // 1500 loses it all, which costs the most. The first case makes one picture of the whole
    // photo.
    const std::pair<CInstance, int> cases[]{
        { analyse<COnePictureDocumentModelGenerator>(photo, true), 75 },
        { compoundOf({ part(0, 1500), part(1500, 3300) }), 0 },
        { compoundOf({ part(0, 800), part(800, 3300) }), 24 },
        { compoundOf({ part(0, 800), part(1500, 3300) }), 10 },
        { compoundOf({ part(0, 300), part(1500, 3300) }), 150 },
    };
    for (const auto& [other, points] : cases)
        EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByCharts>(charted, other), points);
}

TEST_F(Comparators, ADrawingCountsWhenOneKeepsItAndTheOtherLosesIt)
{
    const CSRect drawing(500, 500, 600, 600);
    // The drawing needs two entries: a page object that carries the object information, and the
    // vector object with the same rectangle in the page's data. Both must be there before the
    // first instance is made.
    page.Word(drawing).SetXObjectInfo(MakeObject<CXObjectInfo>());
    const CXVectorObject::CImageInfos infos{ MakeObject<CXVectorImageObjectInfo>(1, MakeObject<CCurve>(), 0, 1) };
    page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(drawing, XVOK_Drawing, infos));
    const CInstance keeper = plain(900, { textBlock(drawing) });

    using CComparator = CDocumentModelInstancesComparatorByXInfo;
    // The reading without blocks loses the drawing, and the keeper stands second, hence the minus.
    EXPECT_EQ(pointsBy<CComparator>(plain(900), keeper), -4);
    // The other block ends at 550 and still covers half of the drawing. That is not a loss, and
    // neither side gains.
    EXPECT_EQ(pointsBy<CComparator>(keeper, plain(900, { textBlock(drawing.WithSide(SD_Right, 550)) })), 0);
}

TEST_F(Comparators, AtTheLowestResolutionALostDrawingCountsInSquaresOfThreePixels)
{
    // As coarse as a page may be: the unit's side is three pixels, and the drawing's 25 square pixels are three units.
    page = CTestPage({ .resolution = MinPageResolution });
    const CSRect drawing(500, 500, 505, 505);
    const CXVectorObject::CImageInfos infos{ MakeObject<CXVectorImageObjectInfo>(1, MakeObject<CCurve>(), 0, 1) };
    page.Word(drawing).SetXObjectInfo(MakeObject<CXObjectInfo>());
    page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(drawing, XVOK_Drawing, infos));
    const CInstance keeper = plain(900, { textBlock(drawing) });

    // A square of three pixels has 9, and 25 / 9 is 2.8, which counts as 3.
    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByXInfo>(plain(900), keeper), -3);
}

TEST_F(Comparators, ATitleThatTheOtherLeavesOutCountsByItsQualityAndItsDistanceFromTheBody)
{
    const CSRect title = page.Word({ 300, 150, 500, 188 }).Rect();
    // Varies only the top of the text, and with it the distance between the title, which ends at
    // 188, and the body.
    const auto textFrom = [&](int top) { return plain(900, { textBlock({ 300, top, 2250, 2400 }) }); };
    const CInstance farBody = textFrom(400);

    using CComparator = CDocumentModelInstancesComparatorByRunningTitles;
    EXPECT_EQ(pointsBy<CComparator>(withTitle(SD_Top, title, farBody), farBody), 8);
    // The title now belongs to the second reading, and recognition at 512 brings it 4 points where
    // the title without one brought 8.
    EXPECT_EQ(pointsBy<CComparator>(farBody, withTitle(SD_Top, title, farBody, CQuality(512))), -4);
    // The text starts right where the title ends, so the title looks like its first line and
    // counts against its owner.
    EXPECT_EQ(pointsBy<CComparator>(withTitle(SD_Top, title, textFrom(title.bottom)), farBody), -4);
    // The other reading's text starts at the top of the title and covers it. The title is not left
    // out, so this comparator has nothing to count.
    EXPECT_EQ(pointsBy<CComparator>(withTitle(SD_Top, title, farBody), textFrom(title.top)), 0);
}

TEST_F(Comparators, ATitleThatAColumnSwallowsCountsByItsGapAndItsRule)
{
    // Ends at 198, some 202 pixels above the text. The footer is set 202 pixels below it, so that
    // the rule between text and footer is what tells the two cases apart.
    const CSRect header = page.Word({ 300, 160, 500, 198 }).Rect();
    const CSRect text = page.Paragraph({ 300, 400, 2250, 2400 });
    page.Rule({ 300, text.bottom + 100, 2250, text.bottom + 103 });
    const CSRect footer = page.Word({ 300, text.bottom + 202, 500, text.bottom + 240 }).Rect();
    // Twenty pixels around the text keep header and footer out of the body, while `whole` takes in
    // both as lines of its column.
    const CInstance body = singleIn(text.Inflated(20));
    const CInstance whole = singleIn(page.Rect());

    // One for a lone narrow line and seven for a gap of as many interline distances, less two for the body's type size.
    using CComparator = CDocumentModelInstancesComparatorByRunningTitles;
    EXPECT_EQ(pointsBy<CComparator>(withTitle(SD_Top, header, body), whole), 6);
    // The gap is the same as for the header, so the six points more come from the rule.
    EXPECT_EQ(pointsBy<CComparator>(withTitle(SD_Bottom, footer, body), whole), 12);
    // Here the other reading does not put the header into its text but makes a left margin of it,
    // beside the same body.
    EXPECT_EQ(pointsBy<CComparator>(
                  withTitle(SD_Top, header, body), withMargins(columnIn(header.Inflated(10)), body, nullptr)),
        10);
}

TEST_F(Comparators, AMarginGainsWhenItStandsApartAndLosesWhenItContinuesTheLines)
{
    // Ten rows. The words on the left end 15 pixels before the line and look like its beginning;
    // those on the right start 40 pixels after it and stand apart.
    for (int top = 300; top < 800; top += 50) {
        page.Word({ 300, top, 485, top + 38 });
        page.Line({ 500, top, 1800, top + 38 });
        page.Word({ 1840, top, 2000, top + 38 });
    }
    // The cuts at 492 and 1820 fall into the two gaps, so each column gets its own words and no
    // part of the line.
    const auto left = columnIn({ 0, 0, 492, 900 });
    const CInstance mainText = singleIn({ 492, 0, 1820, 900 });
    const auto right = columnIn({ 1820, 0, 2550, 900 });
    const CInstance whole = singleIn(page.Rect());

    using CComparator = CDocumentModelInstancesComparatorByMarginText;
    EXPECT_EQ(pointsBy<CComparator>(withMargins(nullptr, mainText, right), whole), 20);
    EXPECT_EQ(pointsBy<CComparator>(withMargins(left, mainText, nullptr), whole), -10);
    // Both margins together: 20 for the right one less 10 for the left one is 10, negative since
    // their owner is second. Wrapping the column in a compound does not hide it.
    EXPECT_EQ(pointsBy<CComparator>(compoundOf({ whole }), withMargins(left, mainText, right)), -10);
    // It takes in none of the margin's lines.
    EXPECT_EQ(pointsBy<CComparator>(withMargins(left, mainText, right), mainText), 0);
}

TEST_F(Comparators, AFormGainsByItsWideRowGapsLessWhatSpeaksForAMargin)
{
    // Twelve rows, the last at 2150, with 112 empty pixels between one and the next.
    for (int top = 500; top < 2300; top += 150) {
        page.Line({ 300, top, 650, top + 38 });
        page.Line({ 850, top, 2250, top + 38 });
    }
    // The values are the fuller column.
    page.Line({ 850, 2200, 2250, 2238 });
    const CInstance form = analyse<CKeyValuePageGenerator>(page.Rect());
    const auto keys = columnIn({ 0, 0, 750, 3300 });
    // The main text takes the place of the values, so both readings divide the rows alike. Only
    // its line height changes from case to case.
    const auto keysBesideTypeOf = [&](int lineHeight) {
        return withMargins(keys, plain(900, {}, { 850, 500, 2250, 2300 }, lineHeight), nullptr);
    };

    // Two points for each of eleven gaps and one for every three, less one.
    using CComparator = CDocumentModelInstancesComparatorByKeyValue;
    // 22 and 4 less 1 make 25.
    EXPECT_EQ(pointsBy<CComparator>(form, plain(900)), 25);
    // This reading lies below the form, from 2800 on, and has nothing to say about it.
    EXPECT_EQ(pointsBy<CComparator>(form, plain(900, {}, { 0, 2800, 2550, 3300 })), 0);
    EXPECT_EQ(pointsBy<CComparator>(form, keysBesideTypeOf(20)), 25);
    // Only the line height of the main text differs from the case before, and it takes 6 points
    // from the form.
    EXPECT_EQ(pointsBy<CComparator>(form, keysBesideTypeOf(40)), 19);
    EXPECT_EQ(pointsBy<CComparator>(form, form), 0);
}

TEST_F(Comparators, ALetterIsJudgedByWhatTheOtherReadingMakesOfItsPicture)
{
    page.Paragraph({ 500, 300, 1100, 800 });
    // Lies over the top of the paragraph, so the other readings can take the same place for text,
    // a picture or part of a table.
    const CSRect logo(600, 300, 900, 338);
    const CInstance letter = letterWith({ pictureAt(logo) });
    // From the best case for the letter to the worst: the picture is lost, a third of it is kept,
    // it is kept whole, it falls inside a table, or it is read as lines of a column. A letter
    // without pictures gives no ground for judging.
    const std::pair<CInstance, int> cases[]{
        { plain(900), 24 },
        { plain(900, { pictureBlock(logo.WithSide(SD_Right, 700)) }), 12 },
        { plain(900, { pictureBlock(logo) }), -10 },
        { plain(900, { MakeObject<CFoundTableBlock>(logo.Inflated(100)) }), -16 },
        { singleIn(page.Rect()), -20 },
        { letterWith({}), 0 },
    };
    using CComparator = CDocumentModelInstancesComparatorOfBusinessLetterWithIncut;
    for (const auto& [other, points] : cases)
        EXPECT_EQ(pointsBy<CComparator>(letter, other), points);
    // A second lost picture does not add to the 24 points of the first.
    EXPECT_EQ(pointsBy<CComparator>(letterWith({ pictureAt(logo), pictureAt(logo.Shifted(500, 0)) }), plain(900)), 24);
}

TEST_F(Comparators, ATableOfContentsBeatsAColumnAMarginOfItsPageNumbersAndALetter)
{
    for (int entry = 0; entry < 10; ++entry) {
        const int top = 500 + 50 * entry;
        // The ends go through 900, 1030, 1160 and 1290, so the entries have a ragged right edge,
        // and each leader starts 30 pixels after its text.
        const int textEnd = 900 + 130 * (entry % 4);
        page.Line({ 300, top, textEnd, top + 38 });
        page.Leader({ textEnd + 30, top + 25, 2150, top + 29 });
        page.Word({ 2190, top, 2250, top + 38 });
    }
    // Lies below the region of the contents, which ends at 1500, and serves as a column that the
    // table has nothing to do with.
    const CSRect below = page.Paragraph({ 300, 2000, 2250, 2500 });
    const CInstance contents = analyse<CTableOfContentsDocumentModelGenerator>({ 0, 0, 2550, 1500 });
    // Starts at 2170, between the end of the leaders at 2150 and the page numbers at 2190, and so
    // holds the numbers alone.
    const CSRect numbers(2170, 0, 2550, 1500);

    using CAgainstColumn = CDocumentModelInstancesComparatorColumnVsTOC;
    EXPECT_EQ(pointsBy<CAgainstColumn>(contents, singleIn(numbers)), 24);
    // The same pair in reverse order and inside compounds: the parts are found there too, and only
    // the sign changes.
    EXPECT_EQ(pointsBy<CAgainstColumn>(compoundOf({ singleIn(numbers) }), compoundOf({ contents })), -24);
    EXPECT_EQ(pointsBy<CAgainstColumn>(contents, singleIn(below.Inflated(20))), 0);

    using CAgainstMargin = CDocumentModelInstancesComparatorOfMarginTextWithTableOfContents;
    EXPECT_EQ(pointsBy<CAgainstMargin>(contents, withMargins(nullptr, plain(900), columnIn(numbers))), 50);
    EXPECT_EQ(pointsBy<CAgainstMargin>(contents, withMargins(nullptr, plain(900), columnIn(below.Inflated(20)))), 0);

    // The letter is first, so the table of contents wins by points below zero. Only their range is
    // fixed.
    EXPECT_THAT(
        pointsBy<CDocumentModelInstancesComparatorOfBusinessLetterWithTableOfContents>(letterWith({}), contents),
        AllOf(Ge(-20), Le(-10)));
}

TEST_F(Comparators, LineNumbersCountByTheirQualityAndAgainstEachOtherByTheirEvenness)
{
    const CSRect text = page.Paragraph({ 300, 300, 1200, 800 });
    // Draws a number at each height and returns the rectangle around them all, which the instance
    // then takes as its column of numbers.
    const auto drawNumbers = [&](int left, std::initializer_list<int> tops) {
        return UnionOfRects(tops, [&](int top) { return page.Word({ left, top, left + 40, top + 38 }).Rect(); });
    };
    const CSRect even = drawNumbers(1300, { 300, 550, 800, 1050, 1300 });
    // Has the same steps of 250 as the even column, but a last one of 950.
    const CSRect uneven = drawNumbers(1500, { 300, 550, 800, 1050, 2000 });
    const CSRect pair = drawNumbers(1700, { 300, 550 });
    // The first use of the run, so all three columns of numbers are drawn above it. The one column
    // found here serves as both the left and the right text.
    const auto column = columnIn(text.Inflated(20));
    const auto numbered = [&](const CSRect& rect, const CColumn* right, int quality = 1024) -> CInstance {
        return MakeObject<CTwoColumnsWithLineNumbersColumnBetweenInstance>(
            generator(), column, right, BestQuality, rect, CQuality(quality));
    };

    using CComparator = CDocumentModelInstancesComparatorByLineNumbersColumn;
    const CInstance compound = compoundOf({ plain(900) });
    EXPECT_EQ(pointsBy<CComparator>(numbered(even, column), compound), 48);
    // From quality 1024 to 0 the result falls from 48 to -16: 64 points, one for 16 units.
    EXPECT_EQ(pointsBy<CComparator>(numbered(even, column, 0), compound), -16);
    // Without a right column the numbers do not stand between two texts, and half the points
    // remain.
    EXPECT_EQ(pointsBy<CComparator>(numbered(even, nullptr), compound), 24);
    EXPECT_EQ(pointsBy<CComparator>(numbered(even, column), plain(900)), 24);
    EXPECT_EQ(pointsBy<CComparator>(numbered(even, column), numbered(uneven, column)), 16);
    // Two numbers are even by nature, but lose to five with the same step.
    EXPECT_EQ(pointsBy<CComparator>(numbered(pair, column), numbered(even, column)), -9);
}

TEST_F(Comparators, APictureLosesByTheTextThatItCoversOutsideItsFrame)
{
    const CSRect frame = page.Frame({ 400, 400, 1400, 1400 });
    const CInstance captioned =
        plain(900, { pictureBlock(frame), textBlock({ 400, 1450, 850, 1550 }), textBlock({ 950, 1450, 1400, 1550 }) });
    // Keeps the top and sides of the frame and moves only the bottom, so `y` alone decides how
    // much text the picture covers.
    const auto pictureDownTo = [&](int y) { return plain(900, { pictureBlock(frame.WithSide(SD_Bottom, y)) }); };

    using CComparator = CDocumentModelInstancesComparatorByPictures;
    // Down to 1560 the picture covers both captions, which end at 1550. At 1420 it leaves the
    // frame too but stops short of them at 1450.
    EXPECT_EQ(pointsBy<CComparator>(captioned, pictureDownTo(1560)), 6);
    EXPECT_EQ(pointsBy<CComparator>(captioned, pictureDownTo(1420)), 0);
    // The frame holds only half of it, and so is not its frame.
    EXPECT_EQ(pointsBy<CComparator>(captioned, pictureDownTo(2400)), 0);
}

TEST_F(Comparators, ComplexPicturesPayForWhatTheyLeaveUncoveredAndForLostTables)
{
    using CComplex = CComplexPicturesDocumentModelInstance;
    const CDocumentModelContext& context = run().Context;
    // Without pictures or children, so the blocks given are all that the instance covers.
    const auto complexOf = [&](const CBlocks& blocks) -> CInstance {
        return MakeObject<CComplex>(context.GetRegion(), context.GetPageObjects(), context.GetTableAnalysisParams(), 0,
            CComplex::CPictures(), blocks, CComplex::CChildInstances(), -1, -1);
    };
    const CSRect rect(400, 400, 2000, 2000);
    const CInstance whole = MakeObject<COnePictureDocumentModelInstance>(generator(), pictureAt(rect), BestQuality);
    const CBlocks table{ MakeObject<CFoundTableBlock>(rect) };
    const CInstance withTable = plain(900, table, page.Rect(), 20);

    using CAgainstPicture = CDocumentModelInstancesComparatorByPictureModels;
    EXPECT_EQ(pointsBy<CAgainstPicture>(complexOf({ textBlock(rect) }), whole), 5);
    // The text ends at 1200 and covers only half of the picture's rectangle; the uncovered half
    // turns the 5 points into a loss of 6.
    EXPECT_EQ(pointsBy<CAgainstPicture>(complexOf({ textBlock(rect.WithSide(SD_Bottom, 1200)) }), whole), -6);

    using CAgainstTables = CDocumentModelInstancesComparatorComplexPicturesVsTables;
    // The empty reading loses the table and pays 32 points, even inside a compound. With a table
    // block of its own it pays only 1.
    EXPECT_EQ(pointsBy<CAgainstTables>(compoundOf({ complexOf({}) }), withTable), -32);
    EXPECT_EQ(pointsBy<CAgainstTables>(complexOf(table), withTable), -1);
}

} // namespace
} // namespace Paginax
