/*
 * Converts between packed bitmaps with one bit per pixel, the leftmost in the highest bit, and
 * lines of strokes closed by a sentinel. Both directions go row by row, step by the same aligned
 * row size and take either bit value as black. Each returns the position behind the last line of
 * strokes it wrote or read, so calls can be chained.
 */
#include <paginax/platform/raster/RleLine.h>

#include <algorithm>
#include <bit>

namespace RLELine {
namespace {

constexpr int bitsInByte = 8;
constexpr unsigned char allBits = 0xFF;

int rowStride(int width, int alignment)
{
    // A width of 10 with alignment 4 needs one unit of 32 bits, so 4 bytes.
    const int unitBits = bitsInByte * alignment;
    return (width + unitBits - 1) / unitBits * alignment;
}

unsigned char whiteByte(bool blackIsOne)
{
    return blackIsOne ? 0 : allBits;
}

// The bits of the byte that holds pixel x, from that pixel on.
unsigned char bitsFrom(int x)
{
    return allBits >> (x % bitsInByte);
}

CRleStroke* rowToLine(const unsigned char* row, int width, CRleStroke* destination, unsigned char white)
{
    unsigned char colour = white;
    int start = 0;
    for (int byteStart = 0; byteStart < width; byteStart += bitsInByte) {
        // Ones mark pixels that differ from the current colour, so the highest one is the next
        // change. In 00111000 with white 0 it is found at 2, the rest flips to 00000111, and the
        // change at 5 ends the stroke { 2, 5 }.
        unsigned char changes = *row++ ^ colour;
        while (changes != 0) {
            const int x = byteStart + std::countl_zero(changes);
            // Padding bits behind the width do not count as changes.
            if (x >= width)
                break;
            if (colour == white)
                start = x;
            else
                *destination++ = { start, x };
            colour ^= allBits;
            changes ^= bitsFrom(x);
        }
    }
    if (colour != white)
        *destination++ = { start, width };
    *destination = SENTINEL_STROKE;
    return destination + 1;
}

// Flips the pixels of a stroke in a row that is white there.
void paintStroke(CRleStroke stroke, unsigned char* row, unsigned char white)
{
    // Taken from the last pixel, as End itself may fall in a byte behind the row.
    const int last = stroke.End - 1;
    unsigned char* const firstByte = row + stroke.Start / bitsInByte;
    unsigned char* const lastByte = row + last / bitsInByte;
    *firstByte ^= bitsFrom(stroke.Start);
    // Within a single byte this fills nothing: { 2, 5 } flips 00111111 and then 00000111, which
    // leaves 00111000.
    std::fill(firstByte + 1, lastByte + 1, white ^ allBits);
    *lastByte ^= bitsFrom(last) >> 1;
}

} // namespace

CRleStroke* BMP2RLE(
    const unsigned char* bits, int width, CRleStroke* destination, bool blackIsOne, int alignment, int lineCount)
{
    for (int line = 0; line < lineCount; ++line, bits += rowStride(width, alignment))
        destination = rowToLine(bits, width, destination, whiteByte(blackIsOne));
    return destination;
}

const CRleStroke* RLE2BMP(
    const CRleStroke* source, unsigned char* bits, int width, bool blackIsOne, int alignment, int lineCount)
{
    const int stride = rowStride(width, alignment);
    const unsigned char white = whiteByte(blackIsOne);
    for (int line = 0; line < lineCount; ++line, ++source, bits += stride) {
        std::fill_n(bits, stride, white);
        for (; !source->IsSentinel(); ++source) {
            const CRleStroke inside{ source->Start, std::min<int>(source->End, width) };
            if (inside.Length() > 0)
                paintStroke(inside, bits, white);
        }
    }
    return source;
}

} // namespace RLELine
