/*
 * Checks operations on borders, which hold one value per index, and then the forming of a region
 * that covers given lines and avoids obstacles. changed lets border cases be written as plain
 * lists: it builds a border, applies one operation in place and reads the values back. Fixed cases
 * pin exact results, while the random rounds check only rules, such as a traced line staying
 * within its band.
 */
#include "toolset/regions/RegionFormer.h"

#include "toolset/imaging/RegionOperations.h"
#include "toolset/regions/RegionFormer.Staircase.h"

#include <gmock/gmock.h>

#include <random>

namespace Paginax {
namespace {

using namespace RegionBorders;
using ImageWrapper::CreateRegion;
using testing::ElementsAre;
using TRegions = CRegionFormer::TRegions;
using TValues = CArray<int>;

// Borders rarely start at zero.
constexpr int firstIndex = 10;
constexpr int resolution = 300;

CBorder borderOf(const TValues& values)
{
    CBorder border(firstIndex, firstIndex + SizeOf(values), 0);
    for (int position = 0; position < SizeOf(values); ++position)
        border.SetPoint(values[position], firstIndex + position);
    return border;
}

TValues valuesOf(const CBorder& border)
{
    TValues values;
    for (int index = border.GetStart(); index < border.GetEnd(); ++index)
        values.push_back(border.GetPoint(index));
    return values;
}

template<class Change>
TValues changed(const TValues& values, Change change)
{
    CBorder border = borderOf(values);
    change(border);
    return valuesOf(border);
}

TValues staircase(const TValues& lower, const TValues& upper, bool preferLowValues)
{
    // The -1 marks positions that the tracing leaves unwritten, as happens for a border of length
    // one.
    return changed(TValues(lower.size(), -1), [&](CBorder& result) {
        createMostSimpleBorder(borderOf(lower), borderOf(upper), 0, false, preferLowValues, result);
    });
}

TEST(RegionBorders, TracesStaircases)
{
    // Low and High are the results of preferring low and high values. In the first case the bands
    // 5 to 9 and 0 to 2 share nothing, and High keeps 9 one position past the break. In the
    // second, 2 is the one value common to the bands 0 to 2, 1 to 3 and 2 to 4, so both results
    // begin with it.
    const struct {
        TValues Lower, Upper, Low, High;
    } cases[] = {
        { { 5, 5, 5, 0, 0, 0 }, { 9, 9, 9, 2, 2, 2 }, { 5, 5, 5, 0, 0, 0 }, { 9, 9, 9, 9, 2, 2 } },
        { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 2, 3, 4, 5, 6, 7, 8, 9 }, { 2, 2, 2, 4, 4, 6, 6, 7 },
            { 2, 2, 2, 4, 4, 6, 6, 8 } },
        { { 0, 6, 0, 6, 0 }, { 5, 8, 5, 8, 5 }, { 0, 0, 0, 0, 0 }, { 5, 5, 5, 5, 5 } },
        { { 3 }, { 4 }, { -1 }, { -1 } },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(staircase(test.Lower, test.Upper, true), test.Low);
        EXPECT_EQ(staircase(test.Lower, test.Upper, false), test.High);
    }
    EXPECT_THROW(staircase({ 1, 5 }, { 4, 4 }, true), CInternalError);
    EXPECT_THROW(CBorder(5, 5, 0), CInternalError);
}

TEST(RegionBorders, AStaircaseStaysInAnUnbrokenBand)
{
    std::mt19937 random(1);
    for (int round = 0; round < 2000; ++round) {
        TValues lower{ 20 };
        TValues upper{ 30 };
        while (lower.size() < 40) {
            // A value taken from the previous band is kept inside the next one, so neighbouring
            // bands overlap. Without that the line could be forced out of its band, as in the
            // first fixed case above.
            const int shared = lower.back() + random() % (upper.back() - lower.back() + 1);
            lower.push_back(shared - random() % (2 + round % 9));
            upper.push_back(shared + random() % (2 + round % 9));
        }
        const TValues traced = staircase(lower, upper, round % 2 == 0);
        ASSERT_TRUE(std::ranges::equal(lower, traced, std::less_equal())
            && std::ranges::equal(traced, upper, std::less_equal()))
            << round;
    }
}

TEST(RegionBorders, FillsOnlyDeepNarrowClosedNotches)
{
    const auto lower = [](CBorder& border) { straightenBorderLower(2, 3, border); };
    // The notch 4, 9 is filled down to 1, the lower of its sides. The 4 between two 2s is not deep
    // enough, 9, 9, 9 is too wide, and the final 8 has no closing side.
    EXPECT_EQ(changed({ 1, 4, 9, 2, 4, 2, 9, 9, 9, 1, 8 }, lower), (TValues{ 1, 1, 1, 2, 4, 2, 9, 9, 9, 1, 8 }));
    const auto upper = [](CBorder& border) { straightenBorderUpper(2, 3, border); };
    EXPECT_EQ(changed({ 9, 6, 1, 9, 7, 9 }, upper), (TValues{ 9, 9, 9, 9, 7, 9 }));
}

TEST(RegionBorders, MovesWithinLimits)
{
    const CBorder limit = borderOf({ 9, 9, 9, 9, 3, 9, 9 });
    const TValues flat(7, 0);
    const CBorder spike = borderOf({ 0, 0, 0, 5, 0, 0, 0 });
    // The margin of 2 is added to the value and also spreads it sideways: the 5 gives 7 at
    // positions 2 to 5, counted from 0. At position 4 that would pass the limit of 3, so the
    // result there is 2 and not the limit itself.
    EXPECT_EQ(changed(flat, [&](auto& border) { increaseBorder(spike, limit, 2, border); }),
        (TValues{ 2, 2, 7, 7, 2, 7, 2 }));
    EXPECT_EQ(changed(flat, [&](auto& border) { decreaseBorder(limit, spike, 2, border); }),
        (TValues{ 7, 7, 7, 7, 1, 1, 1 }));
    // Indices start at 10, so 12 is the third value, and 99 is cut to the border's end. The
    // position with limit 3 cannot take 4 and stays 0.
    EXPECT_EQ(changed(flat, [&](auto& border) { increaseBorder(12, 99, 4, false, limit, border); }),
        (TValues{ 0, 0, 4, 4, 0, 4, 4 }));
    // With true, one refused position cancels the whole change.
    EXPECT_EQ(changed(flat, [&](auto& border) { increaseBorder(12, 99, 4, true, limit, border); }), flat);
}

TEST(RegionBorders, CorrectsOutlyingAndCrossedRuns)
{
    const auto byMin = [](CBorder& border) { correctBorderByMin(5, border); };
    // Values below 5 are replaced from their neighbours: 2, 3 lie between 6 and 8 and take the
    // larger, while a run at either end takes its only neighbour.
    EXPECT_EQ(changed({ 1, 6, 2, 3, 8, 5, 0 }, byMin), (TValues{ 6, 6, 8, 8, 8, 5, 5 }));
    EXPECT_EQ(changed({ 1, 2 }, byMin), (TValues{ 1, 2 }));
    EXPECT_EQ(changed({ 2, 9, 4 }, [](auto& border) { correctBorderByMax(5, border); }), (TValues{ 2, 2, 4 }));

    CBorder first = borderOf({ 0, 9, 8, 2, 9 });
    CBorder second = borderOf({ 5, 1, 1, 6, 1 });
    correctBorders(first, second);
    // The crossed run in the middle takes the values 2 and 6 of the position after it. The
    // crossing at the last position has nothing after it and stays, so the borders still
    // intersect.
    EXPECT_EQ(valuesOf(first), (TValues{ 0, 2, 2, 2, 9 }));
    EXPECT_EQ(valuesOf(second), (TValues{ 5, 6, 6, 6, 1 }));
    EXPECT_TRUE(areBordersIntersect(first, second));
}

TEST(RegionFormer, GoesRoundAnObstacle)
{
    const auto frame = CreateRegion({ 0, 0, 1000, 1000 });
    const TRegions lines{ CreateRegion({ 100, 100, 500, 140 }), CreateRegion({ 100, 150, 300, 190 }) };
    const auto formed = [&](const TRegions& obstacles, bool tight) {
        return CRegionFormer(frame, resolution, 40, lines, obstacles).FormRegion(6, tight, false)->GetRects();
    };
    const TRegions picture{ CreateRegion({ 400, 170, 700, 400 }) };
    EXPECT_THAT(formed({ CreateRegion({ 600, 0, 700, 900 }) }, true), ElementsAre(CRect(94, 94, 506, 196)));

    const auto hugging = CreateRegion(formed(picture, true));
    // The bounds are still those of both lines with the margin of 6, but the picture takes away
    // the corner from 400 to 506 by 170 to 196.
    EXPECT_EQ(hugging->SurroundingRect(), CRect(94, 94, 506, 196));
    EXPECT_TRUE(hugging->IsCompatible());
    EXPECT_FALSE(hugging->HasIntersection(picture.front()));
    EXPECT_TRUE(hugging->Contains(CRect(94, 94, 306, 196)));

    EXPECT_THAT(formed({}, false), ElementsAre(CRect(0, 0, 1000, 1000)));
    EXPECT_THROW(CRegionFormer(CreateRegion(), resolution, 0, lines, lines), CInternalError);
}

TEST(RegionFormer, CoversAvoidsAndStaysInTheFrameWhateverTheInput)
{
    std::mt19937 random(2);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto randomRegions = [&](int count, int maxSide) {
        TRegions regions;
        while (SizeOf(regions) < count) {
            // Regions are a rectangle joined with a shifted copy, so they need not be rectangular,
            // and they can start at -10 or stick out of the frame.
            const CRect rect =
                CRect(0, 0, 1 + below(maxSide), 1 + below(maxSide)).Shifted(below(150) - 10, below(150) - 10);
            regions.push_back(CreateRegion({ rect, rect.Shifted(below(9), below(9)) }));
        }
        return regions;
    };
    for (int round = 0; round < 2000; ++round) {
        const auto frame = ImageWrapper::UniteRegions(randomRegions(1 + below(6), 200));
        const TRegions toCover = randomRegions(below(20), 30);
        const TRegions toAvoid = randomRegions(below(12), 30);
        const auto formed = CRegionFormer(frame, resolution, below(12) - 1, toCover, toAvoid)
                                .FormRegion(below(7), round % 2 == 0, round % 3 == 0);

        const auto covered = ImageWrapper::UniteRegions(toCover);
        // Covering wins over avoiding: what is to be covered is required here wherever the frame
        // allows it, and is taken out of the obstacles below.
        ASSERT_TRUE(frame->Contains(formed) && formed->Contains(covered->Intersected(frame))) << round;
        // With nothing to cover, the odd rounds, which are not tight, must form an empty region.
        ASSERT_TRUE(!toCover.empty() || formed->IsEmpty() || round % 2 == 0) << round;
        // A tight former heeds only the obstacles near what it covers.
        const auto blocked = ImageWrapper::UniteRegions(toAvoid)->Subtracted(covered);
        if (round % 2 == 0)
            blocked->Intersect(covered->SurroundingRect());
        ASSERT_FALSE(formed->HasIntersection(blocked)) << round;
    }
}

} // namespace
} // namespace Paginax
