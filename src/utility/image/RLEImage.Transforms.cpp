/*
 * Shifts, scales, mirrors, cuts and transposes run-length images by rewriting their strokes;
 * resizing by area is left to CRleImageResizer. Methods that change the image in place first get
 * their own buffer from CopyOnWrite, then read and write the same lines with the output never
 * ahead of the input. Methods such as Invert, Zoom2 and Transpose allocate a result for the worst
 * case and fill it through a moving output pointer.
 */
#include "utility/image/RLEImage.h"

#include "utility/image/RleImageResizer.h"

#include <paginax/platform/raster/RleLine.h>

#include <numeric>

namespace Utility {
namespace {

using Image::MaxLineSize;
using Image::NextLine;
using Image::Strokes;

// To the nearest, halves toward zero.
int skewOffset(rational skew, int64_t lineNumber)
{
    const rational offset = skew * lineNumber;
    return offset < 0 ? offset.Round() : -(-offset).Round();
}

// Writes the union of some lines, and answers the position after it. The output may lie before the lines.
CRleStroke* uniteLines(const CRleStroke*& input, int count, int width, CRleStroke* output)
{
    // The union grows in separate buffers and is copied out only after the whole group is read,
    // since the output may overlap those lines. It starts as an empty line.
    CArray<CRleStroke> united(MaxLineSize(width), SENTINEL_STROKE);
    CArray<CRleStroke> scratch(united.size());
    for (int line = 0; line < count; ++line, input = NextLine(input)) {
        RLELine::Or(united.data(), input, scratch.data());
        united.swap(scratch);
    }
    return RLELine::CopyLine(united.data(), output, 1);
}

} // namespace

void CRLEImage::CorrectSkew(rational skew, int& left, int* shifts, int firstLine)
{
    VEXO_ASSUME(firstLine >= 0);
    // The first pass only measures, because each line's shift depends on the leftmost black of the
    // whole image.
    CArray<int> offsets;
    CInterval black;
    const CRleStroke* input = data->Lines();
    for (int y = 0; y < Height(); ++y, input = NextLine(input)) {
        offsets.push_back(skewOffset(skew, int64_t{ firstLine } + y));
        if (const auto strokes = Strokes(input); !strokes.empty())
            black |= CInterval(strokes.front().Start, strokes.back().End).Shifted(-offsets.back());
    }
    VEXO_ASSUME(black.Length() <= Image::MaxRleCoordinate);

    CRLEImageData& own = data.CopyOnWrite();
    left = black.start;
    own.Width = std::max(black.Length(), 1);
    CRleStroke* line = own.Lines();
    for (int y = 0; y < own.Height; ++y) {
        // One shift does both the skew and the cut: with an offset of 1 and a left of 4, a stroke
        // at 10 moves by -5 to 5.
        const int shift = -(offsets[y] + left);
        line = RLELine::ShiftLine(line, line, shift, 1);
        if (shifts != nullptr)
            shifts[y] = shift;
    }
}

void CRLEImage::VerticalResize(int newHeight)
{
    VEXO_ASSUME(newHeight >= 1);
    if (newHeight >= Height()) {
        *this = Resize(Width(), newHeight);
        return;
    }
    const CArray<int> groups = DivideEvenly(Height(), newHeight);
    CRLEImageData& own = data.CopyOnWrite();
    own.Height = newHeight;
    // A union needs no more slots than the lines it is made of, so the output never overwrites a
    // line still to be read.
    const CRleStroke* input = own.Lines();
    CRleStroke* output = own.Lines();
    for (int y = 0; y < newHeight; ++y)
        output = uniteLines(input, groups[y + 1] - groups[y], own.Width, output);
}

void CRLEImage::HorizontalResize(int newWidth)
{
    VEXO_ASSUME(1 <= newWidth && newWidth <= Image::MaxRleCoordinate);
    // Holds a new position for each old edge, 0 to Width() inclusive, so it must be made before
    // Width changes.
    const CArray<int> positions = DivideEvenly(newWidth, Width());
    CRLEImageData& own = data.CopyOnWrite();
    own.Width = newWidth;
    const CRleStroke* input = own.Lines();
    CRleStroke* output = own.Lines();
    for (int y = 0; y < own.Height; ++y, ++input) {
        for (const CRleStroke* lineStart = output; !input->IsSentinel(); ++input) {
            const CRleStroke moved(positions[input->Start], positions[input->End]);
            // Shrinking can bring both ends together: if 5 and 6 both map to 3, the stroke from 5
            // to 6 vanishes.
            if (moved.Length() == 0)
                continue;
            // Strokes from 2 to 5 and from 6 to 9 would then touch, and become one. The test
            // against lineStart keeps a first stroke from looking back into the previous line.
            if (output != lineStart && moved.Start <= output[-1].End)
                output[-1].End = moved.End;
            else
                *output++ = moved;
        }
        *output++ = SENTINEL_STROKE;
    }
}

void CRLEImage::Mirror()
{
    CRLEImageData& own = data.CopyOnWrite();
    RLELine::Mirror(own.Lines(), own.Lines(), own.Width, own.Height);
}

CRLEImage CRLEImage::ExtractRect(const CRect& rect) const
{
    checkRect(rect);
    if (rect.IsEmpty())
        return {};
    const auto result = MakeObject<CRLEImageData>(data->Capacity(), rect.Width(), rect.Height());
    const CRleStroke* end =
        RLELine::Mid(data->Line(rect.top), rect.left, rect.right, result->Lines(), -rect.left, rect.Height());
    VEXO_ASSUME(end - result->Lines() <= result->Capacity());
    return CRLEImage(result);
}

CRLEImage CRLEImage::Invert() const
{
    // A line of n strokes has at most n + 1 white gaps, hence one more slot per line: 2 to 5 in a
    // width of 8 becomes 0 to 2 and 5 to 8.
    const auto result = MakeObject<CRLEImageData>(int64_t{ data->Capacity() } + Height(), Width(), Height());
    const CRleStroke* end = RLELine::Invert(data->Lines(), result->Lines(), Width(), Height());
    VEXO_ASSUME(end - result->Lines() <= result->Capacity());
    return CRLEImage(result);
}

CRLEImage CRLEImage::Zoom2() const
{
    const auto result = MakeObject<CRLEImageData>(2 * int64_t{ data->Capacity() }, 2 * Width(), 2 * Height());
    const CRleStroke* input = data->Lines();
    CRleStroke* output = result->Lines();
    for (int y = 0; y < Height(); ++y, input = NextLine(input))
        output = RLELine::Zoom(input, RLELine::Zoom(input, output, 1), 1);
    return CRLEImage(result);
}

CRLEImage CRLEImage::Stretch2() const
{
    VEXO_ASSUME(Width() < Image::MaxRleCoordinate);
    // Half of one line is no line, and image data must have at least one.
    if (Height() == 1)
        return {};
    const auto result = MakeObject<CRLEImageData>(data->Capacity(), CeilDiv(Width(), 2), Height() / 2);
    const CRleStroke* input = data->Lines();
    CRleStroke* output = result->Lines();
    for (int y = 0; y < result->Height; ++y, input = NextLine(NextLine(input)))
        output = RLELine::StretchTwoLines(input, NextLine(input), output);
    return CRLEImage(result);
}

CRLEImage CRLEImage::ScaleByPowerOf2(int power) const
{
    CRLEImage result = *this;
    for (; power != 0; power -= Sign(power))
        result = power > 0 ? result.Zoom2() : result.Stretch2();
    return result;
}

CRLEImage CRLEImage::Resize(int newWidth, int newHeight) const
{
    VEXO_ASSUME(newWidth >= 1 && newHeight >= 1);
    if (newWidth == Width() && newHeight == Height())
        return *this;
    return CRleImageResizer(*this, newWidth, newHeight).Resize();
}

CRLEImage CRLEImage::Transpose() const
{
    CArray<int> runCounts(Width() + 1);
    RLELine::NumberOfVerticalStrokes(data->Lines(), runCounts.data(), Width(), Height());
    runCounts.pop_back();
    const auto result = MakeObject<CRLEImageData>(
        std::reduce(runCounts.begin(), runCounts.end(), int64_t{ Width() }), Height(), Width());

    // Every slot starts as a sentinel, so a column's next slot is a sentinel exactly while the column is white.
    std::fill_n(result->Lines(), result->Capacity(), SENTINEL_STROKE);
    CArray<CRleStroke*> outputs;
    // Each column gets room for its strokes and a sentinel: counts of 2, 0 and 1 start the lines
    // at slots 0, 3 and 4.
    for (CRleStroke* line = result->Lines(); const int runCount : runCounts)
        outputs.push_back(std::exchange(line, line + runCount + 1));

    CArray<CRleStroke> changes(MaxLineSize(Width()));
    const CRleStroke* upper = data->Lines() - 1;
    for (int y = 0; y <= Height(); ++y, upper = NextLine(upper)) {
        RLELine::Xor(upper, y < Height() ? NextLine(upper) : &SENTINEL_STROKE, changes.data());
        for (const CRleStroke change : Strokes(changes.data())) {
            for (CRleStroke*& output : std::span(outputs).subspan(change.Start, change.Length())) {
                if (output->IsSentinel())
                    *output = { y, y };
                else
                    output++->End = static_cast<int16_t>(y);
            }
        }
    }
    return CRLEImage(result);
}

} // namespace Utility
