#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"

#include <gtest/gtest.h>

#include <random>

namespace Pgx7 {
namespace {

// Whether the object lies on the picture, as the walk of all its parts for each object told it.
bool holdsByWalkingAllParts(const CImageObject& object, const CImageObject& picture)
{
    if (!picture.HasChildren())
        return object.Overlaps(picture);
    bool hasPartOnLeft = false;
    bool hasPartOnRight = false;
    for (const CImageObject& part : picture.Children) {
        if (LiesOnDensePart(object.Rect(), part))
            return true;
        const bool holds = object.Rect().Inflated(0, 1).Contains(part.Rect());
        const bool overlaps = part.Overlaps(object.Rect().Inflated(-1, 0));
        if (!holds && !overlaps && object.OverlapsVertically(part.Rect(), 1))
            (part.Right() < object.Right() ? hasPartOnLeft : hasPartOnRight) = true;
    }
    return hasPartOnLeft && hasPartOnRight;
}

// Pictures of many parts, dense and sparse, some empty, on a coarse lattice so that edges meet and touch, and objects
// of every size about them, narrow ones too: each lies on a picture exactly when the walk of all parts said so.
TEST(OlderPictureBorder, AnObjectLiesOnAPictureAsTheWalkOfAllItsPartsFound)
{
    std::mt19937 random(5830);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int heldCount = 0;
    int besideCount = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const int spread = between(2, 40);
        CImageObject picture(CSRect(0, 0, 4 * spread + 20, 4 * spread + 20));
        for (int count = round % 10 == 0 ? 0 : between(1, 200); count > 0; --count) {
            const int left = 4 * between(0, spread);
            const int top = 4 * between(0, spread);
            CImageObject& part =
                *picture.Children.EmplaceLast(CSRect(left, top, left + 4 * between(0, 5), top + 4 * between(0, 4)));
            part.PixelCount = static_cast<int>(part.Area() * between(0, 8) / 16);
        }
        for (int count = 0; count < 60; ++count) {
            const int left = 4 * between(0, spread) + between(-2, 2);
            const int top = 4 * between(0, spread) + between(-2, 2);
            const CImageObject object(CSRect(left, top, left + between(0, 24), top + between(0, 16)));
            const bool expected = holdsByWalkingAllParts(object, picture);
            EXPECT_EQ(CPictureParts(picture).HoldObject(object), expected) << testing::PrintToString(object.Rect());
            heldCount += expected ? 1 : 0;
            besideCount += expected && std::ranges::none_of(picture.Children, [&](const CImageObject& part) {
                return LiesOnDensePart(object.Rect(), part);
            });
        }
    }
    EXPECT_GT(heldCount, 1000);
    EXPECT_GT(besideCount, 300);
}

} // namespace
} // namespace Pgx7
