/*
 * Builds bitmap info blocks and reads sizes and resolutions from bitmap headers. Both constructors
 * of CBitmapInfoHeader end in initialize, which copies the header, fills the colour entries for
 * its bit count and derives the size of the block. The functions that take a memory handle first
 * copy its header out under a lock, then work like those that take a header.
 */
#include "utility/image/BitmapTools.h"

#include <cstring>
#include <span>

namespace Utility {
namespace {

constexpr int white = 255;
// Pixels of up to a byte index a colour table; wider ones hold their colour themselves.
constexpr std::array indexedBitCounts{ 1, 4, 8 };
constexpr int highColorBitCount = 16;
constexpr std::array trueColorBitCounts{ 24, 32 };
// Five bits each of red, green and blue.
constexpr std::array<uint32_t, 3> highColorMasks{ 0x7C00, 0x03E0, 0x001F };

// Answers the number of entries written.
int fillColorTable(std::span<RGBQUAD> table, int bitCount, bool inverted)
{
    if (std::ranges::count(trueColorBitCounts, bitCount) > 0)
        return 0;
    if (bitCount == highColorBitCount) {
        // These entries carry the bytes of the masks, not colours, and inversion does not affect
        // them.
        std::ranges::transform(highColorMasks, table.begin(), std::bit_cast<RGBQUAD, uint32_t>);
        return SizeOf(highColorMasks);
    }
    VEXO_ASSUME(std::ranges::count(indexedBitCounts, bitCount) > 0);
    const int count = 1 << bitCount;
    for (int i = 0; i < count; ++i) {
        // Spreads the levels evenly with both ends exact: 0 and 255 for 1 bit, steps of 17 for 4
        // bits, steps of 1 for 8 bits.
        const int level = white * i / (count - 1);
        const auto grey = static_cast<uint8_t>(inverted ? level : white - level);
        table[i] = { grey, grey, grey, 0 };
    }
    return count;
}

int dotsPerInch(int pelsPerMeter)
{
    VEXO_ASSUME(pelsPerMeter >= 0);
    // Rounding up restores a resolution that was cut to whole pixels per metre: 96 dots per inch
    // are 3779.5, and a stored 3779 gives 95.99 and so 96.
    return BitmapTools::InchesInMeter.Inverse().CeilOf(pelsPerMeter);
}

} // namespace

CBitmapInfoHeader::CBitmapInfoHeader(
    const CSize& size, int bitCount, int xPelsPerMeter, int yPelsPerMeter, bool bottomUp, bool inverted)
{
    // A positive height leaves the sign to bottomUp alone, and the range check keeps the cast of
    // the bit count from losing bits.
    VEXO_ASSUME(size.cy >= 1 && std::in_range<uint16_t>(bitCount));
    initialize({ .biWidth = size.cx,
                   .biHeight = bottomUp ? size.cy : -size.cy,
                   .biPlanes = 1,
                   .biBitCount = static_cast<uint16_t>(bitCount),
                   .biXPelsPerMeter = xPelsPerMeter,
                   .biYPelsPerMeter = yPelsPerMeter },
        inverted);
}

CBitmapInfoHeader::CBitmapInfoHeader(const BITMAPINFOHEADER& header)
{
    // Colours that followed the header elsewhere are not taken over; the table is always the one
    // from white to black.
    initialize(header, false);
}

void CBitmapInfoHeader::initialize(const BITMAPINFOHEADER& header, bool inverted)
{
    VEXO_ASSUME(header.biWidth >= 1);
    info.bmiHeader = header;
    info.bmiHeader.biSize = sizeof(header);
    // Counts just the entries in use: 40 + 4 * 2 = 48 bytes for 1 bit, 1064 for 8 bits, 52 for 16
    // bits and 40 for 24 or 32.
    infoSize = static_cast<int>(
        sizeof(header) + sizeof(RGBQUAD) * fillColorTable(info.bmiColors, header.biBitCount, inverted));
}

CDibHolder::CDibHolder(CGlobalMemory* handle)
    : handle(handle)
{
    // Checked before the lock is counted: when a constructor raises, the destructor does not run,
    // and the count would stay too high.
    check(handle != nullptr && handle->Bytes.size() >= sizeof(BITMAPINFOHEADER), ERR_NO_GDI_RESOURCE);
    ++handle->LocksCount;
}

namespace BitmapTools {

BITMAPINFOHEADER BitmapInfoHeader(CGlobalMemory* handle)
{
    BITMAPINFOHEADER header{};
    // The temporary holder lives until the end of the statement, so the handle is locked just for
    // the copy.
    std::memcpy(&header, CDibHolder(handle).Data(), sizeof(header));
    return header;
}

CSize GetSize(const BITMAPINFOHEADER& header)
{
    for (const int side : { header.biWidth, header.biHeight })
        VEXO_ASSUME(side != 0 && side != INT_MIN);
    return { std::abs(header.biWidth), std::abs(header.biHeight) };
}

CSize GetSize(CGlobalMemory* handle)
{
    return GetSize(BitmapInfoHeader(handle));
}

int GetXResolution(const BITMAPINFOHEADER& header)
{
    return dotsPerInch(header.biXPelsPerMeter);
}

int GetXResolution(CGlobalMemory* handle)
{
    return GetXResolution(BitmapInfoHeader(handle));
}

int GetYResolution(const BITMAPINFOHEADER& header)
{
    return dotsPerInch(header.biYPelsPerMeter);
}

int GetYResolution(CGlobalMemory* handle)
{
    return GetYResolution(BitmapInfoHeader(handle));
}

} // namespace BitmapTools
} // namespace Utility
