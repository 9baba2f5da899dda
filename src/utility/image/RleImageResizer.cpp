/*
 * Resizes a run-length image in one pass over its lines, writing straight into a result buffer
 * allocated by the constructor. Two divisions, one for rows and one for columns, tell which old
 * and new pixels belong together. Directions that shrink go through a count of black pixels and a
 * majority test, while those that grow stretch or repeat strokes.
 */
#include "utility/image/RleImageResizer.h"

#include <paginax/platform/raster/ImageLine.h>
#include <paginax/platform/raster/RleLine.h>

#include <numeric>

namespace Utility {

// One table serves both directions: when shrinking, entry x is the first old pixel of new pixel x;
// when growing, it is the first new pixel of old pixel x.
static CArray<int> createDivision(int oldSize, int newSize)
{
    return DivideEvenly(std::max(oldSize, newSize), std::min(oldSize, newSize));
}

CArray<int> DivideEvenly(int total, int parts)
{
    CArray<int> division(parts + 1);
    ImageLine::CreateBrezenhamDivisionEx(total, parts, division.data(), parts / 2);
    return division;
}

// Keeps a reference to the image's data, so the image must outlive the resizer. The result's size
// is computed from the members declared before it.
CRleImageResizer::CRleImageResizer(const CRLEImage& image, int newWidth, int newHeight)
    : source(image.Data())
    , newWidth(newWidth)
    , newHeight(newHeight)
    , result(MakeObject<CRLEImageData>(newSize(source.Capacity()), newWidth, newHeight))
    , rowDivision(createDivision(source.Height, newHeight))
    , columnDivision(createDivision(source.Width, newWidth))
{
}

CRLEImage CRleImageResizer::Resize()
{
    if (newHeight < source.Height)
        shrinkVertical();
    else
        zoomVertical();
    return CRLEImage(result);
}

void CRleImageResizer::shrinkVertical()
{
    const CRleStroke* input = source.Lines();
    CRleStroke* output = result->Lines();
    for (int y = 0; y < newHeight; ++y)
        output = writeGroup(input, rowDivision[y + 1] - rowDivision[y], output);
}

void CRleImageResizer::zoomVertical()
{
    const CRleStroke* input = source.Lines();
    CRleStroke* output = result->Lines();
    for (int y = 0; y < source.Height; ++y) {
        const CRleStroke* line = output;
        if (newWidth < source.Width)
            output = writeGroup(input, 1, output);
        else
            output = RLELine::ZoomLine(std::exchange(input, Image::NextLine(input)), output, columnDivision.data(), 1);
        // The first new row is already written: if the line covers rows 3 to 5, it is copied for 4
        // and 5.
        for (int copy = rowDivision[y] + 1; copy < rowDivision[y + 1]; ++copy)
            output = RLELine::CopyLine(line, output, 1);
    }
}

// Makes one line of the new width from several, and passes them.
CRleStroke* CRleImageResizer::writeGroup(const CRleStroke*& input, int linesCount, CRleStroke* output) const
{
    CArray<short> counts(source.Width + 1);
    ImageLine::CalculateProjection(input, counts.data(), source.Width, linesCount, 0);
    for (int line = 0; line < linesCount; ++line)
        input = Image::NextLine(input);

    // The majority is taken per column at the old width, 2 of 3 lines for example, and the strokes
    // are then stretched in place.
    if (newWidth >= source.Width) {
        ImageLine::BinarizeImageLine(counts.data(), source.Width, CeilDiv(linesCount, 2));
        ImageLine::ImageLine2RLE(counts.data(), source.Width, output);
        return RLELine::ZoomLine(output, output, columnDivision.data(), 1);
    }
    // A column's count fits 16 bits; the sum over a group of columns need not.
    for (int x = 0; x < newWidth; ++x) {
        // Writing into the same array is possible because each group has at least one column:
        // group x starts at x or later, and its columns are read before counts[x] is set.
        const auto columns = std::span(counts).subspan(columnDivision[x], columnDivision[x + 1] - columnDivision[x]);
        counts[x] = std::accumulate(columns.begin(), columns.end(), 0) >= CeilDiv(SizeOf(columns) * linesCount, 2);
    }
    return ImageLine::ImageLine2RLE(counts.data(), newWidth, output);
}

} // namespace Utility
