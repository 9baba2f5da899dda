/*
 * Turns made lines into paragraphs and checks where they are cut, what type they get and where
 * drop caps and left-over words end up. A fixture test fills the line result, calls build, which
 * may change that result and sets drop caps aside, and then, where drop caps matter, calls
 * correct, which attaches them, makes incuts of them or returns their words. The cluster tests go
 * straight to the inner builder with fixed margins. The last test runs extraction, building and
 * correction on real pages and compares the words before and after.
 */
#include "TestLines.h"
#include "elements/lines/LinesExtractor.h"
#include "elements/paragraphs/ParagraphDropCapsCorrector.h"
#include "elements/paragraphs/builder/Builder.h"
#include "elements/xycut/RxycPage.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;
using CParagraph = CParagraphDocumentModelObject;

auto Is(TParagraphType type, TAlignment alignment, int linesCount)
{
    return Pointee(AllOf(Property(&CParagraph::GetParagraphType, type), Property(&CParagraph::GetAlignment, alignment),
        Property(&CParagraph::GetLines, SizeIs(linesCount))));
}

auto IsJustified(int linesCount)
{
    return Is(PT_MainText, A_LeftAndRight, linesCount);
}

// The body text of these tests: a first line starts 80 to the right of the full ones, and a
// closing line ends 900 short of them.
constexpr CSInterval indented{ 380, 2100 };
constexpr CSInterval full{ 300, 2100 };
constexpr CSInterval last{ 300, 1200 };

class ParagraphsBuilder : public Test {
protected:
    CTestPage page;
    CLineExtractionResult result;
    CParagraphsBuilder::CParagraphs paragraphs;
    // Filled by build and read by correct, which decides what becomes of them.
    CParagraphsBuilder::CDropCaps removedDropCaps;
    CArray<CTextColumnIncut> incuts;

    // Appends, so several calls stack up blocks of text; the lines of one call start 50 apart,
    // from the given top.
    void add(const CArray<CSInterval>& spans, int top = 500) { AppendArray(MakeLines(spans, top), result.Lines); }

    // Passes the fixture's own result, so lines, drop caps and left-over words may differ after
    // the call.
    const CParagraphsBuilder::CParagraphs& build(bool withHeaders = true)
    {
        CParagraphsBuilder builder(page.Objects(), &page.Params(), result, false);
        builder.ProhibitHeaderParagraphsDetection(!withHeaders);
        builder.Build(paragraphs, removedDropCaps);
        return paragraphs;
    }

    // Works on what build left behind, or on paragraphs and incuts that a test has put in place by
    // hand.
    void correct(bool withIncuts)
    {
        CParagraphDropCapsCorrector corrector(page.Region(), page.PageObjects(), nullptr, false);
        corrector.ProhibitIncutCreationByDropCaps(!withIncuts);
        corrector.Correct(paragraphs, result.DropCaps, removedDropCaps, incuts, result.WordFragments);
    }

    // A letter beside the first three of six lines.
    const CWordFragment* addTextWithInitial()
    {
        // The letter ends at 390, clear of the lines that start at 410, and its rows 509 to 629
        // lie within the first three lines, which take 500 to 638.
        add({ { 410, 2100 }, { 410, 2100 }, { 410, 2100 }, full, full, last });
        return &page.Word({ 300, 509, 390, 629 }, 509, 629);
    }
};

TEST_F(ParagraphsBuilder, FindsJustifiedParagraphsByTheirIndentsAndShortLines)
{
    // A paragraph opens at an indent and closes at a short line. The line from 380 to 1000 does
    // both and stands alone, so the eleven lines fall into 4 + 2 + 1 + 4.
    add({ indented, full, full, last, indented, last, { 380, 1000 }, indented, full, full, last });
    EXPECT_THAT(build(), ElementsAre(IsJustified(4), IsJustified(2), IsJustified(1), IsJustified(4)));
    EXPECT_THAT(paragraphs, Each(Pointee(Property(&CParagraph::GetFirstLineIndent, 80))));
    EXPECT_THAT(result.Lines, SizeIs(11));
}

TEST_F(ParagraphsBuilder, FindsRaggedParagraphsByTheirIndents)
{
    // The right ends vary too much to show where a paragraph closes, so only the two starts at 380
    // divide the lines, into 3 and 4.
    add({ { 380, 2000 }, { 300, 1900 }, { 300, 2100 }, { 380, 1800 }, { 300, 1950 }, { 300, 1700 }, { 300, 900 } });
    EXPECT_THAT(build(), ElementsAre(Is(PT_MainText, A_Left, 3), Is(PT_MainText, A_Left, 4)));
}

TEST_F(ParagraphsBuilder, FindsCentredAndLargeHeaders)
{
    // The first line is larger than the rest, 30 against 20, and starts at the left margin. The
    // other two headers have text size but centre on 1200, the middle of 300 to 2100.
    result.Lines.push_back(MakeLine({ 300, 1100 }, 200, 30));
    add({ { 900, 1500 } }, 350);
    add({ { 800, 1600 }, full, full, full, full, last });
    // Build may change the lines, so the second run needs this copy. It also writes to the same
    // paragraphs, so a header left there from the first run would fail the check.
    const CTestLines lines = result.Lines;
    EXPECT_THAT(build(),
        ElementsAre(Is(PT_Header, A_Left, 1), Is(PT_Header, A_Center, 1), Is(PT_Header, A_Center, 1), IsJustified(5)));

    result.Lines = lines;
    EXPECT_THAT(build(false), Each(Pointee(Property(&CParagraph::GetParagraphType, Ne(PT_Header)))));
}

// Skips the choice of clusters and margins: one hypothesis covers all lines, from 0 to their
// count, as justified text between 300 and 2100 without indents. The inner builder writes its
// paragraphs into that hypothesis.
CParagraphsBuilder::CParagraphs buildJustifiedCluster(const CTestLines& lines)
{
    const auto cluster =
        MakeObject<CParagraphsBuilder::CTextClusterHypothesis>(CParagraphsBuilder::CTextCluster{ 0, SizeOf(lines) },
            CParagraphsBuilder::CTextParams{ 20, 30, A_LeftAndRight, 300, 2100, 1200, {} });
    cluster->Lines = lines;
    CParagraphsBuilder::CBuilder({ {}, false, 300, nullptr, false }, {}, *cluster).Build();
    return cluster->Paragraphs;
}

TEST(ClusterBuilder, ReadsAQuotationUnderItsOwnMargins)
{
    const CSInterval quoted{ 600, 1800 };
    const CSInterval cut{ 600, 1000 };
    // The quotation is set in by 300 on both sides, and its short third line divides it into 3 and
    // 2. The two body paragraphs come first in the result, although the quotation stands between
    // them on the page.
    EXPECT_THAT(buildJustifiedCluster(MakeLines({ full, last, quoted, quoted, cut, quoted, quoted, full, last })),
        ElementsAre(IsJustified(2), IsJustified(2), Is(PT_IndentedText, A_LeftAndRight, 3),
            Is(PT_IndentedText, A_LeftAndRight, 2)));
    // Two short lines in a row cannot both end a paragraph.
    EXPECT_THAT(buildJustifiedCluster(MakeLines({ full, last, quoted, quoted, cut, cut, quoted })),
        ElementsAre(IsJustified(2), Is(PT_Undefined, A_Undefined, 5)));
}

TEST(ClusterBuilder, HangsALargeHeaderFromItsLabel)
{
    const auto headerStartingAt = [](int left) {
        return buildJustifiedCluster({ MakeLine({ 380, 1500 }, 500, 30, { MakeWord({ 300, 500, 340, 543 }) }),
            MakeLine({ left, 1400 }, 575, 30) });
    };
    EXPECT_THAT(headerStartingAt(370), ElementsAre(Is(PT_Header, A_Left, 2)));
    EXPECT_THAT(headerStartingAt(371), ElementsAre(Is(PT_Header, A_LeftAndRight, 2)));
}

TEST_F(ParagraphsBuilder, EndsAParagraphAtARuleAFailureAndAWideGap)
{
    // With all lines full, neither an indent nor a short line can end a paragraph. The rule at 642
    // lies between the third line and the fourth, and the failure at 785 to 805 between the sixth
    // and the seventh. The last block starts 71 below the line before it instead of 50. The
    // failure through the tenth line cuts nothing.
    add(CArray<CSInterval>(12, full));
    add({ full, full, full }, 1121);
    page.Rule({ 100, 642, 2400, 645 });
    result.FailureIntervals = { { 785, 805 }, { 960, 975 } }; // the second goes through a line
    EXPECT_THAT(build(), ElementsAre(IsJustified(3), IsJustified(3), IsJustified(6), IsJustified(3)));
}

TEST_F(ParagraphsBuilder, TakesSpecksOffTheEndsOfALine)
{
    const auto leftSpeck = MakeWord({ 267, 620, 275, 628 });
    const auto rightSpeck = MakeWord({ 2140, 620, 2148, 628 });
    const auto dash = MakeWord({ 275, 670, 287, 674 });
    add({ full, full, full, full, full, last });
    result.Lines[2] = MakeLine(full, 600, 20, { leftSpeck, rightSpeck });
    result.Lines[3] = MakeLine(full, 650, 20, { dash });

    EXPECT_THAT(build(), ElementsAre(IsJustified(6)));
    // The specks move to the left-over words, so they are not lost, and their line shrinks back to
    // 300 to 2100. The dash stays in its line, which therefore starts at 275.
    EXPECT_THAT(result.WordFragments, ElementsAre(leftSpeck, rightSpeck));
    EXPECT_THAT(result.Lines[2], HasRect({ 300, 600, 2100, 638 }));
    EXPECT_EQ(result.Lines[3]->Left(), 275);
}

TEST_F(ParagraphsBuilder, DissolvesAPoorParagraphAndGivesItsWordsBackOnce)
{
    add({ full, full, full }, 900);
    const auto poor = MakeLine({ 410, 2100 }, 500);
    poor->SetQuality(WorstQuality);
    result.Lines.insert(result.Lines.begin(), poor);
    const auto initial = MakeWord({ 300, 509, 390, 629 });
    result.DropCaps = { MakeDropCap(initial) };

    EXPECT_THAT(build(), ElementsAre(IsJustified(3)));
    EXPECT_THAT(result.Lines, SizeIs(3));
    // The drop cap loses its paragraph along with the poor line, so build hands it over here.
    EXPECT_THAT(removedDropCaps, SizeIs(1));
    correct(false);
    // With incuts prohibited the drop cap can only go back to its word. The poor line's word was
    // returned by build already and must not come a second time.
    EXPECT_THAT(result.WordFragments, ElementsAre(poor->GetWordFragments().front(), initial));
}

TEST_F(ParagraphsBuilder, NeedsLines)
{
    EXPECT_THROW(build(), CInternalError);
}

TEST_F(ParagraphsBuilder, KeepsADropCapWithTheParagraphItOpens)
{
    add({ full, full }, 400);
    const auto dropCap = MakeDropCap(addTextWithInitial());
    result.DropCaps = { dropCap };
    build();
    correct(true);

    // Stops the test before the second paragraph is read if there is none.
    ASSERT_THAT(paragraphs, SizeIs(Ge(2)));
    EXPECT_THAT(paragraphs[0], IsJustified(2));
    EXPECT_EQ(paragraphs[1]->GetDropCap(), dropCap);
    EXPECT_THAT(result.DropCaps, ElementsAre(dropCap));
    EXPECT_THAT(incuts, IsEmpty());
}

TEST_F(ParagraphsBuilder, MakesAnIncutOfADropCapThatStraddlesACut)
{
    result.DropCaps = { MakeDropCap(addTextWithInitial()) };
    // The failure falls between the first line and the second, and so passes through the letter,
    // which reaches from 509 to 629.
    result.FailureIntervals = { { 535, 555 } };
    build();
    ASSERT_THAT(removedDropCaps, SizeIs(1));
    correct(true);

    ASSERT_THAT(incuts, SizeIs(1));
    EXPECT_EQ(incuts[0].Rect, CSRect(300, 509, 390, 629));
    EXPECT_TRUE(incuts[0].IsLeft() && incuts[0].IsPicture());
    // The incut now holds the letter, so it must not be among the left-over words as well.
    EXPECT_THAT(result.WordFragments, IsEmpty());
}

TEST_F(ParagraphsBuilder, TurnsALeftIncutOfOneLetterIntoADropCapThatJoinsItsParagraphs)
{
    const CWordFragment* initial = addTextWithInitial();
    const CTestLines& lines = result.Lines;
    // The letter reaches down to the third line, which belongs to the second paragraph, so a drop
    // cap made of it has to join the two.
    paragraphs = { MakeParagraph({ lines[0], lines[1] }, A_Left),
        MakeParagraph({ lines.begin() + 2, lines.end() }, A_LeftAndRight) };
    incuts.emplace_back().Rect = { 295, 500, 400, 640 };
    // A right incut is left alone, although the same letter lies inside its rectangle.
    incuts[0].SetRight(true);
    correct(true);
    ASSERT_THAT(paragraphs, SizeIs(2));

    incuts[0].SetLeft(true);
    correct(true);
    ASSERT_THAT(paragraphs, ElementsAre(IsJustified(6)));
    ASSERT_THAT(result.DropCaps, ElementsAre(paragraphs[0]->GetDropCap()));
    EXPECT_THAT(result.DropCaps[0]->GetWordFragments(), ElementsAre(initial));
    EXPECT_THAT(incuts, IsEmpty());
}

// Sorts the pointers so that two results compare equal whatever holds each word. Duplicates are
// kept, so a word held twice shows up as a difference.
CArray<const CWordFragment*> wordsOf(const CLineExtractionResult& result)
{
    CArray<const CWordFragment*> words = PointersOf(result.WordFragments);
    for (const auto& line : result.Lines)
        AppendArray(line->GetWordFragments(), words);
    for (const auto& dropCap : result.DropCaps)
        AppendArray(dropCap->GetWordFragments(), words);
    std::ranges::sort(words);
    return words;
}

TEST(ParagraphsOfRealPages, HoldEveryLineOnceAndLoseNoWord)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        const auto xycut =
            MakeObject<CRxycPage>(pageObjects->RegionInObjects(), objects, pageObjects->ExtractionParams(), true);
        const auto leaves = xycut->CreateCoverage(WorstQuality);
        for (const CRxycBlock* leaf : leaves->Blocks()) {
            if (leaf->Rect().IsEmpty())
                continue;
            const auto region = Image::MakeRegion(leaf->Rect());
            CLineExtractionResult result;
            CLinesExtractor(region, pageObjects, {}, false, false, false).Extract(result);
            // The builder throws when it gets no lines.
            if (result.Lines.empty())
                continue;
            // Kept from before the builder changes the result, for the comparison of words at the
            // end.
            const CLineExtractionResult extracted = result;

            CParagraphsBuilder::CParagraphs paragraphs;
            CParagraphsBuilder::CDropCaps removed;
            CArray<CTextColumnIncut> incuts;
            CParagraphsBuilder(objects, pageObjects->ExtractionParams(), result, false).Build(paragraphs, removed);
            CParagraphDropCapsCorrector corrector(region, pageObjects, nullptr, false);
            // wordsOf does not look into incuts, so a drop cap turned into one would seem lost.
            corrector.ProhibitIncutCreationByDropCaps(true);
            corrector.Correct(paragraphs, result.DropCaps, removed, incuts, result.WordFragments);

            CTestLines lines;
            for (const CParagraph* paragraph : paragraphs)
                AppendArray(paragraph->GetLines(), lines);
            // The order may differ, but each line still in the result must be in exactly one
            // paragraph; lines of dissolved paragraphs are in neither.
            EXPECT_TRUE(std::ranges::is_permutation(lines, result.Lines));
            EXPECT_TRUE(wordsOf(result) == wordsOf(extracted));
        }
    }
}

} // namespace
} // namespace Paginax
