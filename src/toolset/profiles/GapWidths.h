// How isolated a rectangle stands: the width in pixels of the white or black band beside it, measured on the image.
//
// Lines parallel to a side are read outward, 2 * searchDistance of them at most; line 0 is never read on the way up or
// to the left. A line belongs to the gap when its pixels of the other colour are no more than 2 points, a quarter of
// the side and a quarter of stopAmount. Other lines are passed over uncounted, until a row of them holds stopAmount
// such pixels together.
//
// Gaps above and below are measured on the page image (`rows`), those at the sides on its transposed copy (`columns`).
#pragma once

#include <paginax/platform/objects/RectangularArea.h>

namespace Image {
class IImage;
}

namespace Paginax {

class IExtractedObjects;

// A white gap is spoiled by black pixels; for a black one the white pixels are counted.
enum TGapColor { GC_White, GC_Black };

enum TFrameSides {
    FS_All,
    // Both long sides and the better of the short ones. A square counts as wide.
    FS_LongAndOneShort
};

// The side is the top or the bottom.
int GetVertGapWidth(
    const CSRect& rect, int stopAmount, const Image::IImage& rows, int searchDistance, TGapColor color, TSide side);
int GetWhiteVertGapWidth(
    const CRectangularArea& area, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side);

// The side is the left or the right.
int GetHorzGapWidth(
    const CSRect& rect, int stopAmount, const Image::IImage& columns, int searchDistance, TGapColor color, TSide side);
int GetWhiteHorzGapWidth(
    const CRectangularArea& area, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side);

// Any side.
int GetWhiteGapWidth(
    const CSRect& rect, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side);

// The narrowest of the gaps on the sides that count.
int GetWhiteFrameAroundWidth(const CRectangularArea& area, int stopAmount, const Image::IImage& rows,
    const Image::IImage& columns, int searchDistance, TFrameSides sides);
int GetBlackFrameAroundWidth(const CRectangularArea& area, int stopAmount, const Image::IImage& rows,
    const Image::IImage& columns, int searchDistance, TFrameSides sides);

} // namespace Paginax
