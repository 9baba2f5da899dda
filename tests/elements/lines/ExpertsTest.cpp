/*
 * Draws small pages by hand and checks what the experts on parts of lines make of them: where a
 * line is cut into pieces, how drop caps and bullets are graded, which drawings pass for
 * signatures and which bars for numerals. A page has to be drawn before its objects are asked for,
 * since the experts work on the words, marks and separators taken from it. Answers are compared as
 * rectangles, as counts or as exact qualities. Several cases come in pairs that lie just on either
 * side of a limit, so a shifted threshold fails a test even if the general behaviour stays the
 * same.
 */
#include "elements/basic/CjkNumeralLinesBuilder.h"
#include "elements/basic/CjkNumeralsFinder.h"
#include "elements/lines/BulletExpert.h"
#include "elements/lines/DropCapExpert.h"
#include "elements/lines/LineFragmentsSplitter.h"
#include "elements/lines/SignatureFinder.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace testing;

CArray<CPtr<const CWordFragment>> wordsOf(const CTestPage& page)
{
    // Both iterators must belong to one collection, so this relies on Objects() giving the same
    // objects on both calls.
    return { page.Objects()->WordFragments().begin(), page.Objects()->WordFragments().end() };
}

// The pieces of the line that all the words of the page make.
CArray<CSRect> splitWords(const CTestPage& page)
{
    // Whatever stands on the page is forced into one line first, however badly it fits, so that
    // the splitter alone decides where the pieces part. The rectangle is set once all words are
    // in.
    const auto line = MakeObject<CLineFragment>();
    for (const auto& word : wordsOf(page))
        line->AddWordFragment(word);
    line->SetRect(GetBoundingRect(line->WordFragments()));
    CArray<CPtr<const CLineFragment>> pieces;
    CLineFragmentsSplitter({ line }, page.Resolution()).Split(pieces);
    return RectsOf(pieces);
}

TEST(LineFragmentsSplitter, CutsAtSpacesThatStandOut)
{
    // Spaces in pixels between words 200 wide and 38 high, with the number of pieces expected. A
    // single space of 30 holds and one of 31 cuts. Of two spaces, 40 and 46 both hold while 40 and
    // 47 both cut. Three equal spaces of 61 all cut, and among narrow ones of 16 the two of 40 do,
    // which leaves three pieces.
    const std::pair<CArray<int>, int> cases[] = { { { 30 }, 1 }, { { 31 }, 2 }, { { 40, 46 }, 1 }, { { 40, 47 }, 3 },
        { { 61, 61, 61 }, 4 }, { { 16, 16, 16, 40, 40 }, 3 } };
    for (const auto& [spaces, piecesCount] : cases) {
        CTestPage page;
        int right = page.Word({ 300, 300, 500, 338 }).Right();
        for (const int space : spaces)
            right = page.Word({ right + space, 300, right + space + 200, 338 }).Right();
        EXPECT_THAT(splitWords(page), SizeIs(piecesCount)) << PrintToString(spaces);
    }
}

TEST(LineFragmentsSplitter, CutsOffRubbishThatSticksOut)
{
    CTestPage page;
    const CSRect text = page.Line({ 300, 300, 1500, 338 });
    // The gap is 16 pixels, well under the 30 that hold a line together in the test above. What
    // sets the mark apart is its height: it rises 10 pixels above the line and hangs 12 below.
    const CSRect rubbish = page.Mark({ 1516, 290, 1530, 350 }).Rect();

    EXPECT_THAT(splitWords(page), ElementsAre(text, rubbish));
}

TEST(LineFragmentsSplitter, CutsWhereTheLineJumps)
{
    CTestPage page;
    const CSRect odd = page.Line({ 300, 310, 700, 348 });
    // The gap is again 16 pixels, and the cut comes from the left part lying 10 pixels lower. The
    // regular part is expected first although it stands on the right, so the pieces do not simply
    // come from left to right.
    const CSRect regular = page.Line({ 716, 300, 2000, 338 });

    EXPECT_THAT(splitWords(page), ElementsAre(regular, odd));
}

CPtr<CWordFragment> solidLetter(const CSRect& rect)
{
    const auto letter = MakeObject<CWordFragment>(rect, BestQuality, WorstQuality);
    letter->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics::Solid(rect.Width(), rect.Height())));
    return letter;
}

TEST(DropCapExpert, GradesProportionsPiecesAndTheTextLayer)
{
    const CTestPage page;
    const CDropCapExpert expert(page.PageObjects(), nullptr, false);
    // With no recognized objects the shape alone is graded. A width of 100 is best at a height of
    // 70 and drops to 512 at 60, while a sliver of 10 by 90 gets the worst.
    EXPECT_EQ(expert.CalculateDropCapQuality(solidLetter({ 0, 0, 100, 70 })), BestQuality);
    EXPECT_EQ(expert.CalculateDropCapQuality(solidLetter({ 0, 0, 100, 60 })), CQuality{ 512 });
    EXPECT_EQ(expert.CalculateDropCapQuality(solidLetter({ 0, 0, 10, 90 })), WorstQuality);
    const CArray<CPtr<const CWordFragment>> halves{ solidLetter({ 0, 0, 50, 50 }), solidLetter({ 50, 50, 100, 100 }) };
    EXPECT_EQ(expert.CalculateDropCapQuality(halves), CQuality{ 910 });

    for (const int length : { 1, 2 }) {
        // The box of 100 by 60 got 512 above, so both answers here come from the text run: one
        // character lifts the letter to the best quality, two sink it to the worst.
        const auto info = MakeObject<CXObjectInfo>();
        info->AddObjectInfo(MakeObject<CXTextRunObjectInfo>(1, 4, 4 + length));
        const auto letter = solidLetter({ 0, 0, 100, 60 });
        letter->SetXObjectInfo(info);
        EXPECT_EQ(expert.CalculateDropCapQuality(letter), length == 1 ? BestQuality : WorstQuality);
    }
}

TEST(DropCapExpert, AGroupWithoutStrokesIsNoDropCap)
{
    const CTestPage page;
    const CDropCapExpert expert(page.PageObjects(), nullptr, false);
    // The box has the good proportions of 100 by 70, so nothing but the runs can spoil it. Runs
    // missing in either direction, or in both, are enough for the worst quality.
    const CRasterStatistics crossings[] = { {}, { .horizontalRuns = 70 }, { .verticalRuns = 100 } };
    for (const CRasterStatistics& statistics : crossings) {
        const auto blank = MakeObject<CWordFragment>(CSRect{ 0, 0, 100, 70 }, WorstQuality, WorstQuality);
        blank->SetRasterInfo(MakeObject<CRasterObjectInfo>(statistics));
        EXPECT_EQ(expert.CalculateDropCapQuality(blank), WorstQuality);
    }
}

TEST(DropCapExpert, AForeignLetterMustReadBetter)
{
    const CTestPage page;
    const CSRect rect{ 300, 300, 400, 420 };
    // The last number is the grade of the reading, which is combined with the best quality for the
    // shape. At the same weight of 45 the Latin letter gets 512 and the Cyrillic one 0; at 54 the
    // Cyrillic one gets 777.
    const std::tuple<const wchar_t*, int, int> cases[] = { { L"A", 45, 512 }, { L"Ж", 45, 0 }, { L"Ж", 54, 777 } };
    for (const auto& [text, weight, recognition] : cases) {
        const auto recognizer = MakeObject<CScriptedRecognizer>();
        recognizer->Character(rect, text, weight);
        const CDropCapExpert expert(page.PageObjects(), recognizer->RecognizedObjects(*page.PageObjects()), false);
        EXPECT_EQ(expert.CalculateDropCapQuality(solidLetter(rect)),
            CQuality::CombineQualities(BestQuality, 2, CQuality{ recognition }, 1));
    }
}

TEST(BulletExpert, BulletsHeadTheirOwnLinesAndKeepToTheirColumn)
{
    CTestPage page;
    const CSRect column = page.Paragraph({ 1000, 300, 2000, 440 });
    const CDottedSeparator& bullets = page.Leader({ 940, 315, 950, 425 }, 50);
    const CDottedSeparator& rule = page.Leader({ 900, 305, 904, 435 });
    // The expert is built anew on each call with the separators the page has by then, which is how
    // the white separator added later comes to count.
    const auto rate = [&](const CDottedSeparator& separator, const CSRect& leftColumn) {
        return CBulletExpert(&page.Objects()->VertWhiteSeparators(), 20)
            .CalculateBulletsQuality(separator, leftColumn, page.Objects()->WordFragments(), column)
            .Value();
    };

    // The bullets stand at 940 to 950. A left column that ends at 945 runs into them and gives 0.
    // Ending at 930 it is 10 pixels away, nearer than the text at 1000, and gives 614; ending at
    // 800 it gives 921. White space between the bullets and their own text then restores the full
    // 1024.
    EXPECT_EQ(rate(bullets, {}), 1024);
    EXPECT_EQ(rate(rule, {}), 0);
    EXPECT_EQ(rate(bullets, { 300, 300, 945, 440 }), 0);
    EXPECT_EQ(rate(bullets, { 300, 300, 930, 440 }), 614);
    EXPECT_EQ(rate(bullets, { 300, 300, 800, 440 }), 921);
    page.WhiteSeparator({ 955, 300, 995, 440 });
    EXPECT_EQ(rate(bullets, { 300, 300, 800, 440 }), 1024);
}

TEST(SignatureFinder, FindsASparseScrawlWithItsStrokes)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 300, 300, 2100, 600 });
    const CSRect scrawl = page.Drawing({ 400, 900, 800, 1050 });
    // Twenty pixels right of the scrawl, this stroke joins it, and the signature becomes 400 to
    // 860. The next mark is 700 pixels away and stays out. The two later drawings fail as well:
    // one is 200 high against 150 for the scrawl, the other 1600 wide.
    const CSRect stroke = page.Mark({ 820, 950, 860, 956 }).Rect();
    page.Mark({ 1500, 950, 1540, 956 });
    page.Drawing({ 400, 1500, 800, 1700 });
    page.Drawing({ 400, 2000, 2000, 2150 });
    const auto find = [&](const CSRect& freeRect) {
        CList<CSignature> signatures;
        CSignatureFinder{ page.Objects(), 20, rational(1228, 5120), page.Rect(), Image::MakeRegion(freeRect) }.Find(
            signatures);
        return RectsOf(signatures);
    };

    // The region passed in is ground where no signature is found: with the text alone the scrawl
    // turns up, and once the region is stretched over the scrawl nothing does.
    EXPECT_THAT(find(text), ElementsAre(scrawl | stroke));
    EXPECT_THAT(find(text | scrawl), IsEmpty());
}

TEST(CjkNumerals, UpToThreeFreeBarsMakeANumeral)
{
    CTestPage page;
    // Bars are 45 wide and 6 high at a pitch of 20, so three of them from 300 reach down to 300 +
    // 40 + 6 = 346.
    const auto drawBars = [&](int left, int top, int count) {
        for (int i = 0; i < count; ++i)
            page.Mark({ left, top + 20 * i, left + 45, top + 20 * i + 6 });
    };
    drawBars(300, 300, 3);
    drawBars(360, 310, 2);
    drawBars(600, 305, 1);
    drawBars(300, 600, 4);
    drawBars(300, 900, 1);
    // This vertical separator touches the right end of the bar drawn at 900, which is therefore
    // not free and makes no numeral. The stack of four bars fails by its count.
    page.Data().blackSeparators.push_back(MakeObject<CBlackSeparator>(CSRect(345, 800, 348, 1000), true, BestQuality));

    const IExtractedObjects& objects = *page.Objects();
    CPointerArray<CCjkNumeral> numerals;
    CCjkNumeralsFinder(
        wordsOf(page), objects.HorzBlackSeparators(), objects.VertBlackSeparators(), page.Rect(), 300, 50, false)
        .Find(numerals);
    EXPECT_THAT(RectsOf(numerals),
        UnorderedElementsAre(CSRect(300, 300, 345, 346), CSRect(360, 310, 405, 336), CSRect(600, 305, 645, 311)));

    CPointerArray<CCjkNumeralLine> lines;
    CCjkNumeralLinesBuilder(numerals, 300).Build(lines);
    // The first two numerals are 15 pixels apart and share a line. The third, 195 pixels further
    // on, neither joins them nor makes a line by itself. The assertion also guards the access to
    // lines[0] below.
    ASSERT_THAT(RectsOf(lines), ElementsAre(CSRect(300, 300, 405, 346)));
    EXPECT_TRUE(lines[0]->AreCjkNumeralsClose());
}

} // namespace
} // namespace Paginax
