/*
 * Draws pages and checks how words, marks and text layers become lines, from the search for
 * kernels to the filtering of finished lines and the mix of normal and inverted text. A page must
 * be complete before its objects or a cut of it are made, because the extractors work on what was
 * drawn by then. Most tests compare rectangles or base lines with the drawn ones. Many also check
 * that each fragment appears once in the result, since lines that are cut, rejected or tried again
 * could easily lose or double one. The last test compares two ways of keeping the map of free
 * fragments.
 */
#include "LinesTestTools.h"

#include "elements/lines/LineProfileQuality.h"
#include "elements/lines/MixedInversionLinesExtractor.h"
#include "elements/lines/kernels/LineKernelsExtractor.h"
#include "elements/xycut/RxycPage.h"

#include <paginax/platform/objects/XObjectInfo.h>

#include <random>

namespace Paginax {
namespace {

using namespace testing;

// Body text from this row on has its kernel in [top + 10, top + 30).
CSRect lineAt(int top, int left = 300, int right = 1500)
{
    return { left, top, right, top + 38 };
}

void drawLines(CTestPage& page, int count, int left = 300)
{
    // At a pitch of 50 the kernels end near 330, 380 and 430, with 12 pixels of white between the
    // lines.
    for (int i = 0; i < count; ++i)
        page.Line(lineAt(300 + 50 * i, left));
}

CPtr<CLineDocumentModelObject> makeLine(CTestPage& page, const CSRect& rect)
{
    const CWordFragment& word = page.Word(rect);
    const auto line = CLineDocumentModelObject::CreateObject();
    line->AddWordFragment(&word);
    // The kernel comes from the word's own upper and base line and is set before the update.
    line->SetKernel(word.UpperLine(), word.BaseLine());
    line->Update(&page.Params(), false);
    return line;
}

CArray<CLineKernel> kernelsOf(const CTestPage& page, const CArray<const CWordFragment*>& words)
{
    return CLineKernelsExtractor(page.Objects()->ExtendedImage(), page.Region(), words, &page.Params()).Extract();
}

CArray<const CWordFragment*> wordsOf(const CTestPage& page)
{
    // These are plain pointers that own nothing, so the page must outlive the array.
    return { page.Objects()->WordFragments().begin(), page.Objects()->WordFragments().end() };
}

CPtr<CWordFragment> textLayerWord(const CSRect& rect)
{
    // The word gets a text run but no raster info, and nothing is drawn on a page for it.
    const auto info = MakeObject<CXObjectInfo>();
    info->AddObjectInfo(MakeObject<CXTextRunObjectInfo>(1, 0, 5));
    const auto word = MakeObject<CWordFragment>(rect, BestQuality, WorstQuality);
    word->SetXObjectInfo(info);
    return word;
}

TEST(LinesExtractor, GathersWordsStopsAndDotsIntoLines)
{
    CTestPage page;
    for (int top = 300; top < 550; top += 50) {
        page.Line(lineAt(top));
        // After the long line come a word as high as the kernel, a dot above it and a stop whose
        // lower edge is the base line. Both marks are far smaller than a line and must join it
        // rather than be left over.
        page.Word({ 1520, top + 10, 1600, top + 30 }, top + 10, top + 30);
        page.Mark({ 1540, top + 3, 1544, top + 7 });
        page.Mark({ 1604, top + 25, 1609, top + 30 });
    }

    const CLineExtractionResult result = ExtractLines(page);

    EXPECT_THAT(BaseLines(result), ElementsAre(NearRow(330), NearRow(380), NearRow(430), NearRow(480), NearRow(530)));
    EXPECT_THAT(result.WordFragments, IsEmpty());
    EXPECT_THAT(result.FailureIntervals, IsEmpty());
    ExpectEachFragmentOnce(page, result);
}

TEST(LinesExtractor, ChecksItsArguments)
{
    CTestPage page;
    EXPECT_TRUE(ExtractLines(page).IsEmpty());
    // Barriers out of order, an empty region and a result that already holds something are all
    // refused with an error. An empty page is no error and gives an empty result.
    EXPECT_THROW(ExtractLines(page, { { 50, 60 }, { 10, 20 } }), CInternalError);
    EXPECT_THROW(CLinesExtractor(Image::MakeRegion(), page.PageObjects(), {}, false, false, false), CInternalError);
    CLineExtractionResult filled{ .Lines{}, .DropCaps{}, .FailureIntervals{ { 1, 2 } }, .WordFragments{} };
    EXPECT_THROW(
        CLinesExtractor(page.Region(), page.PageObjects(), {}, false, false, false).Extract(filled), CInternalError);
}

TEST(LinesExtractor, TakesFragmentsThatStickOutByOnePixelOnly)
{
    CTestPage page;
    const CWordFragment& inside = page.Word({ 299, 300, 500, 338 });
    // It runs 2 pixels past the right edge at 700 and is left out, while the first word runs 1
    // pixel past the left edge and is taken. The third lies in the corner cut out of the region.
    page.Word({ 520, 300, 702, 338 });
    page.Word({ 600, 400, 690, 438 });
    const auto region = Image::MakeRegion(CRect(300, 300, 700, 500))->Subtracted(CRect(550, 380, 700, 500));

    CLineExtractionResult result;
    CLinesExtractor(region, page.PageObjects(), {}, false, false, false).Extract(result);

    EXPECT_THAT(AllFragments(result), ElementsAre(&inside));
    EXPECT_THAT(result.Lines, SizeIs(1));
}

TEST(LinesExtractor, ABarrierMayTakeOneRowOfAKernel)
{
    CTestPage page;
    drawLines(page, 2);
    // Taken from the kernels themselves and not written as 380, because the barriers below must
    // hit an exact row.
    const int baseLine = kernelsOf(page, wordsOf(page)).back().BaseLine;

    // A barrier over the last row of the kernel moves the base line up by one. One row more and
    // the second line is gone, but its fragments must still be in the result.
    EXPECT_THAT(BaseLines(ExtractLines(page, { { baseLine - 1, 500 } })), ElementsAre(NearRow(330), baseLine - 1));
    const CLineExtractionResult cut = ExtractLines(page, { { baseLine - 2, 500 } });
    EXPECT_THAT(cut.Lines, SizeIs(1));
    ExpectEachFragmentOnce(page, cut);
}

TEST(LinesExtractor, DoubtfulFragmentsJoinWithinTheGlueDistance)
{
    // Each of the first two doubtful words stands 40 pixels from its neighbour and joins the line.
    // The third is 320 away and is left over.
    constexpr CQuality doubtful{ 100 };
    CTestPage page;
    page.Line(lineAt(300, 300, 1000));
    page.Word(lineAt(300, 1040, 1140), doubtful);
    page.Word(lineAt(300, 1180, 1280), doubtful);
    const CWordFragment& far = page.Word(lineAt(300, 1600, 1700), doubtful);

    EXPECT_THAT(ExtractLines(page).WordFragments, ElementsAre(&far));

    CLinesExtractor unlimited(page.Region(), page.PageObjects(), {}, false, false, false);
    // Zero lifts the limit instead of forbidding any distance, so the far word joins too and the
    // line reaches 1700.
    unlimited.SetMaxRelativeGlueDistance(0);
    CLineExtractionResult result;
    unlimited.Extract(result);
    EXPECT_THAT(result.Lines, ElementsAre(HasRect(lineAt(300, 300, 1700))));
}

TEST(LinesExtractor, AMarkDiagonallyOffTheCornerIsNoError)
{
    CTestPage page;
    page.Line(lineAt(300));
    page.Word({ 300, 410, 1500, 430 }, 410, 430);
    // The word fills rows 410 to 430. This mark ends at row 410 beyond its right end, and the next
    // starts at row 430 before its left end, so neither shares a row or a column with it.
    page.Mark({ 1506, 400, 1511, 410 });
    page.Mark({ 288, 430, 294, 438 });

    ExpectEachFragmentOnce(page, ExtractLines(page));
}

TEST(LinesExtractor, FollowsALineThatBendsAway)
{
    CTestPage page;
    page.Line(lineAt(300, 300, 1800));
    // Each word lies 80 pixels further right and 6 higher. The last one spans 286 to 306, wholly
    // above the kernel that starts at 310, so it is reached by following the bend and not by the
    // rows of the first word.
    for (int step = 1; step <= 4; ++step)
        page.Word(
            { 1740 + 80 * step, 310 - 6 * step, 1800 + 80 * step, 330 - 6 * step }, 310 - 6 * step, 330 - 6 * step);

    EXPECT_THAT(ExtractLines(page).Lines, ElementsAre(HasRect({ 300, 286, 2120, 338 })));
}

TEST(LinesExtractor, FindsADropCap)
{
    CTestPage page;
    // The letter runs from the top of the first kernel, 310, to the base line of the third, 430.
    // The lines beside it start at 410, and the fourth runs beneath it from 300.
    const CSRect letter{ 300, 310, 390, 430 };
    page.Word(letter, letter.top, letter.bottom);
    drawLines(page, 3, 410);
    page.Line(lineAt(450));

    const CLineExtractionResult result = ExtractLines(page);
    EXPECT_THAT(result.DropCaps, ElementsAre(HasRect(letter)));
    EXPECT_THAT(result.Lines, SizeIs(4));
    ExpectEachFragmentOnce(page, result);

    CLinesExtractor extractor(page.Region(), page.PageObjects(), {}, false, false, false);
    // The same page shows that the switch works: with drop caps prohibited, none may be reported.
    extractor.ProhibitDropCaps(true);
    CLineExtractionResult without;
    extractor.Extract(without);
    EXPECT_THAT(without.DropCaps, IsEmpty());
}

TEST(LinesExtractor, AFailureBesideADropCapLosesAndDoublesNothing)
{
    CTestPage page;
    page.Word({ 300, 310, 420, 480 }, 310, 480);
    // The letter stands beside all four lines, down to the last base line at 480. The second line
    // is kept short to make room for the picture that ruins it.
    for (const int top : { 300, 350, 400, 450 })
        page.Line(lineAt(top, 440, top == 350 ? 600 : 1500));
    // This speck lies left of the letter in the rows of the second line, so the line that fails
    // has fragments on both sides of the drop cap.
    page.Mark({ 200, 365, 205, 370 });
    // It spoils the second line, which is then tried again.
    page.Photo({ 620, 352, 2400, 388 });
    page.Word(lineAt(350, 2420, 2500));

    const CLineExtractionResult result = ExtractLines(page);
    EXPECT_THAT(result.DropCaps, SizeIs(1));
    // The line is tried more than once, yet its rows may be reported as a failure one time only.
    EXPECT_THAT(result.FailureIntervals, ElementsAre(CSInterval(350, 388)));
    ExpectEachFragmentOnce(page, result);
}

TEST(LinesExtractor, CutsAFragmentThatSpansTwoLines)
{
    CTestPage page;
    drawLines(page, 2);
    // It reaches from the top of the first kernel, 310, to the base line of the second, 380, and
    // so belongs to both lines.
    const CSRect joined{ 1520, 310, 1580, 380 };
    page.Word(joined, joined.top, joined.bottom);

    const CLineExtractionResult result = ExtractLines(page);

    ASSERT_THAT(result.Lines, SizeIs(2));
    EXPECT_THAT(result.WordFragments, IsEmpty());
    const CSRect upper = result.Lines[0]->GetWordFragments().back()->Rect();
    const CSRect lower = result.Lines[1]->GetWordFragments().back()->Rect();
    // The two pieces must make up the whole fragment and meet at one row, with neither a gap nor
    // an overlap. The exact row of the cut is left open.
    EXPECT_EQ(upper | lower, joined);
    EXPECT_EQ(upper.bottom, lower.top);
}

TEST(LinesExtractor, APieceOfARejectedLineIsLeftOver)
{
    CTestPage page;
    drawLines(page, 2);
    const CSRect joined{ 1520, 310, 1580, 380 };
    page.Word(joined, joined.top, joined.bottom);
    // Covers most of the lower kernel, so the lower line with its piece is rejected after the cut.
    page.Photo({ 310, 352, 1500, 392 });

    const CLineExtractionResult result = ExtractLines(page);

    ASSERT_THAT(result.Lines, SizeIs(1));
    const CSRect upper = result.Lines[0]->GetWordFragments().back()->Rect();
    // Makes sure that the last fragment of the remaining line is the upper piece. The lower piece,
    // from the cut down to the old bottom, is then looked for among the leftovers.
    ASSERT_EQ(upper.top, joined.top);
    EXPECT_THAT(Mapped(result.WordFragments, &CRectangularArea::Rect),
        Contains(CSRect(joined.left, upper.bottom, joined.right, joined.bottom)));
}

TEST(LinesExtractor, ALineRejectedForMissingItsKernelGivesUpItsFragments)
{
    CTestPage page;
    page.Line(lineAt(300));
    // One fragment holds letters of two lines; its lower letters alone give the lower kernel.
    const CPtr<const CWordFragment> upperHalf(&page.Word({ 1520, 300, 1580, 338 }, 310, 330));
    const CPtr<const CWordFragment> lowerHalf(&page.Word({ 1520, 350, 1580, 384 }, 358, 380));
    const auto joined = MakeObject<CWordFragment>(CSRect(1520, 300, 1580, 384), CTestPage::WordQuality, WorstQuality);
    std::erase_if(page.Data().wordFragments, [&](const auto& word) { return word == lowerHalf; });
    // The joined fragment takes the place of the upper half in the list, so the page has one
    // fragment where two were drawn.
    std::ranges::replace(page.Data().wordFragments, upperHalf, joined);
    // A doubtful speck that falls short of the lower kernel: that line is rejected before the fragment is cut, and
    // then revived by the lower piece.
    const CWordFragment& speck = page.Word({ 1600, 360, 1612, 372 }, 360, 372, CQuality{ 100 });
    // The page has to be built before the ink of the halves is read. The joined fragment then gets
    // the components of both, so that its lower letters can give the second kernel.
    page.PageObjects();
    const auto ink = MakeObject<CRasterObjectInfo>();
    for (const auto& half : { upperHalf, lowerHalf }) {
        for (const auto& component : half->RasterInfo()->Components())
            ink->AccumulateRasterComponent(component);
    }
    joined->SetRasterInfo(ink);

    CLinesExtractor extractor(page.Region(), page.PageObjects(), {}, false, false, false);
    // Zero lifts the limit on the distance, as in the test of doubtful fragments, so distance
    // cannot keep the speck out of the line.
    extractor.SetMaxRelativeGlueDistance(0);
    CLineExtractionResult result;
    extractor.Extract(result);

    ASSERT_THAT(result.Lines, SizeIs(2));
    // The speck must be in the revived line once, and once in the whole result. A rejected line
    // that kept its fragments would show up here as a second copy.
    EXPECT_EQ(std::ranges::count(result.Lines[1]->GetWordFragments(), &speck), 1);
    EXPECT_EQ(std::ranges::count(AllFragments(result), &speck), 1);
}

TEST(LinesExtractor, KeepsAFragmentWholeWhenAPieceWouldHoldNoInk)
{
    CTestPage page;
    drawLines(page, 3);
    // Drawn to get ink from 310 to 380, then replaced on the page by the taller fragment, which
    // borrows this ink.
    const CWordFragment& joined = page.Word({ 1520, 310, 1580, 380 }, 310, 380);
    // Its rectangle reaches down to the third kernel, its ink only to the end of the second: cut there, the last
    // piece would be blank.
    const auto tall = MakeObject<CWordFragment>(CSRect(1520, 310, 1580, 409), CTestPage::WordQuality, WorstQuality);
    std::ranges::replace(page.Data().wordFragments, &joined, tall);
    // The ink is measured when the page is built.
    page.PageObjects();
    tall->SetRasterInfo(joined.RasterInfo());

    const CLineExtractionResult result = ExtractLines(page);
    // All three lines remain, and the tall fragment is found whole, once, in the result.
    EXPECT_THAT(result.Lines, SizeIs(3));
    ExpectEachFragmentOnce(page, result);
}

TEST(LinesExtractor, APictureOnTheKernelPenalizesAndThenRuinsALine)
{
    const auto extract = [](int pictureWidth) {
        CTestPage page;
        page.Line(lineAt(300, 300, 500));
        // The picture covers the kernel rows between two pieces of text 200 and 160 wide. At a
        // width of 400 it takes half of the 800 pixels from 300 to 1100; at 1800 it takes about
        // four fifths of 2200.
        page.Photo({ 520, 250, 520 + pictureWidth, 400 });
        page.Line(lineAt(300, 540 + pictureWidth, 700 + pictureWidth));
        const CLineExtractionResult result = ExtractLines(page);
        ExpectEachFragmentOnce(page, result);
        return result;
    };

    const CLineExtractionResult half = extract(400);
    // Halving 1024 twice gives the limit of 256 below. The line gets worse but survives.
    ASSERT_THAT(half.Lines, SizeIs(1));
    // Both rounds of filtering charge for the covered half.
    EXPECT_THAT(half.Lines[0]->GetQuality(), AllOf(Gt(WorstQuality), Le(CQuality{ 256 })));
    const CLineExtractionResult ruined = extract(1800);
    EXPECT_THAT(ruined.Lines, IsEmpty());
    // With most of the kernel covered the line is dropped, and its rows are reported as a failure.
    EXPECT_THAT(ruined.FailureIntervals, ElementsAre(CSInterval(300, 338)));
}

TEST(LinesExtractor, DotsBesideTheLinesBecomeTheirBullets)
{
    for (const int linesCount : { 3, 2 }) {
        CTestPage page;
        // The dots run from 315 to 425, along three lines. With two lines, which end at 388, they
        // hang down too far and are not taken, so the lines keep their left edge at 300.
        page.Leader({ 260, 315, 270, 425 }, 50);
        drawLines(page, linesCount);

        const CLineExtractionResult result = ExtractLines(page);
        EXPECT_THAT(Mapped(result.Lines, &CRectangularArea::Left),
            AllOf(SizeIs(linesCount), Each(linesCount == 3 ? 260 : 300)));
    }
}

TEST(LinesExtractor, TheBarsOfANumeralMakeOneLine)
{
    CTestPage page({ .script = Folimar::TGT_Chinese });
    page.Word({ 300, 300, 1500, 350 }, 300, 350);
    // The bars are 6 high at a pitch of 20, so they reach from 450 to 496. They must make one
    // line, not three, and be marked as a numeral.
    for (const int top : { 450, 470, 490 })
        page.Mark({ 300, top, 345, top + 6 });

    const CLineExtractionResult result = ExtractLines(page);

    ASSERT_THAT(result.Lines, ElementsAre(_, HasRect({ 300, 450, 345, 496 })));
    EXPECT_TRUE(result.Lines[1]->IsCjkNumeral());
}

TEST(LinesExtractor, ReadsARegionAsASingleLine)
{
    CTestPage page;
    CLinesExtractor::TDropCaps dropCaps;
    CLinesExtractor::TFragments leftOver;
    // The page is read anew on each call, so the first call sees it empty and gets null, and the
    // second sees the line and the stray word.
    const auto extract = [&] {
        return CLinesExtractor(page.Region(), page.PageObjects(), {}, false, false, false)
            .ExtractSingleLine(dropCaps, leftOver);
    };
    EXPECT_EQ(extract(), nullptr);

    page.Line(lineAt(300));
    const CWordFragment& stray = page.Word(lineAt(500, 300, 400));
    EXPECT_THAT(extract(), HasRect(lineAt(300)));
    EXPECT_THAT(leftOver, ElementsAre(&stray));
}

TEST(LinesExtractor, OfNestedLinesTheTallerStays)
{
    CTestPage page;
    // This line's rows, 310 to 330, lie within the 300 to 360 of the next one. The two stand side
    // by side without touching, so it is the rows that make a line nested.
    const auto nested = makeLine(page, { 300, 310, 500, 330 });
    const auto tall = makeLine(page, { 600, 300, 900, 360 });
    const auto apart = makeLine(page, lineAt(400));

    CArray<CPtr<CLineDocumentModelObject>> lines{ nested, tall, apart };
    CLinesExtractor::FilterLinesByContext(lines);
    EXPECT_THAT(lines, ElementsAre(tall, apart));

    // The order is a precondition: the accepted list had its bottoms at 330, 360 and 438, and the
    // reverse order is refused with an error.
    std::ranges::reverse(lines);
    EXPECT_THROW(CLinesExtractor::FilterLinesByContext(lines), CInternalError);
}

TEST(LineKernels, SliversAreNoLines)
{
    CTestPage page;
    page.Line(lineAt(300));
    // As wide as the line of text but 3 pixels high, so its width alone must not earn it a kernel.
    page.Mark({ 300, 500, 1500, 503 });

    const auto kernels = kernelsOf(page, wordsOf(page));
    ASSERT_THAT(kernels, SizeIs(1));
    EXPECT_THAT(kernels[0], FieldsAre(NearRow(310), NearRow(330)));
}

TEST(LineKernels, ARowOfMarksIsALineExceptInThai)
{
    for (const auto script : { Folimar::TGT_Latin, Folimar::TGT_Thai }) {
        CTestPage page({ .script = script });
        for (const int top : { 300, 450, 600 })
            page.Word({ 300, top, 1500, top + 40 }, top, top + 40);
        // Twelve marks, each 8 wide and 12 high, lie 10 pixels above the second line. They count
        // as a fourth line in Latin script but not in Thai.
        for (int left = 300; left < 1500; left += 100)
            page.Mark({ left, 428, left + 8, 440 });

        EXPECT_THAT(kernelsOf(page, wordsOf(page)), SizeIs(script == Folimar::TGT_Thai ? 3 : 4));
    }
}

TEST(LineKernels, TheTextLayerGivesKernelsAndVouchesForFilteredOnes)
{
    CTestPage page;
    const auto upper = textLayerWord({ 300, 300, 1300, 320 });
    // This word spans the rows of both others, 300 to 370, and must not merge their kernels into
    // one.
    const auto bridge = textLayerWord({ 1400, 300, 1450, 370 });
    const auto lower = textLayerWord({ 300, 350, 1300, 370 });
    EXPECT_THAT(
        kernelsOf(page, { upper, bridge, lower }), ElementsAre(CLineKernel{ 300, 320 }, CLineKernel{ 350, 370 }));

    page.Line(lineAt(600));
    // A word 4 pixels high is filtered out while it has no support. Once the text layer has a word
    // in the same rows, 300 to 320, its kernel from 305 to 309 comes back.
    page.Word({ 300, 305, 1300, 309 }, 305, 309);
    CArray<const CWordFragment*> words = wordsOf(page);
    EXPECT_THAT(kernelsOf(page, words), SizeIs(1));
    words.insert(words.end(), { upper, lower });
    EXPECT_THAT(kernelsOf(page, words), ElementsAre(FieldsAre(NearRow(305), NearRow(309)), _));
}

TEST(LineProfileQuality, AKernelMustBeAPeakOfTheProfile)
{
    CTestPage page;
    const auto line = makeLine(page, lineAt(300));
    // A flat profile of 38 rows that starts at row 300, so there is no peak at the kernel and the
    // quality is low.
    CArray<int> profile(38, 100);
    const CLineProfileQuality quality(profile, 300, 0, 300);
    EXPECT_EQ(quality.calculateLineQuality(*line), CQuality{ 256 });

    // Rows 310 and 329, the first and last of the kernel, drop to 20 and set it off from the rows
    // around it. This call stores the quality in the line instead of returning it.
    profile[10] = profile[29] = 20;
    quality.calculateLinesQualities({ line });
    EXPECT_EQ(line->GetQuality(), BestQuality);
}

TEST(MixedInversionLinesExtractor, ReadsAnInvertedBandBetweenNormalLines)
{
    CTestPage page;
    drawLines(page, 2);
    page.InvertedZone({ 280, 420, 1520, 520 });
    page.Line(lineAt(450));
    page.Line(lineAt(560));
    // Made once the page is complete, because both rounds below read the inverted band from this
    // cut.
    const auto xyCut = MakeObject<CRxycPage>(page.Region(), page.Objects(), &page.Params(), true);

    for (const bool isExtended : { false, true }) {
        CMixedInversionLinesExtractor extractor(page.Region(), page.PageObjects(), *xyCut, false, false);
        extractor.SetUseExtendedExtractor(isExtended);
        CLineExtractionResult result;
        extractor.Extract(result);

        // The order matters here: the inverted line stands third, in its place down the page, and
        // not after all the normal ones.
        EXPECT_THAT(Mapped(result.Lines, &CTextFlags::IsInverted), ElementsAre(false, false, true, false));
        ExpectEachFragmentOnce(page, result);
    }
}

TEST(MixedInversionLinesExtractor, HoldsEachFailureOnceAndTheDarkGroundBetweenFailures)
{
    const auto extract = [](int secondTop) {
        CTestPage page;
        drawLines(page, 2);
        // The dark zone ends 70 pixels below the top of its second line, and the next normal line
        // starts 40 pixels further down, outside it.
        page.InvertedZone({ 280, 420, 2520, secondTop + 70 });
        // Both inverted lines are spoilt by a picture on their kernels.
        for (const int top : { 450, secondTop }) {
            page.Line(lineAt(top, 300, 600));
            page.Photo({ 620, top + 2, 2400, top + 38 });
            page.Word(lineAt(top, 2420, 2500));
        }
        page.Line(lineAt(secondTop + 110));
        const auto xyCut = MakeObject<CRxycPage>(page.Region(), page.Objects(), &page.Params(), true);

        CLineExtractionResult result;
        CMixedInversionLinesExtractor(page.Region(), page.PageObjects(), *xyCut, false, false).Extract(result);
        ExpectEachFragmentOnce(page, result);
        return result.FailureIntervals;
    };

    // The dark ground between the two failures, where no normal line runs, counts as one more.
    EXPECT_THAT(extract(550), ElementsAre(CSInterval(450, 488), CSInterval(488, 550), CSInterval(550, 588)));
    // Failures that touch leave no ground between them.
    EXPECT_THAT(extract(488), ElementsAre(CSInterval(450, 488), CSInterval(488, 526)));
}

TEST(MixedInversionLinesExtractor, IgnoresAnInvertedZoneWithoutWords)
{
    CTestPage page;
    drawLines(page, 2);
    page.InvertedZone({ 280, 460, 1520, 760 });
    page.Frame({ 400, 500, 1400, 720 });
    page.Line(lineAt(820));
    const auto xyCut = MakeObject<CRxycPage>(page.Region(), page.Objects(), &page.Params(), true);
    // Proves that the cut does contain an inverted block. Otherwise the test would pass without
    // touching the case it is for.
    const auto coverage = xyCut->CreateMaximalOverlapsCoverage(page.Region(), WorstQuality);
    ASSERT_THAT(Mapped(coverage->Blocks(), &CRxycBlock::IsInverted), testing::Contains(true));

    CLineExtractionResult result;
    CMixedInversionLinesExtractor(page.Region(), page.PageObjects(), *xyCut, false, false).Extract(result);

    EXPECT_THAT(Mapped(result.Lines, &CTextFlags::IsInverted), ElementsAre(false, false, false));
    ExpectEachFragmentOnce(page, result);
}

} // namespace
} // namespace Paginax

namespace Paginax {
namespace {

// The passes of marks ask a map of the free fragments, from which each pass's marks are deleted, in place of the map of
// all less the taken ones: strips of random rows over fragments that tie, touch and repeat, with taken ones deleted
// between passes, give the same fragments in the same order both ways.
TEST(LinesExtractorPasses, AMapOfTheFreeAnswersAsTheMapOfAllLessTheTaken)
{
    std::mt19937 random(5858);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int foundCount = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        CArray<CPtr<CWordFragment>> fragments;
        CWordFragmentsMap all;
        for (int count = between(1, 300); count > 0; --count) {
            // Positions and sizes are steps of 5, so equal edges, touching rectangles and exact
            // repeats are common. Widths and heights may be zero.
            const int left = 5 * between(0, 200);
            const int top = 5 * between(0, 100);
            fragments.push_back(MakeObject<CWordFragment>(
                CSRect(left, top, left + 5 * between(0, 8), top + 5 * between(0, 6)), BestQuality, WorstQuality));
            all.AddObject(fragments.back());
        }
        CArray<bool> isTaken(fragments.size());
        CWordFragmentsMap free;
        for (size_t index = 0; index < fragments.size(); ++index) {
            // About a quarter of the fragments are taken before the first pass and so are not in
            // the free map at all.
            isTaken[index] = between(0, 3) == 0;
            if (!isTaken[index])
                free.AddObject(fragments[index]);
        }
        for (int pass = 0; pass < 6; ++pass) {
            for (int strip = 0; strip < 10; ++strip) {
                const int top = between(-10, 520);
                // The bottom may lie up to 5 rows above the top, and both maps must agree on such
                // strips too.
                const int bottom = top + between(-5, 60);
                CArray<const CWordFragment*> expected;
                for (const CWordFragment* fragment : all.GetHorzStripObjects(top, bottom)) {
                    // The search goes by pointer, so fragments with the same rectangle are still
                    // told apart.
                    const auto index = std::ranges::find(fragments, fragment) - fragments.begin();
                    if (!isTaken[index])
                        expected.push_back(fragment);
                }
                EXPECT_EQ(free.GetHorzStripObjects(top, bottom), expected);
                foundCount += SizeOf(expected);
            }
            for (size_t index = 0; index < fragments.size(); ++index) {
                // After each pass about a fifth of the free fragments go, from the flags and from
                // the map together; the two must stay in step.
                if (!isTaken[index] && between(0, 4) == 0) {
                    isTaken[index] = true;
                    free.DeleteObject(fragments[index]);
                }
            }
        }
    }
    // Guards against a comparison of empty answers: over the 6000 strips, more than 10000
    // fragments must have been found.
    EXPECT_GT(foundCount, 10000);
}

} // namespace
} // namespace Paginax
