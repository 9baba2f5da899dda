/*
 * Checks two finders of page decoration, one for rules and the boxes they form, the other for
 * tinted and inverted areas, on drawn pages and on real ones. A test hands a page's objects to a
 * finder and compares the blocks that come back, often as rectangles through a helper that also
 * checks their presence. Regions and results are in image coordinates; the rule finder takes its
 * region in the objects' coordinates as well, and the two differ once the page was turned, shifted
 * or mirrored.
 */
#include "output/SeparatorsFinder.h"
#include "output/SolidLayersFinder.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;
using namespace Folimar;

// A wrong presence is recorded as a failure without stopping, so the caller still gets a rectangle
// for each block.
template<class Blocks>
CArray<CSRect> rectsOf(const Blocks& blocks)
{
    CArray<CSRect> rects;
    for (const auto& block : blocks) {
        EXPECT_EQ(block->Presence(), IPM_Background);
        rects.push_back(block->Region()->Rect());
    }
    return rects;
}

// Three rows and three columns have two inner rules each way, hence four loose separators beside
// the four sides of the box. The white separator at x = 1000 is in neither list. The box covers
// its frame alone, so a point within the first cell lies outside its region.
TEST(SeparatorsFinder, ReportsTheFrameOfAGridAsABoxAndItsInnerRulesAlone)
{
    CTestPage page;
    const CSRect grid = page.RuledTable({ 300, 300, 900, 900 }, { .rows = 3, .columns = 3 });
    page.WhiteSeparator({ 1000, 300, 1060, 900 });

    const auto blocks = CSeparatorsFinder(page.PageObjects()).Find(*page.Region(), *page.Region());
    ASSERT_THAT(rectsOf(blocks.Boxes), ElementsAre(grid));
    EXPECT_THAT(blocks.Boxes[0]->Separators(), SizeIs(4));
    EXPECT_FALSE(blocks.Boxes[0]->Region()->Contains(CPoint(400, 400)));
    EXPECT_THAT(blocks.Separators, SizeIs(4));
}

TEST(SeparatorsFinder, DescribesTheRulesThatLieWhollyInTheRegion)
{
    CTestPage page;
    page.Leader({ 200, 10, 400, 14 });
    page.Rule({ 150, 5, 152, 300 });
    page.Rule({ 10, 20, 110, 23 });
    // Ends at x = 501, one past the region, so it is left out whole rather than cut.
    page.Rule({ 10, 400, 501, 403 });

    const auto region = Image::MakeRegion(CRect(0, 0, 500, 500));
    const auto blocks = CSeparatorsFinder(page.PageObjects()).Find(*region, *region).Separators;
    ASSERT_THAT(blocks, SizeIs(3));
    const auto description = [](const ISeparatorBlock* block) {
        return std::tuple(block->StartPoint(), block->EndPoint(), block->Thickness(), block->SeparatorType());
    };
    // Black horizontals come first, then black verticals, then dotted ones, whatever the order of
    // drawing. Points lie in the middle of the thickness, rounded down: y from 20 to 23 gives 21.
    EXPECT_THAT(description(blocks[0]), FieldsAre(CPoint(10, 21), CPoint(110, 21), 3, SBT_Black));
    EXPECT_THAT(description(blocks[1]), FieldsAre(CPoint(151, 5), CPoint(151, 300), 2, SBT_Black));
    EXPECT_THAT(description(blocks[2]), FieldsAre(CPoint(200, 12), _, 4, SBT_Dotted));
}

// The host turned its scan upside down and shifted it, so that the image shows the objects' page from x = 200 on: a
// rule that runs off the image ends at the image's edge, and every rule's start is its upright start, moved.
TEST(SeparatorsFinder, TakesEachLineThroughThePagesMotionAndEndsItWhereTheImageCutsIt)
{
    CTestPage page;
    page.Rule({ 100, 100, 1500, 104 });
    page.Rule({ 1000, 200, 1004, 1200 });
    CPageContent content = DynamicCast<const CPageObjects>(page.PageObjects())->Content();
    const CSize size(page.Rect().Width(), page.Rect().Height());
    content.ImageToObjects = CPageTransform::Turn(RT_UpsideDown, size).Then(CPageTransform::Shift(200, 0));
    content.Region = Image::MakeRegion(CRect(200, 0, size.Width(), size.Height()));
    const auto moved = MakeObject<CPageObjects>(content);

    const auto region = Image::MakeRegion(moved->ImageRect());
    const auto blocks = CSeparatorsFinder(moved).Find(*region, *moved->FromImage(*region)).Separators;
    const auto ends = [](const ISeparatorBlock* block) { return std::pair(block->StartPoint(), block->EndPoint()); };
    // x = 2749 - x' and y = 3299 - y' for a point (x', y') of the objects.
    EXPECT_THAT(blocks,
        ElementsAre(ResultOf(ends, Pair(CPoint(2549, 3197), CPoint(1249, 3197))),
            ResultOf(ends, Pair(CPoint(1747, 3099), CPoint(1747, 2099)))));
    // Right and bottom are exclusive, so a rectangle moves differently from an end point: the last
    // column of the first rule, 1499, lands on 1250, while its end point at 1500 lands on 1249.
    EXPECT_THAT(rectsOf(blocks), ElementsAre(CSRect(1250, 3196, 2550, 3200), CSRect(1746, 2100, 1750, 3100)));
}

TEST(SolidLayersFinder, FindsZonesThenTintsButNoEmptyFrame)
{
    CTestPage page;
    page.Frame({ 300, 100, 900, 250 });
    const CSRect tint = page.Tint({ 300, 300, 900, 600 });
    const CSRect band = page.InvertedBand({ 300, 800, 2000, 900 });

    const CSolidLayersFinder finder(page.PageObjects());
    EXPECT_THAT(rectsOf(finder.Find(*page.Region())), ElementsAre(band, Near(tint, 3)));
    // The band reaches x = 2000, one past this region, so it is dropped, not clipped.
    EXPECT_THAT(rectsOf(finder.Find(*Image::MakeRegion(CRect(0, 0, 1999, 1000)))), ElementsAre(Near(tint, 3)));
}

TEST(SolidLayersFinder, TakesAFramedBoxWhenItsTintShows)
{
    for (const auto& [grey, count] : { std::pair(240, 1), std::pair(247, 1), std::pair(248, 0) }) {
        CTestPage page;
        page.Tint({ 300, 300, 900, 600 }, grey);
        page.Frame({ 300, 300, 900, 600 });
        page.Data().gradientSeparators.clear();
        EXPECT_THAT(CSolidLayersFinder(page.PageObjects()).Find(*page.Region()), SizeIs(count)) << grey;
    }
}

TEST(DecorationFinders, FindBoxesOnAMirroredPage)
{
    CTestPage page;
    page.Paragraph({ 300, 1000, 2200, 1500 });
    page.Tint({ 300, 300, 900, 600 }, 220);
    const CSRect frame = page.Frame({ 300, 300, 900, 600 });
    const auto mirrored = page.PageObjects()->CreateTransformed(*page.Region(), { .Mirror = true });
    const auto leftPart = Image::MakeRegion(CRect(0, 0, 1000, 900));

    // In the mirrored objects the frame lies at about x = 1650 to 2250; it is still reported at
    // 300 to 900, where the image has it.
    EXPECT_THAT(rectsOf(CSeparatorsFinder(mirrored).Find(*leftPart, *mirrored->FromImage(*leftPart)).Boxes),
        ElementsAre(Near(frame, 3)));
    EXPECT_THAT(rectsOf(CSolidLayersFinder(mirrored).Find(*leftPart)), Contains(Near(frame, 3)));
}

TEST(DecorationFinders, ReportEveryRuleOfARealPageOnce)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const auto region = pageObjects->RegionInImage();
        const IExtractedObjects& objects = *pageObjects->ExtractedObjects();

        const auto blocks = CSeparatorsFinder(pageObjects).Find(*region, *pageObjects->RegionInObjects());
        // Starts below zero by the loose rules, loses those held by boxes and gains the extracted
        // ones. A positive rest means that rules were missed, a negative one that more were
        // reported than extracted.
        int unreported = -SizeOf(blocks.Separators);
        for (const auto& box : blocks.Boxes)
            unreported -= SizeOf(box->Separators());
        for (const bool isVertical : { false, true })
            unreported += objects.BlackSeparators(isVertical).Count() + objects.DottedSeparators(isVertical).Count();
        EXPECT_EQ(unreported, 0);
        for (const CSRect& layer : rectsOf(CSolidLayersFinder(pageObjects).Find(*region)))
            EXPECT_TRUE(!layer.IsEmpty() && region->Contains(CRect(layer)));
    }
}

} // namespace
} // namespace Paginax
