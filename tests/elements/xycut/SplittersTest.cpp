/*
 * Runs each splitter of the XY-cut by itself on a small drawn page, mostly just on either side of
 * a threshold, so that a changed constant shows up at once. A splitter takes the page objects or a
 * block, usually the root, and either lists its split points through GenerateSplitHypothesis() or
 * fills a CRxycSplitResult with child blocks. The CJK tests add line fragments, which are
 * collected from the page when LineFragments() is called. What is drawn between that call and the
 * first use of the root is known to the page objects but belongs to no line, and two tests rely on
 * this.
 */
#include "CutPage.h"
#include "elements/xycut/cjk/CjkRxycSplitterByLines.h"
#include "elements/xycut/cjk/CjkTextDirectionDetector.h"
#include "elements/xycut/cjk/RxycSplitterByTables.h"
#include "elements/xycut/splitters/CutoutExpander.h"
#include "elements/xycut/splitters/RxycSplitterByExplicitSeparators.h"
#include "elements/xycut/splitters/RxycSplitterByObjects.h"
#include "elements/xycut/splitters/RxycSplitterBySeparatorsFrames.h"
#include "elements/xycut/splitters/RxycSplitterByWhiteSeparators.h"

namespace Paginax {
namespace {

using namespace testing;

const CTestPageFormat cjkFormat{ .script = Folimar::TGT_Japanese };
// Stands for "no tables" or "no rects" where a CJK call takes lists of rectangles.
const CArray<CSRect> noRects;

CSRect verticalText(CTestPage& page, const CSRect& rect)
{
    CSRect ink;
    for (int x = rect.left; x + 40 <= rect.right; x += 60)
        ink |= page.VerticalLine({ x, rect.top, x + 40, rect.bottom });
    return ink;
}

// Makes a list with one frame of the given kind. A function is needed because the frames are held
// by unique_ptr, which cannot be copied out of an initializer list.
template<class Frame, class... Separators>
CPointerArray<CSeparatorsFrame> frameOf(Separators... separators)
{
    CPointerArray<CSeparatorsFrame> frames;
    frames.push_back(std::make_unique<Frame>(separators...));
    return frames;
}

TEST(RxycTools, CutsStepAsideForUnsplittableRects)
{
    CCutPage page;
    const auto block = page.Block({ 0, 0, 100, 100 });
    // Cuts the block in the gap from 40 to 60 and returns the top of the lower child, which is
    // where the cut ended up. If there is only one child, at(1) throws and the test fails.
    const auto boundaryWith = [&](const CSRect& table) {
        CRxycSplitResult result;
        result.FillRegular(*block, { MakeObject<CSplitPoint>(false, CSRect(0, 40, 100, 60), SC_WhiteGap) }, { table });
        return result.Blocks.at(1)->Top();
    };
    // The cut would fall at 50, the middle of the gap. A table that ends at 55 or starts at 45
    // moves it to that edge. One from 10 to 90 has no edge inside the gap and one from x = 100
    // lies outside the block, so both leave it at 50.
    EXPECT_EQ(boundaryWith({ 0, 0, 50, 55 }), 55);
    EXPECT_EQ(boundaryWith({ 0, 45, 50, 90 }), 45);
    EXPECT_EQ(boundaryWith({ 0, 10, 50, 90 }), 50);
    EXPECT_EQ(boundaryWith({ 100, 0, 150, 55 }), 50);

    // A table that reaches past the block pushes a cut at its bottom beyond it; the one child stays in the block.
    CRxycSplitResult pushed;
    pushed.FillRegular(
        *block, { MakeObject<CSplitPoint>(false, CSRect(0, 97, 100, 100), SC_WhiteGap) }, { CSRect(0, 90, 50, 101) });
    EXPECT_THAT(RectsOf(pushed.Blocks), ElementsAre(block->Rect()));
}

TEST(CutoutExpander, NotchesTheBlockFromTheNearestEdgeOnly)
{
    CCutPage page;
    page.Word({ 420, 150, 480, 188 });
    const auto block = page.Block({ 100, 100, 900, 1100 });
    const CCutoutExpander expander(*block);

    // This rectangle already touches the left edge of the block and is returned as it is.
    EXPECT_EQ(expander.Expand({ 100, 500, 300, 600 }), CSRect(100, 500, 300, 600));
    // Left and right are both 300 away, top and bottom 400; of the equal pair the right edge is
    // taken.
    EXPECT_EQ(expander.Expand({ 400, 500, 600, 700 }), CSRect(400, 500, 900, 700));
    // The top is nearest, at 150, but the word at 420 to 480 is in the way. The result is empty:
    // the left edge, 300 away, is not tried instead.
    EXPECT_EQ(expander.Expand({ 400, 250, 600, 400 }), CSRect());
    // A rectangle from 480 on just misses the word, whose right edge is exclusive, and reaches the
    // top.
    EXPECT_EQ(expander.Expand({ 480, 250, 600, 400 }), CSRect(480, 100, 600, 400));
}

TEST(SplitterByExplicitSeparators, JoinsTheNearPiecesOfABrokenRule)
{
    // The pieces run from 310 to 750 and from 750 + gap to 1270. Joined over 90 pixels they make
    // one cut; 110 apart they stay two pieces, and neither is enough for a cut.
    for (const auto& [gap, cuts] : { std::pair{ 90, 1 }, { 110, 0 } }) {
        CCutPage page;
        page.Paragraph({ 300, 300, 1200, 1300 });
        page.Paragraph({ 1300, 300, 2200, 1300 });
        page.Rule({ 1248, 310, 1252, 750 });
        page.Rule({ 1248, 750 + gap, 1252, 1270 });
        EXPECT_THAT(
            CRxycSplitterByExplicitSeparators(*page.Objects(), page.Root()).GenerateSplitHypothesis(), SizeIs(cuts));
    }
}

TEST(SplitterByWhiteSeparators, NeedsAStrongGutterThatCrossesNoRule)
{
    const auto isSplit = [](int quality, bool hasRule) {
        CCutPage page;
        page.Paragraph({ 300, 300, 1200, 1300 });
        page.Paragraph({ 1300, 300, 2200, 1300 });
        // The separator ends at 1200 but the text goes on to 1300. The rule lies below that end
        // and still inside the gutter, so it touches neither the separator nor the text, yet it
        // forbids the split.
        page.WhiteSeparator({ 1200, 300, 1300, 1200 }, CQuality{ quality });
        if (hasRule)
            page.Rule({ 1210, 1250, 1290, 1253 });
        CRxycSplitResult result;
        return CRxycSplitterByWhiteSeparators(*page.Objects(), page.Root()).Split(result);
    };
    // 768 is the lowest quality that splits.
    EXPECT_TRUE(isSplit(768, false));
    EXPECT_FALSE(isSplit(767, false));
    EXPECT_FALSE(isSplit(768, true));
}

TEST(SplitterByObjects, AsksWiderGapsOfShallowText)
{
    // The profile holds depth at 200 positions, with zeros from 50 on for the width of the gap.
    // The filter edits the list of gaps in place, so an empty list means that the gap was
    // rejected.
    const auto survives = [](int depth, int gapWidth) {
        GapIntervals::CProfile text{ { 0, 200 }, CArray<int>(200, depth) };
        std::fill_n(text.Values.begin() + 50, gapWidth, 0);
        GapIntervals::CIntervals gaps{ { 50, 50 + gapWidth } };
        GapIntervals::filterTextIntervalsByLength(gaps, text, 10);
        return !gaps.empty();
    };
    // With text 5 deep the passed minimum of 10 is enough; with text only 1 deep the same call
    // asks for 53.
    EXPECT_TRUE(survives(5, 10));
    EXPECT_FALSE(survives(5, 9));
    EXPECT_TRUE(survives(1, 53));
    EXPECT_FALSE(survives(1, 52));
}

TEST(SplitterByObjects, PrefersTheGapAtAChangeOfTypeSize)
{
    CCutPage page;
    const CSRect heading = page.Line({ 300, 300, 2200, 400 });
    page.Paragraph({ 300, 440, 2200, 1000 });
    page.Paragraph({ 300, 1200, 2200, 1800 });

    // The gap below the heading is about 40 and the one between the paragraphs about 200. Only the
    // narrow one is returned, because the lines above it are far taller than those below.
    const auto cuts = CRxycSplitterByObjects(*page.Objects(), page.Root(), true, false).GenerateSplitHypothesis();
    EXPECT_THAT(RectsOf(cuts), ElementsAre(CSRect(300, heading.bottom, 2200, 440)));
}

TEST(SplitterByObjects, AvoidsNoiseInAGapAndCutsItOffAMargin)
{
    CCutPage gutter;
    gutter.Paragraph({ 300, 300, 1200, 1300 });
    gutter.Paragraph({ 1300, 300, 2200, 1300 });
    // The speck leaves 1200 to 1240 and 1270 to 1300 free in the gutter. The cut goes through the
    // middle of the wider part, at 1220, instead of 1250.
    gutter.Speck({ 1240, 700, 1270, 705 });
    const auto cuts = CRxycSplitterByObjects(*gutter.Objects(), gutter.Root(), true, false).GenerateSplitHypothesis();
    EXPECT_THAT(Mapped(cuts, &CSplitPoint::GetPosition), ElementsAre(1220));

    CCutPage margin;
    const CSRect photo = margin.Photo({ 300, 300, 2200, 800 });
    const CSRect text = margin.Paragraph({ 300, 900, 2200, 1800 });
    EXPECT_THAT(LeafRects(margin), ElementsAre(photo, text));
}

TEST(SplitterByObjects, TakesOnlyADominantGapInCrudeMode)
{
    // The first gap is 100 wide. A second one of 79 leaves it dominant and gives one cut; at 80
    // neither wins and there is no cut.
    for (const auto& [secondGap, cuts] : { std::pair{ 79, 1 }, { 80, 0 } }) {
        CCutPage page;
        page.Paragraph({ 300, 300, 800, 1300 });
        page.Paragraph({ 900, 300, 1400, 1300 });
        page.Paragraph({ 1400 + secondGap, 300, 2200, 1300 });
        CRxycSplitterByObjects splitter(*page.Objects(), page.Root(), true, false);
        // The mode has to be set before the hypothesis is generated.
        splitter.SetCrudeMode(true);
        EXPECT_THAT(splitter.GenerateSplitHypothesis(), SizeIs(cuts));
    }
}

TEST(SplitterBySeparatorsFrames, DividesTheBlockAlongEachKindOfFrame)
{
    CCutPage page;
    // The variants hold the addresses of the rules, so a rule must stay where it is while later
    // ones are added. All of them are drawn before the first call of areasOf, which builds the
    // cut.
    const CSeparatorVariant top = &page.Rule({ 498, 100, 502, 390 });
    const CSeparatorVariant left = &page.Rule({ 298, 400, 302, 700 });
    const CSeparatorVariant right = &page.Rule({ 698, 400, 702, 700 });
    const CSeparatorVariant bottom = &page.Rule({ 498, 710, 502, 1000 });
    const CSeparatorVariant upper = &page.Rule({ 198, 100, 202, 600 });
    const CSeparatorVariant lower = &page.Rule({ 798, 500, 802, 1000 });
    // Areas show the shape of a child, which its bounding rectangle would hide. In each split
    // below they add up to the whole block, 800 * 900 = 720,000.
    const auto areasOf = [&](const CSRect& blockRect, CPointerArray<CSeparatorsFrame> frames) {
        const auto block = page.Block(blockRect);
        CRxycSplitResult result;
        CRxycSplitterBySeparatorsFrames(*page.Objects(), *block).Split(std::move(frames), result);
        return Mapped(result.Blocks, [](const auto& child) { return child->GetExactRegion()->Area(); });
    };
    const CSRect whole(100, 100, 900, 1000);

    // The box takes in the width of both rules, 298 to 702, by 300 of height: 404 * 300 = 121,200.
    // The other child is all the rest.
    EXPECT_THAT(areasOf(whole, frameOf<CSimpleSeparatorsFrame>(left, right)), ElementsAre(121'200, 598'800));
    // Here the box runs between the middles of the rules, 400 * 300. The top and bottom rules at x
    // = 500 halve the remaining 600,000.
    EXPECT_THAT(areasOf(whole, frameOf<CExtendedSeparatorsFrame>(left, right, top, bottom)),
        ElementsAre(120'000, 300'000, 300'000));
    // The curve comes down at x = 500, steps out to 700 between y = 400 and 700 and returns. The
    // left part gains 200 * 300, so 360,000 becomes 420,000.
    EXPECT_THAT(areasOf(whole, frameOf<CZigzagSeparatorsFrame>(top, right, bottom)), ElementsAre(420'000, 300'000));
    // The rules overlap from y = 500 to 600, which makes a middle block of 600 * 100 between x =
    // 200 and 800. Each side gets a strip of 100 * 500 and a part of 700 * 400, together 330,000.
    EXPECT_THAT(areasOf(whole, frameOf<CShiftedSeparatorsFrame>(upper, lower, upper, lower)),
        ElementsAre(60'000, 330'000, 330'000));
    // The curve would turn above the block.
    EXPECT_THAT(areasOf({ 100, 400, 900, 1000 }, frameOf<CZigzagSeparatorsFrame>(top, right, bottom)), IsEmpty());
}

TEST(CjkTextDirectionDetector, WeighsLinesByElongation)
{
    CTestPage page(cjkFormat);
    for (const int top : { 100, 200, 300 })
        page.Line({ 100, top, 300, top + 40 });
    const CSRect column = page.VerticalLine({ 500, 100, 540, 260 });
    const auto lines = page.LineFragments();
    const auto detect = [&](const CSRect& rect, const CArray<CSRect>& tables) {
        return CCjkTextDirectionDetector(Image::MakeRegion(rect), lines, tables).Detect();
    };

    EXPECT_EQ(detect(page.Rect(), {}), CTDDR_MostlyHorizontal);
    EXPECT_EQ(detect(page.Rect(), { column }), CTDDR_OnlyHorizontal);
    // Only lines that lie wholly inside the region count. From x = 200 the three horizontal lines
    // stick out, and with a right edge at 520 the vertical one does too, which leaves nothing to
    // judge by.
    EXPECT_EQ(detect({ 200, 0, 600, 600 }, {}), CTDDR_OnlyVertical);
    EXPECT_EQ(detect({ 200, 0, 520, 600 }, {}), CTDDR_None);
    // Each horizontal line weighs 200 / 40 = 5 and the vertical one 160 / 40 = 4, so the share is
    // 15 / 19 of 1024, or 808.
    EXPECT_EQ(CCjkTextDirectionDetector(page.Region(), lines, noRects).GetProbabilityToBeHorizontal(), CQuality{ 808 });
}

TEST(CjkSplitter, PartsHorizontalFromVerticalTextAndNoFurther)
{
    CCutPage page(cjkFormat);
    // The two paragraphs have a gutter of 300 between them and still come back as one leaf: this
    // coverage parts text by direction, not by column.
    const CSRect rows = page.Paragraph({ 300, 300, 1100, 700 }) | page.Paragraph({ 1400, 300, 2200, 700 });
    const CSRect columns = verticalText(page, { 300, 800, 2200, 1800 });

    const auto leaves = page.Cut().CreateCjkCoverage(*page.LineFragments(), noRects, noRects)->Blocks();
    ASSERT_THAT(RectsOf(leaves), ElementsAre(rows, columns));
    EXPECT_THAT(Mapped(leaves, &CRxycBlock::GetCjkOrientation), ElementsAre(CJKO_Horizontal, CJKO_Vertical));
    EXPECT_EQ(page.Root().GetCjkOrientation(), CJKO_Unknown);
    EXPECT_EQ(leaves[1]->GetSplitPoint(SD_Top)->Across(), CSInterval(rows.bottom, columns.top));
}

TEST(CjkSplitter, RefusesASplitWhoseChildrenOverlap)
{
    CCutPage page(cjkFormat);
    const CSRect rows = page.Paragraph({ 300, 300, 2200, 700 });
    const CSRect columns = verticalText(page, { 300, 800, 2200, 1800 });
    // The zones share 900 to 1500 across and 500 to 600 down. Only the split along them is
    // refused; the one between horizontal and vertical text is still made.
    for (const CSRect zone : { CSRect(300, 300, 1500, 600), CSRect(900, 500, 2200, 700) })
        page.Data().invertedZones.push_back(MakeObject<CInvertedZone>(zone));

    const auto leaves = page.Cut().CreateCjkCoverage(*page.LineFragments(), noRects, noRects)->Blocks();
    EXPECT_THAT(RectsOf(leaves), ElementsAre(rows, columns));
}

TEST(CjkSplitter, DoesNotCutThroughAGapThatAWordCovers)
{
    CCutPage page(cjkFormat);
    const CSRect rows = page.Paragraph({ 300, 300, 2200, 700 });
    const CSRect columns = verticalText(page, { 300, 900, 2200, 1800 });
    const auto lines = page.LineFragments();
    // Drawn after the lines were collected, so no line contains it. It stands to the right of all
    // the text but fills the height of the gap, and that is enough to forbid the cut.
    page.Word({ 2300, rows.bottom, 2400, columns.top });

    CRxycSplitResult result;
    EXPECT_FALSE(CCjkRxycSplitterByLines(*page.Objects(), page.Root(), *lines, noRects).SplitGentle(result));
}

TEST(CjkSplitter, GrowsATableOverItsCaptionAndTheEmptyStrips)
{
    CCutPage page(cjkFormat);
    verticalText(page, { 300, 300, 1000, 2000 });
    verticalText(page, { 1200, 1400, 2200, 2000 });
    page.Line({ 1300, 500, 2000, 538 });
    const CArray<CSRect> tables{ page.RuledTable({ 1200, 600, 2100, 1200 }) };
    const auto lines = page.LineFragments();
    const CSRect root = page.Root().Rect();

    CRxycSplitResult result;
    ASSERT_TRUE(CRxycSplitterByTables(page.Root(), tables, *lines).Split(result));
    // The table grows up over the caption to the top of the root and right to its edge. Its left
    // side stays at 1200 and its bottom at 1200. The second block keeps the rectangle of the root.
    EXPECT_THAT(RectsOf(result.Blocks), ElementsAre(CSRect(1200, root.top, root.right, 1200), root));

    const auto leaves = page.Cut().CreateCjkCoverage(*lines, tables, noRects)->Blocks();
    const auto withTable = ItemsOverlapping(leaves, tables[0]);
    // Just one leaf may hold the whole table; leaves that merely overlap its rectangle are
    // allowed.
    EXPECT_EQ(CountIf(withTable, [&](const auto* leaf) { return leaf->GetExactRegion()->Contains(tables[0]); }), 1);
}

TEST(CjkSplitter, CutsOutAZoneWithTheLooseWordsOfItsLines)
{
    CCutPage page(cjkFormat);
    const CSRect caption = page.Line({ 300, 1000, 900, 1038 });
    const CSRect columns = verticalText(page, { 300, 300, 2200, 800 }) | verticalText(page, { 1400, 900, 2200, 1500 });
    const auto lines = page.LineFragments();
    // Drawn after the lines were collected, so it belongs to none of them, although it continues
    // the caption 20 pixels to the right.
    const CSRect looseWord = page.Word({ 920, 1000, 1000, 1038 }).Rect();
    const CCjkRxycSplitterByLines splitter(*page.Objects(), page.Root(), *lines, noRects);

    const auto candidates = splitter.findRectsToTest({ caption, columns });
    const CSRect downward = caption.WithSide(SD_Bottom, columns.bottom);
    // The caption lies inside the rectangle around the vertical text and is stretched to its top
    // and to its bottom, giving two zones to try, in that order.
    EXPECT_THAT(candidates.Horizontal, ElementsAre(caption.WithSide(SD_Top, columns.top), downward));
    EXPECT_THAT(candidates.Vertical, IsEmpty());

    CRxycSplitResult result;
    ASSERT_TRUE(splitter.tryToCutOutRects(candidates.Horizontal, result, false));
    // The upward zone would run through the vertical text, so the downward one is cut out. It is
    // widened to take in the loose word, grows by 1 pixel and is clipped to the root.
    const CSRect cutout = (downward | looseWord).Inflated(1) & page.Root().Rect();
    ASSERT_THAT(RectsOf(result.Blocks), ElementsAre(cutout, page.Root().Rect()));
    // The second block keeps the rectangle of the root and only excludes the cutout, so its exact
    // region, not its rectangle, tells what it covers.
    EXPECT_THAT(result.Blocks[1]->GetExcludeRects(), ElementsAre(cutout));
}

} // namespace
} // namespace Paginax
