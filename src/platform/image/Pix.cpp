#include "platform/image/Pix.h"

#include "platform/image/FileFormats.h"
#include "platform/image/Rows.h"

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Image {
namespace {

constexpr l_uint32 allBits = ~l_uint32{ 0 };
// A colour map indexes at most a byte's values.
constexpr int maxMapEntries = 256;
// Leptonica makes no pix of this many bytes of pixels or more, and prints that it would not.
constexpr uint64_t maxPixBytes = uint64_t{ 1 } << 31;

void setBits(l_uint32* words, CRleStroke stroke)
{
    for (int x = stroke.Start; x < stroke.End;) {
        const int offset = x % PixWordBits;
        const int count = std::min(PixWordBits - offset, stroke.End - x);
        words[x / PixWordBits] |= allBits << (PixWordBits - count) >> offset;
        x += count;
    }
}

// The first pixel of the wanted colour from x on, or the width.
int findPixel(const l_uint32* words, int x, int width, bool black)
{
    while (x < width) {
        const int offset = x % PixWordBits;
        const l_uint32 found = (black ? words[x / PixWordBits] : ~words[x / PixWordBits]) << offset;
        if (found != 0)
            return std::min(width, x + std::countl_zero(found));
        x += PixWordBits - offset;
    }
    return width;
}

CRleStroke* bitsToLine(const l_uint32* words, int width, CRleStroke* line)
{
    for (int start = findPixel(words, 0, width, true); start < width;) {
        const int end = findPixel(words, start, width, false);
        *line++ = { start, end };
        start = findPixel(words, end, width, true);
    }
    *line++ = CRleStroke::Sentinel;
    return line;
}

CPix linesToPix(const IImage& image)
{
    CPix pix = CreatePix(image.GetWidth(), image.GetHeight(), 1);
    const CPixRows rows(pix.get());
    const auto reader = image.GetImageReader<IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); y++) {
        for (const CRleStroke stroke : reader->Line(y))
            setBits(rows[y], stroke);
    }
    return pix;
}

CPix pixelsToPix(const IImage& image)
{
    const CSourcePixels pixels(image);
    const int width = pixels.Width;
    const bool isGray = image.GetColorType() == CT_Gray;
    CPix pix = CreatePix(width, pixels.Height, isGray ? 8 : 32);
    const CPixRows rows(pix.get());
    for (int y = 0; y < pixels.Height; y++) {
        const uint8_t* pixel = pixels.Row(y);
        l_uint32* words = rows[y];
        if (isGray) {
            for (int x = 0; x < width; x++)
                SET_DATA_BYTE(words, x, pixel[x]);
        } else {
            for (int x = 0; x < width; x++, pixel += 3)
                words[x] = l_uint32{ pixel[0] } << 24 | pixel[1] << 16 | pixel[2] << 8;
        }
    }
    return pix;
}

l_uint32 wordAt(const l_uint32* words, int index)
{
    l_uint32 word = 0;
    std::memcpy(&word, words + index, sizeof word);
    return word;
}

// Each pixel is read before the bytes over it are written: the row may be packed into its own place.
void packColorRow(const l_uint32* words, int width, uint8_t* pixel)
{
    for (int x = 0; x < width; x++) {
        const l_uint32 word = wordAt(words, x);
        *pixel++ = static_cast<uint8_t>(word >> 24);
        *pixel++ = static_cast<uint8_t>(word >> 16);
        *pixel++ = static_cast<uint8_t>(word >> 8);
    }
}

// Leptonica numbers the bytes of a word from the highest; the row is rewritten word by word in its own place.
void orderGrayRow(const l_uint32* words, int wordCount, uint8_t* pixel)
{
    for (int index = 0; index < wordCount; index++) {
        const l_uint32 word = wordAt(words, index);
        *pixel++ = static_cast<uint8_t>(word >> 24);
        *pixel++ = static_cast<uint8_t>(word >> 16);
        *pixel++ = static_cast<uint8_t>(word >> 8);
        *pixel++ = static_cast<uint8_t>(word);
    }
}

// A pix row holds as many bytes as the image's row or more, so rewriting the rows from the first on, inside the pix's
// own block, never overwrites a row not yet read: the pixels are never held twice.
CPtr<IImage> rewrittenInPlace(CPix pix, const CImageFormat& format)
{
    const int width = format.Width;
    const int height = format.Height;
    const bool isColor = pixGetDepth(pix.get()) == 32;
    const int wordsPerRow = pixGetWpl(pix.get());
    const int rowBytes = width * (isColor ? 3 : 1);
    const std::ptrdiff_t stride = std::ptrdiff_t{ CeilDiv(rowBytes, DefaultRowAlignment) } * DefaultRowAlignment;
    const std::ptrdiff_t pixRowBytes = std::ptrdiff_t{ wordsPerRow } * sizeof(l_uint32);
    VEXO_ASSUME(stride <= pixRowBytes);
    // Leptonica's pixels come from malloc unless a host changes its allocator, which none does here.
    CMallocBlock block(reinterpret_cast<uint8_t*>(pixExtractData(pix.get())));
    VEXO_ASSUME(block != nullptr);
    for (int y = 0; y < height; y++) {
        const auto* words = reinterpret_cast<const l_uint32*>(block.get() + y * pixRowBytes);
        uint8_t* row = block.get() + y * stride;
        if (isColor)
            packColorRow(words, width, row);
        else
            orderGrayRow(words, wordsPerRow, row);
        std::fill(row + rowBytes, row + stride, WhiteLevel);
    }
    const std::ptrdiff_t size = stride * height;
    if (size > 0 && size < pixRowBytes * height) {
        if (auto* shrunk = static_cast<uint8_t*>(std::realloc(block.get(), size))) {
            (void)block.release();
            block.reset(shrunk);
        }
    }
    return CreatePixelImage(isColor ? CT_Color : CT_Gray, format, stride, std::move(block));
}

// The entries of a colour map as pixels of depth 32, and whether they are all grey.
struct CMapColours {
    std::array<l_uint32, maxMapEntries> Colours{};
    std::array<uint8_t, maxMapEntries> Levels{};
    int Count = 0;
    bool IsGrey = true;
};

CMapColours coloursOf(PIXCMAP* colourMap)
{
    CMapColours map;
    map.Count = std::min(pixcmapGetCount(colourMap), maxMapEntries);
    for (int index = 0; index < map.Count; ++index) {
        l_int32 red = 0;
        l_int32 green = 0;
        l_int32 blue = 0;
        pixcmapGetColor(colourMap, index, &red, &green, &blue);
        composeRGBPixel(red, green, blue, &map.Colours[index]);
        map.Levels[index] = static_cast<uint8_t>(red);
        map.IsGrey = map.IsGrey && red == green && green == blue;
    }
    return map;
}

// The colour-map index of the column in a row of indices of the depth.
template<int depth>
l_uint32 indexAt(const l_uint32* line, int x)
{
    if constexpr (depth == 1)
        return GET_DATA_BIT(line, x);
    else if constexpr (depth == 2)
        return GET_DATA_DIBIT(line, x);
    else if constexpr (depth == 4)
        return GET_DATA_QBIT(line, x);
    else
        return GET_DATA_BYTE(line, x);
}

// Every pixel of the pix, an index into the map, as the entry's colour in a new pix of depth 32.
template<int depth>
CPix colourOfIndices(const PIX* pix, const std::array<l_uint32, maxMapEntries>& colours)
{
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    CPix result = CreatePix(width, height, 32);
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = PixLine(pix, y);
        l_uint32* newLine = PixLine(result.get(), y);
        for (int x = 0; x < width; ++x)
            newLine[x] = colours[indexAt<depth>(line, x)];
    }
    pixCopyResolution(result.get(), pix);
    return result;
}

// Indices of fewer bits than a byte as levels of grey, a byte of indices at a time: the levels of its pixels, the
// first in the highest byte, 8 / depth of them.
template<int depth>
CPix greyOfNarrowIndices(const PIX* pix, const std::array<uint8_t, maxMapEntries>& levels)
{
    constexpr int pixelsPerByte = BitsPerByte / depth;
    constexpr unsigned indexMask = (1U << depth) - 1;
    std::array<uint64_t, maxMapEntries> levelsOfByte{};
    for (unsigned byte = 0; byte < levelsOfByte.size(); ++byte) {
        for (int pixel = 0; pixel < pixelsPerByte; ++pixel)
            levelsOfByte[byte] =
                levelsOfByte[byte] << BitsPerByte | levels[(byte >> (BitsPerByte - depth * (pixel + 1))) & indexMask];
    }
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    CPix result = CreatePix(width, height, BitsPerByte);
    const int newWords = pixGetWpl(result.get());
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = PixLine(pix, y);
        l_uint32* newLine = PixLine(result.get(), y);
        // A word of levels holds four pixels: half a byte of indices, one byte, or two.
        for (int word = 0; word < newWords; ++word) {
            if constexpr (depth == 1)
                newLine[word] = static_cast<l_uint32>(
                    levelsOfByte[GET_DATA_BYTE(line, word / 2)] >> (word % 2 == 0 ? PixWordBits : 0));
            else if constexpr (depth == 2)
                newLine[word] = static_cast<l_uint32>(levelsOfByte[GET_DATA_BYTE(line, word)]);
            else
                newLine[word] = static_cast<l_uint32>((levelsOfByte[GET_DATA_BYTE(line, 2 * word)] << 2 * BitsPerByte)
                    | levelsOfByte[GET_DATA_BYTE(line, 2 * word + 1)]);
        }
    }
    pixCopyResolution(result.get(), pix);
    return result;
}

// Whether one bit indexes black and white, which stay so.
bool isBlackAndWhite(const CMapColours& map, int depth)
{
    const auto isBlackOrWhite = [](uint8_t level) { return level == 0 || level == WhiteLevel; };
    return map.IsGrey && depth == 1 && map.Count == 2 && map.Levels[0] != map.Levels[1] && isBlackOrWhite(map.Levels[0])
        && isBlackOrWhite(map.Levels[1]);
}

// The levels of the pixels that each byte of indices of the depth holds, leftmost first, as an image keeps them.
template<int depth>
using CLevelsOfBytes = std::array<std::array<uint8_t, BitsPerByte / depth>, maxMapEntries>;

template<int depth>
CLevelsOfBytes<depth> levelsOfBytes(const std::array<uint8_t, maxMapEntries>& levels)
{
    constexpr int pixelsPerByte = BitsPerByte / depth;
    constexpr unsigned indexMask = (1U << depth) - 1;
    CLevelsOfBytes<depth> levelsOf{};
    for (unsigned byte = 0; byte < levelsOf.size(); ++byte) {
        for (int pixel = 0; pixel < pixelsPerByte; ++pixel)
            levelsOf[byte][pixel] = levels[(byte >> (BitsPerByte - depth * (pixel + 1))) & indexMask];
    }
    return levelsOf;
}

// A row of indices narrower than a byte as the image's row of grey levels, a byte of indices at a time.
template<int depth>
void putLevelsOfIndices(const l_uint32* line, int width, const std::array<uint8_t, maxMapEntries>& levels,
    const CLevelsOfBytes<depth>& levelsOf, uint8_t* row)
{
    constexpr int pixelsPerByte = BitsPerByte / depth;
    const int wholeBytes = width / pixelsPerByte;
    for (int byte = 0; byte < wholeBytes; ++byte)
        std::memcpy(row + byte * pixelsPerByte, levelsOf[GET_DATA_BYTE(line, byte)].data(), pixelsPerByte);
    for (int x = wholeBytes * pixelsPerByte; x < width; ++x)
        row[x] = levels[indexAt<depth>(line, x)];
}

// Black and white that one bit indexes stay so, as a pix of one bit keeps them, 1 for black.
CPix asBlackAndWhite(CPix pix, const CMapColours& map)
{
    if (map.Levels[0] < map.Levels[1])
        pixInvert(pix.get(), pix.get());
    pixDestroyColormap(pix.get());
    return pix;
}

CPix asGreyInPlace(CPix pix, const CMapColours& map)
{
    const int width = pixGetWidth(pix.get());
    for (int y = 0; y < pixGetHeight(pix.get()); ++y) {
        l_uint32* line = PixLine(pix.get(), y);
        for (int x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, map.Levels[GET_DATA_BYTE(line, x)]);
    }
    pixDestroyColormap(pix.get());
    return pix;
}

} // namespace

CPix WithoutColourMap(CPix pix)
{
    const CMapColours map = coloursOf(pixGetColormap(pix.get()));
    const int depth = pixGetDepth(pix.get());
    if (isBlackAndWhite(map, depth))
        return asBlackAndWhite(std::move(pix), map);
    if (map.IsGrey && depth == 8)
        return asGreyInPlace(std::move(pix), map);
    CPix result;
    WithDepth(pix.get(), [&](auto depthConstant) {
        constexpr int bits = decltype(depthConstant)::value;
        if constexpr (bits < BitsPerByte) {
            result = map.IsGrey ? greyOfNarrowIndices<bits>(pix.get(), map.Levels)
                                : colourOfIndices<bits>(pix.get(), map.Colours);
        } else if constexpr (bits == BitsPerByte) {
            result = colourOfIndices<bits>(pix.get(), map.Colours);
        } else {
            VEXO_UNREACHABLE();
        }
    });
    return result;
}

CPix OwnPix(PIX* pix)
{
    VEXO_ASSUME(pix != nullptr);
    return CPix(pix);
}

CPix OwnNewPix(PIX* pix)
{
    if (pix == nullptr)
        throw std::bad_alloc();
    return CPix(pix);
}

CPix CreatePix(int width, int height, int depth)
{
    const uint64_t wordsPerRow =
        (static_cast<uint64_t>(width) * static_cast<uint64_t>(depth) + PixWordBits - 1) / PixWordBits;
    if (wordsPerRow * sizeof(l_uint32) * static_cast<uint64_t>(height) >= maxPixBytes)
        throw std::bad_alloc();
    CPix pix(pixCreateHeader(width, height, depth));
    if (pix == nullptr)
        throw std::bad_alloc();
    // Leptonica frees the pixels with free() unless a host changes its allocator, which none does here.
    const size_t size =
        size_t{ static_cast<unsigned>(pixGetWpl(pix.get())) } * sizeof(l_uint32) * static_cast<unsigned>(height);
    auto* data = static_cast<l_uint32*>(std::calloc(size, 1));
    if (data == nullptr)
        throw std::bad_alloc();
    pixSetData(pix.get(), data);
    return pix;
}

CPix ToPix(const IImage& image)
{
    CPix pix = image.IsBlackWhite() ? linesToPix(image) : pixelsToPix(image);
    pixSetResolution(pix.get(), image.GetInfo()->GetXResolution(), image.GetInfo()->GetYResolution());
    return pix;
}

CPtr<IImage> FromPix(PIX* pix, const CImageFormat& format)
{
    VEXO_ASSUME(pixGetColormap(pix) == nullptr);
    const int width = pixGetWidth(pix);
    const CImageFormat sized = format.Resized(width, pixGetHeight(pix));
    const CPixRows rows(pix);
    switch (pixGetDepth(pix)) {
    case 1:
        return BuildRleImage(sized, [&](int y, CRleStroke* line) { return bitsToLine(rows[y], width, line); });
    case 8:
        return BuildPixelImage(CT_Gray, sized, [&rows, width](int y, uint8_t* row) {
            l_uint32* words = rows[y];
            for (int x = 0, end = width; x < end; x++)
                row[x] = GET_DATA_BYTE(words, x);
        });
    case 32:
        return BuildPixelImage(CT_Color, sized, [&](int y, uint8_t* pixel) {
            for (const l_uint32 word : std::span(rows[y], width)) {
                *pixel++ = static_cast<uint8_t>(word >> 24);
                *pixel++ = static_cast<uint8_t>(word >> 16);
                *pixel++ = static_cast<uint8_t>(word >> 8);
            }
        });
    default:
        VEXO_UNREACHABLE();
    }
}

CPtr<IImage> GreyImageOfNarrowIndices(const PIX* pix, const CImageFormat& format)
{
    PIXCMAP* colourMap = pixGetColormap(const_cast<PIX*>(pix));
    const int depth = pixGetDepth(pix);
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    if (colourMap == nullptr || depth >= BitsPerByte || width <= 0 || height <= 0)
        return nullptr;
    const CMapColours map = coloursOf(colourMap);
    if (!map.IsGrey || isBlackAndWhite(map, depth))
        return nullptr;
    const std::ptrdiff_t stride = std::ptrdiff_t{ CeilDiv(width, DefaultRowAlignment) } * DefaultRowAlignment;
    // As large a page as a pix of bytes of grey may be, which holds its rows in as many bytes.
    if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) >= maxPixBytes)
        throw std::bad_alloc();
    // Every byte of the rows is written below.
    CMallocBlock block(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stride) * height)));
    if (block == nullptr)
        throw std::bad_alloc();
    WithDepth(pix, [&](auto depthConstant) {
        constexpr int bits = decltype(depthConstant)::value;
        if constexpr (bits < BitsPerByte) {
            const CLevelsOfBytes<bits> levelsOf = levelsOfBytes<bits>(map.Levels);
            for (int y = 0; y < height; ++y) {
                uint8_t* row = block.get() + y * stride;
                putLevelsOfIndices<bits>(PixLine(pix, y), width, map.Levels, levelsOf, row);
                std::fill(row + width, row + stride, WhiteLevel);
            }
        } else {
            VEXO_UNREACHABLE();
        }
    });
    return CreatePixelImage(CT_Gray, format.Resized(width, height), stride, std::move(block));
}

CPtr<IImage> TakeOverPix(CPix pix, const CImageFormat& format)
{
    VEXO_ASSUME(pixGetColormap(pix.get()) == nullptr);
    const CImageFormat sized = format.Resized(pixGetWidth(pix.get()), pixGetHeight(pix.get()));
    const int depth = pixGetDepth(pix.get());
    if ((depth == 8 || depth == 32) && pixGetRefcount(pix.get()) == 1 && sized.Width > 0 && sized.Height > 0)
        return rewrittenInPlace(std::move(pix), sized);
    return FromPix(pix.get(), sized);
}

} // namespace Image
