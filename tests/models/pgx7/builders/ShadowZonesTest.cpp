/*
 * Checks the indexed search for zones around a rectangle, and the search among the parts of one
 * zone, against plain walks over all zones or all children. Random cases keep the same zones
 * twice, in a plain list and in the index, and put the same rectangles to both. A zone counts as
 * around a rectangle if it contains it once grown by 1 on each side. The tests also count how
 * often each kind of answer comes up, so that agreement on trivial cases alone does not pass.
 */
#include "models/pgx7/builders/ShadowZones.h"

#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"
#include "models/pgx7/objects/ImageObjectLists.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace Pgx7 {
namespace {

// The walk of every zone for each object, as the cleaner made it.
bool anyAroundByWalkingAll(const CImageObjectList& zones, const CSRect& rect, auto test)
{
    // The test is asked only of zones that contain the rectangle, and the walk ends at the first
    // yes. A test that notes the zone and returns false therefore gathers all the zones around.
    return std::ranges::any_of(
        zones, [&](const CImageObject& zone) { return zone.Rect().Inflated(1).Contains(rect) && test(zone); });
}

// A zone is known by its pixel count, which its copy keeps.
using CZoneNumbers = std::set<int64_t>;

// Zones on a fine lattice, some empty, some with children, and rectangles at most a few pixels off their edges, so
// that a rectangle meets, touches or just misses a zone grown by 1; a few rectangles are empty or reversed.
struct CRandomCase {
    CImageObjectList zones;
    CShadowZones indexed;
    CArray<CSRect> rects;

    explicit CRandomCase(int seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> place(0, 300);
        std::uniform_int_distribution<int> size(0, 60);
        std::uniform_int_distribution<int> childCount(-3, 3);
        std::uniform_int_distribution<int> shift(-3, 3);
        // From 5 to 94 zones, so the index is tried both nearly empty and well filled.
        const int zoneCount = 5 + seed % 90;
        for (int number = 0; number < zoneCount; ++number) {
            const int left = place(random);
            const int top = place(random);
            CImageObject& zone = *zones.EmplaceLast(CSRect(left, top, left + size(random), top + size(random)));
            // Numbers within a case are distinct, so a set of pixel counts names exactly the zones
            // asked.
            zone.PixelCount = number;
            // The count is drawn once, before the loop. Draws from -3 to 0 leave the zone
            // childless, which the cover test below treats as a case of its own.
            for (int child = 0, children = childCount(random); child < children; ++child) {
                // Children are 6 high but start 4 apart, so neighbours share 2 rows: from top 100
                // they cover 100 to 106 and 104 to 110. They may also reach below a low zone.
                const int childTop = top + 4 * child;
                zone.Children.EmplaceLast(CSRect(left, childTop, left + size(random) / 2, childTop + 6));
            }
            indexed.Add(zone);
        }
        for (const CImageObject& zone : zones) {
            const CSRect& edges = zone.Rect();
            // Each edge moves by itself. With the left edge moved by -1 the rectangle can still
            // lie in the grown zone, with -2 it cannot.
            rects.push_back({ edges.left + shift(random), edges.top + shift(random), edges.right + shift(random),
                edges.bottom + shift(random) });
            const int left = place(random);
            const int top = place(random);
            // Taking 2 off a size of 0 or 1 gives a reversed rectangle, and off a size of 2 an
            // empty one.
            rects.push_back({ left, top, left + size(random) - 2, top + size(random) - 2 });
        }
    }
};

// Calls visit(randomCase, rect, seed) for each rectangle of the random cases.
void forEachRandomRect(auto visit)
{
    for (int seed = 0; seed < 300; ++seed) {
        const CRandomCase randomCase(seed);
        for (const CSRect& rect : randomCase.rects)
            visit(randomCase, rect, seed);
    }
}

TEST(OlderShadowZones, AsksExactlyTheZonesThatTheWalkOfAllFindsAround)
{
    int zonesAround = 0;
    int emptyOrReversed = 0;
    forEachRandomRect([&](const CRandomCase& randomCase, const CSRect& rect, int seed) {
        CZoneNumbers expected;
        anyAroundByWalkingAll(randomCase.zones, rect, [&](const CImageObject& zone) {
            expected.insert(zone.PixelCount);
            return false;
        });
        CZoneNumbers asked;
        const bool isAny = randomCase.indexed.AnyAround(rect, [&](const CImageObject& zone) {
            // Inserting fails for a number already in the set, so a zone that the index offers
            // twice is caught even though the sets would still compare equal.
            EXPECT_TRUE(asked.insert(zone.PixelCount).second) << "a zone asked twice";
            return false;
        });
        EXPECT_FALSE(isAny);
        EXPECT_EQ(asked, expected) << "seed " << seed << " rect " << testing::PrintToString(rect);
        zonesAround += static_cast<int>(expected.size());
        emptyOrReversed += rect.Width() <= 0 || rect.Height() <= 0 ? 1 : 0;
    });
    // These bounds keep the test from passing on cases where hardly any zone is found or hardly
    // any rectangle is degenerate.
    EXPECT_GT(zonesAround, 2000);
    EXPECT_GT(emptyOrReversed, 500);
}

TEST(OlderShadowZones, AnswersAsTheWalkOfAllWithTheCleanersCoverTest)
{
    int covered = 0;
    int total = 0;
    forEachRandomRect([&](const CRandomCase& randomCase, const CSRect& rect, int seed) {
        const auto isCovered = [&](const CImageObject& zone) {
            // A childless zone covers whatever it surrounds. Otherwise the children must take more
            // than an eighth of the rectangle: of 80 pixels 10 are too few, as 8 * 10 is not above
            // 80, and 11 are enough.
            return !zone.HasChildren() || 8 * ChildIntersectionArea(&zone, rect) > rect.Area();
        };
        const bool expected = anyAroundByWalkingAll(randomCase.zones, rect, isCovered);
        EXPECT_EQ(randomCase.indexed.AnyAround(rect, isCovered), expected)
            << "seed " << seed << " rect " << testing::PrintToString(rect);
        covered += expected ? 1 : 0;
        ++total;
    });
    // Each answer must make up more than about a twentieth of the cases, or a search that gave one
    // fixed answer would nearly pass.
    EXPECT_GT(covered, total / 20);
    EXPECT_LT(covered, total - total / 20);
}

// Zones of many children, dense and sparse, now and then out of order or empty, and rectangles over and around them.
TEST(OlderShadowZones, TheirPartsAnswerAsTheWalksOverAllChildren)
{
    int covering = 0;
    int onDensePart = 0;
    for (int seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
        CImageObject zone(CSRect(0, 0, 300, 300));
        for (int child = between(0, 80); child > 0; --child) {
            const int left = between(-5, 300);
            const int top = between(-5, 300);
            // About one child in 16 has no height and a width of 0 or less.
            const CSRect rect = between(0, 15) == 0 ? CSRect(left, top, left - between(0, 3), top)
                                                    : CSRect(left, top, left + between(1, 30), top + between(1, 20));
            CImageObject& part = *zone.Children.EmplaceLast(rect);
            // The ink is at most half of the area, in steps of a twentieth, so children fall on
            // both sides of the density test.
            part.PixelCount = static_cast<int>(rect.Area() * between(0, 10) / 20);
        }
        // About a third of the zones keep their children in the order they were drawn, so the
        // parts may not count on a sorted list.
        if (between(0, 2) != 0)
            ResortList(zone.Children);
        // The parts are made only after the children and their order are settled, and then answer
        // all 60 questions.
        const CZoneParts parts(zone);

        for (int question = 0; question < 60; ++question) {
            const int left = between(-10, 300);
            const int top = between(-10, 300);
            const CSRect rect = between(0, 10) == 0 ? CSRect(left, top, left - between(0, 4), top + between(-4, 4))
                                                    : CSRect(left, top, left + between(1, 80), top + between(1, 60));
            const int64_t walkedArea = ChildIntersectionArea(&zone, rect);
            ASSERT_EQ(parts.CoveredArea(rect), walkedArea) << "seed " << seed << ", question " << question;
            // The free function judges one child at a time; the parts must give the same answer
            // for the zone as a whole.
            const bool walkedDense = std::ranges::any_of(
                zone.Children, [&](const CImageObject& part) { return LiesOnDensePart(rect, part); });
            ASSERT_EQ(parts.LiesOnDensePart(rect), walkedDense) << "seed " << seed << ", question " << question;
            covering += walkedArea > 0 ? 1 : 0;
            onDensePart += walkedDense ? 1 : 0;
        }
    }
    // The cases hold both answers.
    EXPECT_GT(covering, 1000);
    EXPECT_GT(onDensePart, 500);
}

TEST(OlderShadowZones, FindsAZoneOnlyAPixelAroundAnEmptyRectangle)
{
    // Grown by 1, the empty zone at 11 spans 10 to 12 both ways. Rectangles may lie on those
    // limits, but a left edge of 9 or a right edge of 13 is outside.
    CShadowZones zones;
    CImageObject zone(CSRect(11, 11, 11, 11));
    zones.Add(zone);
    const auto any = [](const CImageObject&) { return true; };

    EXPECT_TRUE(zones.AnyAround(CSRect(10, 10, 10, 10), any));
    EXPECT_TRUE(zones.AnyAround(CSRect(12, 12, 12, 12), any));
    EXPECT_TRUE(zones.AnyAround(CSRect(10, 10, 12, 12), any));
    EXPECT_FALSE(zones.AnyAround(CSRect(9, 10, 10, 10), any));
    EXPECT_FALSE(zones.AnyAround(CSRect(10, 10, 13, 12), any));
}

} // namespace
} // namespace Pgx7
