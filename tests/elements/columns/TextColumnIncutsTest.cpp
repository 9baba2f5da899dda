#include "ColumnReading.h"

#include "elements/columns/IncutAreas.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"

#include <gtest/gtest.h>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr CSRect columnRect{ 290, 290, 2110, 1810 };

// Thirty lines, of which ten leave room at one side. Returns what fits into that room.
CSRect drawFlowingText(CTestPage& page, TSide side)
{
    const CTextStyle style{ .hasShortLastLine = false };
    page.Paragraph({ 300, 300, 2100, 790 }, style);
    page.Paragraph(side == SD_Left ? CSRect(960, 800, 2100, 1290) : CSRect(300, 800, 1440, 1290), style);
    page.Paragraph({ 300, 1300, 2100, 1790 }, style);
    return side == SD_Left ? CSRect(300, 805, 900, 1285) : CSRect(1500, 805, 2100, 1285);
}

class IncutsOnSide : public testing::TestWithParam<TSide> {
protected:
    CTestPage page;
    const CSRect room = drawFlowingText(page, GetParam());

    CTextColumnIncut onlyIncut(const CTextColumnIncutSearchMethods& methods)
    {
        CColumnReading reading(page.PageObjects(), columnRect);
        reading.finder.SetSearchMethods(methods);
        const auto& incuts = reading.FindIncuts();
        EXPECT_THAT(RectsOf(incuts), ElementsAre(Near(room)));
        const CTextColumnIncut incut = incuts.at(0);
        EXPECT_EQ(incut.IsLeft(), GetParam() == SD_Left);
        EXPECT_EQ(incut.IsRight(), GetParam() == SD_Right);
        return incut;
    }
};

INSTANTIATE_TEST_SUITE_P(TextColumn, IncutsOnSide, testing::Values(SD_Left, SD_Right));

TEST_P(IncutsOnSide, APhotoIsAPictureIncutByEveryMethodThatSeesIt)
{
    page.Photo(room);
    EXPECT_TRUE(onlyIncut({ TCISM_LineFragments }).IsPicture());
    EXPECT_TRUE(onlyIncut({ TCISM_GradientAreas }).IsPicture());
    EXPECT_TRUE(onlyIncut(TCISM_AllMethods).IsPicture());
}

TEST_P(IncutsOnSide, AnInvertedZoneIsAnInvertedIncut)
{
    page.InvertedZone(room);
    EXPECT_TRUE(onlyIncut({ TCISM_InvertedZones }).IsInverted());
}

TEST_P(IncutsOnSide, AFramedTextIsABox)
{
    page.Frame(room);
    page.Paragraph(room.Inflated(-40), { .kernelHeight = 14 });
    const CTextColumnIncut incut = onlyIncut({ TCISM_RxycBlocks });
    EXPECT_TRUE(incut.HasSeparatorBox());
    EXPECT_FALSE(incut.IsPicture());
}

TEST_P(IncutsOnSide, RulesThatCloseACutTellItsSide)
{
    page.Rule(room.InnerStrip(OppositeSide(GetParam()), 3));
    page.Rule(room.InnerStrip(SD_Top, 3));
    page.Rule(room.InnerStrip(SD_Bottom, 3));
    page.Paragraph(room.Inflated(-40), { .kernelHeight = 14 });
    EXPECT_TRUE(onlyIncut(TCISM_BySeparators).HasTextColumnIncutSearchMethod(TCISM_BlackSeparators));

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods({ TCISM_BlackSeparators, TCISM_DottedSeparators, TCISM_GradientSeparators });
    EXPECT_THAT(reading.FindIncuts(), IsEmpty());
}

TEST_P(IncutsOnSide, AnOpenRuleTakesItsSideFromTheNoise)
{
    page.Rule(room.InnerStrip(OppositeSide(GetParam()), 3));
    page.Photo(room.Inflated(-15));
    const auto incut = onlyIncut(TCISM_BySeparators | CTextColumnIncutSearchMethods{ TCISM_LineFragments });
    EXPECT_TRUE(incut.GetTextColumnIncutSearchMethods().Has(TCISM_BlackSeparators));
}

TEST_P(IncutsOnSide, TheWidthBoundsRefuseAnIncut)
{
    page.Photo(room);
    CColumnReading tooWide(page.PageObjects(), columnRect);
    tooWide.finder.SetMaxWidth(500);
    EXPECT_THAT(tooWide.FindIncuts(), IsEmpty());
    CColumnReading tooNarrow(page.PageObjects(), columnRect);
    tooNarrow.finder.SetMinKernelWidth(700);
    EXPECT_THAT(tooNarrow.FindIncuts(), IsEmpty());
}

TEST(TextColumnIncutsFinder, PlainParagraphsAreNoIncuts)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 700 });
    page.Paragraph({ 500, 900, 1900, 1200 });
    page.Paragraph({ 300, 1400, 2100, 1800 });
    EXPECT_THAT(CColumnReading(page.PageObjects(), columnRect).FindIncuts(), IsEmpty());

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods({ TCISM_RxycBlocks });
    reading.finder.FindIncutsInRegion(20, reading.incuts);
    EXPECT_THAT(reading.incuts, IsEmpty());
}

// Only a block framed by separators is taken by the block search. A region search has no lines to look beside a block,
// so taking any block that stands apart would make each column of a plain page an incut.
TEST(TextColumnIncutsFinder, TheColumnsOfAPlainPageAreNoIncutsOfTheRegion)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 1150, 1790 });
    page.Paragraph({ 1250, 300, 2100, 1790 });

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods(TCISM_BySeparators | CTextColumnIncutSearchMethods{ TCISM_RxycBlocks });
    reading.finder.FindIncutsInRegion(20, reading.incuts);
    EXPECT_THAT(reading.incuts, IsEmpty());
}

TEST(TextColumnIncutsFinder, ABoxTakesInItsCaption)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 690 });
    page.Paragraph({ 960, 700, 2100, 1490 });
    page.Paragraph({ 300, 1500, 2100, 1790 });
    const CSRect box = page.Frame({ 300, 760, 900, 1300 });
    page.Paragraph(box.Inflated(-40));
    const CSRect caption = page.Line({ 350, 1320, 850, 1358 });

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods({ TCISM_RxycBlocks });
    EXPECT_THAT(RectsOf(reading.FindIncuts()), ElementsAre(Near(box | caption, 5)));
}

TEST(TextColumnIncutsFinder, AShortRuleWhoseBoundsPassEachOtherIsDropped)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 690 });
    // A hook of two rules. The only white band near it lies at its foot, and is found from both ends.
    page.Rule({ 600, 1000, 603, 1024 });
    page.Rule({ 290, 1021, 603, 1024 });
    page.Photo({ 300, 930, 590, 999 });
    page.Photo({ 300, 1001, 590, 1020 });
    page.Photo({ 300, 1038, 590, 1200 });
    page.Mark({ 1500, 1005, 1512, 1017 });

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods(TCISM_BySeparators);
    EXPECT_THAT(reading.FindIncuts(), IsEmpty());
}

// The left-overs beside a cut are read from the first that reaches below its top: one that lies wholly above the cut
// but comes after such a one counts too. Here that tips an open rule, with four short lines on its left and a full
// column on its right, into cutting off its left side.
TEST(TextColumnIncutsFinder, WeighsTheLeftOversFromTheFirstThatReachesIntoTheCut)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 790 });
    page.Paragraph({ 300, 800, 700, 1000 }, { .hasShortLastLine = false });
    page.Paragraph({ 960, 800, 2100, 1790 }, { .hasShortLastLine = false });
    const CSRect rule = page.Rule({ 920, 795, 924, 1785 }).Rect();

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.finder.SetSearchMethods(TCISM_BySeparators | CTextColumnIncutSearchMethods{ TCISM_LineFragments });
    auto& leftOvers = reading.lines.WordFragments;
    ASSERT_THAT(leftOvers, IsEmpty());
    // A thin one on the right that reaches into the cut's rows, and a large one above the cut on the left.
    leftOvers.push_back(MakeObject<CWordFragment>(CSRect(1500, 300, 1510, 830), CQuality(100), WorstQuality));
    leftOvers.push_back(MakeObject<CWordFragment>(CSRect(350, 301, 880, 790), CQuality(100), WorstQuality));

    const auto& incuts = reading.FindIncuts();
    ASSERT_THAT(RectsOf(incuts), ElementsAre(CSRect(columnRect.left, rule.top, rule.right, rule.bottom)));
    EXPECT_TRUE(incuts[0].IsLeft());
    EXPECT_TRUE(incuts[0].HasTextColumnIncutSearchMethod(TCISM_BlackSeparators));
}

TEST(TextColumnIncutsFinder, UnitesCloseIncutsOfOneSideAndDropsOverlappingOnes)
{
    const CTestPage page;
    const auto merged = [&](CArray<CTextColumnIncut> incuts) {
        CColumnReading reading(page.PageObjects(), columnRect);
        reading.finder.SetSearchMethods({});
        reading.finder.FindIncutsInRegion(20, incuts);
        return RectsOf(incuts);
    };
    const CTextColumnIncut upper = IncutAt({ 300, 400, 800, 600 }, SD_Left);

    EXPECT_THAT(merged({ IncutAt({ 300, 649, 700, 900 }, SD_Left), upper }), ElementsAre(CSRect(300, 400, 800, 900)));
    EXPECT_EQ(merged({ upper, IncutAt({ 300, 650, 700, 900 }, SD_Left) }).size(), 2u);
    EXPECT_EQ(merged({ upper, IncutAt({ 800, 500, 2100, 900 }, SD_Right) }).size(), 2u);
    EXPECT_THAT(merged({ upper, IncutAt({ 799, 500, 2100, 900 }, SD_Right) }), IsEmpty());
}

TEST(TextColumnIncutsFinder, ARegionSearchRefusesTheMethodsThatNeedLines)
{
    const CTestPage page;
    CColumnReading reading(page.PageObjects(), columnRect);
    EXPECT_THROW(reading.finder.FindIncutsInRegion(20, reading.incuts), std::exception);
}

TEST(IncutAreas, StretchesIncutsAndSharesTheirMargins)
{
    CTestPage page;
    page.Photo({ 120, 60, 190, 140 });
    const auto region = Image::MakeRegion({ 0, 0, 220, 300 });
    const CArray<CTextColumnIncut> incuts{ IncutAt({ 100, 50, 200, 150 }, SD_Right) };
    const auto cutOut = [&](const Image::IRegion* rest) { return region->Subtracted(rest)->Rect(); };

    EXPECT_EQ(CalculateRegionWithoutTextColumnIncuts(region, {}, IST_OwnSide).Ptr(), region.Ptr());
    EXPECT_EQ(cutOut(CalculateRegionWithoutTextColumnIncuts(region, incuts, IST_OwnSide)), CSRect(100, 50, 220, 150));
    EXPECT_EQ(cutOut(CalculateRegionWithoutTextColumnIncuts(region, incuts, IST_BothSides)), CSRect(0, 50, 220, 150));
    EXPECT_EQ(cutOut(CalculateExtractionRegion(region, incuts, *page.Objects())), CSRect(110, 55, 220, 145));
}

} // namespace
} // namespace Paginax
