/*
 * Checks image regions against plain pixel sets: random regions are combined, compared and
 * inflated both through the region interface and on the raster region that Pixels() gives, and the
 * two results must agree. A second test fixes by hand how single rows are read as runs. The
 * generator has a fixed seed, so a failing round can be repeated.
 */
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/raster/Region.h>

#include <gmock/gmock.h>

#include <random>

namespace Image {
namespace {

using testing::ElementsAre;

// Sometimes empty or reversed.
CRect randomRect(std::mt19937& random)
{
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    // Sizes run from -1 to 10 and shifts from -7 to 6, so rectangles often overlap and can lie
    // left of or above zero; a size of -1 puts the right edge before the left.
    return CRect(0, 0, below(12) - 1, below(12) - 1).Shifted(below(14) - 7, below(14) - 7);
}

CPtr<IRegion> randomRegion(std::mt19937& random)
{
    CArray<CRect> rects(random() % 5);
    std::ranges::generate(rects, [&] { return randomRect(random); });
    return MakeRegion(rects);
}

TEST(ImageRegion, ShortcutsChangeNoResult)
{
    std::mt19937 random(1);
    for (int round = 0; round < 5000; ++round) {
        const CPtr<IRegion> region = randomRegion(random);
        // Every fiftieth round both operands are the same object.
        const CPtr<IRegion> other = round % 50 == 0 ? region : randomRegion(random);
        const CRect rect = randomRect(random);
        const Rgn::CRegion& pixels = region->Pixels();
        const auto check = [&](const auto& operand, const Rgn::CRegion& operandPixels) {
            const Rgn::CRegion common = pixels & operandPixels;
            return region->United(operand)->Pixels() == (pixels | operandPixels)
                && region->Intersected(operand)->Pixels() == common
                && region->Subtracted(operand)->Pixels() == pixels - operandPixels
                && region->IntersectionArea(operand) == common.Area()
                && region->HasIntersection(operand) == !common.IsEmpty()
                && (operandPixels.IsEmpty() || region->Contains(operand) == (common == operandPixels));
        };
        ASSERT_TRUE(check(other, other->Pixels())) << round;
        ASSERT_TRUE(check(rect, Rgn::CRegion(rect))) << round;

        Rgn::CRegion inflated = pixels;
        inflated.Inflate(round % 5 - 2, round % 7 - 3);
        ASSERT_TRUE(region->Inflated(round % 5 - 2, round % 7 - 3)->Pixels() == inflated) << round;
    }
}

TEST(ImageRegion, RowsAreClippedHeldTogetherAndFollowChanges)
{
    const CPtr<IRegion> region = CreateObject<IRegion>(L"Image.Region");
    region->SetRects(CArray<CRect>{ { -9, -2, -5, 3 }, { -3, -2, 4, 1 }, { 6, 0, 40000, 3 } });
    // Both rows are taken before either is checked, so reading row 2 must not overwrite row -1.
    const auto upper = region->GetRuns(-1);
    const auto lower = region->GetRuns(2);
    EXPECT_THAT(upper, ElementsAre(CRleStroke(0, 4)));
    EXPECT_THAT(lower, ElementsAre(CRleStroke(6, MaxRleCoordinate)));
    EXPECT_TRUE(region->GetLine(3)->IsSentinel());

    region->Offset(10, 0);
    // The part clipped away left of zero was kept: -9 to -5 moves to 1 to 5.
    EXPECT_THAT(region->GetRuns(-1), ElementsAre(CRleStroke(1, 5), CRleStroke(7, 14)));
    region->SetLines(nullptr, 0, {});
    EXPECT_EQ(region->SurroundingRect(), CRect());
}

} // namespace
} // namespace Image
