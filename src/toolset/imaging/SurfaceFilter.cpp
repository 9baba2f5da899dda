#include "toolset/imaging/SurfaceFilter.h"

#include <paginax/platform/raster/RleLine.h>

namespace ImageWrapper {

using Image::CRleStroke;

namespace {

// The first stroke from `neighbor` on that covers column x - 1 or lies right of it; the sentinel when there is none.
const CRleStroke* firstReaching(const CRleStroke* neighbor, int x)
{
    while (!neighbor->IsSentinel() && neighbor->End < x)
        ++neighbor;
    return neighbor;
}

// The sentinel's start stops the walk.
const CRleStroke* lastStartingBefore(const CRleStroke* neighbor, int x)
{
    while (neighbor[1].Start < x)
        ++neighbor;
    return neighbor;
}

// Whether the pixel x rests on one neighbour's stroke while the other neighbour is white there and to both sides.
bool sticksOut(int x, CRleStroke support, CRleStroke opposite)
{
    return support.Start <= x && x < support.End && opposite.Start > x + 1;
}

// Against one neighbour, a single pixel goes only where that is black beside it too, and nothing is trimmed.
CRleStroke* filterSurfaceLine(const CRleStroke* line, int width, const CRleStroke* neighbor, CRleStroke* output)
{
    for (; line->Start < width; ++line) {
        if (line->Length() == 1) {
            neighbor = firstReaching(neighbor, line->Start);
            if (neighbor->IsSentinel())
                break;
            if (neighbor->Start < line->Start && neighbor->End > line->End)
                continue;
        }
        *output++ = *line;
    }
    return RLELine::CopyLine(line, output, 1);
}

} // namespace

CRleStroke* FilterSurfaceLineBetween(
    const CRleStroke* line, int width, const CRleStroke* above, const CRleStroke* below, CRleStroke* output)
{
    for (; line->Start < width; ++line) {
        const auto [start, end] = *line;
        above = firstReaching(above, start);
        if (above->IsSentinel())
            return filterSurfaceLine(line, width, below, output);
        below = firstReaching(below, start);
        if (below->IsSentinel())
            return filterSurfaceLine(line, width, above, output);

        if (line->Length() == 1) {
            if (!sticksOut(start, *above, *below) && !sticksOut(start, *below, *above))
                *output++ = *line;
            continue;
        }
        const bool trimsStart = above->Start == start + 1 && below->Start == start + 1;
        above = lastStartingBefore(above, end);
        below = lastStartingBefore(below, end);
        const bool trimsEnd = above->End == end - 1 && below->End == end - 1;
        *output++ = { trimsStart ? start + 1 : start, trimsEnd ? end - 1 : end };
    }
    return RLELine::CopyLine(line, output, 1);
}

} // namespace ImageWrapper
