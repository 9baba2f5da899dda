// Moving, growing, halving and scaling.
#include <paginax/platform/raster/Region.h>

#include <algorithm>

namespace Rgn {
namespace {

// Changes all finite coordinates by maps that keep their order.
template<class MapX, class MapY>
void mapCoordinates(CStrips& strips, MapX mapX, MapY mapY)
{
    // The first strip begins at minus infinity and keeps its top; the terminator lies past Count
    // and stays as well.
    for (int strip = 1; strip < strips.Count(); ++strip)
        strips.Intervals[strip].Top = mapY(strips.Top(strip));
    for (CIntRLEStroke& run : strips.Strokes) {
        if (!run.IsSentinel())
            run = { mapX(run.Start), mapX(run.End) };
    }
}

void inflateRects(CArray<CRect>& rects, int dx, int dy)
{
    for (CRect& rect : rects)
        rect.Inflate(dx, dy);
    std::erase_if(rects, [](const CRect& rect) { return rect.IsEmpty(); });
}

// An interval that would vanish keeps one pixel, unless that lies beyond the scaled limit.
CInterval scaleInterval(CInterval interval, rational ratio, int maxEnd)
{
    const int start = ratio.FloorOf(interval.start);
    const int end = ratio.FloorOf(interval.end);
    // Under a ratio of 1/2, [2, 3) becomes [1, 1) and is widened to [1, 2); with a maxEnd of 3 the
    // limit is 1 and it stays empty.
    return { start, start == end ? std::min(start + 1, ratio.FloorOf(maxEnd)) : end };
}

void scaleRects(CArray<CRect>& rects, rational xRatio, rational yRatio, int maxBottom, int maxRight)
{
    for (CRect& rect : rects) {
        rect = CRect::FromIntervals(scaleInterval(rect.HorzInterval(), xRatio, maxRight),
            scaleInterval(rect.VertInterval(), yRatio, maxBottom));
    }
    std::erase_if(rects, [](const CRect& rect) { return rect.IsEmpty(); });
}

void addShiftedStrip(CStrips& strips, int top, std::span<const CIntRLEStroke> runs, int shift)
{
    const int count = SizeOf(runs) + 1;
    CIntRLEStroke* out = strips.reserveStrip(top, count);
    for (const CIntRLEStroke& run : runs)
        *out++ = { run.Start + shift, run.End + shift };
    *out = CIntRLEStroke::Sentinel;
    strips.commitStrip(count);
}

} // namespace

void CRegion::Offset(int dx, int dy)
{
    mapCoordinates(
        strips, [=](int x) { return x + dx; }, [=](int y) { return y + dy; });
    clearCaches();
}

void CRegion::Zoom()
{
    const auto twice = [](int coordinate) { return 2 * coordinate; };
    mapCoordinates(strips, twice, twice);
    clearCaches();
}

// Swapped rectangles are out of order, which createFromRects mends by sorting their edges.
void CRegion::Transpose()
{
    CArray<CRect> rects;
    GetRects(rects);
    for (CRect& rect : rects)
        rect.Transpose();
    createFromRects(rects);
}

void CRegion::Inflate(int dx, int dy)
{
    // Grown rectangles may overlap, and createFromRects unites them. Shrinking them one by one
    // would open gaps where two strips meet inside the region, so a negative dy is applied along
    // the lines of the transposed region.
    if (dy > 0) {
        CArray<CRect> rects;
        GetRects(rects);
        inflateRects(rects, dx, dy);
        createFromRects(rects);
        return;
    }
    InflateHorizontally(dx);
    if (dy < 0) {
        Transpose();
        InflateHorizontally(dy);
        Transpose();
    }
}

void CRegion::InflateHorizontally(int distance)
{
    if (distance == 0)
        return;
    CStrips result;
    for (int strip = 0; strip < strips.Count(); ++strip) {
        // Runs can merge or vanish but not split, so the room for the old entries is enough.
        CIntRLEStroke* const out = result.reserveStrip(strips.Top(strip), strips.EntryCount(strip));
        result.commitStrip(expandLine(strips.Line(strip), out, distance));
    }
    result.Close();
    createFromInternals(std::move(result));
}

void CRegion::InflateVertically(int distance)
{
    Inflate(0, distance);
}

void CRegion::Scale(rational xRatio, rational yRatio)
{
    CArray<CRect> rects;
    GetRects(rects);
    const CRect bounds = SurroundingRect();
    // The limits come from the unscaled region and go in as bottom first, then right.
    scaleRects(rects, xRatio, yRatio, bounds.bottom, bounds.right);
    createFromRects(rects);
}

// Moves row y + i by shifts[i] and copies the rows above and below. Rows share a strip as long as
// the source strip and the shift stay the same: shifts 1, 1, 2 within one strip start new ones at
// y and y + 2.
void CRegion::ShiftHorizontally(std::span<const int> shifts, int y)
{
    if (shifts.empty())
        return;
    CStrips result;
    result.CopyAbove(strips, y);
    int strip = strips.Find(y);
    for (int row = 0; row < SizeOf(shifts); ++row) {
        const bool entersStrip = y + row == strips.Bottom(strip);
        strip += entersStrip;
        if (row == 0 || entersStrip || shifts[row] != shifts[row - 1])
            addShiftedStrip(result, y + row, strips.Runs(strip), shifts[row]);
    }
    result.CopyFrom(strips, y + SizeOf(shifts));
    result.Close();
    createFromInternals(std::move(result));
}

// Row r of the result comes from rows 2r and 2r + 1. For a strip [3, 8), rows 2 and 3 see it
// alone; row 1 also sees the strip above, so the operation first combines the two lines and
// stretchLine then works on the outcome in place.
void CRegion::stretchOp(TBinaryOperation operation, TStretchOperation stretchLine)
{
    CStrips result;
    // Half of minus infinity is a finite row, so the rows above it need a strip of their own; the
    // last AddEmptyStrip does the same below.
    result.AddEmptyStrip(MinusInfinity);
    for (int strip = 0; strip < strips.Count(); ++strip) {
        // The halved rows that see this strip alone.
        const int top = CeilDiv(strips.Top(strip), 2);
        const int bottom = FloorDiv(strips.Bottom(strip), 2);
        if (top < bottom)
            result.commitStrip(stretchLine(strips.Line(strip), result.reserveStrip(top, strips.EntryCount(strip))));

        // Compared with zero, as the remainder of a negative odd row is -1.
        const bool sharesRowWithNext = strip + 1 < strips.Count() && strips.Bottom(strip) % 2 != 0;
        if (sharesRowWithNext) {
            CIntRLEStroke* const out =
                result.reserveStrip(bottom, strips.EntryCount(strip) + strips.EntryCount(strip + 1));
            operation(strips.Line(strip), strips.Line(strip + 1), out);
            result.commitStrip(stretchLine(out, out));
        }
    }
    result.AddEmptyStrip(PlusInfinity / 2);
    result.Close();
    createFromInternals(std::move(result));
}

} // namespace Rgn
