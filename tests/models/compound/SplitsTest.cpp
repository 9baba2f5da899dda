/*
 * Checks how gaps between the objects of a page area are measured, filtered, searched, compared
 * and turned into cuts. The tests draw text lines, rules and textures at exact pixels into a
 * CArea, wrap one of its gaps in a CSimpleSplit or let the search find one, and compare the answer
 * with a value that follows from the drawing. Rectangles and intervals are half-open, so a line
 * that ends at 40 does not meet a query that starts at 40. Objects have to be added before
 * FinishInitialization, which closes the area.
 */
#include "models/compound/areas/BoxQueries.h"
#include "models/compound/splits/SplitChoice.h"
#include "models/compound/splits/SplitFilter.h"
#include "models/compound/splits/SplitSearch.h"
#include "support/Matchers.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// An area of 1000 by 1000 pixels whose text has kernels of 20 pixels, 30 apart.
class CArea : public CPageArea {
public:
    CArea()
        : CPageArea(Image::MakeRegion(CRect(0, 0, 1000, 1000)), 300)
    {
        SetTextParams(20, 30);
    }

    // The kernel is the middle half of the rectangle.
    void Line(const CSRect& bounds, int quality = 1000)
    {
        // A line consists of a single word. With a top of 100 and a height of 40 its kernel runs
        // from 110 to 130, which gives the 20 pixels set in the constructor.
        const auto word = MakeObject<CWordFragment>(bounds, CQuality(quality), WorstQuality);
        word->SetKernel(bounds.top + bounds.Height() / 4, bounds.bottom - bounds.Height() / 4);
        AddPageAreaObject(creator.CreateLineFragmentPAObject(*MakeObject<CLineFragment>(word)));
    }
    void Text(const CSRect& bounds)
    {
        // Only whole lines are drawn: bounds from 0 to 300 end with the line from 250 to 290, so
        // the gap under such a text starts at 290 and not at 300.
        for (int top = bounds.top; top + 40 <= bounds.bottom; top += 50)
            Line({ bounds.left, top, bounds.right, top + 40 });
    }
    void Rule(const CSRect& bounds, int quality = 1000)
    {
        // A rule counts as vertical when it is higher than it is wide. The array holds a reference
        // to the separator, since the area's object is created from the bare pointer.
        rules.push_back(MakeObject<CBlackSeparator>(bounds, bounds.Height() > bounds.Width(), CQuality(quality)));
        AddPageAreaObject(creator.CreateSeparatorPAObject(rules.back().Ptr()));
    }
    void Texture(const CSRect& bounds)
    {
        AddPageAreaObject(creator.CreateTextureAreaPAObject(*MakeObject<CTextureArea>(bounds)));
    }

    // The interval runs along y here and along x in Vert; the flag after it tells the two
    // directions apart.
    CSimpleSplit Horz(int top, int bottom) const { return { *this, { top, bottom }, false, 0 }; }
    CSimpleSplit Vert(int left, int right) const { return { *this, { left, right }, true, 0 }; }
    std::optional<CSRect> Find(bool isStrict) const
    {
        // The absence of a split becomes nullopt, so a test can compare a rectangle or its absence
        // in one expression.
        const auto split =
            FindSimpleSplit(*this, { .Types = { PAOT_LineFragment }, .MergeGaps = true, .IsStrict = isStrict });
        return split ? std::optional(split->GetRect()) : std::nullopt;
    }

private:
    const CPageAreaObjectCreator creator{ GetRegion() };
    CArray<CPtr<CBlackSeparator>> rules;
};

TEST(PageAreaObjects, AreCutToTheArea)
{
    // The area is an L: the quarter from (50, 50) to (100, 100) is missing.
    const auto corner = ImageWrapper::CreateRegion({ CRect(0, 0, 100, 50), CRect(0, 0, 50, 100) });
    const auto cut = [&](const CSRect& rect) {
        return CPageAreaObjectCreator(corner).CreateTextureAreaPAObject(*MakeObject<CTextureArea>(rect));
    };

    EXPECT_TRUE(cut({ 10, 10, 90, 40 })->IsWhole());
    EXPECT_THAT(cut({ 60, 10, 140, 90 }), HasRect({ 60, 10, 100, 50 }));
    EXPECT_TRUE(cut({ 60, 10, 140, 90 })->IsRectangular());
    // The square of 20 by 20 loses a corner of 10 by 10 to the missing quarter, so 400 - 100 = 300
    // pixels remain. They are read from a copy, which must therefore keep the cut shape.
    const auto acrossCorner = cut({ 40, 40, 60, 60 })->MakeCopy();
    EXPECT_FALSE(acrossCorner->IsWhole());
    EXPECT_EQ(acrossCorner->GetRegion()->Area(), 300);
    // This rectangle lies wholly in the missing quarter. Nothing would be left of it, which is an
    // error and not an empty object.
    EXPECT_ANY_THROW(cut({ 60, 60, 90, 90 }));
}

TEST(PageArea, ServesTheObjectsThatAreAskedFor)
{
    CArea area;
    area.Text({ 0, 0, 400, 1000 });
    area.Line({ 500, 10, 503, 13 });
    area.Line({ 600, 10, 604, 13 });
    area.Texture({ 700, 10, 702, 12 });
    area.FinishInitialization();

    // The lines at 50, 100 and 150 count, the last one with a single row of pixels. The line at 0
    // ends at 40, where the query begins.
    EXPECT_EQ(area.GetPageAreaObjects({ PAOT_LineFragment }, { 0, 40, 1000, 151 }).size(), 3u);
    // With the last argument set, the line of 3 by 3 pixels is left out and the one of 4 by 3
    // stays. The texture of 2 by 2 stays too, so the limit for lines does not hold for textures.
    EXPECT_THAT(area.GetPageAreaObjects(PAOT_AllTypesSet, { 400, 0, 1000, 50 }, true),
        testing::ElementsAre(HasRect({ 600, 10, 604, 13 }), HasRect({ 700, 10, 702, 12 })));
    EXPECT_ANY_THROW(area.Texture({ 0, 0, 5, 5 }));
    EXPECT_ANY_THROW(area.GetSplitType());
}

TEST(SimpleSplit, KernelLeavesOutWhatHugsTheEdges)
{
    CArea area;
    area.Texture({ 0, 90, 50, 110 });
    area.Texture({ 0, 200, 50, 205 });
    area.Texture({ 0, 280, 50, 286 });
    area.Texture({ 0, 290, 50, 297 });

    // The texture from 90 to 110 crosses the upper edge, so the kernel starts at 110. Below, 290
    // to 297 lies 3 pixels from the edge and 280 to 286 lies 4 pixels from that, so both are left
    // out one after the other. The texture at 200 is near neither edge and does not shorten the
    // kernel.
    EXPECT_EQ(area.Horz(100, 300).KernelGap(), CSInterval(110, 280));
    // A cluster that reaches from edge to edge belongs to neither.
    EXPECT_EQ(area.Horz(195, 212).KernelGap(), CSInterval(195, 212));
}

TEST(SimpleSplit, EffectiveWidthFollowsWhatLiesInTheGap)
{
    const auto widthWith = [](std::initializer_list<CSRect> rules) {
        CArea area;
        for (const CSRect& rule : rules)
            area.Rule(rule);
        return area.Vert(400, 520).CalcEffectiveWidth();
    };
    const CSRect across{ 300, 500, 600, 503 };
    const CSRect acrossTop{ 300, 50, 600, 53 };

    // The empty gap counts with its 120 pixels. A rule down its full height adds half of that, one
    // down three quarters only 18 pixels. A rule across the middle halves the width, one near the
    // top takes a fifth, and two crossing rules take more than either alone.
    EXPECT_EQ(widthWith({}), 120);
    EXPECT_EQ(widthWith({ { 459, 0, 461, 1000 } }), 180);
    EXPECT_EQ(widthWith({ { 459, 0, 461, 750 } }), 138);
    EXPECT_EQ(widthWith({ across }), 60);
    EXPECT_EQ(widthWith({ acrossTop }), 96);
    EXPECT_EQ(widthWith({ across, acrossTop }), 40);
    EXPECT_EQ(widthWith({ across, across }), 30);

    CArea crossed;
    crossed.Texture({ 300, 100, 600, 200 });
    EXPECT_EQ(crossed.Vert(400, 520).CalcEffectiveWidth(), 20);
}

TEST(SimpleSplit, EffectiveWidthOfALongGapDoesNotOverflow)
{
    // The gap is 1001 pixels wide and the rule 20010 long. Their product is about 20 million, so a
    // further factor of 108 already exceeds a signed 32-bit integer.
    CPageArea area(Image::MakeRegion(CRect(0, 0, 20011, 5000)), 300);
    area.SetTextParams(20, 997);
    const auto rule = MakeObject<CBlackSeparator>(CSRect(0, 1500, 20010, 1502), false, BestQuality);
    area.AddPageAreaObject(CPageAreaObjectCreator(area.GetRegion()).CreateSeparatorPAObject(rule.Ptr()));

    // The rule along the gap adds half, as in the test above: 1001 * 3 / 2 is 1501 after rounding
    // down.
    EXPECT_EQ(CSimpleSplit(area, { 1000, 2001 }, false, 0).CalcEffectiveWidth(), 1501);
}

TEST(SimpleSplit, BorderLinesAreThoseThatFaceTheGap)
{
    CArea area;
    area.Line({ 300, 100, 350, 140 });
    area.Line({ 360, 100, 400, 140 });
    area.Line({ 450, 120, 600, 160 });
    area.Line({ 300, 300, 600, 340 });
    const CSimpleSplit split = area.Vert(400, 450);

    // The line that ends at 350 has another one between itself and the gap, and the line at 300
    // runs across the gap, so neither is a border line.
    EXPECT_THAT(split.LeftOrTopLineFragments(), testing::ElementsAre(HasRect({ 360, 100, 400, 140 })));
    // The bordering lines span 100 to 140 on the left and 120 to 160 on the right; they share the
    // 20 pixels from 120 to 140.
    EXPECT_EQ(split.GetEffectiveHeight(), 20);
}

TEST(SplitFilter, LinesMustStandFartherApartThanInOneText)
{
    struct CCase {
        int gap;
        bool hasRule;
        bool isSplit;
        bool isSure;
    };
    // The kernels lie 20 pixels farther apart than the rectangles; a pitch is 50.
    for (const CCase test : { CCase{ 19, false, false, false }, CCase{ 20, false, true, false },
             CCase{ 79, false, true, false }, CCase{ 80, false, true, true }, CCase{ 70, true, true, true } }) {
        SCOPED_TRACE(test.gap);
        CArea area;
        area.Line({ 100, 60, 900, 100 });
        area.Line({ 100, 100 + test.gap, 900, 140 + test.gap });
        if (test.hasRule)
            area.Rule({ 50, 134, 950, 136 });

        // The filter tells whether to drop a gap, hence the negation; its second argument asks for
        // the strict test. A gap of 20 puts the kernels 40 apart and passes the loose test. A gap
        // of 80 puts them 100 apart, two pitches, and passes the strict one. With a rule in its
        // middle a gap of 70 is enough.
        EXPECT_EQ(!ShouldFilterSimpleSplit(area.Horz(100, 100 + test.gap), false), test.isSplit);
        EXPECT_EQ(!ShouldFilterSimpleSplit(area.Horz(100, 100 + test.gap), true), test.isSure);
    }
}

TEST(SplitFilter, ARuledSideColumnForbidsASureSplit)
{
    CArea area;
    for (const int top : { 100, 400 }) {
        area.Line({ 20, top, 180, top + 40 });
        area.Line({ 220, top, 900, top + 40 });
    }
    EXPECT_FALSE(ShouldFilterSimpleSplit(area.Horz(140, 400), true));
    area.Rule({ 200, 0, 203, 1000 });
    EXPECT_TRUE(ShouldFilterSimpleSplit(area.Horz(140, 400), true));
    EXPECT_FALSE(ShouldFilterSimpleSplit(area.Horz(140, 400), false));
}

TEST(SplitSearch, PoorTextDoesNotInterruptAGap)
{
    for (const int quality : { 300, 800 }) {
        CArea area;
        area.Text({ 0, 0, 1000, 300 });
        area.Line({ 500, 400, 520, 408 }, quality);
        area.Text({ 0, 500, 1000, 1000 });

        // The small line at 400 ends the gap only at quality 800. At 300 the gap runs on to the
        // next text at 500.
        EXPECT_EQ(area.Find(true), CSRect(0, 290, 1000, quality == 300 ? 500 : 400));
    }
}

TEST(SplitSearch, ColumnsAreNeverASureSplit)
{
    CArea area;
    area.Text({ 0, 0, 450, 1000 });
    area.Text({ 550, 0, 1000, 1000 });

    EXPECT_EQ(area.Find(true), std::nullopt);
    EXPECT_EQ(area.Find(false), CSRect(450, 0, 550, 1000));
}

TEST(SplitChoice, AHorizontalGapBeatsAGutterWhenItIsStraight)
{
    for (const int rightGapEnd : { 500, 600 }) {
        CArea area;
        area.Text({ 0, 0, 400, 440 });
        area.Text({ 600, 0, 1000, 440 });
        area.Text({ 0, 500, 400, 1000 });
        area.Text({ 600, rightGapEnd, 1000, 1000 });

        // The horizontal gap is 60 pixels and the gutter 200, yet the horizontal one wins while
        // both columns resume at 500. When the right one resumes at 600, the gap has no common
        // lower edge and the gutter wins.
        EXPECT_EQ(IsFirstSplitBetter(area.Horz(440, 500), area.Vert(400, 600)), rightGapEnd == 500);
    }
}

TEST(SplitChoice, WidthDecidesAwayFromEdgesAndGrids)
{
    CArea area;
    EXPECT_TRUE(IsFirstSplitBetter(area.Horz(100, 300), area.Horz(500, 520)));
    // Equal widths give false, so the comparison is strict and a tie does not favour the first
    // split.
    EXPECT_FALSE(IsFirstSplitBetter(area.Horz(100, 120), area.Horz(500, 520)));
    // This gap is 281 pixels wide but starts only 19 from the top of the area, and so loses to one
    // of 20.
    EXPECT_FALSE(IsFirstSplitBetter(area.Horz(19, 300), area.Horz(500, 520)));
    // The two rules cross inside the gap from 100 to 300 and make it part of a grid, which costs
    // it the win it had above.
    area.Rule({ 0, 200, 1000, 203 });
    area.Rule({ 500, 50, 503, 350 });
    EXPECT_FALSE(IsFirstSplitBetter(area.Horz(100, 300), area.Horz(500, 520)));
}

TEST(SplitChoice, RatesAndDivides)
{
    const CArea area;
    for (const auto& [width, penalty] : { std::pair(15, 947), { 30, 972 }, { 150, 972 }, { 151, 1024 } })
        EXPECT_EQ(CalcSplitPenalty(area.Horz(100, 100 + width)), CQuality(penalty));

    // Each piece keeps 6 pixels of the gap as a margin, and the 28 between them belong to neither.
    EXPECT_THAT(SplitBySimpleSplit(area.Horz(100, 140)),
        testing::ElementsAre(HasRect({ 0, 0, 1000, 106 }), HasRect({ 0, 134, 1000, 1000 })));
    // A margin of 6 would reach beyond a gap of 4, so it stops at the far edge. Both pieces then
    // contain the whole gap and overlap by 4 pixels.
    EXPECT_THAT(SplitBySimpleSplit(area.Vert(100, 104)),
        testing::ElementsAre(HasRect({ 0, 0, 104, 1000 }), HasRect({ 100, 0, 1000, 1000 })));
}

TEST(BoxQueries, OnlyGoodTextOnABorderLiesOutside)
{
    CSeparatorsBox box;
    box.SetBorders({ { 100, 100, 103, 900 }, {} }, { { 100, 100, 900, 103 }, {} }, { { 897, 100, 900, 900 }, {} },
        { { 100, 897, 900, 900 }, {} });
    for (const int quality : { 500, 700 }) {
        CArea area;
        area.Text({ 200, 200, 800, 800 });
        area.Line({ 80, 400, 120, 440 }, quality);

        // The line lies across the left border, from 80 to 120 with the border at 100 to 103. The
        // text well within the box never counts, so the result depends on the quality of that line
        // alone.
        EXPECT_EQ(HasAnyObjectOutsideSeparatorsBox(area, box, PAOT_AllTypesSet), quality == 700);
    }
}

} // namespace
} // namespace Paginax
