/*
 * Checks the geometry around an object on a page: whether it meets or lies within rectangles and
 * regions, and how wide the clear margin beside it is. The first tests share a fixture with two
 * objects of the same rectangle, one of which also has an L-shaped outline, so that a differing
 * answer comes from the shape. The gap tests draw ink as a region, turn it into a black-and-white
 * image and count the rows beside a rectangle that are clear enough. Horizontal gaps are measured
 * on the transposed image, which is why the frame functions take two images.
 */
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/GapWidths.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/objects/PageObject.h>

#include <gmock/gmock.h>

namespace Paginax {
namespace {

CPtr<Image::IRegion> regionOf(const std::vector<CRect>& rects)
{
    return Image::MakeRegion(rects);
}

class RegionPredicates : public testing::Test {
protected:
    // The areas follow from these bounds: the square has 100 pixels, the notch 8 * 8 = 64, and the
    // L the remaining 36. The two bars of the L overlap in a 2 by 2 corner, which the region
    // counts once: 20 + 20 - 4.
    const CSRect square{ 0, 0, 10, 10 };
    // The part of the square that the letter L leaves free.
    const CSRect notch{ 2, 0, 10, 8 };
    const CPtr<Image::IRegion> letterL = regionOf({ { 0, 0, 2, 10 }, { 0, 8, 10, 10 } });
    const CPtr<CPageObject> plain = MakeObject<CPageObject>(square);
    const CPtr<CPageObject> shaped = MakeObject<CPageObject>(square);

    // The plain object gets no shape, so its whole rectangle counts.
    RegionPredicates() { shaped->SetShape(letterL); }
};

TEST_F(RegionPredicates, AShapeCountsAgainstARectangle)
{
    EXPECT_EQ(GetObjectArea(plain), 100);
    EXPECT_EQ(GetObjectArea(*shaped), 36);
    EXPECT_TRUE(HasObjectRectIntersection(plain, notch));
    EXPECT_FALSE(HasObjectRectIntersection(shaped, notch));
    // Right and bottom bounds are exclusive, so a rectangle that starts at x = 10 touches the
    // square without meeting it.
    EXPECT_FALSE(HasObjectRectIntersection(plain, { 10, 0, 20, 10 }));
    EXPECT_EQ(ObjectRectIntersectionArea(plain, { 5, 5, 20, 20 }), 25);
    // Of the 5 by 5 overlap the L fills rows 8 and 9 alone, 2 * 5 = 10 pixels.
    EXPECT_EQ(ObjectRectIntersectionArea(shaped.Ptr(), { 5, 5, 20, 20 }), 10);
    EXPECT_TRUE(ObjectContainsRect(plain, square));
    EXPECT_FALSE(ObjectContainsRect(plain, { 0, 0, 11, 10 }));
    EXPECT_FALSE(ObjectContainsRect(shaped, square));
}

TEST_F(RegionPredicates, AShapeCountsAgainstARegion)
{
    const auto free = regionOf({ notch });
    EXPECT_TRUE(HasObjectRegionIntersection(plain, free));
    EXPECT_FALSE(HasObjectRegionIntersection(shaped, free));
    // True for the same pair that has just failed the test above, although the L and the notch
    // share no pixel: this predicate does not go by the object's shape.
    EXPECT_TRUE(HasRegionIntersection(shaped, free));
    EXPECT_EQ(ObjectRegionIntersectionArea(plain, free), 64);
    EXPECT_EQ(ObjectRegionIntersectionArea(shaped, free), 0);
    EXPECT_FALSE(IsObjectInsideRegion(plain, letterL));
    EXPECT_TRUE(IsObjectInsideRegion(shaped, letterL));
    EXPECT_TRUE(ObjectContainsRegion(plain, free));
    EXPECT_FALSE(ObjectContainsRegion(shaped, free));
    EXPECT_TRUE(IsObject1InsideObject2(shaped, plain));
    EXPECT_TRUE(IsObject1InsideObject2(shaped, shaped));
    EXPECT_FALSE(IsObject1InsideObject2(plain, shaped));
}

TEST_F(RegionPredicates, TheGivenBoundsDecideFirst)
{
    // The third argument is taken as the bounds of the region, and it decides even where the
    // region itself would say otherwise. Here the square does meet the L, but not the bounds
    // given, and in the next case the notch cannot hold the whole square. A caller must therefore
    // pass bounds that really enclose the region.
    EXPECT_FALSE(HasObjectRegionIntersection(plain, letterL, { 50, 50, 60, 60 }));
    EXPECT_FALSE(IsObjectInsideRegion(shaped, letterL, notch));
}

constexpr int pageSize = 200;

// Copies the region row by row as runs into a page of 200 by 200 pixels. The ink has to lie within
// the page, since the runs go to the writer unclipped.
CPtr<Image::IImage> imageOf(const Image::IRegion& ink)
{
    const auto image = Image::CreateImage(Image::CT_BlackWhite, { pageSize, pageSize, 300 });
    const auto writer = image->GetImageWriter<Image::IRLEImageWriter>();
    for (int y = 0; y < pageSize; ++y)
        writer->SetLine(y, ink.GetRuns(y));
    return image;
}

// Counts the sufficiently clear rows next to the rectangle. With the distance of 5 used below, up
// to 10 rows are looked at: a clear page gives 10.
int whiteGap(const CSRect& rect, TSide side, const std::vector<CRect>& ink, int stopAmount, int searchDistance)
{
    return GetVertGapWidth(rect, stopAmount, *imageOf(*regionOf(ink)), searchDistance, GC_White, side);
}

TEST(GapWidths, ToleratesNoiseUpToTheSmallestOfThreeLimits)
{
    struct CCase {
        int Width;
        int StopAmount;
        int Tolerance;
    };
    // In each case another limit is the smallest: 8 while width and stop amount are both large, 5
    // once the width is 20, 3 once the stop amount is 12. One pixel more than the tolerance costs
    // the row that holds it, so 10 becomes 9, but the search goes on behind it.
    for (const auto [width, stopAmount, tolerance] : { CCase{ 100, 100, 8 }, { 20, 100, 5 }, { 100, 12, 3 } }) {
        const CSRect rect(0, 0, width, 10);
        EXPECT_EQ(whiteGap(rect, SD_Bottom, { { 0, 12, tolerance, 13 } }, stopAmount, 5), 10);
        EXPECT_EQ(whiteGap(rect, SD_Bottom, { { 0, 12, tolerance + 1, 13 } }, stopAmount, 5), 9);
    }
}

TEST(GapWidths, StopsOnlyAtConsecutiveLinesThatReachTheAmount)
{
    const CSRect rect(0, 0, 100, 10);
    // Rows 12 and 14 hold 30 pixels each, but the clear row 13 between them starts the sum anew.
    // Neither reaches 60, so just these two rows are lost: 10 - 2 = 8.
    EXPECT_EQ(whiteGap(rect, SD_Bottom, { { 0, 12, 30, 13 }, { 0, 14, 30, 15 } }, 60, 5), 8);
    // Rows 12 and 13 add up to 60 and end the search, which leaves rows 10 and 11.
    EXPECT_EQ(whiteGap(rect, SD_Bottom, { { 0, 12, 30, 14 } }, 60, 5), 2);
}

TEST(GapWidths, ReadsNothingOutsideTheImageNorRowZeroUpward)
{
    // Going up from y = 4, rows 3, 2 and 1 count and row 0 does not.
    EXPECT_EQ(whiteGap({ 0, 4, 100, 10 }, SD_Top, {}, 50, 5), 3);
    EXPECT_EQ(whiteGap({ 0, 0, 100, 10 }, SD_Top, {}, 50, 5), 0);
    EXPECT_EQ(whiteGap({ 0, 0, 100, pageSize }, SD_Bottom, {}, 50, 5), 0);
    // The rectangle lies below the page. Of the ten rows 203 to 194 the page has 199 to 194, hence
    // 6; the next case is the same thing above the page, with rows 0 to 5.
    EXPECT_EQ(whiteGap({ 0, pageSize + 4, 100, pageSize + 9 }, SD_Top, {}, 50, 5), 6);
    EXPECT_EQ(whiteGap({ 0, -9, 100, -4 }, SD_Bottom, {}, 50, 5), 6);
}

TEST(GapWidths, AFrameMayDoWithoutOneShortSide)
{
    const CRectangularArea wide({ 50, 50, 150, 90 });
    const CRectangularArea tall(wide.Rect().Transposed());
    // Free by 0 at the left, 6 above, 9 at the right and 4 below.
    const auto clearing = regionOf({ { 50, 44, 159, 94 } });
    // Ink covers the page except for the clearing, so a gap ends where the clearing does. A solid
    // column beside the rectangle holds 40 pixels of ink, which reaches the stop amount of 40 at
    // once.
    const auto ink = regionOf({ { 0, 0, pageSize, pageSize } })->Subtracted(clearing);
    const auto rows = imageOf(*ink);
    const auto columns = imageOf(*ink->Transposed());

    EXPECT_EQ(GetHorzGapWidth(wide.Rect(), 40, *columns, 20, GC_White, SD_Right), 9);
    // The long sides give 6 and 4, the short ones 0 and 9. The worse short side is left out, and
    // the least of 6, 4 and 9 is 4. With FS_All the left side counts too and brings the result to
    // 0.
    EXPECT_EQ(GetWhiteFrameAroundWidth(wide, 40, *rows, *columns, 20, FS_LongAndOneShort), 4);
    // The transposed area needs the two images swapped as well; the answer has to stay the same.
    EXPECT_EQ(GetWhiteFrameAroundWidth(tall, 40, *columns, *rows, 20, FS_LongAndOneShort), 4);
    EXPECT_EQ(GetWhiteFrameAroundWidth(wide, 40, *rows, *columns, 20, FS_All), 0);
    EXPECT_EQ(GetBlackFrameAroundWidth(
                  wide, 40, *imageOf(*clearing), *imageOf(*clearing->Transposed()), 20, FS_LongAndOneShort),
        4);
}

} // namespace
} // namespace Paginax
