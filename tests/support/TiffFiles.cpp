/*
 * Writes small-to-large TIFF images through libtiff from samples that a callback supplies, in
 * strips or tiles, interleaved or in separate planes. The tags are set first, because the size of
 * a band of rows depends on them. Each band is then sampled once, packed into the bytes of every
 * strip or tile it covers, and written plane by plane. A failure to open the file or write a piece
 * is thrown as an error naming the path.
 */
#include "support/TiffFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Image {
namespace {

namespace fs = std::filesystem;

constexpr int bitsPerByte = 8;

// Lets a unique_ptr own the handle, so the file is closed on every way out, also when a piece or
// the callback throws.
struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Packs the samples of `count` pixels from `left` on, all of them or those of one plane, as the TIFF keeps them.
void packSamples(const std::vector<int>& row, int left, int count, std::optional<int> plane, const CTiffLayout& layout,
    uint8_t* bytes)
{
    const int perPixel = plane ? 1 : layout.Samples;
    for (int x = 0; x < count; ++x) {
        for (int index = 0; index < perPixel; ++index) {
            // Rows are interleaved even when the file is planar: with 3 samples, pixel 3 of plane
            // 2 is at 3 * 3 + 2 = 11. A row that the callback left too short makes at() throw.
            const int value = row.at(static_cast<size_t>(left + x) * layout.Samples + plane.value_or(index));
            const size_t at = static_cast<size_t>(x) * perPixel + index;
            const size_t bit = at * layout.Bits;
            if (layout.Bits < bitsPerByte) {
                // The first sample goes into the highest bits: with 2 bits a sample, sample 1
                // starts at bit 2 and is shifted by 8 - 2 - 2 = 4.
                const auto shift = static_cast<int>(bitsPerByte - layout.Bits - bit % bitsPerByte);
                // Bits are only ever added, so the buffer must arrive zeroed. The mask keeps a
                // value that is too large from spilling into its neighbours.
                bytes[bit / bitsPerByte] |= static_cast<uint8_t>((value & ((1 << layout.Bits) - 1)) << shift);
            } else if (layout.Bits == 8) {
                bytes[at] = static_cast<uint8_t>(value);
            } else if (layout.Bits == 16) {
                // Samples are stored in the machine's own byte order, which is what libtiff
                // expects from its callers.
                const auto word = static_cast<uint16_t>(value);
                std::memcpy(bytes + 2 * at, &word, sizeof word);
            }
        }
    }
}

void setTags(TIFF* tiff, int width, int height, const CTiffLayout& layout)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.Samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.Bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.Photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.IsPlanar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.Compression);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(layout.XResolution));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(layout.YResolution));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Top left is what a reader assumes when the tag is absent.
    if (layout.Orientation != ORIENTATION_TOPLEFT)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.Orientation);
    // Runs after the tags above, so it can override them or rely on them; a colour map, for one,
    // needs the bit depth to be known. The strip or tile size is set afterwards.
    if (layout.SetTags)
        layout.SetTags(tiff);
    if (layout.IsTiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.TileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.TileSide);
    } else {
        // libtiff derives its default from the bytes in a row, so width, depth and samples must
        // already be set.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
            layout.StripRows > 0 ? static_cast<uint32_t>(layout.StripRows) : TIFFDefaultStripSize(tiff, 0));
    }
}

// Writes a piece, one strip or one tile of a plane, whose rows start at the top of a band.
void writePiece(TIFF* tiff, const CTiffLayout& layout, int left, int top, int plane, std::vector<uint8_t>& piece,
    const fs::path& path)
{
    const auto size = static_cast<tmsize_t>(piece.size());
    const auto sample = static_cast<uint16_t>(plane);
    const tmsize_t written = layout.IsTiled
        ? TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, sample), piece.data(), size)
        : TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, top, sample), piece.data(), size);
    if (written < 0)
        throw std::runtime_error(path.string() + ": cannot be written");
}

} // namespace

// Each band of rows, a tile's height or a strip's, is written piece by piece: one strip, or the tiles across, of each
// plane.
void WriteTiff(
    const fs::path& path, int width, int height, const CTiffLayout& layout, const CTiffRowSamples& rowSamples)
{
    // Mode "w" replaces a file that already exists.
    const std::unique_ptr<TIFF, CTiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
    if (tiff == nullptr)
        throw std::runtime_error(path.string() + ": cannot be written");
    setTags(tiff.get(), width, height, layout);
    uint32_t bandHeight = layout.TileSide;
    // Read back, since the strip height may have been libtiff's choice.
    if (!layout.IsTiled)
        TIFFGetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, &bandHeight);
    const int pieceWidth = layout.IsTiled ? layout.TileSide : width;
    const int planes = layout.IsPlanar ? layout.Samples : 1;
    // Rows are padded to whole bytes: 10 pixels of one 1-bit sample take (10 + 7) / 8 = 2.
    const size_t rowBytes =
        (static_cast<size_t>(pieceWidth) * (layout.IsPlanar ? 1 : layout.Samples) * layout.Bits + bitsPerByte - 1)
        / bitsPerByte;
    for (int top = 0; top < height; top += static_cast<int>(bandHeight)) {
        const int rows = std::min(static_cast<int>(bandHeight), height - top);
        // Held for the whole band, so that the callback runs once a row, from top to bottom,
        // however many planes and tiles share it.
        std::vector<std::vector<int>> band(rows);
        for (int y = 0; y < rows; ++y)
            rowSamples(top + y, band[y]);
        for (int plane = 0; plane < planes; ++plane) {
            const std::optional<int> planeOf = layout.IsPlanar ? std::optional(plane) : std::nullopt;
            for (int left = 0; left < width; left += pieceWidth) {
                // A tile is written at full size, and what lies beyond the image stays zero; the
                // last strip holds just the rows that are left. With a width of 100 and tiles of
                // 64, the second tile gets 36 pixels a row.
                std::vector<uint8_t> piece(rowBytes * (layout.IsTiled ? bandHeight : rows));
                for (int y = 0; y < rows; ++y) {
                    packSamples(band[y], left, std::min(pieceWidth, width - left), planeOf, layout,
                        piece.data() + y * rowBytes);
                }
                writePiece(tiff.get(), layout, left, top, plane, piece, path);
            }
        }
    }
}

void WriteTiff(const fs::path& path, int width, int height, const CTiffLayout& layout, const CTiffSampleOf& sampleOf)
{
    // Appending is right because each row's vector arrives empty.
    WriteTiff(path, width, height, layout, [&](int y, std::vector<int>& samples) {
        for (int x = 0; x < width; ++x) {
            for (int sample = 0; sample < layout.Samples; ++sample)
                samples.push_back(sampleOf(x, y, sample));
        }
    });
}

void SetColourMap(TIFF* tiff)
{
    constexpr int indices = 256;
    // Spreads 8 bits over 16: 255 * 257 = 65535.
    constexpr int levelStep = 257;
    std::array<std::vector<uint16_t>, 3> map;
    // The first channel rises, the second falls and the third climbs at half speed to 127 * 257 =
    // 32639, so mixed-up channels show.
    for (int index = 0; index < indices; ++index) {
        map[0].push_back(static_cast<uint16_t>(index * levelStep));
        map[1].push_back(static_cast<uint16_t>((indices - 1 - index) * levelStep));
        map[2].push_back(static_cast<uint16_t>(index / 2 * levelStep));
    }
    // libtiff copies the arrays, so they may go out of scope. It reads one entry for each value of
    // a sample, so 256 entries serve depths up to 8 bits.
    TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
}

} // namespace Image
