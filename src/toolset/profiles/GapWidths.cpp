/*
 * Measures the clear band beside a rectangle by walking outward from one side and counting the
 * lines that are nearly free of the other colour. The public functions choose the colour and the
 * image, then hand over to getGapWidth, which does the walk. It reads whole rows, so a left or
 * right side needs the transposed image, where the columns of the page have become rows.
 * getFrameAroundWidth runs the same walk on several sides and combines the results.
 */
#include "toolset/profiles/GapWidths.h"

#include "toolset/geometry/Points.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/raster/RleLine.h>

#include <algorithm>
#include <climits>

namespace Paginax {
namespace {

// Specks do not close a gap: a line of it may hold this much of the other colour. In points.
constexpr int maxLineNoise = 2;
// Nor may they be more than one in so many of the side's length, or of the stop amount.
constexpr int noiseDivisor = 4;
// In search distances.
constexpr int searchDepth = 2;

// The rows of the image run parallel to the side.
int getGapWidth(
    const CSRect& rect, TSide side, const Image::IImage& image, int stopAmount, int searchDistance, TGapColor color)
{
    const CInterval span = rect.Interval(CrossAxis(AxisOf(side)));
    // The strictest of the three limits wins. If 2 points make 8 pixels, a side of 100 and a
    // stopAmount of 20 give min(8, 25, 5) = 5. A side or stopAmount below 4 leaves no tolerance at
    // all.
    const int tolerance = std::min({ FromPunctsToPixels(maxLineNoise, image.GetResolution()),
        span.Length() / noiseDivisor, stopAmount / noiseDivisor });
    const bool isBackward = IsStartSide(side);
    const CInterval readable(isBackward ? 1 : 0, image.GetHeight());
    // The end coordinate of a rectangle lies just outside it, the start coordinate inside. For
    // rows 10 to 20 the walk up begins at 9 and the walk down at 20.
    const int startLine = isBackward ? rect.Side(side) - 1 : rect.Side(side);
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();

    int width = 0;
    int obstacleAmount = 0;
    for (int step = 0; step < searchDepth * searchDistance; ++step) {
        const int line = startLine + OutwardSign(side) * step;
        // Lines outside the image use up steps but add no width, so a rectangle whose top is 3
        // gets at most 2 upward. The walk goes on, since a rectangle lying beyond the edge may
        // still reach the image.
        if (!readable.Contains(line))
            continue;
        const int blackCount = RLELine::BlackInRect(reader->Line(line), 1, span.start, span.end);
        const int amount = color == GC_White ? blackCount : span.Length() - blackCount;
        if (amount <= tolerance) {
            ++width;
            // A clean line ends the run of obstacles. With tolerance 5 and stopAmount 20, lines
            // holding 0, 8, 8, 3, 12, 12 give width 2: the sum 16 is dropped at the 3, and 24
            // stops the walk.
            obstacleAmount = 0;
            continue;
        }
        obstacleAmount += amount;
        if (obstacleAmount >= stopAmount)
            break;
    }
    return width;
}

int getFrameAroundWidth(const CRectangularArea& area, int stopAmount, const Image::IImage& rows,
    const Image::IImage& columns, int searchDistance, TGapColor color, TFrameSides sides)
{
    const TAxis longAxis = area.Width() >= area.Height() ? AX_Horizontal : AX_Vertical;
    int width = INT_MAX;
    for (const TAxis axis : { AX_Vertical, AX_Horizontal }) {
        const auto measure = [&](TSide side) {
            return getGapWidth(
                area.Rect(), side, axis == AX_Vertical ? rows : columns, stopAmount, searchDistance, color);
        };
        // The short sides lie at the ends of the long axis.
        const bool isOneEnough = sides == FS_LongAndOneShort && axis == longAxis;
        const int before = measure(StartSide(axis));
        // A zero on the first side settles the minimum, so the second scan is spared. Where one
        // short side is enough, the other may still make up for it.
        if (before == 0 && !isOneEnough)
            return 0;
        const int after = measure(EndSide(axis));
        // For a wide area with 5 above, 6 below, 0 on the left and 7 on the right,
        // FS_LongAndOneShort gives min(5, 7) = 5, while FS_All gives 0.
        width = std::min(width, isOneEnough ? std::max(before, after) : std::min(before, after));
        if (width == 0)
            return 0;
    }
    return width;
}

} // namespace

int GetVertGapWidth(
    const CSRect& rect, int stopAmount, const Image::IImage& rows, int searchDistance, TGapColor color, TSide side)
{
    // A side of the other axis would be measured along the wrong lines of this image.
    VEXO_ASSUME(AxisOf(side) == AX_Vertical);
    return getGapWidth(rect, side, rows, stopAmount, searchDistance, color);
}

int GetWhiteVertGapWidth(
    const CRectangularArea& area, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side)
{
    return GetVertGapWidth(area.Rect(), stopAmount, objects.PageImage(), searchDistance, GC_White, side);
}

int GetHorzGapWidth(
    const CSRect& rect, int stopAmount, const Image::IImage& columns, int searchDistance, TGapColor color, TSide side)
{
    VEXO_ASSUME(AxisOf(side) == AX_Horizontal);
    return getGapWidth(rect, side, columns, stopAmount, searchDistance, color);
}

int GetWhiteHorzGapWidth(
    const CRectangularArea& area, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side)
{
    return GetHorzGapWidth(area.Rect(), stopAmount, objects.TransposedPageImage(), searchDistance, GC_White, side);
}

int GetWhiteGapWidth(
    const CSRect& rect, int stopAmount, const IExtractedObjects& objects, int searchDistance, TSide side)
{
    const Image::IImage& image = AxisOf(side) == AX_Vertical ? objects.PageImage() : objects.TransposedPageImage();
    return getGapWidth(rect, side, image, stopAmount, searchDistance, GC_White);
}

int GetWhiteFrameAroundWidth(const CRectangularArea& area, int stopAmount, const Image::IImage& rows,
    const Image::IImage& columns, int searchDistance, TFrameSides sides)
{
    return getFrameAroundWidth(area, stopAmount, rows, columns, searchDistance, GC_White, sides);
}

int GetBlackFrameAroundWidth(const CRectangularArea& area, int stopAmount, const Image::IImage& rows,
    const Image::IImage& columns, int searchDistance, TFrameSides sides)
{
    return getFrameAroundWidth(area, stopAmount, rows, columns, searchDistance, GC_Black, sides);
}

} // namespace Paginax
