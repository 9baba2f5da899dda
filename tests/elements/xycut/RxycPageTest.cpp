/*
 * Draws synthetic pages, lets the XY-cut build its tree of blocks, and compares the leaves with
 * the rectangles that the drawing helpers returned. CCutPage builds the cut on the first call of
 * Cut(), Root(), Leaves() or Block(), so a test finishes drawing before it asks for any of them.
 * The later tests take the tree as given and check what works on top of it: exclude rects of one
 * block, coverages chosen by quality, rule or region, and the removal of garbage blocks. The last
 * test replaces drawn pages by real ones and checks properties that hold whatever the layout.
 */
#include "CutPage.h"
#include "elements/separators/SeparatorsBox.h"
#include "elements/xycut/GarbageRxycBlocksRemover.h"
#include "support/RealPages.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

using namespace testing;

// The members are initialized in the order of their declaration, so the heading is drawn first,
// then the left and the right column. The gap below the heading is 338 to 488 and the gutter is
// 1200 to 1300; the tests place their separators by these numbers.
struct CHeadingAndColumns {
    CSRect heading;
    CSRect left;
    CSRect right;

    explicit CHeadingAndColumns(CTestPage& page)
        : heading(page.Line({ 300, 300, 2200, 338 }))
        , left(page.Paragraph({ 300, 488, 1200, 1488 }))
        , right(page.Paragraph({ 1300, 488, 2200, 1488 }))
    {
    }
};

TEST(RxycPage, LeavesABlankPageAndAParagraphWhole)
{
    CCutPage blank;
    // A page without objects still has one leaf, with an empty rectangle, so callers need not
    // expect an empty list.
    EXPECT_THAT(LeafRects(blank), ElementsAre(CSRect()));

    CCutPage page;
    const CSRect paragraph = page.Paragraph({ 300, 300, 2200, 1300 });
    EXPECT_THAT(LeafRects(page), ElementsAre(paragraph));
    EXPECT_NEAR(page.Root().GetLineHeight(), 20, 1);
    EXPECT_NEAR(page.Root().GetInterlineDistance(), 30, 1);
    EXPECT_TRUE(page.Root().HasFlag(RBF_Unsplittable));
}

TEST(RxycPage, CutsOffAHeadingAndThenPartsTheColumns)
{
    // SC_None draws nothing in the gutter: the cut must then be found from the text alone, and it
    // reports SC_WhiteGap as its cause.
    for (const TSplitCause gutter : { SC_None, SC_WhiteGap, SC_BlackSeparator, SC_DottedSeparator }) {
        SCOPED_TRACE(gutter);
        CCutPage page;
        const CHeadingAndColumns text(page);
        if (gutter == SC_WhiteGap)
            page.WhiteSeparator({ 1200, 488, 1300, 1470 }, CQuality{ 800 });
        else if (gutter == SC_BlackSeparator)
            page.Rule({ 1248, 490, 1252, 1470 });
        else if (gutter == SC_DottedSeparator)
            page.Leader({ 1248, 490, 1252, 1470 });

        const auto leaves = page.Leaves();
        ASSERT_THAT(RectsOf(leaves), ElementsAre(text.heading, text.left, text.right));
        EXPECT_FALSE(leaves[0]->GetSplitPoint(SD_Bottom)->IsVertical());
        const CSplitPoint* cut = leaves[1]->GetSplitPoint(SD_Right);
        // Pointers are compared here: both columns refer to the same split point object, not to
        // two equal ones.
        EXPECT_EQ(cut, leaves[2]->GetSplitPoint(SD_Left));
        EXPECT_EQ(cut->GetCause(), gutter == SC_None ? SC_WhiteGap : gutter);
        // Only the drawn white separator passes its own quality of 800 on to the cut; the other
        // three cases must end up with another value.
        EXPECT_EQ(cut->GetQuality() == CQuality{ 800 }, gutter == SC_WhiteGap);
        // The parent of the columns has a single cut, so its minimum is the quality of that cut.
        EXPECT_EQ(leaves[1]->Parent()->CalculateMinSplitQuality(), cut->GetQuality());
    }
}

TEST(RxycPage, TakesInvertedZonesOutFirst)
{
    CCutPage page;
    const CSRect above = page.Paragraph({ 300, 300, 2200, 700 });
    page.InvertedBand({ 280, 720, 2220, 1000 });
    const CSRect below = page.Paragraph({ 300, 1020, 2200, 1400 });

    const auto leaves = page.Leaves();
    // The band is the first leaf although it lies between the paragraphs: inverted zones are split
    // off before the rest is divided from top to bottom.
    ASSERT_THAT(RectsOf(leaves), ElementsAre(Near({ 280, 720, 2220, 1000 }, 80), above, below));
    EXPECT_THAT(Mapped(leaves, &CRxycBlock::IsInverted), ElementsAre(true, false, false));
}

TEST(RxycPage, RefusesASplitWhoseChildrenOverlap)
{
    CCutPage page;
    const CSRect paragraph = page.Paragraph({ 300, 300, 2200, 1300 });
    // The zones share 900 to 1500 across and 600 to 900 down. Children cut out along them would
    // overlap, so the split is dropped and the paragraph stays one leaf.
    for (const CSRect zone : { CSRect(300, 300, 1500, 900), CSRect(900, 600, 2200, 1200) })
        page.Data().invertedZones.push_back(MakeObject<CInvertedZone>(zone));

    EXPECT_THAT(LeafRects(page), ElementsAre(paragraph));
}

TEST(RxycPage, CutsOutNestedBoxesOneWithinTheOther)
{
    CCutPage page;
    page.Paragraph({ 300, 300, 2200, 600 });
    const CSRect outer = page.Frame({ 400, 700, 2000, 1700 });
    const CSRect inner = page.Frame({ 600, 900, 1800, 1500 });
    page.Paragraph({ 700, 1000, 1700, 1400 });

    // Asked for the whole page, the search returns the outer frame only; the inner one turns up
    // when the block of the outer frame is divided in its turn.
    EXPECT_THAT(RectsOf(page.Cut().GetSeparatorsBoxes(page.Region(), false, false)), ElementsAre(outer));
    const auto leaves = page.Leaves();
    const CRxycBlock* boxed = FirstThat(leaves, &CRxycBlock::GetSeparatorsBox);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->GetSeparatorsBox()->Rect(), inner);
    // The rectangle without borders lies 3 pixels inside the frame on each side.
    EXPECT_EQ(boxed->CalculateRectWithoutBorders(), inner.Inflated(-3));
    EXPECT_EQ(boxed->Parent()->GetSeparatorsBox()->Rect(), outer);
}

TEST(RxycBlock, CountsOverlappingExcludeRectsOnce)
{
    CCutPage page;
    // The third rectangle starts at 100, where the block ends; right edges are exclusive, so it
    // shares no pixel with the block and is dropped.
    const auto block = page.Block({ 0, 0, 100, 100 }, { { 0, 10, 50, 40 }, { 20, 30, 60, 60 }, { 100, 0, 120, 100 } });

    EXPECT_THAT(block->GetExcludeRects(), SizeIs(2));
    EXPECT_EQ(block->GetVertIntersection(0), 70);
    // At x = 30 both rectangles apply: 10 to 40 and 30 to 60 join to 10 to 60, which leaves 50 of
    // 100. Subtracting them one by one would give 40.
    EXPECT_EQ(block->GetVertIntersection(30), 50);
    EXPECT_EQ(block->GetVertIntersection(100), 0);
    EXPECT_EQ(block->GetHorzIntersection(35), 40);
    // The block shares rows 50 to 100 with this rectangle, and the second exclude rect takes 50 to
    // 60 of them.
    EXPECT_EQ(block->GetVertIntersection(CSRect(55, 50, 200, 200)), 40);

    // The new rectangle covers 10 * 100 = 1000. Only the first exclude rect still meets it, with
    // 10 * 30 = 300; the second starts at x = 20.
    block->SetRect({ 0, 0, 10, 100 });
    EXPECT_EQ(block->GetExactRegion()->Area(), 700);
}

TEST(RxycCoverage, FollowsQualityRuleAndRegion)
{
    // Allows only the root to be divided, so the heading is parted from the columns but the
    // columns stay together.
    struct CKeepWhole final : CRxycBlockDivisionRule {
        bool ShouldDivide(const CRxycBlock& block) const override { return block.Parent() == nullptr; }
    } belowRoot;
    CCutPage page;
    const CHeadingAndColumns text(page);
    page.WhiteSeparator({ 1200, 488, 1300, 1470 }, CQuality{ 800 });
    const CSRect columns = text.left | text.right;
    const CRxycPage& cut = page.Cut();

    // The bound is inclusive: a cut of quality 800 is made when 800 is asked for and is left out
    // at 801.
    EXPECT_EQ(cut.CreateCoverage(CQuality{ 800 })->Count(), 3);
    EXPECT_THAT(RectsOf(cut.CreateCoverage(CQuality{ 801 })->Blocks()), ElementsAre(text.heading, columns));
    EXPECT_THAT(RectsOf(cut.CreateCoverage(WorstQuality, &belowRoot)->Blocks()), ElementsAre(text.heading, columns));

    const auto corner = Image::MakeRegion({ 0, 400, 500, 600 });
    // The corner meets the left column but not the heading. At 801 the plain overlap stops at the
    // block of both columns, while the maximal one goes on to the left column in spite of the
    // cut's 800.
    EXPECT_THAT(RectsOf(cut.CreateOverlapsCoverage(corner, CQuality{ 801 })->Blocks()), ElementsAre(columns));
    EXPECT_THAT(RectsOf(cut.CreateMaximalOverlapsCoverage(corner, CQuality{ 801 })->Blocks()), ElementsAre(text.left));
}

TEST(RxycCoverage, IsEditedBlockByBlock)
{
    CCutPage page;
    const CHeadingAndColumns text(page);
    const auto coverage = page.Cut().CreateCoverage(WorstQuality);
    const CRxycBlock* columns = coverage->Block(1)->Parent();

    // The heading is a leaf of the tree and has no children to put in its place.
    EXPECT_ANY_THROW(coverage->SplitBlock(0));
    coverage->MergeBlock(columns);
    // Merging into a block that is already in the coverage changes nothing. Once the root has
    // replaced everything, merging into a block below it throws.
    coverage->MergeBlock(columns);
    EXPECT_THAT(coverage->Blocks(), ElementsAre(_, columns));
    coverage->MergeBlock(&page.Root());
    EXPECT_ANY_THROW(coverage->MergeBlock(columns));

    // Splitting puts the children of the root in its place, the heading at 0 and the columns at 1,
    // so RemoveBlock(1) leaves the heading alone.
    coverage->SplitBlock(0);
    EXPECT_EQ(coverage->CalculateBlocksRegion()->Rect(), page.Root().Rect());
    coverage->RemoveBlock(1);
    EXPECT_EQ(coverage->CalculateBlocksRegion()->Rect(), text.heading);
}

TEST(GarbageRemover, RatesBlocksAndRemovesTheWorthless)
{
    CCutPage page;
    const CSRect paragraph = page.Paragraph({ 300, 300, 2200, 1300 });
    // The dash covers 20 * 10 = 200 pixels, which gives (200 - 96) * 1024 / 1504 = 70, rounded
    // down. The smudge's 240 gives 98 in the same way.
    const CSRect dash = page.Word({ 300, 2000, 320, 2010 }, CQuality{ 600 }).Rect();
    const CSRect smudge = page.Word({ 300, 2500, 340, 2524 }, CQuality{ 300 }).Rect();
    const CSRect speck = page.Word({ 300, 2800, 312, 2812 }, CQuality{ 300 }).Rect();
    const CGarbageRxycBlocksRemover remover(page.Region(), page.Objects(), &page.Params(), false);

    EXPECT_EQ(remover.CalculateBlockQuality(*page.Block(paragraph)), BestQuality);
    // By its area alone, 200 on a ramp from 96 to 1600.
    EXPECT_EQ(remover.CalculateBlockQuality(*page.Block(dash.Inflated(100))), CQuality{ 70 });
    // Half of a height of 512, or an area of 240.
    EXPECT_EQ(remover.CalculateBlockQuality(*page.Block(smudge.Inflated(100))), CQuality{ 256 } | CQuality{ 98 });

    CArray<const CRxycBlock*> removed;
    // The three removals below edit this one coverage in turn, so their order matters: each starts
    // from what the one before left.
    const auto coverage = page.Cut().CreateCoverage(WorstQuality);
    const CGarbageRxycBlocksRemover atBorder(
        Image::MakeRegion({ 300, 0, 2550, 3300 }), page.Objects(), &page.Params(), false);
    // The region of this remover starts at x = 300, exactly where the words begin. With the same
    // coverage and threshold, the remover for the full page takes the speck away.
    EXPECT_EQ(atBorder.RemoveFromBounds(CQuality{ 512 }, *coverage, removed), BestQuality);
    EXPECT_THAT(removed, IsEmpty());
    EXPECT_EQ(remover.RemoveFromBounds(CQuality{ 512 }, *coverage, removed), BestQuality);
    EXPECT_THAT(RectsOf(removed), ElementsAre(speck));
    EXPECT_LT(remover.Remove(BestQuality, *coverage, removed), BestQuality);
    EXPECT_THAT(RectsOf(coverage->Blocks()), ElementsAre(paragraph, dash));
}

TEST(GarbageRemover, TrimsThinEdgesAndTakesBackStraddlingWords)
{
    CCutPage page;
    page.Paragraph({ 300, 300, 1200, 1300 });
    // The word reaches from 1150 to 1290, across the right edge of the paragraph. It must be taken
    // back whole, so the body ends at 1290 and not at 1200.
    const CSRect body = page.Word({ 1150, 1400, 1290, 1438 }).Rect() | CSRect(300, 300, 1200, 1300);
    page.Word({ 2000, 600, 2060, 638 });
    const CGarbageRxycBlocksRemover remover(page.Region(), page.Objects(), &page.Params(), false);

    // The left and right sides move in to the body, past the thin word at 2000, while top and
    // bottom stay at the page edges.
    EXPECT_EQ(
        remover.RemoveGarbage(page.Rect(), 20, 8, 0), page.Rect().WithInterval(AX_Horizontal, body.HorzInterval()));
    // With no text inside, the sides pass each other: left becomes 500 and right 0. A caller must
    // be ready for such an inverted rectangle.
    EXPECT_EQ(remover.RemoveGarbage({ 0, 2000, 500, 2500 }, 20, 1, 0), CSRect(500, 2000, 0, 2500));
    EXPECT_ANY_THROW(remover.RemoveGarbage(page.Rect(), 20, 0, 0));

    // No column or row of a rectangle inside a word holds text of its own, yet the word is taken back.
    CCutPage inWord;
    const CSRect word = inWord.Word({ 2000, 2000, 2400, 2100 }).Rect();
    const CGarbageRxycBlocksRemover wordRemover(inWord.Region(), inWord.Objects(), &inWord.Params(), false);
    EXPECT_EQ(wordRemover.RemoveGarbage({ 2100, 2020, 2300, 2080 }, 20, 1, 1), word);
}

TEST(RxycPage, SharesOutTheWordsOfRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        const auto region = Image::MakeRegion(objects->PageRect());
        // The last argument is the one that CCutPage fills with !IsCjk(), so these pages are cut
        // as pages without CJK text.
        const auto cut = MakeObject<CRxycPage>(region, objects, pageObjects->ExtractionParams(), true);
        const auto leaves = cut->CreateCoverage(WorstQuality);

        const auto covered = leaves->CalculateBlocksRegion();
        // An area shared by two leaves would count twice in the sum but once in the joined region,
        // so equality means that no leaves overlap.
        EXPECT_EQ(
            covered->Area(), SumOf(leaves->Blocks(), [](const auto* leaf) { return leaf->GetExactRegion()->Area(); }));
        // A word counts as lost only if it is a sure one and touches no leaf at all; one that a
        // cut runs through still counts as covered.
        const auto isLost = [&](const CWordFragment* word) {
            return RxycTools::IsSureWordFragment(*word) && !HasObjectRegionIntersection(word, covered);
        };
        EXPECT_THAT(Filtered(objects->WordFragments(), isLost), IsEmpty());

        const CGarbageRxycBlocksRemover remover(region, objects, pageObjects->ExtractionParams(), false);
        for (const CRxycBlock* leaf : leaves->Blocks())
            EXPECT_THAT(remover.CalculateBlockQuality(*leaf), AllOf(Ge(WorstQuality), Le(BestQuality)));
    }
}

} // namespace
} // namespace Paginax
