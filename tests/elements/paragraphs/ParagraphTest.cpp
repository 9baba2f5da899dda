/*
 * Checks the arithmetic behind paragraphs on small sets of made lines, given as left and right
 * ends. It goes from the quality of an alignment, through the measures of one paragraph and the
 * text parameters guessed for a group of lines, to the quality of a set of paragraphs, and ends
 * with the incut type. Qualities are whole numbers on a scale where 1024 stands for no charge, so
 * the expected values are fractions of it, rounded down.
 */
#include "TestLines.h"
#include "elements/paragraphs/AlignmentCalculator.h"
#include "elements/paragraphs/TextColumnIncut.h"
#include "elements/paragraphs/builder/ParagraphsQuality.h"

namespace Paginax {
namespace {

using namespace Paragraphs;
using namespace testing;

// Adds the lines one by one and calls Update once after the last, before anything is asked of the
// calculator.
CAlignmentCalculator calculatorOf(const CArray<CSInterval>& spans)
{
    CAlignmentCalculator calculator(false);
    for (const CLine* line : MakeLines(spans))
        calculator.AddLine(line);
    calculator.Update();
    return calculator;
}

TEST(AlignmentCalculator, ChargesEachStrayLineUpToAHalf)
{
    const struct {
        CArray<CSInterval> spans;
        TAlignment alignment;
        int quality;
    } cases[] = {
        { { { 400, 900 }, { 300, 500 } }, A_LeftAndRight, 1024 },
        { { { 400, 900 }, { 300, 500 } }, A_Right, 512 },
        { { { 300, 900 }, { 300, 900 }, { 310, 900 } }, A_Left, 1024 },
        { { { 300, 900 }, { 300, 900 }, { 340, 900 } }, A_Left, 1024 * 120 / 150 },
        { { { 300, 900 }, { 300, 900 }, { 600, 900 }, { 600, 900 } }, A_Left, 256 },
        { { { 300, 900 }, { 300, 900 }, { 300, 930 } }, A_Right, 1024 * 50 / 70 },
        { { { 300, 900 }, { 400, 800 }, { 415, 815 } }, A_Center, 1024 * 50 / 70 },
        { {}, A_Left, UndefinedQuality.Value() },
    };
    for (const auto& [spans, alignment, quality] : cases)
        EXPECT_EQ(calculatorOf(spans).CalculateAlignmentQuality(alignment), CQuality(quality)) << PrintToString(spans);

    EXPECT_THROW(calculatorOf({}).CalculateAlignmentQuality(A_Undefined), CInternalError);
    EXPECT_THROW(CAlignmentCalculator(false).GetLeftPoint(), CInternalError);
}

TEST(AlignmentCalculator, PassesOverOneOutlierInEightLines)
{
    // Among seven lines the one that starts at 250 still sets the left point. The eighth line
    // makes it an outlier, and the points return to 300 and 900.
    CArray<CSInterval> spans(7, { 300, 900 });
    spans[3] = { 250, 950 };
    EXPECT_EQ(calculatorOf(spans).GetLeftPoint(), 250);
    spans.emplace_back(300, 900);
    EXPECT_EQ(calculatorOf(spans).GetLeftPoint(), 300);
    EXPECT_EQ(calculatorOf(spans).GetRightPoint(), 900);
}

TEST(AlignmentCalculator, VotesByTheLinesOfBodyText)
{
    const auto paragraph = [](int count, TAlignment alignment, TParagraphType type) {
        return MakeParagraph(MakeLines(CArray<CSInterval>(count, { 300, 900 })), alignment, type);
    };
    // The nine header lines would win for A_Left if they counted, and the lone line has no say.
    // Centre and right then tie at five lines each, and A_Right is the answer.
    EXPECT_EQ(CAlignmentCalculator::CalculateAlignmentByMainParagraphs({ paragraph(5, A_Center, PT_MainText),
                  paragraph(5, A_Right, PT_IndentedText), paragraph(9, A_Left, PT_Header), MakeLine({ 0, 90 }, 0) }),
        A_Right);
    EXPECT_EQ(CAlignmentCalculator::CalculateAlignmentByMainParagraphs({}), A_Undefined);
}

TEST(Paragraph, MeasuresItsLines)
{
    CTestLines lines = MakeLines({ { 321, 900 }, { 300, 900 }, { 300, 600 } });
    // The paragraph must sort its lines from the top: in the reversed order the first would start
    // at 300 and the indent would be 0 instead of 321 - 300 = 21.
    std::ranges::reverse(lines);
    const auto paragraph = MakeParagraph(lines, A_LeftAndRight);
    EXPECT_THAT(paragraph, HasRect({ 300, 500, 900, 638 }));
    EXPECT_EQ(paragraph->GetLineHeight(), 20);
    EXPECT_EQ(paragraph->GetInterlineDistance(), 30);
    EXPECT_EQ(paragraph->GetFirstLineIndent(), 21);
    EXPECT_EQ(paragraph->GetLeftPosition(), 300);
    EXPECT_EQ(paragraph->GetRightPosition(), 900);
    EXPECT_EQ(paragraph->GetQuality(), BestQuality);
    // A first line only 20 to the right of the next counts as not indented.
    EXPECT_EQ(MakeParagraph(MakeLines({ { 320, 900 }, { 300, 900 } }), A_Left)->GetFirstLineIndent(), 0);

    paragraph->InsertDropCap(MakeDropCap(MakeWord({ 200, 500, 290, 620 })));
    // Once a drop cap is inserted the lines cannot be read until Update has run; the update also
    // stretches the paragraph left to the letter, at 200.
    EXPECT_THROW(paragraph->GetLines(), CInternalError);
    paragraph->Update();
    EXPECT_EQ(paragraph->Left(), 200);
    // The third position may not lie past the right one, here 901 against 900.
    EXPECT_THROW(paragraph->SetPositions(300, 900, 901), CInternalError);
}

TEST(Paragraph, SoftensEachFlawByItsOwnFloor)
{
    EXPECT_EQ(MakeParagraph({}, A_Left)->GetQuality(), BestQuality);
    // The two lines share no column, which leaves a third of 1024. Heights of 10 and 20 below
    // leave two thirds in body text, 682, but only half in a header.
    EXPECT_EQ(MakeParagraph(MakeLines({ { 300, 400 }, { 720, 900 } }), A_Undefined)->GetQuality(), CQuality(341));

    const CTestLines uneven{ MakeLine({ 300, 900 }, 500, 10), MakeLine({ 300, 900 }, 550, 20) };
    EXPECT_EQ(MakeParagraph(uneven, A_Left)->GetQuality(), CQuality(682));
    EXPECT_EQ(MakeParagraph(uneven, A_Left, PT_Header)->GetQuality(), CQuality(512));
}

CArray<CTextParams> variantsOf(const CArray<CSInterval>& spans, const CAlignments& prohibited = {})
{
    const CTestLines lines = MakeLines(spans);
    return calculateTextParams(lines, calculateLineParams(lines), prohibited, 300);
}

TEST(TextParams, TriesEachLeftMarginWithTheOthersAsIndents)
{
    const CArray<CSInterval> spans{ { 380, 2100 }, { 300, 2100 }, { 300, 2100 }, { 380, 2100 }, { 300, 900 } };
    // Lines start at 300 and at 380, so each gets its turn as the margin: from 300 the others are
    // indented by 80, from 380 by -80, and the centre moves from 1200 to 1240.
    EXPECT_THAT(variantsOf(spans),
        ElementsAre(CTextParams{ 20, 30, A_LeftAndRight, 300, 2100, 1200, { 80 } },
            CTextParams{ 20, 30, A_LeftAndRight, 380, 2100, 1240, { -80 } }));
    EXPECT_THAT(variantsOf(spans, { A_LeftAndRight, A_Left }),
        ElementsAre(CTextParams{ 20, 30, A_Right, 300, 2100, 1200, {} }));
    // No alignment fits these lines, so the outer ends, 300 and 1100, and their centre, 700, are
    // all that is reported.
    EXPECT_THAT(variantsOf({ { 300, 900 }, { 400, 1100 }, { 600, 700 } }),
        ElementsAre(CTextParams{ 20, 30, A_Undefined, 300, 1100, 700, {} }));
}

TEST(TextParams, LetsAClusterTakeTheIndentsOfItsColumn)
{
    const CTestLines lines = MakeLines({ { 360, 2100 }, { 360, 2100 }, { 360, 2100 } });
    CArray<CTextParams> local{ { 20, 30, A_Left, 360, 2100, 1230, {} } };
    // A column of another alignment gives the cluster no indents. With the same alignment, the
    // column's margin and its indent are measured from the cluster's left end: 300 - 360 = -60 and
    // 300 + 100 - 360 = 40.
    correctTextParams({ 20, 30, A_Center, 300, 2100, 1230, {} }, lines, 300, local);
    EXPECT_THAT(local.front().FirstLineIndents, IsEmpty());
    correctTextParams({ 20, 30, A_Left, 300, 2100, 1200, { 100 } }, lines, 300, local);
    EXPECT_THAT(local.front().FirstLineIndents, ElementsAre(-60, 40));
}

TEST(ParagraphsQuality, ChargesParagraphsAndWhatSticksOut)
{
    const CArray<CSInterval> five(5, { 300, 1300 });
    CParagraphs paragraphs{ MakeParagraph(MakeLines(five), A_Left), MakeParagraph(MakeLines(five, 800), A_Left) };
    // Lines that fit the margins exactly still get 972, not 1024, for the two paragraphs. With the
    // right margin at 800, half of each line's 1000 sticks out, and 972 halves to 486.
    EXPECT_EQ(estimateParagraphsQuality({ 20, 30, A_Left, 300, 1300, 800, {} }, paragraphs), CQuality(972));
    EXPECT_EQ(estimateParagraphsQuality({ 20, 30, A_Left, 300, 800, 550, {} }, paragraphs), CQuality(486));

    // The type is set anew on each call: a paragraph 76 inside the left margin is indented text,
    // and one only 9 inside is main text again.
    correctParagraphs({ 20, 30, A_Left, 224, 1300, 800, {} }, 300, paragraphs);
    EXPECT_EQ(paragraphs.front()->GetParagraphType(), PT_IndentedText);
    correctParagraphs({ 20, 30, A_Left, 291, 1300, 800, {} }, 300, paragraphs);
    EXPECT_EQ(paragraphs.front()->GetParagraphType(), PT_MainText);
}

TEST(TextColumnIncut, HasOneSideAndFallsBackOnItsRectangle)
{
    CTextColumnIncut incut;
    incut.Rect = { 10, 10, 50, 50 };
    incut.SetRight(true);
    // Clearing the left side leaves a right incut as it is; only setting the left replaces the
    // right.
    incut.SetLeft(false);
    EXPECT_TRUE(incut.IsRight());
    incut.SetLeft(true);
    EXPECT_FALSE(incut.IsRight());

    CTextColumnIncut shaped = incut;
    shaped.SetExactRegion(Image::MakeRegion(CRect(10, 10, 20, 20)));
    // The copy's own region has 10 * 10 = 100 pixels, while the first incut, without one, answers
    // with its 40 * 40 rectangle.
    EXPECT_EQ(shaped.GetRegion()->Area(), 100);
    EXPECT_EQ(incut.GetRegion()->Area(), 1600);
    EXPECT_EQ(UnicodeStr(TCISM_LineFragments), L"LineFragments");
    EXPECT_THROW(UnicodeStr(TCISM_Count), CInternalError);
}

} // namespace
} // namespace Paginax
