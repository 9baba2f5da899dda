/*
 * Checks the count of pieces over a zone against a plain walk of both lists, on random layouts and
 * on one small layout worked out by hand. An overlapping object counts as many pieces as it has
 * children, or one if it has none. For each seed the walk sees every root object with a flag,
 * while the counter is given only the doubtful ones, so the two must agree on which root objects
 * count.
 */
#include "models/pgx7/builders/ShadowPieces.h"

#include <gtest/gtest.h>

#include <random>

namespace Pgx7 {
namespace {

// The count as the walk of both whole lists for each zone made it.
int piecesByWalkingAll(const CImageObjectList& pageObjects, const CImageObjectList& rootObjects,
    const CArray<bool>& isDoubtful, const CImageObject& zone)
{
    int pieces = 0;
    // The flags are indexed by place in the root list, so the number steps on for skipped objects
    // too.
    int number = 0;
    for (const CImageObject& object : rootObjects) {
        if (object.Overlaps(zone) && isDoubtful[number])
            pieces += std::max(object.Children.Size(), 1);
        ++number;
    }
    for (const CImageObject& object : pageObjects) {
        // The zone is left out by address, not by rectangle, so another object with the same edges
        // still counts.
        if (&object != &zone && object.Overlaps(zone))
            pieces += std::max(object.Children.Size(), 1);
    }
    return pieces;
}

// Edges on a coarse lattice, so that objects touch, meet and coincide; some empty, some with children.
void addObjects(std::mt19937& random, CImageObjectList& list, int count)
{
    std::uniform_int_distribution<int> place(0, 24);
    std::uniform_int_distribution<int> size(0, 6);
    std::uniform_int_distribution<int> childCount(-2, 4);
    for (int i = 0; i < count; ++i) {
        const int left = 8 * place(random);
        const int top = 8 * place(random);
        CImageObject& object = *list.EmplaceLast(CSRect(left, top, left + 8 * size(random), top + 8 * size(random)));
        // The limit is drawn anew at each turn, so an object gets at most 4 children, and few more
        // often than many.
        for (int child = 0; child < childCount(random); ++child)
            object.Children.EmplaceLast(CSRect(left, top, left + 1, top + 1));
    }
}

TEST(OlderShadowPieces, CountsAsTheWalkOfBothListsForEachZone)
{
    int litteredZones = 0;
    for (int seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        CImageObjectList pageObjects;
        CImageObjectList rootObjects;
        addObjects(random, pageObjects, 10 + seed % 70);
        addObjects(random, rootObjects, 10 + seed % 50);
        CArray<bool> isDoubtful;
        CArray<const CImageObject*> doubtful;
        for (const CImageObject& object : rootObjects) {
            isDoubtful.push_back(random() % 3 != 0);
            if (isDoubtful.back())
                doubtful.push_back(&object);
        }

        const CShadowPieces pieces(pageObjects, doubtful);
        for (const CImageObject& zone : pageObjects) {
            const int expected = piecesByWalkingAll(pageObjects, rootObjects, isDoubtful, zone);
            EXPECT_EQ(pieces.Over(zone), expected)
                << "seed " << seed << " zone " << testing::PrintToString(zone.Rect());
            litteredZones += expected > 5 ? 1 : 0;
        }
    }
    // Without enough zones under more than 5 pieces, the comparison could pass on counts near
    // zero.
    EXPECT_GT(litteredZones, 1000);
}

TEST(OlderShadowPieces, CountsNothingOverAZoneThatOnlyTouchesOthers)
{
    CImageObjectList pageObjects;
    CImageObjectList rootObjects;
    const CImageObject& zone = *pageObjects.EmplaceLast(CSRect(100, 100, 200, 200));
    pageObjects.EmplaceLast(CSRect(200, 100, 300, 200));
    pageObjects.EmplaceLast(CSRect(100, 0, 200, 100));
    const CImageObject& inside = *pageObjects.EmplaceLast(CSRect(120, 120, 130, 130));
    rootObjects.EmplaceLast(CSRect(0, 0, 100, 100));
    CImageObject& across = *rootObjects.EmplaceLast(CSRect(150, 150, 250, 250));
    across.Children.EmplaceLast(CSRect(150, 150, 160, 160));
    across.Children.EmplaceLast(CSRect(160, 160, 170, 170));

    // Both neighbours only share an edge with the zone, so the one piece is the childless object
    // inside it.
    EXPECT_EQ(CShadowPieces(pageObjects, {}).Over(zone), 1);
    // One piece inside plus the two children of the crossing object make 3; the other root object
    // meets the zone only at the corner (100, 100).
    EXPECT_EQ(CShadowPieces(pageObjects, { &across, rootObjects.First() }).Over(zone), 3);
    EXPECT_EQ(CShadowPieces(pageObjects, { &across }).Over(inside), 1);
}

} // namespace
} // namespace Pgx7
