/*
 * Works on single image lines held either as arrays of shorts or as strokes closed by a sentinel.
 * Strokes are summed into a projection, values are thresholded in place to zeros and ones, and
 * stretches of non-zero values become strokes again. The division bounds computed here set the
 * parts over which a line is summed into a shorter one.
 */
#include <paginax/platform/raster/ImageLine.h>

#include <algorithm>
#include <numeric>

namespace ImageLine {

void CalculateProjection(const Image::CRleStroke* lines, short* projection, int length, int lineCount, int extension)
{
    std::fill_n(projection, length, 0);
    for (int line = 0; line < lineCount; ++line, ++lines) {
        for (; !lines->IsSentinel(); ++lines) {
            ++projection[lines->Start];
            // A stroke { 2, 5 } adds 1 at 2 and takes it away at 5, so the running sum counts it
            // in 2 to 4.
            --projection[lines->End + extension];
        }
    }
    std::partial_sum(projection, projection + length, projection);
}

Image::CRleStroke* ImageLine2RLE(const short* values, int length, Image::CRleStroke* destination)
{
    for (int x = 0; x < length; ++x) {
        const int start = x;
        while (x < length && values[x] != 0)
            ++x;
        if (x > start)
            *destination++ = { start, x };
    }
    *destination = SENTINEL_STROKE;
    return destination + 1;
}

void ShrinkImageLine(const short* values, short* sums, int sumCount, const int* division)
{
    int position = 0;
    for (int part = 0; part < sumCount; ++part) {
        // A bound below the last one gives an empty part with sum 0.
        const int end = std::max(position, division[part + 1]);
        sums[part] = static_cast<short>(std::accumulate(values + position, values + end, 0));
        position = end;
    }
}

void BinarizeImageLine(short* values, int length, int threshold)
{
    for (int x = 0; x < length; ++x)
        values[x] = values[x] >= threshold;
}

void BinarizeImageLine(short* values, int length, const short* thresholds)
{
    for (int x = 0; x < length; ++x)
        values[x] = values[x] >= thresholds[x];
}

void CreateBrezenhamDivisionEx(int total, int parts, int* division, int initialError)
{
    division[0] = 0;
    if (parts < 1)
        return;
    const int step = total > parts ? total / parts : 0;
    // With 10 over 4 and no initial error, step and remainder are both 2 and the bounds come out
    // as 0, 2, 5, 7, 10.
    const int remainder = total - step * parts;
    int error = initialError;
    for (int part = 1; part <= parts; ++part) {
        division[part] = division[part - 1] + step;
        error += remainder;
        if (error >= parts) {
            error -= parts;
            ++division[part];
        }
    }
}

} // namespace ImageLine
