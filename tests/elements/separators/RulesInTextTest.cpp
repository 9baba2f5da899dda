/*
 * Checks how rules and gaps are judged against the text around them: as the continuation of a
 * word, an underline or fill line, a side rule in pieces, a cut between sections, or the sides of
 * a frame. Rules are made on their own or drawn on a test page, and many numbers lie one pixel to
 * either side of a limit. Of the two fixtures, one holds a line of three words, and the other
 * searches the page as it stands at each call, so that a test can draw more and ask again.
 */
#include "elements/basic/LineDocumentModelObject.h"
#include "elements/separators/CompoundVertSeparatorFinder.h"
#include "elements/separators/SectionsFinder.h"
#include "elements/separators/SeparatorTools.h"
#include "elements/separators/SeparatorsFramesBuilder.h"
#include "elements/separators/UnderlineExpert.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;

// The rule belongs to no page. The second argument is true for a rectangle taller than wide, so a
// square does not count as vertical.
CPtr<CBlackSeparator> makeRule(const CSRect& rect)
{
    return MakeObject<CBlackSeparator>(rect, rect.Height() > rect.Width(), BestQuality);
}

TEST(SeparatorVariant, ComparesByIdentityAndChecksItsKind)
{
    const auto rule = makeRule({ 3, 0, 6, 100 });
    const CSeparatorVariant variant(rule.Ptr());
    EXPECT_TRUE(variant == CSeparatorVariant(rule.Ptr()));
    // A second rule with the same rectangle is still a different separator.
    EXPECT_FALSE(variant == CSeparatorVariant(makeRule(rule->Rect()).Ptr()));
    EXPECT_THROW(variant.GetDottedSeparator(), CInternalError);
    EXPECT_THROW(CSeparatorVariant().Left(), CInternalError);

    // A shift of 11 with ends that differ by 4 fits the limits of 10 and 5. Ends that differ by 5
    // fail, and so does a shift of exactly 10.
    EXPECT_TRUE(CSeparatorVariant::AreSeparatorsParallel(rule->Rect(), { 14, 4, 17, 96 }, true, 5, 10));
    EXPECT_FALSE(CSeparatorVariant::AreSeparatorsParallel(rule->Rect(), { 14, 5, 17, 96 }, true, 5, 10));
    EXPECT_FALSE(CSeparatorVariant::AreSeparatorsParallel(rule->Rect(), { 13, 4, 16, 96 }, true, 5, 10));
}

TEST(SeparatorTools, SeeAContinuationOnlyInWhatTouchesAnEnd)
{
    const CSRect rule(100, 100, 103, 400);
    // The first two words end or begin exactly at an end of the rule. The others stop one pixel
    // short, lie across its middle, or start at x 103, where its width is already over.
    for (const auto& [word, expected] : { std::pair(CSRect(98, 80, 104, 100), true), { { 98, 400, 104, 420 }, true },
             { { 98, 80, 104, 99 }, false }, { { 98, 200, 104, 220 }, false }, { { 103, 80, 110, 100 }, false } }) {
        EXPECT_EQ(SeparatorTools::LooksLikeContinuation(*makeRule(rule), CWordFragment(word)), expected) << word;
        // Transposing both rectangles repeats the case for a horizontal rule.
        EXPECT_EQ(SeparatorTools::LooksLikeContinuation(*makeRule(rule.Transposed()), CWordFragment(word.Transposed())),
            expected);
    }
}

// A word with no shape of its own is its rectangle; one with a shape touches the rule only where its ink does.
TEST(SeparatorTools, TakesTheRectangleOfAWordWithoutAShape)
{
    const CSRect rule(100, 100, 103, 400);
    const CRect word(98, 80, 104, 100);
    const CRect body(98, 80, 104, 99);
    // The body leaves out the last row of the word, the one that touches the rule. Ink in that row
    // from 98 to 100 lies left of the rule and does not count; ink from 101 to 102 is over it and
    // does.
    for (const auto& [shape, expected] :
        { std::pair(CArray<CRect>{}, true), { CArray<CRect>{ body, { 98, 99, 100, 100 } }, false },
            { CArray<CRect>{ body, { 101, 99, 102, 100 } }, true } }) {
        for (const bool isHorizontal : { false, true }) {
            const auto turned = [&](const CRect& rect) { return isHorizontal ? rect.Transposed() : rect; };
            CWordFragment fragment(CSRect(turned(word)));
            if (!shape.empty())
                fragment.SetShape(Image::MakeRegion(Mapped(shape, turned)));
            SCOPED_TRACE(testing::Message() << "shape of " << shape.size() << " parts, horizontal " << isHorizontal);
            EXPECT_EQ(fragment.HasShape(), !shape.empty());
            EXPECT_EQ(SeparatorTools::LooksLikeContinuation(*makeRule(CSRect(turned(rule))), fragment), expected);
        }
    }
}

// Offers the same line as a fragment and as a line object, because the expert accepts both. The
// page is declared first and so destroyed last, after the fragment that refers to its words.
class UnderlineExpert : public Test {
protected:
    CTestPage page;

    // The kernel is 20 high and the base line lies at 330.
    UnderlineExpert()
    {
        for (const int left : { 300, 420, 540 })
            fragment->AddWordFragment(&page.Word({ left, 300, left + 100, 338 }, 310, 330));
        // Rectangle and kernel are set by hand before the line object is made from the fragment.
        fragment->SetRect({ 300, 300, 640, 338 });
        fragment->SetKernel(310, 330);
        line = CLineDocumentModelObject::CreateObject(*fragment);
        line->Update(&page.Params(), false);
    }

    // Initialised before the constructor body runs, although declared below it, so the body can
    // fill it.
    const CPtr<CLineFragment> fragment = MakeObject<CLineFragment>();
    CPtr<CLineDocumentModelObject> line;
};

TEST_F(UnderlineExpert, JudgesARuleByItsPlaceAndItsEnds)
{
    const CUnderlineExpert expert(page.Objects());
    // Tops from 325 to 341 pass, 5 above the base line to 11 below it, while 324 and 342 fail. The
    // line ends at 640, and an underline may run on by 119 but not by 120. A fill line passes at
    // 39 from that end with a length of 60; a length of 59 or a distance of 40 fails.
    for (const auto& [rule, isUnderline, isExtension] : { std::tuple(CSRect(300, 341, 640, 343), true, false),
             { { 300, 342, 640, 344 }, false, false }, { { 300, 325, 640, 327 }, true, false },
             { { 300, 324, 640, 326 }, false, false }, { { 300, 333, 759, 335 }, true, false },
             { { 300, 333, 760, 335 }, false, false }, { { 679, 330, 739, 332 }, false, true },
             { { 679, 330, 738, 332 }, false, false }, { { 680, 330, 900, 332 }, false, false } }) {
        EXPECT_EQ(expert.IsUnderline(makeRule(rule).Ptr(), *line), isUnderline) << rule;
        EXPECT_EQ(expert.IsLineExtension(makeRule(rule).Ptr(), *line), isExtension) << rule;
    }
    // A thickness of 15 still passes, 16 does not.
    EXPECT_TRUE(expert.IsUnderline(makeRule({ 300, 340, 640, 355 }).Ptr(), *fragment));
    EXPECT_FALSE(expert.IsUnderline(makeRule({ 300, 340, 640, 356 }).Ptr(), *fragment));
}

TEST_F(UnderlineExpert, LeavesRulesThatMeetVerticalOnes)
{
    const CBlackSeparator& underline = page.Rule({ 300, 341, 640, 344 });
    const CBlackSeparator& fillLine = page.Rule({ 670, 330, 900, 333 });
    // Stands five pixels past the end of the underline, between the text and the fill line.
    page.Rule({ 645, 200, 648, 500 });

    CUnderlineExpert expert(page.Objects());
    // The vertical rule need not touch the underline to rule it out. For the fill line the answer
    // depends on the argument: no for the fragment, yes for the line object.
    EXPECT_FALSE(expert.IsUnderlineOrLineExtension(&underline, *line));
    EXPECT_FALSE(expert.IsLineExtension(&fillLine, *fragment));
    EXPECT_TRUE(expert.IsLineExtension(&fillLine, *line));
    expert.AllowSeparatorsIntersection(true);
    EXPECT_TRUE(expert.IsUnderlineOrLineExtension(&underline, *line));
}

TEST_F(UnderlineExpert, GivesUpAtATooLargeLineObjectOnly)
{
    const auto largeFragment = MakeObject<CLineFragment>(&page.Word({ 300, 600, 900, 900 }, 650, 850));
    const auto largeLine = CLineDocumentModelObject::CreateObject(*largeFragment);
    largeLine->Update(&page.Params(), false);
    const auto rule = makeRule({ 300, 340, 640, 342 });

    const CUnderlineExpert expert(page.Objects());
    // The result is an index into the list, or -1. Among fragments the large one is passed over
    // and the second is found; among line objects the search ends at the large one, before the
    // line that would fit.
    EXPECT_EQ(expert.FindUnderline(rule.Ptr(), CArray<const CLineFragment*>{ largeFragment, fragment }), 1);
    EXPECT_EQ(expert.FindUnderline(rule.Ptr(), CArray<const CLineDocumentModelObject*>{ largeLine, line }), -1);
}

// Random rules among random lines: the lines that the rule grown by its length on every side meets give the same
// answer as all the lines of the page, for underlines and for fill lines alike.
TEST_F(UnderlineExpert, NeedsOnlyTheLinesWithinTheRuleLengthOfIt)
{
    CTestPage ruled;
    for (const int x : { 400, 900, 1300 })
        ruled.Rule({ x, 100, x + 3, 1900 });
    CUnderlineExpert expert(ruled.Objects());
    expert.AllowSeparatorsIntersection(true);

    // The seed is fixed, but what a standard distribution draws depends on the library, so the
    // counts at the end are held to bounds and not to exact numbers.
    std::minstd_rand random(20261228);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int foundCount = 0;
    int foundWithLinesLeftOut = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const CSRect rule = [&] {
            const int left = between(200, 1500);
            const int top = between(300, 1500);
            return CSRect(left, top, left + between(4, 700), top + between(1, 12));
        }();
        const auto lines = MakeObject<CLineFragments>();
        for (int count = between(1, 12); count > 0; --count) {
            const int height = between(3, std::max(3, rule.Width() / 2 + 10));
            // Lines are placed up to two heights farther out than the length of the rule, so some
            // lie beyond its reach. The start may be another 200 to the left, because a line grows
            // to the right from it.
            const int reach = rule.Width() + 2 * height;
            const int bottom = rule.top + between(-reach, reach);
            int left = between(rule.left - reach - 200, rule.right + reach);
            const auto line = MakeObject<CLineFragment>();
            CSRect lineRect;
            for (int wordCount = between(1, 4); wordCount > 0; --wordCount) {
                const CSRect rect(left, bottom - height + between(0, height / 3), left + between(2, 300), bottom);
                line->AddWordFragment(MakeObject<CWordFragment>(rect, CQuality(between(200, 1024))));
                lineRect |= rect;
                left = rect.right + between(1, 3 * height);
            }
            line->SetRect(lineRect);
            lines->AddObject(line);
        }
        const auto separator = makeRule(rule);
        const auto near = lines->GetRectObjects(rule.Inflated(rule.Width()));
        const CArray<const CLineFragment*> all(lines->begin(), lines->end());
        for (const bool extensionsToo : { false, true }) {
            const auto find = [&](const CArray<const CLineFragment*>& candidates) {
                return extensionsToo ? expert.FindUnderlineOrLineExtension(separator.Ptr(), candidates)
                                     : expert.FindUnderline(separator.Ptr(), candidates);
            };
            const bool isFound = find(all) != -1;
            // Only whether something is found is compared, since an index into the near lines
            // means nothing in the full list.
            ASSERT_EQ(find(near) != -1, isFound) << rule << " trial " << trial;
            foundCount += isFound;
            // Counts the finds where lines were really left out; otherwise both searches see
            // equally many lines and the comparison shows little.
            foundWithLinesLeftOut += isFound && near.size() < all.size();
        }
    }
    // Neither answer is always the same, and many found lines had others beyond the rule's reach.
    EXPECT_GT(foundCount, 300);
    EXPECT_GT(foundWithLinesLeftOut, 100);
    // 3000 trials with two searches each give 6000 answers, so more than 1000 of them must be
    // negative.
    EXPECT_LT(foundCount, 5000);
}

TEST(CompoundVertSeparatorFinder, JoinsThePiecesOfASideRuleUnlessATableCrossesIt)
{
    CTestPage page;
    page.Paragraph({ 400, 300, 2200, 1300 });
    // The three pieces are slightly shifted and have gaps of 30 between them. The result is the
    // rectangle around them, from 299 to 304.
    page.Rule({ 300, 300, 303, 600 });
    page.Mark({ 299, 630, 304, 660 });
    page.Rule({ 301, 690, 304, 1200 });
    const auto find = [&](int width) {
        return CCompoundVertSeparatorFinder(page.Objects(), page.Rect(), width).Find();
    };

    EXPECT_THAT(find(9), IsEmpty());
    for (const int y : { 400, 500, 800 }) {
        // Checked before each crossing rule is drawn: with none, one or two the result stays, and
        // the third removes it.
        EXPECT_THAT(find(10), ElementsAre(FieldsAre(CSRect(299, 300, 304, 1200), true)));
        page.Rule({ 250, y, 380, y + 3 });
    }
    EXPECT_THAT(find(10), IsEmpty());
}

TEST(CompoundVertSeparatorFinder, TakesTheGapBesideFiveLineNumbers)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 400, 300, 2200, 1300 });
    const auto find = [&](int width) {
        return CCompoundVertSeparatorFinder(page.Objects(), page.Rect(), width).Find();
    };
    for (int top = 300; top < 550; top += 50) {
        // Checked before each word is added, so up to four numbers give no result and the fifth
        // brings it.
        EXPECT_THAT(find(30), IsEmpty());
        page.Word({ 300, top, 340, top + 38 });
    }
    // The gap from 340 to 400 must be wider than the width asked for, so 59 finds it and 60 does
    // not. The flag is false for free space and true for drawn pieces.
    EXPECT_THAT(find(59), ElementsAre(FieldsAre(CSRect(340, 300, 400, text.bottom), false)));
    EXPECT_THAT(find(60), IsEmpty());
}

TEST(CompoundVertSeparatorFinder, LetsAGapRunToTheInnerEdgeOfItsStrip)
{
    CTestPage page;
    const CSRect text = page.Paragraph({ 700, 300, 2200, 1300 });
    for (int top = 300; top < 550; top += 50)
        page.Word({ 300, top, 340, top + 38 });
    const auto find = [&](int width) {
        return CCompoundVertSeparatorFinder(page.Objects(), page.Rect(), width).Find();
    };

    // The left strip of the text from 300 to 2200 ends at 681; the free stretch from 340 takes in that edge.
    EXPECT_THAT(find(341), ElementsAre(FieldsAre(CSRect(340, 300, 682, text.bottom), false)));
    EXPECT_THAT(find(342), IsEmpty());
}

// The later interval is added first, so intervals need not come in order of position. The gap
// between them is 50, from 100 to 150.
CSectionsFinder twoIntervals(int distance)
{
    CSectionsFinder finder({ 0, 0, 1000, 1000 });
    finder.AddInterval(150, 200, { distance, distance }, { 10, 10 }, false);
    finder.AddInterval(0, 100, { distance, distance }, { 10, 10 }, false);
    return finder;
}

TEST(SectionsFinder, CutsWhereTheDistancesAllow)
{
    EXPECT_THAT(twoIntervals(40).Find(false), ElementsAre(CSInterval(100, 150)));
    EXPECT_THAT(twoIntervals(60).Find(false), IsEmpty());
    for (const int distance : { 40, 60 }) {
        CSectionsFinder finder = twoIntervals(distance);
        // Leaves two gaps of 10 within the gap of 50. At a distance of 40 there are two cuts,
        // although 10 is less than 40; at 60 there are none.
        finder.AddInterval(110, 140, {}, {}, true);
        EXPECT_THAT(finder.Find(false), SizeIs(distance == 40 ? 2 : 0));
    }
    // A negative distance throws while the intervals are added, before any search.
    EXPECT_THROW(twoIntervals(-1), CInternalError);
}

TEST(SectionsFinder, CutsAtSeparatorsAndInversionBorders)
{
    const auto rule = makeRule({ 0, 120, 500, 123 });
    // At 60 the gap of 50 is no cut by itself, so the one from 100 to 150 is due to the rule in
    // it. The gap of 200 stands first in the result although it lies farther down.
    CSectionsFinder ruled = twoIntervals(60);
    ruled.AddInterval(400, 500, {}, {}, false);
    ruled.AddSeparator(rule.Ptr());
    EXPECT_THAT(ruled.Find(false), ElementsAre(CSInterval(200, 400), CSInterval(100, 150)));

    // The zone begins at 120, inside the gap. With true its border counts, and the cut ends there
    // instead of at 150.
    const CInvertedZone zone({ 0, 120, 500, 300 });
    CSectionsFinder inverted = twoIntervals(60);
    inverted.AddInvertedZone(&zone);
    EXPECT_THAT(inverted.Find(false), IsEmpty());
    EXPECT_THAT(inverted.Find(true), ElementsAre(CSInterval(100, 120)));
}

class SeparatorsFramesBuilder : public Test {
protected:
    CTestPage page;
    CPointerArray<CSeparatorsFrame> frames;

    // Makes a new builder from the vertical black rules that the page holds at this moment.
    // Returns the type found, or -1, and leaves the frames in the member in place of those of the
    // call before.
    int build(const CSeparatorsFrameTypes& types = CSeparatorsFrameTypes::Full())
    {
        CSeparatorsFramesBuilder builder(page.Region(), &page.Objects()->WordFragments(), 300, 20, types);
        for (const CBlackSeparator* rule : page.Objects()->VertBlackSeparators())
            builder.AddBlackSeparator(rule);
        return builder.Build(frames);
    }
};

TEST_F(SeparatorsFramesBuilder, NeedsTextBeyondASimpleFrameButNotThroughItsEdge)
{
    page.Rule({ 500, 1000, 503, 1400 });
    page.Rule({ 900, 1010, 903, 1395 });
    // Two rules alone make no frame; a word above them does, and the frame takes the height they
    // share, 1010 to 1395. A word at 1020, close under its upper edge, undoes it again.
    EXPECT_EQ(build(), -1);
    page.Word({ 600, 960, 700, 998 });
    EXPECT_EQ(build(), SFT_Simple);
    EXPECT_THAT(frames, ElementsAre(HasRect({ 500, 1010, 903, 1395 })));
    page.Word({ 600, 1020, 700, 1058 });
    EXPECT_EQ(build(), -1);
}

TEST_F(SeparatorsFramesBuilder, PrefersAnExtendedFrameWhoseOuterRulesAreFree)
{
    page.Rule({ 500, 1000, 503, 1400 });
    page.Rule({ 900, 1000, 903, 1400 });
    // The two middle rules stop 20 above the side pair and start 20 below it, and carry the frame
    // from 300 to 2000.
    page.Rule({ 700, 300, 703, 980 });
    page.Rule({ 700, 1420, 703, 2000 });
    page.Word({ 550, 500, 650, 538 });
    EXPECT_EQ(build(), SFT_Extended);
    EXPECT_THAT(frames, ElementsAre(HasRect({ 500, 300, 903, 2000 })));
    // Asked for alone, the zigzag uses the left rule and the middle ones; in the full search the
    // extended frame is preferred.
    EXPECT_EQ(build({ SFT_Zigzag }), SFT_Zigzag);
    EXPECT_THAT(frames, ElementsAre(HasRect({ 500, 300, 703, 2000 })));
    // Lies across the line of the lower middle rule, past its end at 2000. That rule is no longer
    // free, and the search falls back to the simple frame.
    page.Word({ 650, 2100, 750, 2138 });
    EXPECT_EQ(build(), SFT_Simple);
}

TEST_F(SeparatorsFramesBuilder, FindsAShiftedFrame)
{
    page.Rule({ 500, 500, 503, 1400 });
    page.Rule({ 900, 1000, 903, 2000 });
    ASSERT_EQ(build(), SFT_Shifted);
    // The centre runs between the middles of the two rules, 501 and 901, over the height they
    // share, 1000 to 1400.
    EXPECT_EQ(CheckCast<CShiftedSeparatorsFrame>(*frames[0]).GetCenterRect(), CSRect(501, 1000, 901, 1400));
    // Spans y 1400, the lower edge of that centre, which is enough to lose the frame.
    page.Word({ 600, 1380, 700, 1418 });
    EXPECT_EQ(build(), -1);
}

} // namespace
} // namespace Paginax
