#include "platform/image/FileFormats.Tiff.h"

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The bytes of a pixel of depth 32: three colours, or four inks, then the opacity.
constexpr int pixelBytes = 4;
constexpr int alphaByte = L_ALPHA_CHANNEL;
// The RGBA interface of the library gives one bit as black and white only; grey in between cannot come out.
constexpr uint32_t whiteFrom = 128;
// The RGBA interface gives colours multiplied by their opacity.
constexpr TAlpha rgbaAlpha = TAlpha::Associated;

// The most bytes that a codec makes of one byte of its data. PackBits makes at most 128 bytes of 2: a count and the
// byte repeated.
constexpr uint64_t packBitsBytesPerByte = 64;
// An LZW code, of 9 bits at least, stands for a string of at most as many bytes as the decoder's table has entries:
// 4096 codes and 1024 more that the TIFF library keeps for writers that grow it late.
constexpr uint64_t lzwLongestString = 4096 + 1024 - 1;
constexpr uint64_t lzwShortestCodeBits = 9;
constexpr uint64_t lzwBytesPerByte = (lzwLongestString * BitsPerByte + lzwShortestCodeBits - 1) / lzwShortestCodeBits;

// The library gives samples of 16 bits in the host's order.
constexpr bool isHigherByteFirst = std::endian::native == std::endian::big;

// The byte of every value of a sample of the bits, a level of grey turned over where 0 stands for white.
std::vector<uint8_t> bytesOfSamples(int bits, bool isInverted = false)
{
    std::vector<uint8_t> bytes(size_t{ 1 } << bits);
    for (uint32_t value = 0; value < bytes.size(); ++value) {
        const uint8_t byte = ByteOfSample(value, bits);
        bytes[value] = isInverted ? static_cast<uint8_t>(FullSample - byte) : byte;
    }
    return bytes;
}

// Which samples of a row make one kind of sample: those of each pixel, `stride` apart, at `offset` among them.
struct CSamplePick {
    size_t Offset;
    size_t Stride;
};

// Gives `take(x, byte)` the byte of the picked sample of each of `count` pixels of the row, through `bytes`.
template<int bits, class TTake>
void takeSamples(const uint8_t* row, uint32_t count, CSamplePick pick, const uint8_t* bytes, TTake take)
{
    for (uint32_t x = 0; x < count; ++x)
        take(x, bytes[SampleAt<bits>(row, x * pick.Stride + pick.Offset, isHigherByteFirst)]);
}

template<class TTake>
void takeSamples(int bits, const uint8_t* row, uint32_t count, CSamplePick pick, const uint8_t* bytes, TTake take)
{
    WithSampleBits(bits, [&](auto constantBits) { takeSamples<constantBits>(row, count, pick, bytes, take); });
}

// The sizes are within the limits, which the header's were checked against.
CPix createPix(uint32_t width, uint32_t height, int depth)
{
    return CreatePix(static_cast<int>(width), static_cast<int>(height), depth);
}

// Rows of samples as stored, one plane's or all of a pixel's, of a part of the image.
struct CPiece {
    const uint8_t* Bytes = nullptr;
    size_t RowBytes = 0;
    uint32_t Left = 0;
    uint32_t Top = 0;
    uint32_t Width = 0;
    uint32_t Rows = 0;
    uint16_t Plane = 0;

    const uint8_t* Row(uint32_t y) const { return Bytes + y * RowBytes; }
};

using CPutPiece = std::function<void(const CPiece&)>;

// The room that the library decodes a strip or tile into, whole, before it is put into the pix. It is not filled
// before: the library writes every byte of it or the read fails.
struct CPieceRoom {
    std::unique_ptr<uint8_t[]> Bytes;
    size_t Size = 0;
};

// Refuses, before anything is allocated for it, a piece of the stated size in bytes, `width` x `height` pixels, that
// is empty or too large.
void checkPieceSize(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    if (size <= 0)
        Refuse(path, DamagedHeader);
    if (size > MaxBlockBytes)
        Refuse(path, TooLarge(width, height));
}

CPieceRoom pieceRoom(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    checkPieceSize(size, width, height, path);
    return { std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size)), static_cast<size_t>(size) };
}

std::pair<uint32_t, uint32_t> tileSizeOf(TIFF* tiff, const fs::path& path)
{
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height);
    if (width == 0 || height == 0)
        Refuse(path, DamagedHeader);
    return { width, height };
}

// Refuses a piece too large to be held at once, before the image's memory is taken.
void checkPieces(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    } else {
        checkPieceSize(TIFFScanlineSize(tiff), kind.Width, 1, path);
    }
}

// 0 where the codec's output has no bound that its input sets: G4 and JPEG, among others.
uint64_t bytesPerHeldByteOf(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return DeflatedBytesPerByte;
    case COMPRESSION_PACKBITS:
        return packBitsBytesPerByte;
    case COMPRESSION_LZW:
        return lzwBytesPerByte;
    default:
        return 0;
    }
}

// Every strip or tile is decoded whole or the read fails, so the planes that are read need the bytes of all their
// pieces, and those can come only of the bytes that the pieces state and that lie within the file. Checked before
// the image's memory is taken, so that a few bytes that state a large page take nothing of it.
void checkBacked(TIFF* tiff, const CTiffKind& kind, int planes, const fs::path& path)
{
    const uint64_t bytesPerHeldByte = bytesPerHeldByteOf(kind.Compression);
    if (bytesPerHeldByte == 0)
        return;
    const uint32_t pieces = kind.IsTiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const uint32_t piecesPerPlane = pieces / (kind.HasSamplesTogether() ? 1U : kind.Samples);
    const uint64_t fileBytes = TIFFGetSizeProc(tiff)(TIFFClientdata(tiff));
    uint64_t held = 0;
    for (uint32_t piece = 0; piece < piecesPerPlane * static_cast<uint32_t>(planes); ++piece) {
        const uint64_t offset = TIFFGetStrileOffset(tiff, piece);
        if (offset < fileBytes)
            held += std::min(TIFFGetStrileByteCount(tiff, piece), fileBytes - offset);
    }
    const uint64_t planeBytes =
        kind.IsTiled ? piecesPerPlane * TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, kind.Height);
    CheckBacked(path, held, bytesPerHeldByte, planeBytes * static_cast<uint64_t>(planes));
}

// Strips row by row, so that a page in a single strip is held one row at a time.
void readStrips(TIFF* tiff, const CTiffKind& kind, int planes, const CPutPiece& put, const fs::path& path)
{
    const CPieceRoom row = pieceRoom(TIFFScanlineSize(tiff), kind.Width, 1, path);
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < kind.Height; ++y) {
            if (TIFFReadScanline(tiff, row.Bytes.get(), y, static_cast<uint16_t>(plane)) < 0)
                Refuse(path, DamagedData);
            put({ row.Bytes.get(), row.Size, 0, y, kind.Width, 1, static_cast<uint16_t>(plane) });
        }
    }
}

void readTiles(TIFF* tiff, const CTiffKind& kind, int planes, const CPutPiece& put, const fs::path& path)
{
    const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
    const CPieceRoom tile = pieceRoom(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    const auto rowBytes = static_cast<size_t>(TIFFTileRowSize(tiff));
    for (int plane = 0; plane < planes; ++plane) {
        const auto sample = static_cast<uint16_t>(plane);
        for (uint32_t top = 0; top < kind.Height; top += tileHeight) {
            for (uint32_t left = 0; left < kind.Width; left += tileWidth) {
                const uint32_t index = TIFFComputeTile(tiff, left, top, 0, sample);
                if (TIFFReadEncodedTile(tiff, index, tile.Bytes.get(), static_cast<tmsize_t>(tile.Size)) < 0)
                    Refuse(path, DamagedData);
                put({ tile.Bytes.get(), rowBytes, left, top, std::min(tileWidth, kind.Width - left),
                    std::min(tileHeight, kind.Height - top), sample });
            }
        }
    }
}

void readPieces(TIFF* tiff, const CTiffKind& kind, int planes, const CPutPiece& put, const fs::path& path)
{
    if (kind.IsTiled)
        readTiles(tiff, kind, planes, put, path);
    else
        readStrips(tiff, kind, planes, put, path);
}

bool isGrey(const CTiffKind& kind)
{
    return kind.Photometric == PHOTOMETRIC_MINISWHITE || kind.Photometric == PHOTOMETRIC_MINISBLACK;
}

// The colours of a palette's indices, as bytes.
using CColourMap = std::array<std::vector<uint8_t>, ColourSamples>;

CColourMap colourMapOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    std::array<uint16_t*, ColourSamples> map{};
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &map[0], &map[1], &map[2]) == 0)
        Refuse(path, DamagedHeader);
    const size_t count = size_t{ 1 } << kind.Bits;
    // Some writers put bytes where 16-bit values belong; as the TIFF library does, a map whose values all lie below
    // 256 is taken for one of bytes.
    const bool isOfBytes = std::ranges::all_of(map, [&](const uint16_t* values) {
        return std::all_of(values, values + count, [](uint16_t value) { return value <= FullSample; });
    });
    const int shift = isOfBytes ? 0 : BitsPerByte;
    CColourMap colours;
    for (size_t sample = 0; sample < colours.size(); ++sample) {
        for (size_t index = 0; index < count; ++index)
            colours[sample].push_back(static_cast<uint8_t>(map[sample][index] >> shift));
    }
    return colours;
}

// How the samples of a kind become the pixels of a pix.
enum class TLayout {
    // One bit or a byte of grey alone in its pixels, or indices of one bit into black and white: copied as they lie.
    Packed,
    // A byte a pixel: levels of grey, of any bits, with opacity or beside other samples.
    Levels,
    // Pixels of depth 32: colours or inks, and the opacity.
    Channels,
};

// The bytes of a sample for each of its values, and which byte of a pixel they go to.
struct CChannel {
    int Sample;
    int Byte;
    std::vector<uint8_t> Bytes;
};

// How the directory's samples become the pixels of the page.
struct CSampleMap {
    TLayout Layout = TLayout::Packed;
    // Packed samples that Leptonica keeps the other way round: a bit of white, or a byte of ink.
    bool IsInverted = false;
    bool IsInks = false;
    std::vector<CChannel> Channels;
    std::optional<CChannel> Opacity;

    int Depth(const CTiffKind& kind) const
    {
        return Layout == TLayout::Channels ? 32 : Layout == TLayout::Levels ? BitsPerByte : kind.Bits;
    }
    int UsedSamples() const
    {
        int used = 1;
        for (const CChannel& channel : Channels)
            used = std::max(used, channel.Sample + 1);
        return Opacity ? std::max(used, Opacity->Sample + 1) : used;
    }
};

// Leptonica keeps one bit as ink, a byte as light: samples whose highest value is white are turned over in a bit, those
// whose highest value is black in a byte.
CSampleMap packedOf(const CTiffKind& kind, bool isHighWhite)
{
    return { .Layout = TLayout::Packed, .IsInverted = kind.Bits == 1 ? isHighWhite : !isHighWhite };
}

// A palette of greys is a grey page, one of black and white in a bit a page of black and white: a palette is never
// kept, so that no colour map has to be taken off the page later.
CSampleMap paletteOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    CColourMap colours = colourMapOf(tiff, kind, path);
    const bool isGreyMap = colours[0] == colours[1] && colours[1] == colours[2];
    const bool isBlackAndWhite = kind.Bits == 1 && isGreyMap && std::ranges::minmax(colours[0]).min == 0
        && std::ranges::minmax(colours[0]).max == FullSample;
    const bool isAlone = !kind.Alpha && (!kind.HasSamplesTogether() || kind.Samples == 1);
    if (isBlackAndWhite && isAlone)
        return packedOf(kind, colours[0][1] == FullSample);
    if (isGreyMap)
        return { .Layout = TLayout::Levels, .Channels = { { 0, 0, std::move(colours[0]) } } };
    return { .Layout = TLayout::Channels,
        .Channels = { { 0, COLOR_RED, std::move(colours[0]) }, { 0, COLOR_GREEN, std::move(colours[1]) },
            { 0, COLOR_BLUE, std::move(colours[2]) } } };
}

CSampleMap coloursOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    const bool isInverted = kind.Photometric == PHOTOMETRIC_MINISWHITE;
    const bool isAlone = !kind.HasSamplesTogether() || kind.Samples == 1;
    if (kind.Photometric == PHOTOMETRIC_PALETTE)
        return paletteOf(tiff, kind, path);
    if (isGrey(kind) && !kind.Alpha && isAlone && (kind.Bits == 1 || kind.Bits == BitsPerByte))
        return packedOf(kind, kind.Photometric == PHOTOMETRIC_MINISBLACK);
    if (isGrey(kind))
        return { .Layout = TLayout::Levels, .Channels = { { 0, 0, bytesOfSamples(kind.Bits, isInverted) } } };
    CSampleMap map{ .Layout = TLayout::Channels };
    const std::vector<uint8_t> bytes = bytesOfSamples(kind.Bits);
    if (kind.Photometric == PHOTOMETRIC_SEPARATED) {
        map.IsInks = true;
        for (int ink = 0; ink < InkSamples; ++ink)
            map.Channels.push_back({ ink, ink, bytes });
    } else {
        map.Channels = { { 0, COLOR_RED, bytes }, { 1, COLOR_GREEN, bytes }, { 2, COLOR_BLUE, bytes } };
    }
    return map;
}

// The opacity is the first sample after the colours, the inks, the level or the palette index.
CSampleMap sampleMapOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    CSampleMap map = coloursOf(tiff, kind, path);
    if (kind.Alpha && map.Layout != TLayout::Packed) {
        const int colours = map.IsInks ? InkSamples : map.Channels.back().Sample + 1;
        map.Opacity = CChannel{ colours, alphaByte, bytesOfSamples(kind.Bits) };
    }
    return map;
}

// Samples alone in their pixels are copied as they lie, in the byte order of the file until the image is whole: a
// tile starts on a byte of the row, for its width is a multiple of 16.
void putPacked(PIX* pix, const CTiffKind& kind, const CPiece& piece)
{
    const size_t firstByte = size_t{ piece.Left } * kind.Bits / BitsPerByte;
    const size_t bytes = (size_t{ piece.Width } * kind.Bits + BitsPerByte - 1) / BitsPerByte;
    for (uint32_t y = 0; y < piece.Rows; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(LineOf(pix, piece.Top + y)) + firstByte, piece.Row(y), bytes);
}

bool holds(const CTiffKind& kind, const CPiece& piece, int sample)
{
    return kind.HasSamplesTogether() || piece.Plane == sample;
}

CSamplePick pickOf(const CTiffKind& kind, const CChannel& channel)
{
    const bool isTogether = kind.HasSamplesTogether();
    return { isTogether ? static_cast<size_t>(channel.Sample) : 0, isTogether ? kind.Samples : size_t{ 1 } };
}

// Gives `take(line, x, byte)` the byte of the channel's sample of every pixel of the piece, x from the piece's left.
template<class TTake>
void takeChannel(PIX* pix, const CTiffKind& kind, const CChannel& channel, const CPiece& piece, TTake take)
{
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = LineOf(pix, piece.Top + y);
        takeSamples(kind.Bits, piece.Row(y), piece.Width, pickOf(kind, channel), channel.Bytes.data(),
            [&](uint32_t x, uint8_t byte) { take(line, piece.Left + x, byte); });
    }
}

void putChannels(PIX* pix, const CTiffKind& kind, const std::vector<CChannel>& channels, const CPiece& piece)
{
    const size_t pixelStep = pixGetDepth(pix) == BitsPerByte ? 1 : pixelBytes;
    for (const CChannel& channel : channels) {
        if (!holds(kind, piece, channel.Sample))
            continue;
        const size_t byteInPixel = pixelStep == 1 ? 0 : static_cast<size_t>(channel.Byte);
        takeChannel(pix, kind, channel, piece,
            [&](l_uint32* line, uint32_t x, uint8_t byte) { SET_DATA_BYTE(line, x * pixelStep + byteInPixel, byte); });
    }
}

// The opacity byte is left clear.
void turnInksIntoColours(l_uint32* line, uint32_t x)
{
    const auto ink = [&](int index) { return static_cast<uint8_t>(GET_DATA_BYTE(line, pixelBytes * x + index)); };
    const uint8_t black = ink(BlackInk);
    composeRGBPixel(ColourOfInks(ink(0), black), ColourOfInks(ink(1), black), ColourOfInks(ink(2), black), line + x);
}

void turnInksIntoColours(PIX* pix, const CPiece& piece)
{
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = LineOf(pix, piece.Top + y);
        for (uint32_t x = piece.Left; x < piece.Left + piece.Width; ++x)
            turnInksIntoColours(line, x);
    }
}

// Inks multiplied by their opacity are brought back to the inks themselves, so that their colour is laid on white as
// every colour is; no opacity leaves no ink.
void takeOpacityOffInks(l_uint32* line, uint32_t x, uint8_t opacity)
{
    for (int index = 0; index < InkSamples; ++index) {
        const auto ink = static_cast<int64_t>(GET_DATA_BYTE(line, pixelBytes * x + index));
        const int64_t whole = opacity == 0 ? 0 : Vexo::RoundDivHalfUp(ink * FullSample, int64_t{ opacity });
        SET_DATA_BYTE(line, pixelBytes * x + index, std::min<int64_t>(whole, FullSample));
    }
}

// A level is laid on white as its opacity comes; colours keep it beside them until the page is whole. Inks become
// their colour first, once all the samples of their pixels are in.
void putOpacity(PIX* pix, const CTiffKind& kind, const CSampleMap& map, const CPiece& piece)
{
    const TAlpha alpha = *kind.Alpha;
    takeChannel(pix, kind, *map.Opacity, piece, [&](l_uint32* line, uint32_t x, uint8_t opacity) {
        if (map.Layout == TLayout::Levels) {
            SET_DATA_BYTE(line, x, OnWhite(static_cast<uint8_t>(GET_DATA_BYTE(line, x)), opacity, alpha));
            return;
        }
        if (map.IsInks) {
            if (alpha == TAlpha::Associated)
                takeOpacityOffInks(line, x, opacity);
            turnInksIntoColours(line, x);
        }
        SET_DATA_BYTE(line, pixelBytes * x + alphaByte, opacity);
    });
}

void putPiece(PIX* pix, const CTiffKind& kind, const CSampleMap& map, const CPiece& piece)
{
    if (map.Layout == TLayout::Packed)
        return putPacked(pix, kind, piece);
    putChannels(pix, kind, map.Channels, piece);
    if (map.Opacity && holds(kind, piece, map.Opacity->Sample))
        putOpacity(pix, kind, map, piece);
    else if (map.IsInks && !map.Opacity && holds(kind, piece, BlackInk))
        turnInksIntoColours(pix, piece);
}

// Samples copied as they lie come to Leptonica's order of bytes and meaning of bits once the image is whole.
void endPacked(PIX* pix, const CSampleMap& map)
{
    pixEndianByteSwap(pix);
    pixSetPadBits(pix, 0);
    if (map.IsInverted)
        pixInvert(pix, pix);
}

// Colours beside their opacity are laid on white in place, all at once; inks were turned into colours without it.
void layColoursOnWhite(PIX* pix, const CTiffKind& kind, const CSampleMap& map)
{
    pixSetSpp(pix, pixelBytes);
    LayOnWhite(pix, map.IsInks ? TAlpha::Unassociated : *kind.Alpha);
}

// The kinds that are decoded here; the others go through the library's RGBA interface.
bool isReadAsSamples(const CTiffKind& kind)
{
    const bool isWhole = kind.Bits == BitsPerByte || kind.Bits == WideSampleBits;
    switch (kind.Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return kind.Compression != COMPRESSION_OJPEG;
    case PHOTOMETRIC_PALETTE:
        return true;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        return isWhole && kind.Compression != COMPRESSION_OJPEG;
    default:
        return false;
    }
}

CPix decodeSamples(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    const CSampleMap map = sampleMapOf(tiff, kind, path);
    const int usedSamples = map.UsedSamples();
    if (usedSamples > static_cast<int>(kind.Samples))
        Refuse(path, DamagedHeader);
    const int planes = kind.HasSamplesTogether() ? 1 : usedSamples;
    checkPieces(tiff, kind, path);
    checkBacked(tiff, kind, planes, path);

    CPix pix = createPix(kind.Width, kind.Height, map.Depth(kind));
    readPieces(
        tiff, kind, planes, [&](const CPiece& piece) { putPiece(pix.get(), kind, map, piece); }, path);
    if (map.Layout == TLayout::Packed)
        endPacked(pix.get(), map);
    if (map.Opacity && map.Layout == TLayout::Channels)
        layColoursOnWhite(pix.get(), kind, map);
    return pix;
}

struct CRgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

void putRgbaRows(PIX* pix, const uint32_t* raster, uint32_t top, uint32_t rows)
{
    const auto width = static_cast<uint32_t>(pixGetWidth(pix));
    const int depth = pixGetDepth(pix);
    for (uint32_t y = 0; y < rows; ++y) {
        l_uint32* line = LineOf(pix, top + y);
        const uint32_t* pixels = raster + size_t{ y } * width;
        for (uint32_t x = 0; x < width; ++x) {
            const auto sample = [&](uint32_t value) { return static_cast<uint8_t>(value); };
            const uint8_t opacity = sample(TIFFGetA(pixels[x]));
            const uint8_t red = OnWhite(sample(TIFFGetR(pixels[x])), opacity, rgbaAlpha);
            if (depth == 1 && red < whiteFrom)
                SET_DATA_BIT(line, x);
            else if (depth == BitsPerByte)
                SET_DATA_BYTE(line, x, red);
            else if (depth == 32)
                line[x] = ColourOnWhite(sample(TIFFGetR(pixels[x])), sample(TIFFGetG(pixels[x])),
                    sample(TIFFGetB(pixels[x])), opacity, rgbaAlpha);
        }
    }
}

// The rows that the RGBA interface decodes at a time: a band of strips or a row of tiles, at most a piece's bytes.
uint32_t rgbaBandOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint32_t band = kind.Height;
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
        band = tileHeight;
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    }
    const auto rowBytes = static_cast<tmsize_t>(kind.Width) * static_cast<tmsize_t>(sizeof(uint32_t));
    return static_cast<uint32_t>(std::clamp<tmsize_t>(band, 1, MaxBlockBytes / rowBytes));
}

// Through the RGBA interface of the library, for the kinds that only it decodes (old-style JPEG, YCbCr that is not
// JPEG, the colours of CIE and of LogLuv), a band at a time, in the order in which the pixels are stored. Grey stays
// grey. The raster is not filled before: the interface writes every pixel of the rows that it is asked for.
CPix decodeThroughRgba(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    std::array<char, LibraryReasonSize> reason{};
    TIFFRGBAImage image{};
    if (TIFFRGBAImageBegin(&image, tiff, 0, reason.data()) == 0)
        Refuse(path, std::string("TIFF images of this kind are not read (") + reason.data() + ")");
    const std::unique_ptr<TIFFRGBAImage, CRgbaImageEnd> end(&image);
    // Asked for the file's own orientation, the interface turns nothing.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    image.req_orientation = orientation;

    const uint32_t band = rgbaBandOf(tiff, kind, path);
    // Its first plane at least is read whole.
    checkBacked(tiff, kind, 1, path);
    const int depth = isGrey(kind) ? (kind.Bits == 1 ? 1 : BitsPerByte) : 32;
    CPix pix = createPix(kind.Width, kind.Height, depth);
    const auto raster = std::make_unique_for_overwrite<uint32_t[]>(size_t{ kind.Width } * std::min(band, kind.Height));
    for (uint32_t top = 0; top < kind.Height; top += band) {
        const uint32_t rows = std::min(band, kind.Height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (TIFFRGBAImageGet(&image, raster.get(), kind.Width, rows) == 0)
            Refuse(path, DamagedData);
        putRgbaRows(pix.get(), raster.get(), top, rows);
    }
    return pix;
}

} // namespace

CPix DecodeTiff(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    return isReadAsSamples(kind) ? decodeSamples(tiff, kind, path) : decodeThroughRgba(tiff, kind, path);
}

} // namespace Image
