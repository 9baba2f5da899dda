// How far a doubtful block of text lies from a picture's ink, and the bar that would join the two: two steps of the
// complex pictures model, kept apart from it so that they can be tried on any shape. The picture is measured on its own
// rows, so that a block beside a slanted edge is judged by the ink next to it.
#pragma once

#include <paginax/platform/image/Region.h>

#include <optional>

namespace Paginax {

// The horizontal gap between the rectangle and the picture's ink plus the vertical gap between the two. On shared rows
// the ink is read on the middle row when the rectangle lies within the picture's rows, else on the first and the last
// shared row; otherwise on the picture's row that faces the rectangle. Nothing when such a row holds no ink.
std::optional<int> calcDistanceToPicture(const CSRect& rect, const Image::IRegion& picture, const CSRect& pictureRect);

// On the rows that the two share, from the rectangle to the near edge of the picture's ink. Nothing when none of those
// rows holds ink.
std::optional<CSRect> createBridgeToPicture(
    const CSRect& rect, const Image::IRegion& picture, const CSRect& pictureRect);

} // namespace Paginax
