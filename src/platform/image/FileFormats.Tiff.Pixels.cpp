#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

constexpr int byteBits = 8;
constexpr int wideBits = 16;
constexpr uint32_t fullSample = 255;
constexpr int cmykInks = 4;
// The bytes of a pixel of depth 32: three colours, or four inks, then the opacity.
constexpr int pixelBytes = 4;
constexpr int alphaByte = L_ALPHA_CHANNEL;
// A strip or tile is decoded whole, one at a time; one larger than this states more than a page file holds at once.
// The largest that writers use are a few megabytes.
constexpr tmsize_t maxPieceBytes = tmsize_t{ 256 } << 20;
// Opacity is laid on white so many rows at a time, a band small beside the page.
constexpr uint32_t bandRows = 64;
// The RGBA interface of the library gives one bit as black and white only; grey in between cannot come out.
constexpr uint32_t whiteFrom = 128;

// How a sample of 16 bits becomes a byte, as the pages read before took each kind: grey levels and inks by their high
// byte, colours and opacity rounded, as the library's RGBA interface rounds them.
enum class TSample { Level, Ink, Colour };

uint32_t byteOf(uint32_t value, int bits, TSample sample)
{
    if (bits == byteBits)
        return value;
    if (bits == wideBits)
        return sample == TSample::Colour ? (value + 128) / 257 : value >> byteBits;
    return value * fullSample / ((1U << bits) - 1);
}

// The sample of the index in a row of samples of the bits, the library's byte order undone.
uint32_t sampleAt(const uint8_t* row, size_t index, int bits)
{
    if (bits == byteBits)
        return row[index];
    if (bits == wideBits) {
        uint16_t value = 0;
        std::memcpy(&value, row + 2 * index, sizeof value);
        return value;
    }
    const size_t bit = index * bits;
    return (row[bit / byteBits] >> (byteBits - bits - bit % byteBits)) & ((1U << bits) - 1);
}

CPix createPix(uint32_t width, uint32_t height, int depth)
{
    PIX* pix = pixCreate(static_cast<l_int32>(width), static_cast<l_int32>(height), depth);
    if (pix == nullptr)
        throw std::bad_alloc();
    return CPix(pix);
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

// Refuses, before anything is allocated for it, a piece of the stated size in bytes, `width` x `height` pixels, that
// is empty or too large.
void checkPieceSize(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    if (size <= 0)
        Refuse(path, DamagedHeader);
    if (size > maxPieceBytes)
        Refuse(path, TooLarge(width, height));
}

std::vector<uint8_t> pieceBuffer(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    checkPieceSize(size, width, height, path);
    return std::vector<uint8_t>(static_cast<size_t>(size));
}

// Strips row by row, so that a page in a single strip is held one row at a time.
void readStrips(TIFF* tiff, const CTiffKind& kind, int planes, const CPutPiece& put, const fs::path& path)
{
    std::vector<uint8_t> row = pieceBuffer(TIFFScanlineSize(tiff), kind.Width, 1, path);
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < kind.Height; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, static_cast<uint16_t>(plane)) < 0)
                Refuse(path, DamagedData);
            put({ row.data(), row.size(), 0, y, kind.Width, 1, static_cast<uint16_t>(plane) });
        }
    }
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

void readTiles(TIFF* tiff, const CTiffKind& kind, int planes, const CPutPiece& put, const fs::path& path)
{
    const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
    std::vector<uint8_t> tile = pieceBuffer(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    const auto rowBytes = static_cast<size_t>(TIFFTileRowSize(tiff));
    for (int plane = 0; plane < planes; ++plane) {
        const auto sample = static_cast<uint16_t>(plane);
        for (uint32_t top = 0; top < kind.Height; top += tileHeight) {
            for (uint32_t left = 0; left < kind.Width; left += tileWidth) {
                const uint32_t index = TIFFComputeTile(tiff, left, top, 0, sample);
                if (TIFFReadEncodedTile(tiff, index, tile.data(), static_cast<tmsize_t>(tile.size())) < 0)
                    Refuse(path, DamagedData);
                put({ tile.data(), rowBytes, left, top, std::min(tileWidth, kind.Width - left),
                    std::min(tileHeight, kind.Height - top), sample });
            }
        }
    }
}

// Which sample of a pixel goes to which byte of a pixel of depth 32, and how.
struct CChannel {
    int Sample;
    int Byte;
    TSample Kind;
};

bool isGrey(const CTiffKind& kind)
{
    return kind.Photometric == PHOTOMETRIC_MINISWHITE || kind.Photometric == PHOTOMETRIC_MINISBLACK;
}

std::vector<CChannel> channelsOf(const CTiffKind& kind)
{
    std::vector<CChannel> channels;
    int colours = 3;
    if (isGrey(kind)) {
        channels = { { 0, COLOR_RED, TSample::Level }, { 0, COLOR_GREEN, TSample::Level },
            { 0, COLOR_BLUE, TSample::Level } };
        colours = 1;
    } else if (kind.Photometric == PHOTOMETRIC_SEPARATED) {
        for (int ink = 0; ink < cmykInks; ++ink)
            channels.push_back({ ink, ink, TSample::Ink });
    } else {
        channels = { { 0, COLOR_RED, TSample::Colour }, { 1, COLOR_GREEN, TSample::Colour },
            { 2, COLOR_BLUE, TSample::Colour } };
    }
    if (kind.Alpha && kind.Photometric != PHOTOMETRIC_SEPARATED)
        channels.push_back({ colours, alphaByte, TSample::Colour });
    return channels;
}

// The samples that one bit of grey, or a palette index, are copied as they stand, a byte at a time: a tile starts on
// a byte of the row, for its width is a multiple of 16.
void putPacked(PIX* pix, const CTiffKind& kind, const CPiece& piece)
{
    const bool isInverted = kind.Bits == 1 && kind.Photometric == PHOTOMETRIC_MINISBLACK;
    const size_t perPixel = kind.HasSamplesTogether() ? kind.Samples : 1;
    const size_t firstByte = size_t{ piece.Left } * kind.Bits / byteBits;
    const size_t bytes = (size_t{ piece.Width } * kind.Bits + byteBits - 1) / byteBits;
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = pixGetData(pix) + size_t{ piece.Top + y } * pixGetWpl(pix);
        const uint8_t* row = piece.Row(y);
        if (perPixel == 1) {
            for (size_t i = 0; i < bytes; ++i)
                SET_DATA_BYTE(line, firstByte + i, isInverted ? ~row[i] & 0xFF : row[i]);
        } else {
            // Indices of a byte beside extra samples.
            for (uint32_t x = 0; x < piece.Width; ++x)
                SET_DATA_BYTE(line, piece.Left + x, row[x * perPixel]);
        }
    }
}

void putLevels(PIX* pix, const CTiffKind& kind, const CPiece& piece)
{
    const bool isInverted = kind.Photometric == PHOTOMETRIC_MINISWHITE;
    const size_t perPixel = kind.HasSamplesTogether() ? kind.Samples : 1;
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = pixGetData(pix) + size_t{ piece.Top + y } * pixGetWpl(pix);
        const uint8_t* row = piece.Row(y);
        for (uint32_t x = 0; x < piece.Width; ++x) {
            const uint32_t level = byteOf(sampleAt(row, x * perPixel, kind.Bits), kind.Bits, TSample::Level);
            SET_DATA_BYTE(line, piece.Left + x, isInverted ? fullSample - level : level);
        }
    }
}

void putChannels(PIX* pix, const CTiffKind& kind, const std::vector<CChannel>& channels, const CPiece& piece)
{
    const bool isTogether = kind.HasSamplesTogether();
    const size_t perPixel = isTogether ? kind.Samples : 1;
    const bool isInverted = kind.Photometric == PHOTOMETRIC_MINISWHITE;
    for (const CChannel& channel : channels) {
        if (!isTogether && channel.Sample != piece.Plane)
            continue;
        const size_t offset = isTogether ? channel.Sample : 0;
        const bool isLevel = channel.Kind == TSample::Level;
        for (uint32_t y = 0; y < piece.Rows; ++y) {
            l_uint32* line = pixGetData(pix) + size_t{ piece.Top + y } * pixGetWpl(pix);
            const uint8_t* row = piece.Row(y);
            for (uint32_t x = 0; x < piece.Width; ++x) {
                const uint32_t value = byteOf(sampleAt(row, x * perPixel + offset, kind.Bits), kind.Bits, channel.Kind);
                SET_DATA_BYTE(line, pixelBytes * (piece.Left + x) + channel.Byte,
                    isLevel && isInverted ? fullSample - value : value);
            }
        }
    }
}

// As the TIFF library turns 8-bit CMYK into RGB, which the pages read before were turned by.
void turnInksIntoColours(PIX* pix)
{
    for (l_int32 y = 0; y < pixGetHeight(pix); ++y) {
        l_uint32* line = pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
        for (l_int32 x = 0; x < pixGetWidth(pix); ++x) {
            const auto ink = [&](int index) {
                return static_cast<uint32_t>(GET_DATA_BYTE(line, pixelBytes * x + index));
            };
            const uint32_t paper = fullSample - ink(3);
            const auto colour = [&](int index) {
                return static_cast<l_int32>(paper * (fullSample - ink(index)) / fullSample);
            };
            composeRGBPixel(colour(0), colour(1), colour(2), line + x);
        }
    }
    pixSetSpp(pix, 3);
}

// Band by band, so that no second image is held.
void layOnWhite(PIX* pix, TAlpha alpha)
{
    const auto wpl = static_cast<size_t>(pixGetWpl(pix));
    const auto height = static_cast<uint32_t>(pixGetHeight(pix));
    for (uint32_t top = 0; top < height; top += bandRows) {
        const uint32_t rows = std::min(bandRows, height - top);
        CPix band = createPix(static_cast<uint32_t>(pixGetWidth(pix)), rows, 32);
        pixSetSpp(band.get(), 4);
        l_uint32* lines = pixGetData(pix) + top * wpl;
        std::memcpy(pixGetData(band.get()), lines, rows * wpl * sizeof(l_uint32));
        LayOnWhite(band.get(), alpha);
        std::memcpy(lines, pixGetData(band.get()), rows * wpl * sizeof(l_uint32));
    }
    pixSetSpp(pix, 3);
}

void takeColormap(TIFF* tiff, const CTiffKind& kind, PIX* pix, const fs::path& path)
{
    std::array<uint16_t*, 3> map{};
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &map[0], &map[1], &map[2]) == 0)
        Refuse(path, DamagedHeader);
    const size_t count = size_t{ 1 } << kind.Bits;
    // Some writers put bytes where 16-bit values belong; as the TIFF library does, a map whose values all lie below
    // 256 is taken for one of bytes.
    const bool isOfBytes = std::ranges::all_of(map, [&](const uint16_t* values) {
        return std::all_of(values, values + count, [](uint16_t value) { return value <= fullSample; });
    });
    const int shift = isOfBytes ? 0 : byteBits;
    PIXCMAP* colormap = pixcmapCreate(kind.Bits);
    for (size_t index = 0; index < count; ++index)
        pixcmapAddColor(colormap, map[0][index] >> shift, map[1][index] >> shift, map[2][index] >> shift);
    pixSetColormap(pix, colormap);
}

// The kinds that are decoded here; the others go through the library's RGBA interface.
bool isReadAsSamples(const CTiffKind& kind)
{
    const bool isWhole = kind.Bits == byteBits || kind.Bits == wideBits;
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
    const bool isPalette = kind.Photometric == PHOTOMETRIC_PALETTE;
    const bool isPacked = isPalette || (kind.Bits == 1 && !kind.Alpha);
    const bool isGreyLevels = isGrey(kind) && !isPacked && !kind.Alpha;
    const std::vector<CChannel> channels = channelsOf(kind);
    const int usedSamples = isPacked || isGreyLevels ? 1 : std::ranges::max(channels, {}, &CChannel::Sample).Sample + 1;
    if (usedSamples > static_cast<int>(kind.Samples))
        Refuse(path, DamagedHeader);
    const int planes = kind.HasSamplesTogether() ? 1 : usedSamples;
    // The piece's size is checked before the image is made.
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    } else {
        checkPieceSize(TIFFScanlineSize(tiff), kind.Width, 1, path);
    }

    const int depth = isPacked ? kind.Bits : isGreyLevels ? byteBits : 32;
    CPix pix = createPix(kind.Width, kind.Height, depth);
    const CPutPiece put = [&](const CPiece& piece) {
        if (isPacked)
            putPacked(pix.get(), kind, piece);
        else if (isGreyLevels)
            putLevels(pix.get(), kind, piece);
        else
            putChannels(pix.get(), kind, channels, piece);
    };
    if (kind.IsTiled)
        readTiles(tiff, kind, planes, put, path);
    else
        readStrips(tiff, kind, planes, put, path);

    if (isPalette)
        takeColormap(tiff, kind, pix.get(), path);
    if (isPacked)
        pixSetPadBits(pix.get(), 0);
    if (kind.Photometric == PHOTOMETRIC_SEPARATED)
        turnInksIntoColours(pix.get());
    if (kind.Alpha && depth == 32 && kind.Photometric != PHOTOMETRIC_SEPARATED) {
        pixSetSpp(pix.get(), 4);
        layOnWhite(pix.get(), *kind.Alpha);
    }
    if (isGrey(kind) && depth == 32)
        return OwnPix(pixGetRGBComponent(pix.get(), COLOR_RED));
    return pix;
}

struct CRgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// The RGBA interface gives colours multiplied by their opacity; on white paper a colour shows as that plus the share
// of white that its opacity lets through.
l_int32 onWhite(uint32_t colour, uint32_t opacity)
{
    return static_cast<l_int32>(std::min(fullSample, colour + fullSample - opacity));
}

void putRgbaRows(PIX* pix, const uint32_t* raster, uint32_t top, uint32_t rows)
{
    const auto width = static_cast<uint32_t>(pixGetWidth(pix));
    const int depth = pixGetDepth(pix);
    for (uint32_t y = 0; y < rows; ++y) {
        l_uint32* line = pixGetData(pix) + size_t{ top + y } * pixGetWpl(pix);
        const uint32_t* pixels = raster + size_t{ y } * width;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t opacity = TIFFGetA(pixels[x]);
            const l_int32 red = onWhite(TIFFGetR(pixels[x]), opacity);
            if (depth == 1 && red < static_cast<l_int32>(whiteFrom))
                SET_DATA_BIT(line, x);
            else if (depth == byteBits)
                SET_DATA_BYTE(line, x, red);
            else if (depth == 32)
                composeRGBPixel(
                    red, onWhite(TIFFGetG(pixels[x]), opacity), onWhite(TIFFGetB(pixels[x]), opacity), line + x);
        }
    }
}

// Through the RGBA interface of the library, for the kinds that only it decodes (old-style JPEG, YCbCr that is not
// JPEG, the colours of CIE and of LogLuv), a band of strips or a row of tiles at a time, in the order in which the
// pixels are stored. Grey stays grey.
CPix decodeThroughRgba(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    std::array<char, 1024> reason{};
    TIFFRGBAImage image{};
    if (TIFFRGBAImageBegin(&image, tiff, 0, reason.data()) == 0)
        Refuse(path, std::string("TIFF images of this kind are not read (") + reason.data() + ")");
    const std::unique_ptr<TIFFRGBAImage, CRgbaImageEnd> end(&image);
    // Asked for the file's own orientation, the interface turns nothing.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    image.req_orientation = orientation;

    uint32_t band = kind.Height;
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
        band = tileHeight;
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    }
    const auto rowBytes = static_cast<tmsize_t>(kind.Width) * static_cast<tmsize_t>(sizeof(uint32_t));
    band = static_cast<uint32_t>(std::clamp<tmsize_t>(band, 1, maxPieceBytes / rowBytes));
    const int depth = isGrey(kind) ? (kind.Bits == 1 ? 1 : byteBits) : 32;
    CPix pix = createPix(kind.Width, kind.Height, depth);
    std::vector<uint32_t> raster(size_t{ kind.Width } * std::min(band, kind.Height));
    for (uint32_t top = 0; top < kind.Height; top += band) {
        const uint32_t rows = std::min(band, kind.Height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (TIFFRGBAImageGet(&image, raster.data(), kind.Width, rows) == 0)
            Refuse(path, DamagedData);
        putRgbaRows(pix.get(), raster.data(), top, rows);
    }
    return pix;
}

} // namespace

CPix DecodeTiff(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    return isReadAsSamples(kind) ? decodeSamples(tiff, kind, path) : decodeThroughRgba(tiff, kind, path);
}

} // namespace Image
