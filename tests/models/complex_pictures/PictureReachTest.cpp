#include "models/complex_pictures/PictureReach.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using testing::Eq;
using testing::Optional;

// Ink that slants from x 300 on its top row to x 399 on its bottom row, always ending at x 500, over rows 100 to 199;
// with a gap, the rows from 150 to 154 hold none.
CPtr<Image::IRegion> slantedPicture(bool hasGap)
{
    CArray<CRect> rows;
    for (int y = 100; y < 200; ++y) {
        if (!hasGap || y < 150 || y >= 155)
            rows.emplace_back(300 + y - 100, y, 500, y + 1);
    }
    return Image::MakeRegion(rows);
}

TEST(PictureReach, MeasuresTheInkOnTheRowsNextToTheRectangle)
{
    struct CCase {
        CSRect rect;
        std::optional<int> distance;
    };
    const auto picture = slantedPicture(false);
    for (const auto& [rect, distance] : {
             CCase{ { 100, 120, 200, 140 }, 130 }, // within the picture's rows: its middle row, 130
             CCase{ { 100, 180, 200, 260 }, 199 }, // partly beside it: the farther of the first and last shared rows
             CCase{ { 600, 200, 700, 240 }, 100 }, // just below it: its last row
             CCase{ { 350, 40, 420, 90 }, 10 }, // above it: its first row, which lies under the rectangle
             CCase{ { 450, 150, 600, 160 }, 0 }, // on its ink
         }) {
        SCOPED_TRACE(testing::Message() << rect);
        EXPECT_EQ(calcDistanceToPicture(rect, *picture, picture->Rect()), distance);
    }
}

TEST(PictureReach, APictureWithoutInkOnTheRowToMeasureIsOutOfReach)
{
    const auto picture = slantedPicture(true);
    // The middle row, and the first shared row.
    EXPECT_EQ(calcDistanceToPicture({ 100, 145, 200, 159 }, *picture, picture->Rect()), std::nullopt);
    EXPECT_EQ(calcDistanceToPicture({ 100, 152, 200, 260 }, *picture, picture->Rect()), std::nullopt);
    EXPECT_THAT(calcDistanceToPicture({ 100, 140, 200, 152 }, *picture, picture->Rect()), Optional(Eq(146)));
}

TEST(PictureReach, BridgesTheSharedRowsThatHoldInk)
{
    const auto picture = slantedPicture(true);
    EXPECT_THAT(createBridgeToPicture({ 100, 120, 200, 140 }, *picture, picture->Rect()),
        Optional(Eq(CSRect(100, 120, 339, 140))));
    EXPECT_THAT(createBridgeToPicture({ 600, 140, 700, 160 }, *picture, picture->Rect()),
        Optional(Eq(CSRect(500, 140, 700, 160))));
    EXPECT_EQ(createBridgeToPicture({ 100, 150, 200, 155 }, *picture, picture->Rect()), std::nullopt);
    EXPECT_EQ(createBridgeToPicture({ 100, 220, 200, 240 }, *picture, picture->Rect()), std::nullopt);
}

} // namespace
} // namespace Paginax
