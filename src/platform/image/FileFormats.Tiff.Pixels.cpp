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
// 16 bits to a byte, rounded: 65535 is 255 times this.
constexpr uint32_t wideStep = 257;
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

// The byte of every value of a sample of the bits, a level of grey turned over where 0 stands for white.
std::vector<uint8_t> bytesOfSamples(int bits, TSample sample, bool isInverted)
{
    std::vector<uint8_t> bytes(size_t{ 1 } << bits);
    for (uint32_t value = 0; value < bytes.size(); ++value) {
        const uint32_t byte = bits == byteBits ? value
            : bits == wideBits ? (sample == TSample::Colour ? (value + wideStep / 2) / wideStep : value >> byteBits)
                               : value * fullSample / ((1U << bits) - 1);
        bytes[value] = static_cast<uint8_t>(isInverted ? fullSample - byte : byte);
    }
    return bytes;
}

// The sample of the index in a row of samples of the bits, the library's byte order undone.
template<int bits>
uint32_t sampleAt(const uint8_t* row, size_t index)
{
    if constexpr (bits == byteBits) {
        return row[index];
    } else if constexpr (bits == wideBits) {
        uint16_t value = 0;
        std::memcpy(&value, row + 2 * index, sizeof value);
        return value;
    } else {
        const size_t bit = index * bits;
        return (row[bit / byteBits] >> (byteBits - bits - bit % byteBits)) & ((1U << bits) - 1);
    }
}

// Where the samples of a row go: every `step`-th byte of the pix's line from `first` on, each taken from the
// samples of a pixel, `stride` apart, at `offset` among them.
struct CSampleRun {
    size_t Offset;
    size_t Stride;
    size_t First;
    size_t Step;
};

template<int bits>
void putRun(l_uint32* line, const uint8_t* row, uint32_t count, const CSampleRun& run, const uint8_t* bytes)
{
    for (uint32_t x = 0; x < count; ++x)
        SET_DATA_BYTE(line, run.First + x * run.Step, bytes[sampleAt<bits>(row, x * run.Stride + run.Offset)]);
}

void putRun(int bits, l_uint32* line, const uint8_t* row, uint32_t count, const CSampleRun& run, const uint8_t* bytes)
{
    switch (bits) {
    case 1:
        return putRun<1>(line, row, count, run, bytes);
    case 2:
        return putRun<2>(line, row, count, run, bytes);
    case 4:
        return putRun<4>(line, row, count, run, bytes);
    case byteBits:
        return putRun<byteBits>(line, row, count, run, bytes);
    case wideBits:
        return putRun<wideBits>(line, row, count, run, bytes);
    default:
        VEXO_ASSUME(false);
    }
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

bool isGrey(const CTiffKind& kind)
{
    return kind.Photometric == PHOTOMETRIC_MINISWHITE || kind.Photometric == PHOTOMETRIC_MINISBLACK;
}

// How the samples of a kind become the pixels of a pix.
enum class TLayout {
    // One bit or a byte of grey, or palette indices, alone in their pixels: copied as they lie.
    Packed,
    // A byte a pixel: levels of grey, or palette indices of a byte beside extra samples.
    Bytes,
    // Pixels of depth 32: colours or inks, and the opacity.
    Channels,
};

TLayout layoutOf(const CTiffKind& kind)
{
    const bool isAlone = !kind.HasSamplesTogether() || kind.Samples == 1;
    if (kind.Photometric == PHOTOMETRIC_PALETTE)
        return isAlone ? TLayout::Packed : TLayout::Bytes;
    if (isGrey(kind) && !kind.Alpha)
        return isAlone && (kind.Bits == 1 || kind.Bits == byteBits) ? TLayout::Packed : TLayout::Bytes;
    return TLayout::Channels;
}

// Samples alone in their pixels are copied as they lie, in the byte order of the file until the image is whole: a
// tile starts on a byte of the row, for its width is a multiple of 16.
void putPacked(PIX* pix, const CTiffKind& kind, const CPiece& piece)
{
    const size_t firstByte = size_t{ piece.Left } * kind.Bits / byteBits;
    const size_t bytes = (size_t{ piece.Width } * kind.Bits + byteBits - 1) / byteBits;
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        auto* line = reinterpret_cast<uint8_t*>(pixGetData(pix) + size_t{ piece.Top + y } * pixGetWpl(pix));
        std::memcpy(line + firstByte, piece.Row(y), bytes);
    }
}

// The bytes of a sample for each of its values, and which byte of a pixel they go to.
struct CChannel {
    int Sample;
    int Byte;
    std::vector<uint8_t> Bytes;
};

std::vector<CChannel> channelsOf(const CTiffKind& kind, TLayout layout)
{
    const bool isInverted = kind.Photometric == PHOTOMETRIC_MINISWHITE;
    if (layout == TLayout::Bytes) {
        const TSample sample = kind.Photometric == PHOTOMETRIC_PALETTE ? TSample::Colour : TSample::Level;
        return { { 0, 0, bytesOfSamples(kind.Bits, sample, isInverted) } };
    }
    std::vector<CChannel> channels;
    if (layout != TLayout::Channels)
        return channels;
    int colours = 3;
    if (isGrey(kind)) {
        const std::vector<uint8_t> levels = bytesOfSamples(kind.Bits, TSample::Level, isInverted);
        channels = { { 0, COLOR_RED, levels }, { 0, COLOR_GREEN, levels }, { 0, COLOR_BLUE, levels } };
        colours = 1;
    } else if (kind.Photometric == PHOTOMETRIC_SEPARATED) {
        for (int ink = 0; ink < cmykInks; ++ink)
            channels.push_back({ ink, ink, bytesOfSamples(kind.Bits, TSample::Ink, false) });
    } else {
        const std::vector<uint8_t> colourBytes = bytesOfSamples(kind.Bits, TSample::Colour, false);
        channels = { { 0, COLOR_RED, colourBytes }, { 1, COLOR_GREEN, colourBytes }, { 2, COLOR_BLUE, colourBytes } };
    }
    if (kind.Alpha && kind.Photometric != PHOTOMETRIC_SEPARATED)
        channels.push_back({ colours, alphaByte, bytesOfSamples(kind.Bits, TSample::Colour, false) });
    return channels;
}

void putChannels(PIX* pix, const CTiffKind& kind, const std::vector<CChannel>& channels, const CPiece& piece)
{
    const bool isTogether = kind.HasSamplesTogether();
    const bool isLevels = pixGetDepth(pix) == byteBits;
    const size_t pixelStep = isLevels ? 1 : pixelBytes;
    for (const CChannel& channel : channels) {
        if (!isTogether && channel.Sample != piece.Plane)
            continue;
        const CSampleRun run{ .Offset = isTogether ? static_cast<size_t>(channel.Sample) : 0,
            .Stride = isTogether ? kind.Samples : size_t{ 1 },
            .First = piece.Left * pixelStep + (isLevels ? 0 : channel.Byte),
            .Step = pixelStep };
        for (uint32_t y = 0; y < piece.Rows; ++y) {
            l_uint32* line = pixGetData(pix) + size_t{ piece.Top + y } * pixGetWpl(pix);
            putRun(kind.Bits, line, piece.Row(y), piece.Width, run, channel.Bytes.data());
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
    pixSetSpp(pix, 4);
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

// The pix as the file means its pixels, once every piece is in.
CPix finished(CPix pix, TIFF* tiff, const CTiffKind& kind, TLayout layout, const fs::path& path)
{
    if (layout == TLayout::Packed) {
        pixEndianByteSwap(pix.get());
        pixSetPadBits(pix.get(), 0);
        // Leptonica keeps one bit as ink, a byte as light.
        const uint16_t inverted = kind.Bits == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
        if (kind.Photometric == inverted)
            pixInvert(pix.get(), pix.get());
    }
    if (kind.Photometric == PHOTOMETRIC_PALETTE)
        takeColormap(tiff, kind, pix.get(), path);
    if (kind.Photometric == PHOTOMETRIC_SEPARATED)
        turnInksIntoColours(pix.get());
    else if (kind.Alpha && layout == TLayout::Channels)
        layOnWhite(pix.get(), *kind.Alpha);
    if (isGrey(kind) && layout == TLayout::Channels)
        return OwnNewPix(pixGetRGBComponent(pix.get(), COLOR_RED));
    return pix;
}

CPix decodeSamples(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    const TLayout layout = layoutOf(kind);
    const std::vector<CChannel> channels = channelsOf(kind, layout);
    const int usedSamples = channels.empty() ? 1 : std::ranges::max(channels, {}, &CChannel::Sample).Sample + 1;
    if (usedSamples > static_cast<int>(kind.Samples))
        Refuse(path, DamagedHeader);
    // The piece's size is checked before the image is made.
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    } else {
        checkPieceSize(TIFFScanlineSize(tiff), kind.Width, 1, path);
    }

    const bool isPalette = kind.Photometric == PHOTOMETRIC_PALETTE;
    const int depth = layout == TLayout::Channels ? 32 : isPalette || layout == TLayout::Packed ? kind.Bits : byteBits;
    CPix pix = createPix(kind.Width, kind.Height, depth);
    const CPutPiece put = [&](const CPiece& piece) {
        if (layout == TLayout::Packed)
            putPacked(pix.get(), kind, piece);
        else
            putChannels(pix.get(), kind, channels, piece);
    };
    const int planes = kind.HasSamplesTogether() ? 1 : usedSamples;
    if (kind.IsTiled)
        readTiles(tiff, kind, planes, put, path);
    else
        readStrips(tiff, kind, planes, put, path);
    return finished(std::move(pix), tiff, kind, layout, path);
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
