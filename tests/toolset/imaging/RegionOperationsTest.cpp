/*
 * Checks region arithmetic and clean-up on small rectangles whose results can be counted by hand,
 * with right and bottom edges exclusive.
 */
#include "toolset/imaging/RegionOperations.h"

#include <gmock/gmock.h>

namespace ImageWrapper {
namespace {

using testing::ElementsAre;

TEST(RegionOperations, CombinesIntoNewRegions)
{
    const auto first = CreateRegion(CSRect(0, 0, 10, 10));
    const auto second = CreateRegion({ 5, 5, 20, 20 });
    // 100 + 225 pixels less the shared 5 by 5 square make 300.
    EXPECT_EQ(OrRegions(first, second)->Area(), 300);
    EXPECT_EQ(AndRegions(first, second)->Rect(), CSRect(5, 5, 10, 10));
    EXPECT_EQ(first->Area(), 100);
    EXPECT_NE(OrRegions(first, CreateRegion()), first);
    EXPECT_TRUE(CreateRegion(std::vector{ first->Rect(), second->Rect() })->IsEqualTo(OrRegions(first, second)));
    EXPECT_THROW(AndRegions(first, nullptr), Vexo::CInternalError);
    // Coordinates keep only their low 16 bits, so 65537 becomes 1 and 65540 becomes 4.
    EXPECT_THAT(GetRegionRects(CreateRegion({ 65537, 0, 65540, 2 })), ElementsAre(CSRect(1, 0, 4, 2)));
}

TEST(RegionOperations, FillsHolesSpacesAndGaps)
{
    const auto region = CreateRegion({ { 0, 0, 9, 9 }, { 12, 0, 14, 9 }, { 0, 20, 14, 30 } });
    region->Subtract({ 3, 3, 6, 6 });
    FillHoles(region);
    EXPECT_THAT(GetRegionRects(region), ElementsAre(CSRect(0, 0, 9, 9), CSRect(12, 0, 14, 9), CSRect(0, 20, 14, 30)));
    FillHorzSpaces(region);
    // Only the gap between x = 9 and 12 is closed; the empty rows 9 to 19 still part the two
    // blocks.
    EXPECT_EQ(CountConnectedComponents(region), 2);
    EXPECT_FALSE(region->IsCompatible());
    MakeCompatible(region);
    EXPECT_THAT(GetRegionRects(region), ElementsAre(CSRect(0, 0, 14, 30)));
    EXPECT_TRUE(region->IsCompatible());
}

TEST(RegionOperations, FindsTheWhiteBesideARegion)
{
    const auto region = CreateRegion({ { 20, 5, 30, 6 }, { 40, 5, 50, 6 }, { 5, 6, 30, 7 } });
    // Row 6 starts at 5, already left of 10, so only row 5 yields a piece.
    EXPECT_THAT(GetRegionRects(GetRegionBetween(10, region)), ElementsAre(CSRect(10, 5, 20, 6)));
    // Measured from the last piece of each row, so the gap from 30 to 40 in row 5 is not reported.
    EXPECT_THAT(GetRegionRects(GetRegionBetween(region, 60)), ElementsAre(CSRect(50, 5, 60, 6), CSRect(30, 6, 60, 7)));
    EXPECT_TRUE(GetRegionBetween(CreateRegion(), 60)->IsEmpty());
}

} // namespace
} // namespace ImageWrapper
