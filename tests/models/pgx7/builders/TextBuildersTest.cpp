/*
 * Checks the steps that turn words, rules and dots into lines, paragraphs and tables of contents,
 * on small layouts placed by hand. A test fills the lists of objects and separators or the block,
 * runs a builder, and compares the rectangles, types or owning lists that are left. Rectangles are
 * given as left, top, right, bottom, and those that share only an edge do not overlap. Several
 * tests run a builder twice over the same lists, so the second run starts from what the first one
 * left.
 */
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/BlockParams.h"
#include "models/pgx7/builders/LayoutObjectsFilter.h"
#include "models/pgx7/builders/TableSticker.h"
#include "models/pgx7/builders/text/BulletExpert.h"
#include "models/pgx7/builders/text/DropCapsFetcher.h"
#include "models/pgx7/builders/text/LayoutBuilder.h"
#include "models/pgx7/builders/text/TableOfContentsExtractor.h"
#include "models/pgx7/builders/text/TextSimplifier.h"
#include "models/pgx7/builders/text/UnderlineExpert.h"
#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {
namespace {

// Text lines here are 19 high with 6 white rows between them, so the tops of successive lines in
// the tests are 25 apart: 100, 125, 150.
class OlderText : public CBuilderTest {
protected:
    CRXYCBlock block{ { 0, 0, 1275, 1650 } };

    OlderText()
    {
        block.LineHeight = 19;
        block.Interline = 6;
    }

    void BuildLines(const CLineBuilderParams& params = {})
    {
        // One list serves as both separator arguments, so a rule added by a test reaches the
        // builder through either.
        CLineBuilder(separators, separators, params).Build(objects);
    }

    void BuildParagraphs()
    {
        // The basic parameters must pass through the adaptation to the block before the builder
        // gets them.
        CParagraphBuilderParams params = CParagraphBuilderParams::Basic();
        adaptParagraphBuilderParams(block, params);
        CParagraphBuilder(objects, separators, params).Build();
    }
};

TEST_F(OlderText, WordsJoinAcrossSpacesButNotAcrossGapsRulesOrInversion)
{
    // Four equal words each start a row, and each row tries one reason for or against joining: a
    // gap of 8, a gap of 40, a gap of 8 with a rule in it, and a gap of 8 before an inverted word.
    // Only the first pair joins, so 8 words leave 7 objects.
    for (const int top : { 100, 200, 300, 400 })
        AddText(objects, { 100, top, 150, top + 19 }, WordBits);
    AddText(objects, { 158, 100, 220, 119 }, WordBits);
    AddText(objects, { 190, 200, 250, 219 }, WordBits);
    AddText(objects, { 158, 300, 220, 319 }, WordBits);
    AddRule({ 153, 280, 155, 340 });
    AddText(objects, { 158, 400, 220, 419 }, WordBits | IOT_INVERTED);

    BuildLines();

    EXPECT_EQ(objects.Size(), 7);
    EXPECT_THAT(objects.First(), HasRect({ 100, 100, 220, 119 }));
    EXPECT_TRUE(objects.First()->HasAny(IOT_LINE));
}

TEST_F(OlderText, ACommaJoinsItsLineUnlessPunctuationIsLeftOut)
{
    AddText(objects, { 100, 100, 300, 119 });
    AddSolid(objects, { 302, 113, 305, 120 }, IOT_PUNCTUATION_MARK);
    CLineBuilderParams params;
    // This first run must leave the comma alone, as the second run works on the same list and
    // needs it still apart.
    params.MergePunctuation = false;
    BuildLines(params);
    EXPECT_EQ(objects.Size(), 2);

    BuildLines();
    // The comma reaches one row below the text, so the joined line grows to 120 as well as to the
    // right; it keeps the type of text, not of punctuation.
    EXPECT_THAT(RectsOf(objects), ElementsAre(HasRect({ 100, 100, 305, 120 })));
    EXPECT_FALSE(objects.First()->HasAny(IOT_PUNCTUATION_MARK));
}

TEST_F(OlderText, DiacriticsJoinTheirLineOnlyInScriptsThatHaveThem)
{
    // One dot ends 2 rows above the line and the other starts 1 row below it. Both are typed as
    // pictures, and stay apart under the default parameters.
    AddSolid(objects, { 150, 94, 154, 98 }, IOT_PICTURE);
    AddText(objects, { 100, 100, 300, 119 });
    AddSolid(objects, { 150, 120, 154, 124 }, IOT_PICTURE);
    BuildLines();
    EXPECT_EQ(objects.Size(), 3);

    const auto thai = Paginax::CreateObjectsExtractionParams(Folimar::TGT_Thai);
    // The Thai parameters hold while this object lives, so it needs a name and must precede the
    // second run.
    const CQXGlobalParams thaiRun(resolution, thai, false);
    BuildLines();
    EXPECT_THAT(RectsOf(objects), ElementsAre(HasRect({ 100, 94, 300, 124 })));
    EXPECT_FALSE(objects.First()->HasAny(IOT_PICTURE));
}

TEST_F(OlderText, LinesMakeParagraphsThatWideGapsAndSolidRulesEnd)
{
    // The third line ends at 169 and the fourth starts at 220, a gap of 51 against the usual 6,
    // which ends the first paragraph.
    for (const int top : { 100, 125, 150, 220, 245, 270, 295 })
        AddText(objects, { 100, top, 600, top + 19 });
    // The dotted rule lies between the first two lines and ends nothing; the solid one, between
    // 264 and 270, splits lines that are otherwise evenly spaced.
    AddSolid(objects, { 100, 121, 600, 123 }, IOT_BLACK_HOR_SEPARATOR | IOT_DOTTED_SEPARATOR);
    AddSolid(objects, { 100, 266, 600, 268 }, IOT_BLACK_HOR_SEPARATOR);

    BuildParagraphs();

    // The rules were put among the objects, so they are taken out before the paragraphs are
    // compared.
    SelectDelete(objects, IOT_SEPARATOR);
    EXPECT_THAT(RectsOf(objects),
        ElementsAre(HasRect({ 100, 100, 600, 169 }), HasRect({ 100, 220, 600, 264 }), HasRect({ 100, 270, 600, 314 })));
    EXPECT_EQ(AsParagraph(*objects.First()).LineCount, 3);
}

TEST(OlderAdaptiveThreshold, ClosesInOnlyOutsideStrictMode)
{
    // The order of the calls matters. A question outside strict mode moves the bound it asks
    // about: 18 is not below the lower side at first, is accepted once strictness is off, and from
    // then on counts as below in strict mode too. The upper side does the same with 12.
    CAdaptiveThreshold<int> threshold(10, 20);
    EXPECT_FALSE(threshold.IsBelow(18, true));
    EXPECT_TRUE(threshold.IsBelow(18, false));
    EXPECT_TRUE(threshold.IsBelow(18, true));
    EXPECT_FALSE(threshold.IsAbove(12, true));
    EXPECT_TRUE(threshold.IsAbove(12, false));
    EXPECT_TRUE(threshold.IsAbove(12, true));
}

TEST_F(OlderText, AOneLineBlockBridgesThreeLineHeights)
{
    // The block is 20 high, room for just one line of 19, and the space width becomes 3 * 19 = 57.
    block.SetRect({ 0, 0, 1000, 20 });
    CLineBuilderParams params;
    adaptLineBuilderParams(block, params);
    EXPECT_EQ(params.SpaceWidth, 57);
    EXPECT_EQ(params.RelativeSpan, 3);
}

TEST_F(OlderText, AnUnderlineGoesButTheSideOfAFrameStays)
{
    for (const int top : { 100, 200 }) {
        AddText(objects, { 100, top, 300, top + 19 });
        AddRule({ 100, top + 19, 300, top + 21 });
    }
    // This upright rule meets the right end of the second underline at x = 300, which makes the
    // two a corner of a frame, so both stay. The first underline has no such neighbour and goes.
    AddRule({ 300, 190, 302, 221 });

    CUnderlineExpert(objects).RemoveUnderlines(separators);

    EXPECT_THAT(RectsOf(separators), ElementsAre(HasRect({ 300, 190, 302, 221 }), HasRect({ 100, 219, 300, 221 })));
}

// Only lines of small letters that reach down to the rule make it an underline.
TEST_F(OlderText, ARuleIsAnUnderlineOnlyUnderLowerCaseTextThatReachesIt)
{
    constexpr CImageObjectType capitals =
        IOT_ANY_TEXT | IOT_CAPITAL_LETTER_TEXT | IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT | IOT_LINE_CAPITAL_LETTER_TEXT;
    // The gap counts the white rows between the bottom of the text and the top of the rule: one
    // row still makes an underline, two do not. Capitals fail even when the rule touches them.
    const struct {
        CImageObjectType text;
        int gap;
        bool isUnderline;
    } cases[] = {
        { LineBits, 0, true },
        { LineBits, 1, true },
        { LineBits, 2, false },
        { capitals, 0, false },
    };
    for (const auto& [text, gap, isUnderline] : cases) {
        // The lists belong to the fixture, so each case must clear what the last one left.
        objects.DeleteAll();
        separators.DeleteAll();
        AddText(objects, { 100, 100, 300, 119 }, text);
        AddRule({ 100, 119 + gap, 300, 121 + gap });

        CUnderlineExpert(objects).RemoveUnderlines(separators);

        EXPECT_EQ(separators.IsEmpty(), isUnderline) << gap;
    }
}

TEST_F(OlderText, ADropCapIsCutOutAndGivenToItsParagraph)
{
    CImageObject& letter = AddSolid(block.Objects, { 100, 100, 150, 169 }, WordBits);
    // Half of the ink is taken away, as a letter does not fill its box.
    letter.PixelCount /= 2;
    // The same fetcher must do both steps, as it holds the letter between them. The paragraph is
    // added only after the cut, in the place the letter was taken from.
    CDropCapsFetcher fetcher(&block);
    fetcher.CutDropCaps(false);
    EXPECT_TRUE(block.Objects.IsEmpty());

    const CImageParagraph& paragraph = AddParagraph(block.Objects, 100, 100, 500, 5);
    fetcher.PasteDropCaps();
    // The letter itself moves between the lists, so the reference taken before the cut still names
    // it.
    EXPECT_EQ(letter.List(), &paragraph.Children);
}

// Against a long paragraph the products of the letter's ink and the paragraph's strokes leave 32 bits.
TEST_F(OlderText, AHeadlineSizedDropCapIsGivenToAParagraphOfAnyLength)
{
    for (const int lineCount : { 5, 60 }) {
        block.Objects.DeleteAll();
        CImageObject& letter = AddSolid(block.Objects, { 100, 100, 300, 350 }, WordBits);
        letter.PixelCount /= 2;
        CDropCapsFetcher fetcher(&block);
        fetcher.CutDropCaps(false);
        // If the letter was not cut out there is nothing to give back, so the test ends here.
        ASSERT_TRUE(block.Objects.IsEmpty()) << lineCount;

        const CImageParagraph& paragraph = AddParagraph(block.Objects, 100, 100, 1000, lineCount);
        fetcher.PasteDropCaps();
        EXPECT_EQ(letter.List(), &paragraph.Children) << lineCount;
    }
}

TEST_F(OlderText, OnlyBulletsThatSitOnTheLinesJoinThem)
{
    // The step of 25 must come first: its bullets are used up and leave the separators empty, and
    // only the block is cleared between rounds.
    for (const int step : { 25, 34 }) {
        block.Objects.DeleteAll();
        const CImageParagraph& paragraph = AddParagraph(block.Objects, 100, 100, 500, 4);
        // With a step of 25 the dots at 107, 132 and 157 lie within the first three lines. With 34
        // the second dot spans 141 to 146 and sticks out of the line that ends at 144, so the
        // whole column is refused.
        CImageObject& dots =
            AddSolid(separators, { 92, 107, 97, 112 + 2 * step }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);
        for (int i = 0; i < 3; ++i)
            AddSolid(dots.Children, { 92, 107 + i * step, 97, 112 + i * step }, 0);

        CBulletExpert().Extract(&block, separators);

        EXPECT_EQ(separators.IsEmpty(), step == 25);
        EXPECT_EQ(paragraph.Children.First()->Left(), step == 25 ? 92 : 100);
        // A bullet widens its line rather than becoming a line of its own, so there are still 4.
        EXPECT_EQ(paragraph.Children.Size(), 4);
    }
}

// The pass looks at no separator again once a later one has ended above the paragraph in hand.
TEST_F(OlderText, BulletsPassedOverForAHigherParagraphAreNotOfferedAgain)
{
    for (const bool hasShortDots : { false, true }) {
        block.Objects.DeleteAll();
        separators.DeleteAll();
        // Right of the middle of the first paragraph, and on the lines of the second.
        AddParagraph(block.Objects, 20, 100, 80, 4);
        const CImageParagraph& paragraph = AddParagraph(block.Objects, 100, 300, 400, 4);
        // The column starts at 50, above both paragraphs, so it is met first for the upper one,
        // whose middle is at x = 60, left of the dots at 92.
        CImageObject& bullets =
            AddSolid(separators, { 92, 50, 97, 400 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);
        for (const int top : { 307, 332, 357 })
            AddSolid(bullets.Children, { 92, top, 97, top + 5 }, 0);
        // The short dots start after the column, at 60 against 50, and end at 80, above the first
        // paragraph at 100. They move the pass beyond the column, so the second paragraph never
        // gets its bullets and both separators stay.
        if (hasShortDots)
            AddSolid(separators, { 600, 60, 603, 80 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);

        CBulletExpert().Extract(&block, separators);

        EXPECT_EQ(paragraph.Left(), hasShortDots ? 100 : 92);
        EXPECT_EQ(separators.Size(), hasShortDots ? 2 : 0);
    }
}

// The bullet pass asks the host once for each paragraph, which walks the separators above its bottom.
TEST_F(OlderText, TheBulletPassAsksTheHostForEachParagraph)
{
    for (const int top : { 100, 300, 500 })
        AddParagraph(block.Objects, 100, top, 400, 4);
    AddText(block.Objects, { 600, 100, 700, 119 });
    for (int top = 50; top < 700; top += 40)
        AddRule({ 900, top, 1000, top + 3 });
    const auto extract = [&](int patience) {
        CPatientCallback callback(patience);
        const Paginax::CAnalysisCancellationScope scope(&callback);
        try {
            CBulletExpert().Extract(&block, separators);
        } catch (const Paginax::CAnalysisCancelException&) {
            // A negative count tells a cancelled run from one that went through.
            return -callback.Questions;
        }
        return callback.Questions;
    };
    // Three paragraphs make three questions; the single line and the rules add none. With patience
    // 0 the first question is refused, with patience 2 the third.
    EXPECT_EQ(extract(INT_MAX), 3);
    EXPECT_EQ(extract(0), -1);
    EXPECT_EQ(extract(2), -3);
}

// Measuring a block's spaces asks the host at each word, which looks along its row for the nearest one; a line wider
// than half the block is no word.
TEST_F(OlderText, MeasuringTheSpacesOfABlockAsksTheHostAtEachWord)
{
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column)
            AddText(block.Objects, { 100 + 90 * column, 100 + 25 * row, 170 + 90 * column, 119 + 25 * row }, WordBits);
    }
    AddText(block.Objects, { 0, 300, 1275, 319 });
    block.UpdateMeasures();
    // The first measuring runs without a callback and gives the width that the run with questions
    // must repeat.
    const int spaceWidth = block.SpaceWidth;
    ASSERT_GT(spaceWidth, 0);

    CPatientCallback accepting(INT_MAX);
    {
        // The inner block ends this scope before the refusing callback is set.
        const Paginax::CAnalysisCancellationScope scope(&accepting);
        block.UpdateMeasures();
    }
    // Five rows of six words make 30 questions, and the wide line adds none.
    EXPECT_EQ(accepting.Questions, 30);
    EXPECT_EQ(block.SpaceWidth, spaceWidth);
    CPatientCallback refusing(12);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(block.UpdateMeasures(), Paginax::CAnalysisCancelException);
    // Twelve questions are allowed, and the thirteenth stops the measuring.
    EXPECT_EQ(refusing.Questions, 13);
}

TEST_F(OlderText, LeadersJoinTitlesAndNumbersUnlessARuleCrossesThem)
{
    AddParagraph(objects, 100, 100, 200, 5);
    AddParagraph(objects, 610, 100, 20, 5);
    // Each leader runs through the lower part of its line, 10 away from the title at 300 and from
    // the number at 610.
    for (int row = 0; row < 5; ++row)
        AddRule({ 310, 113 + 25 * row, 600, 115 + 25 * row }, IOT_DOTTED_SEPARATOR);
    // The upright rule crosses all five leaders, so the first run must leave the two paragraphs as
    // they are for the second.
    AddRule({ 450, 90, 452, 240 });
    const CTableOfContentsExtractor extractor(19, 6);
    extractor.Extract(objects, separators);
    EXPECT_EQ(objects.Size(), 2);

    SelectDelete(separators, IOT_BLACK_VERT_SEPARATOR);
    extractor.Extract(objects, separators);
    EXPECT_THAT(RectsOf(objects), ElementsAre(HasRect({ 100, 100, 630, 219 })));
    // Five titles and five numbers become the children of one object, and the leaders are used up.
    EXPECT_EQ(objects.First()->Children.Size(), 10);
    EXPECT_TRUE(separators.IsEmpty());
}

// Areas that only meet at an edge share no pixel, and stay two tables of contents.
TEST_F(OlderText, TablesOfContentsThatMeetAtAnEdgeStayApart)
{
    AddParagraph(objects, 40, 100, 55, 5);
    AddParagraph(objects, 505, 100, 55, 5);
    for (int row = 0; row < 5; ++row) {
        // Each row has two leaders that meet at x = 300. The left ones belong to the titles and
        // the right ones to the numbers, so the areas reach 40 to 300 and 300 to 560.
        AddRule({ 100, 113 + 25 * row, 300, 115 + 25 * row }, IOT_DOTTED_SEPARATOR);
        AddRule({ 300, 113 + 25 * row, 500, 115 + 25 * row }, IOT_DOTTED_SEPARATOR);
    }
    CTableOfContentsExtractor(19, 6).Extract(objects, separators);
    EXPECT_THAT(RectsOf(objects), ElementsAre(HasRect({ 40, 100, 300, 219 }), HasRect({ 300, 100, 560, 219 })));
}

TEST_F(OlderText, ATableTakesTheLinesThatItCoversFromAParagraph)
{
    AddParagraph(objects, 100, 100, 500, 4);
    // The second line ends at 144, above the table, and the third starts at 150, inside it. So the
    // paragraph shrinks to two lines, and the single line at 300 goes into the table too.
    AddSolid(objects, { 90, 148, 700, 400 }, IOT_TABLE);
    AddText(objects, { 100, 300, 300, 319 });

    CTableSticker().Build(objects);

    EXPECT_THAT(RectsOf(objects), ElementsAre(HasRect({ 100, 100, 600, 144 }), HasRect({ 90, 148, 700, 400 })));
}

TEST_F(OlderText, TheFilterKeepsTextAndMakesPicturesOfLargeObjects)
{
    const CImageParagraph& paragraph = AddParagraph(objects, 100, 100, 500, 8);
    // Two words of the same size differ only in where they stand: this one is 6 rows below the
    // paragraph and is kept, while the one at 700 has no text near it and is removed.
    AddText(objects, { 100, 300, 108, 319 }, WordBits);
    const CImageObject& blob = AddSolid(objects, { 100, 500, 200, 600 }, IOT_ANY_TEXT);
    AddText(objects, { 100, 700, 108, 719 }, WordBits);
    AddSolid(objects, { 0, 800, 300, 1600 }, IOT_SHADOW);

    CLayoutObjectsFilter(removed).Filter(objects);

    EXPECT_THAT(RectsOf(removed), ElementsAre(HasRect({ 100, 700, 108, 719 }), HasRect({ 0, 800, 300, 1600 })));
    EXPECT_EQ(paragraph.Type, IOT_PARAGRAPH);
    // The blob came in typed as text but is 100 by 100, so it stays as a picture.
    EXPECT_EQ(blob.Type, IOT_PICTURE);
}

TEST_F(OlderText, HalvesOfALineJoinAcrossARuleOnlyIfItDoesNotSeparate)
{
    AddText(objects, { 100, 100, 300, 119 });
    AddText(objects, { 325, 100, 500, 119 });
    AddRule({ 310, 50, 312, 200 });
    CLayoutBuilder builder(separators, { 30, { 2, 3 }, { 2, 3 } });
    builder.Build(objects);
    EXPECT_EQ(objects.Size(), 2);

    // The gap of 25 and the builder are the same for both runs. Only the flag changes, and the
    // builder obeys it although it was made earlier, so it reads the separators as they are at
    // each run.
    separators.First()->Type |= IOT_DOESNT_SEPARATE;
    builder.Build(objects);
    EXPECT_EQ(objects.Size(), 1);
}

// A line of no height that lies within the rows of another is not near it: their heights differ by more than the
// smaller one, which is 0. One two thirds as high as the other is.
TEST_F(OlderText, OnlyALineOfLikeHeightJoinsTheLineBesideIt)
{
    // Both pieces start 5 to the right of the line. The first differs from it in height by 19,
    // more than its own 0; the second is 13 high and differs by 6, less than 13.
    for (const auto& [piece, isJoined] :
        { std::pair(CSRect(305, 110, 320, 110), false), { { 305, 103, 320, 116 }, true } }) {
        SCOPED_TRACE(piece);
        CImageObjectList row;
        AddText(row, { 100, 100, 300, 119 });
        AddText(row, piece);
        CLayoutBuilder(separators, { 30, { 2, 3 }, { 2, 3 } }).Build(row);
        if (isJoined)
            EXPECT_THAT(RectsOf(row), ElementsAre(HasRect({ 100, 100, 320, 119 })));
        else
            EXPECT_THAT(RectsOf(row), ElementsAre(HasRect({ 100, 100, 300, 119 }), HasRect(piece)));
    }
}

TEST_F(OlderText, CuttingAParagraphLosesNoLineOfAnotherInversion)
{
    CImageParagraph& strange = AddParagraph(objects, 100, 100, 900, 3);
    // The joined paragraph spans 100 to 1000 across and 100 to 469 down, so its box covers the
    // column added below at 450, though its narrow lines end at 400. That overlap is what the cut
    // has to resolve.
    strange.AddParagraph(&AddParagraph(objects, 100, 175, 300, 12));
    strange.Children.First()->Type |= IOT_INVERTED;
    AddParagraph(objects, 450, 200, 550, 10);

    CTextSimlpifier({ 150, 150, 150 * 150, { 4, 5 }, 100 }, objects).Simplify();

    // All 15 lines are accounted for: the inverted one alone, the two wide ones after it, and the
    // twelve narrow ones. The right column comes through unchanged.
    EXPECT_THAT(RectsOf(objects),
        ElementsAre(HasRect({ 100, 100, 1000, 119 }), HasRect({ 100, 125, 1000, 169 }), HasRect({ 100, 175, 400, 469 }),
            HasRect({ 450, 200, 1000, 444 })));
}

} // namespace
} // namespace Pgx7
