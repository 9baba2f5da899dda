/*
 * Checks how a page region becomes a text column and how the quality calculator rates the result.
 * Tests other than the one on real pages draw a synthetic page, read it through CColumnReading and
 * compare objects or penalties with what was drawn. Extraction changes the lines it is given, so
 * extractor switches are set before it, and a second setting needs a fresh reading. CRatedColumn
 * extracts at once with default switches and no incuts, then rates that column against the lines
 * left over.
 */
#include "ColumnReading.h"

#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"

#include <gtest/gtest.h>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Leaves 10 units around text drawn from 300 to 2100 across and 300 to 1800 down. Whatever a test
// draws at 2000 or lower is outside the column but still on the page.
constexpr CSRect columnRect{ 290, 290, 2110, 1810 };
constexpr CTextStyle fullLines{ .hasShortLastLine = false };

CArray<CSRect> rectsOfType(const CTextColumnDocumentModelObject& column, TDocumentModelObjectType type)
{
    return RectsOf(Filtered(
        column.GetObjects(), [&](const auto& object) { return object->GetDocumentModelObjectType() == type; }));
}

// A test page read as one column, with its penalties.
struct CRatedColumn : CColumnReading {
    // Built after the base, whose constructor has already read the lines that Extract needs. The
    // rating methods dereference it, so the test page must hold enough text to give a column.
    const CPtr<const CTextColumnDocumentModelObject> column;
    const CTextColumnQualityCalculator calculator;

    explicit CRatedColumn(const CTestPage& testPage)
        : CColumnReading(testPage.PageObjects(), columnRect)
        , column(Extract())
        , calculator(page, false)
    {
    }

    CQuality Separators() const { return calculator.CalculateSeparatorsQuality(PointersOf(lines.Lines), *column); }
    CQuality RareText() const { return calculator.CalculateRareTextQuality(PointersOf(lines.Lines), *column); }
    CQuality Cuts() const
    {
        // Makes a coverage of its own with 2048 instead of taking the base's member, which was
        // created with WorstQuality.
        return calculator.CalculateCutsQuality(*rxycPage->CreateCoverage(CQuality{ 2048 }), *column);
    }
    CQuality LostText(const Image::IRegion* area) const
    {
        // The area is rated against what the lines and the column account for together, so the
        // same column can be rated for the whole page or for its own region.
        const auto basicRegion = calculator.CalculateBasicRegion(PointersOf(lines.Lines), { column });
        return calculator.CalculateLostTextQuality(area, basicRegion, column->GetLineHeight());
    }
};

TEST(TextColumnExtractor, ARegionWithoutTextGivesNoColumn)
{
    const CTestPage page;
    EXPECT_EQ(CColumnReading(page.PageObjects(), columnRect).Extract(), nullptr);
}

// The incuts finder takes the lines as the extractor leaves them, and needs drop caps at one height from the left.
TEST(TextColumnExtractor, LeavesDropCapsInOrderForTheIncutsFinder)
{
    const CTestPage page;
    const CSRect left(400, 500, 480, 600);
    const CSRect right(1400, 500, 1480, 600);
    CColumnReading reading(page.PageObjects(), columnRect);
    // The right one goes in first, so the order expected below can only come from the extractor.
    // Both have their top at 500, which leaves the left side to decide.
    for (const CSRect& rect : { right, left }) {
        const auto dropCap = CDropCapDocumentModelObject::CreateObject();
        dropCap->AddWordFragment(MakeObject<CWordFragment>(rect));
        dropCap->Update();
        reading.lines.DropCaps.push_back(dropCap);
    }

    // Drop caps alone give no column, yet the call must still put them in order, and it has to
    // come before FindIncuts.
    EXPECT_EQ(reading.Extract(), nullptr);
    EXPECT_THAT(RectsOf(reading.lines.DropCaps), ElementsAre(left, right));
    EXPECT_NO_THROW(reading.FindIncuts());
}

TEST(TextColumnExtractor, TextFlowsAroundAnIncut)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 790 }, fullLines);
    page.Paragraph({ 960, 800, 2100, 1290 }, fullLines);
    page.Paragraph({ 300, 1300, 2100, 1790 });
    // Fits the space left by the middle paragraph: 60 units short of its left edge at 960, and 5
    // units inside its top and bottom.
    const CSRect photo = page.Photo({ 300, 805, 900, 1285 });
    CColumnReading reading(page.PageObjects(), columnRect);
    reading.FindIncuts();
    // Lies wholly below the region, which ends at 1810. The extraction is expected to drop it from
    // the list, leaving the photo alone.
    reading.incuts.push_back(IncutAt({ 300, 2000, 900, 2200 }, SD_Left));

    const auto column = reading.ExtractBesideIncuts();

    ASSERT_THAT(column, testing::NotNull());
    ASSERT_THAT(RectsOf(reading.incuts), ElementsAre(Near(photo)));
    // The middle paragraph starts at 960, but the column keeps the left edge of the paragraphs
    // above and below the photo.
    EXPECT_NEAR(column->GetLeftPosition(), 300, 2);
    EXPECT_TRUE(column->GetExtractionRegion()->IsEqualTo(reading.region->Subtracted(reading.incuts[0].Rect)));

    const CTextColumnQualityCalculator calculator(page.PageObjects(), false);
    const CTextColumnIncut& incut = reading.incuts[0];
    EXPECT_EQ(calculator.CalculateIncutCorrespondenceQuality(*column, incut, incut.GetRegion(), {}), BestQuality);
}

TEST(TextColumnExtractor, FindsAPictureOnlyWhenAsked)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 700 });
    const CSRect photo = page.Photo({ 300, 800, 2100, 1300 });
    page.Paragraph({ 300, 1400, 2100, 1800 });

    CColumnReading plain(page.PageObjects(), columnRect);
    EXPECT_THAT(rectsOfType(*plain.Extract(), DMOT_Picture), IsEmpty());
    // A picture nobody asked for is not lost: it stays among the left-over word fragments.
    EXPECT_THAT(plain.lines.WordFragments, ElementsAre(HasRect(photo)));

    CColumnReading reading(page.PageObjects(), columnRect);
    reading.extractor.SetExtractPictures(true);
    EXPECT_THAT(rectsOfType(*reading.Extract(), DMOT_Picture), ElementsAre(Near(photo)));
    // Once it has become a picture, the photo must no longer be listed as a left-over too.
    EXPECT_THAT(reading.lines.WordFragments, IsEmpty());
}

TEST(TextColumnExtractor, ATableDisplacesItsLines)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 700 });
    const CSRect grid = page.RuledTable({ 300, 850, 2100, 1250 }, { .rows = 5, .columns = 4 });
    page.Paragraph({ 300, 1400, 2100, 1800 });
    CColumnReading reading(page.PageObjects(), columnRect);
    reading.extractor.SetExtractTables(true);

    const auto column = reading.Extract();

    EXPECT_THAT(rectsOfType(*column, DMOT_Table), ElementsAre(Near(grid)));
    // Text in the cells belongs to the table alone; a paragraph reaching into the grid would hold
    // the same lines twice.
    EXPECT_FALSE(AnyOverlaps(column->GetParagraphs(), grid));
}

TEST(TextColumnQualityCalculator, FindsNothingWrongWithAPlainColumn)
{
    CTestPage page;
    page.Column({ 300, 300, 2100, 1800 });
    // Stands between the region's edge at 290 and the text at 300, so it is inside the region but
    // separates no text.
    page.Rule({ 292, 300, 295, 1800 });
    const CRatedColumn rated(page);

    EXPECT_EQ(rated.Separators(), BestQuality);
    EXPECT_EQ(rated.RareText(), BestQuality);
    EXPECT_EQ(rated.Cuts(), BestQuality);
    EXPECT_EQ(rated.LostText(page.Region()), BestQuality);
    EXPECT_EQ(rated.calculator.CalculateTooCloseObjectsPenalty(*rated.column), BestQuality);
}

TEST(TextColumnQualityCalculator, TwoColumnsReadAsOneArePunished)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 1160, 1800 }, fullLines);
    page.Paragraph({ 1240, 300, 2100, 1800 }, fullLines);
    // The empty gap of 80 units costs nothing by itself; the penalties below come from the
    // separators added to it.
    EXPECT_EQ(CRatedColumn(page).Separators(), BestQuality);

    // A copy, so that the rule does not stay on the page that later gets the white separator.
    CTestPage ruled = page;
    ruled.Rule({ 1199, 300, 1202, 1800 }, CQuality{ 700 });
    EXPECT_EQ(CRatedColumn(ruled).Separators(), WorstQuality);

    page.WhiteSeparator({ 1160, 300, 1240, 1790 });
    const CRatedColumn rated(page);
    EXPECT_LT(rated.Separators(), CQuality{ 64 });
    EXPECT_LT(rated.Cuts(), CQuality{ 512 });
}

TEST(TextColumnQualityCalculator, ALostWordCostsAndASpeckDoesNot)
{
    CTestPage page;
    page.Column({ 300, 300, 2100, 1800 });
    page.Mark({ 300, 2000, 305, 2005 });
    EXPECT_EQ(CRatedColumn(page).LostText(page.Region()), BestQuality);

    // The size share is 511.5 and the likeness share 6, together 517.5, which the expected value
    // rounds to 518.
    page.Word({ 600, 2000, 800, 2038 });
    const CRatedColumn rated(page);
    // A quarter of 1024 - 1000 for its likeness to text, and three quarters of 682 for its size.
    EXPECT_EQ(rated.LostText(page.Region()), CQuality{ 518 });
    // The region ends at 1810 and the word starts at 2000, so nothing is lost inside it.
    EXPECT_EQ(rated.LostText(rated.region), BestQuality);
}

TEST(TextColumnQualityCalculator, ParagraphsFarApartCostAQuarterAtMost)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    page.Paragraph({ 300, 1500, 2100, 1800 });
    // The gap from 600 to 1500 takes 900 of the 1500 units of height, and 768 is 1024 less a
    // quarter.
    EXPECT_EQ(CRatedColumn(page).RareText(), CQuality{ 768 });
}

TEST(TextColumnExtractor, ReadsAndRatesRealPages)
{
    for (const CRealPage& realPage : RealPages()) {
        SCOPED_TRACE(realPage.Name());
        const auto page = realPage.PageObjects();
        // The whole page is read as one column whatever its layout, so only the form of the incuts
        // and the range of the penalties are checked, not exact values.
        CColumnReading reading(page, page->ExtractedObjects()->PageRect());
        reading.finder.SetMinHeightRatio(2);
        for (const CTextColumnIncut& incut : reading.FindIncuts())
            EXPECT_TRUE(incut.IsLeft() || incut.IsRight() || incut.HasSeparatorBox());

        reading.extractor.SetCreateIncutsByDropCaps(true);
        reading.extractor.SetExtractTablesOfContents(true);
        reading.extractor.SetExtractTables(true);
        reading.extractor.SetWhiteExtractTables(true);
        reading.extractor.SetExtractCharts(true);
        reading.extractor.SetExtractPictures(true);
        const auto column = reading.Extract();
        // A page may give no column, and then there is nothing to rate.
        if (column == nullptr)
            continue;

        const CTextColumnQualityCalculator calculator(page, false);
        // Taken after Extract, so that the ratings see the lines as the extraction left them.
        const auto lines = PointersOf(reading.lines.Lines);
        CArray<CQuality> penalties{ calculator.CalculateSeparatorsQuality(lines, *column),
            calculator.CalculateRareTextQuality(lines, *column), calculator.CalculateTooCloseObjectsPenalty(*column),
            calculator.CalculateCutsQuality(*reading.rxycPage->CreateCoverage(BestQuality), *column),
            calculator.CalculateLostTextQuality(
                reading.region, calculator.CalculateBasicRegion(lines, { column }), column->GetLineHeight()) };
        for (const CTextColumnIncut& incut : reading.incuts)
            penalties.push_back(calculator.CalculateIncutCorrespondenceQuality(*column, incut, incut.GetRegion(), {}));
        EXPECT_THAT(penalties, testing::Each(testing::AllOf(testing::Ge(WorstQuality), testing::Le(BestQuality))));
    }
}

// Where the zones of two white gaps cross, the weaker one gives its lines to the stronger and is refitted to the
// lines it keeps, losing strength in proportion to the height it lost.
TEST(TextColumnQualityCalculator, CrossingWhiteGapsShareTheirLines)
{
    // Two columns read as one. The long gap runs far below the text, which weakens it; the short ones lie along it.
    const CSRect longGap{ 1160, 300, 1240, 3200 };
    const auto rate = [](const CArray<CSRect>& gaps) {
        CTestPage page;
        page.Paragraph({ 300, 300, 1160, 1800 }, fullLines);
        page.Paragraph({ 1240, 300, 2100, 1800 }, fullLines);
        for (const CSRect& gap : gaps)
            page.WhiteSeparator(gap, CQuality{ 900 });
        return std::make_unique<CRatedColumn>(page);
    };
    const auto rated = rate({ longGap });
    const auto& lines = rated->lines.Lines;
    ASSERT_EQ(lines.size(), 30U);
    // Alone, each gap makes one zone, whose quality the white factor complements.
    const CQuality longZone = rated->Separators().Complement();
    const auto zoneOf = [&](const CSRect& gap) { return rate({ gap })->Separators().Complement(); };
    // The long zone refitted to lines first to last.
    const auto refitted = [&](int first, int last) {
        const int height = lines.back()->GetBaseLine() - lines.front()->GetUpperLine();
        const int cut = lines[first]->GetUpperLine() - lines.front()->GetUpperLine() + lines.back()->GetBaseLine()
            - lines[last]->GetBaseLine();
        return CQuality::CombineQualities(longZone, height, WorstQuality, cut);
    };
    // The bounds leave room on both sides, since the gaps below must make zones both weaker and
    // stronger than this one.
    ASSERT_GT(longZone, CQuality{ 600 });
    ASSERT_LT(longZone, CQuality{ 800 });

    // A weaker zone along the first lines goes, whichever gap comes first.
    const CSRect weakTop{ 1170, 0, 1230, 600 };
    // Half of this gap lies above the text, which starts at 300. The strong one below ends at 600
    // as well but starts at 290, so nearly all of it runs along lines.
    ASSERT_LT(zoneOf(weakTop), longZone);
    EXPECT_EQ(rate({ longGap, weakTop })->Separators(), longZone.Complement());
    EXPECT_EQ(rate({ weakTop, longGap })->Separators(), longZone.Complement());

    // A stronger one over the first six lines takes them, and the long zone keeps the other lines, little weaker.
    const CSRect strongTop{ 1170, 290, 1230, 600 };
    const CQuality topZone = zoneOf(strongTop);
    ASSERT_GT(topZone, longZone);
    const CQuality trimmed = refitted(6, 29);
    EXPECT_GT(trimmed, CQuality{ 3 * longZone.Value() / 4 });
    // Each zone multiplies the result by its complement; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(
        rate({ longGap, strongTop })->Separators().Value(), (topZone.Complement() * trimmed.Complement()).Value(), 1);

    // A stronger one in the middle, over lines 10 to 19, splits the long zone in two.
    const CSRect strongMiddle{ 1170, 800, 1230, 1300 };
    const CQuality middleZone = zoneOf(strongMiddle);
    ASSERT_GT(middleZone, longZone);
    // Three zones count here. Both outer parts keep ten of the thirty lines, so each is refitted
    // with a cut of about 1000 units.
    EXPECT_NEAR(rate({ longGap, strongMiddle })->Separators().Value(),
        (refitted(0, 9).Complement() * refitted(20, 29).Complement() * middleZone.Complement()).Value(), 1);
}

} // namespace
} // namespace Paginax
