#include "support/ChildProcess.h"
#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/TiffFiles.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

using CTiffHandle = std::unique_ptr<TIFF, CTiffCloser>;

CTiffHandle openTiff(const fs::path& path, const char* mode)
{
    CTiffHandle tiff(TIFFOpen(path.c_str(), mode));
    if (tiff == nullptr)
        throw std::runtime_error(path.string() + ": cannot be opened");
    return tiff;
}

// The tags of an 8-bit grey page in strips of so many rows, the compression and any others set by `setTags`.
void setGreyTags(TIFF* tiff, uint32_t width, uint32_t height, uint32_t stripRows, uint16_t compression,
    const std::function<void(TIFF*)>& setTags = nullptr)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
    if (setTags)
        setTags(tiff);
}

// A grey page whose strips hold the given bytes as they stand, coded as the compression says.
void writeRawStrips(const fs::path& path, uint32_t width, uint32_t height, uint32_t stripRows, uint16_t compression,
    const std::vector<std::string>& strips, const std::function<void(TIFF*)>& setTags = nullptr)
{
    const CTiffHandle tiff = openTiff(path, "w");
    setGreyTags(tiff.get(), width, height, stripRows, compression, setTags);
    for (size_t strip = 0; strip < strips.size(); ++strip) {
        std::string bytes = strips[strip];
        if (TIFFWriteRawStrip(
                tiff.get(), static_cast<uint32_t>(strip), bytes.data(), static_cast<tmsize_t>(bytes.size()))
            < 0)
            throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// The data of one strip of a grey page of `rows` rows of the samples, as the library codes them.
std::string codedStrip(const fs::path& folder, uint32_t width, const std::vector<uint8_t>& samples,
    uint16_t compression, const std::function<void(TIFF*)>& setTags = nullptr)
{
    const fs::path path = folder / "strip.tif";
    const auto rows = static_cast<uint32_t>(samples.size() / width);
    {
        const CTiffHandle tiff = openTiff(path, "w");
        setGreyTags(tiff.get(), width, rows, rows, compression, setTags);
        std::vector<uint8_t> bytes = samples;
        if (TIFFWriteEncodedStrip(tiff.get(), 0, bytes.data(), static_cast<tmsize_t>(bytes.size())) < 0)
            throw std::runtime_error(path.string() + ": cannot be written");
    }
    const CTiffHandle tiff = openTiff(path, "r");
    std::string coded(static_cast<size_t>(TIFFGetStrileByteCount(tiff.get(), 0)), '\0');
    if (TIFFReadRawStrip(tiff.get(), 0, coded.data(), static_cast<tmsize_t>(coded.size())) < 0)
        throw std::runtime_error(path.string() + ": cannot be read");
    return coded;
}

std::vector<uint8_t> samplesOf(size_t count, uint8_t level)
{
    return std::vector<uint8_t>(count, level);
}

// The bytes of every pixel of a grey or colour page, row by row.
std::vector<uint8_t> bytesOf(const IImage& image)
{
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    std::vector<uint8_t> bytes;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = pixels.Row(y);
        bytes.insert(bytes.end(), row, row + static_cast<ptrdiff_t>(image.GetWidth()) * pixels.BytesPerPixel);
    }
    return bytes;
}

// The grey level of every pixel of a grey page, row by row.
std::vector<int> greysOf(const IImage& image)
{
    const std::vector<uint8_t> bytes = bytesOf(image);
    return { bytes.begin(), bytes.end() };
}

class ImageTiffPieces : public CFileTest {
protected:
    // The verdict of a child that reads the file with so much address space to spare.
    static Paginax::CChildRun readInChild(const fs::path& path, int spareMegabytes)
    {
        return Paginax::RunInChild(
            [&] {
                ReadImageFile(path);
                return std::string("accepted");
            },
            Paginax::CAddressSpaceLimit{ spareMegabytes, size_t{ 2U * static_cast<unsigned>(spareMegabytes) } << 20 });
    }
};

// JBIG's codec decodes whole strips only: a page of it, in one strip or several, is read as its twin without
// compression.
TEST_F(ImageTiffPieces, ReadsJbigStrips)
{
    const auto ink = [](int x, int y, int) { return (x / 3 + y / 5) % 4 == 0 ? 0 : 1; };
    const fs::path plain = folder / "plain.tif";
    WriteTiff(plain, 70, 45, { .Bits = 1 }, ink);
    for (const uint32_t stripRows : { 45U, 8U }) {
        SCOPED_TRACE(std::to_string(stripRows) + " rows a strip");
        const fs::path jbig = folder / "jbig.tif";
        WriteTiff(jbig, 70, 45,
            { .Bits = 1,
                .Compression = COMPRESSION_JBIG,
                .SetTags = [&](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows); } },
            ink);
        EXPECT_EQ(VerdictOf(jbig), "accepted");
        EXPECT_EQ(ToArt(ReadImageFile(jbig).get()), ToArt(ReadImageFile(plain).get()));
    }
}

// Deflate data that hold more rows than their piece are decoded as the file holds them, the rows that the piece has
// taken from their start: a last strip padded to a whole strip, as writers in the wild leave it, and a page of one row
// whose strip holds two. None of the page comes from the strip before or from memory that nothing wrote.
TEST_F(ImageTiffPieces, ReadsDeflateStripsThatHoldMoreThanTheirRows)
{
    constexpr uint32_t width = 64;
    struct CCase {
        std::string Name;
        uint32_t Height;
        uint32_t StripRows;
    };
    for (const CCase& page : { CCase{ "a padded last strip", 10, 4 }, CCase{ "one row", 1, 1 } }) {
        SCOPED_TRACE(page.Name);
        std::vector<std::string> strips;
        std::vector<int> expected;
        for (uint32_t top = 0; top < page.Height; top += page.StripRows) {
            const auto level = static_cast<uint8_t>(40 + 50 * strips.size());
            const uint32_t rows = std::min(page.StripRows, page.Height - top);
            // Every strip holds two rows more than a whole strip, of a level that the page does not show.
            std::vector<uint8_t> samples = samplesOf(size_t{ width } * page.StripRows, level);
            samples.resize(samples.size() + 2 * width, 250);
            strips.push_back(codedStrip(folder, width, samples, COMPRESSION_ADOBE_DEFLATE));
            expected.insert(expected.end(), size_t{ width } * rows, level);
        }
        const fs::path path = folder / "a.tif";
        writeRawStrips(path, width, page.Height, page.StripRows, COMPRESSION_ADOBE_DEFLATE, strips);
        ASSERT_EQ(VerdictOf(path), "accepted");
        EXPECT_EQ(greysOf(*ReadImageFile(path)), expected);
    }
}

// A tile whose Deflate data hold a taller tile is read as the file holds it, as a strip is, also where a run of its
// data reaches past its end.
TEST_F(ImageTiffPieces, ReadsADeflateTileThatHoldsMoreThanItsRows)
{
    constexpr uint32_t side = 16;
    std::vector<uint8_t> samples;
    for (uint32_t index = 0; index < 2 * side * side; ++index)
        samples.push_back(static_cast<uint8_t>(index < 200 ? 77 : 250));
    const std::string tile = codedStrip(folder, side, samples, COMPRESSION_ADOBE_DEFLATE);
    const fs::path path = folder / "a.tif";
    {
        const CTiffHandle tiff = openTiff(path, "w");
        setGreyTags(tiff.get(), side, side, side, COMPRESSION_ADOBE_DEFLATE, [&](TIFF* handle) {
            TIFFSetField(handle, TIFFTAG_TILEWIDTH, side);
            TIFFSetField(handle, TIFFTAG_TILELENGTH, side);
        });
        std::string bytes = tile;
        ASSERT_GE(TIFFWriteRawTile(tiff.get(), 0, bytes.data(), static_cast<tmsize_t>(bytes.size())), 0);
    }
    ASSERT_EQ(VerdictOf(path), "accepted");
    EXPECT_EQ(greysOf(*ReadImageFile(path)), std::vector<int>(samples.begin(), samples.begin() + side * side));
}

// A strip or tile whose offset lies in the file's header would show the header and the directory as pixels, and no
// codec tells: refused. The same file with its strip where it lies is read.
TEST_F(ImageTiffPieces, RefusesPiecesThatLieInTheHeader)
{
    constexpr uint16_t shortType = 3;
    constexpr uint16_t longType = 4;
    constexpr uint32_t dataAt = 8 + 2 + 12 * 9 + 4;
    const auto stripAt = [&](uint32_t offset, bool isTiled) {
        CTiffWriter tiff(false);
        tiff.Put(8, 4).Put(9, 2);
        tiff.Entry(256, longType, 1, 16).Entry(257, longType, 1, 16).Entry(258, shortType, 1, 8);
        tiff.Entry(259, shortType, 1, COMPRESSION_NONE).Entry(262, shortType, 1, PHOTOMETRIC_MINISBLACK);
        if (isTiled) {
            tiff.Entry(277, shortType, 1, 1).Entry(322, longType, 1, 16).Entry(323, longType, 1, 16);
            tiff.Entry(324, longType, 1, offset).Entry(325, longType, 1, 256);
        } else {
            tiff.Entry(273, longType, 1, offset).Entry(277, shortType, 1, 1).Entry(278, longType, 1, 16);
            tiff.Entry(279, longType, 1, 256);
        }
        return tiff.Put(0, 4).Bytes + std::string(256, '\x80');
    };
    for (const bool isTiled : { false, true }) {
        for (const uint32_t offset : { 0U, 4U, 7U }) {
            SCOPED_TRACE(std::string(isTiled ? "a tile" : "a strip") + " at " + std::to_string(offset));
            EXPECT_THAT(VerdictOf(fileWith(stripAt(offset, isTiled), "a.tif")), HasSubstr("truncated or damaged"));
        }
        EXPECT_EQ(VerdictOf(fileWith(stripAt(dataAt, isTiled), "a.tif")), "accepted");
    }
}

// A few bytes of data that state a page of 14142 x 14142 in one strip cannot code it: JPEG data, new or old, hold at
// least a bit for every block, ZSTD and LZMA make at most so many bytes of each of theirs. They are refused as damaged
// before the page's memory is taken, however little address space is left.
TEST_F(ImageTiffPieces, RefusesDataThatCannotCodeThePageBeforeTakingItsMemory)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    constexpr uint32_t side = 14142;
    // The start of a baseline JPEG frame of one component of the page's size.
    const std::string jpegFrame{ '\xFF', '\xD8', '\xFF', '\xC0', '\x00', '\x0B', '\x08', '\x37', '\x3E', '\x37', '\x3E',
        '\x01', '\x01', '\x11', '\x00' };
    const auto colour = [](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    };
    struct CCase {
        uint16_t Compression;
        std::string Data;
        std::function<void(TIFF*)> SetTags;
    };
    for (const CCase& data : { CCase{ COMPRESSION_JPEG, jpegFrame + std::string(2000, 'x') },
             CCase{ COMPRESSION_OJPEG, std::string(2000, 'x'), colour },
             CCase{ COMPRESSION_ZSTD, std::string(158, 'x') }, CCase{ COMPRESSION_LZMA, std::string(158, 'x') } }) {
        SCOPED_TRACE(data.Compression);
        const fs::path path = folder / "a.tif";
        writeRawStrips(path, side, side, side, data.Compression, { data.Data }, data.SetTags);
        const Paginax::CChildRun read = readInChild(path, 64);
        EXPECT_TRUE(read.IsLimited);
        EXPECT_THAT(read.Verdict, HasSubstr("truncated or damaged"));
        EXPECT_LT(read.Seconds, 1);
    }
}

// JPEG data of the samples, whose frame states another size: a start of frame gives the height, then the width.
std::string withFrameSize(std::string jpeg, uint16_t width, uint16_t height)
{
    const size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos)
        throw std::runtime_error("the JPEG data have no baseline frame");
    for (const auto& [at, value] : { std::pair<size_t, uint16_t>{ frame + 5, height }, { frame + 7, width } }) {
        jpeg[at] = static_cast<char>(value >> 8);
        jpeg[at + 1] = static_cast<char>(value & 0xFF);
    }
    return jpeg;
}

// A page of 16 x 16 in one tile of 16384 x 16384, whose JPEG data of a few hundred bytes state the whole tile: they
// hold a bit for far fewer of its blocks than the tile has, so they cannot code it. The read refuses them as damaged
// before it takes the 256 MB that the tile is decoded into, however little address space is left. A strip that
// states as many rows is refused as quickly: its room is the rows of the page that it holds.
TEST_F(ImageTiffPieces, RefusesJpegPiecesThatCannotCodeTheirBlocksBeforeTakingTheirRoom)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    constexpr uint32_t side = 16;
    constexpr uint16_t pieceSide = 16384;
    const auto selfContained = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0); };
    std::string data = withFrameSize(
        codedStrip(folder, 64, samplesOf(64 * 64, 200), COMPRESSION_JPEG, selfContained), pieceSide, pieceSide);
    for (const bool isTiled : { true, false }) {
        SCOPED_TRACE(isTiled ? "a tile" : "a strip");
        const fs::path path = folder / "a.tif";
        if (isTiled) {
            const CTiffHandle tiff = openTiff(path, "w");
            setGreyTags(tiff.get(), side, side, side, COMPRESSION_JPEG, [&](TIFF* handle) {
                selfContained(handle);
                TIFFSetField(handle, TIFFTAG_TILEWIDTH, pieceSide);
                TIFFSetField(handle, TIFFTAG_TILELENGTH, pieceSide);
            });
            ASSERT_GE(TIFFWriteRawTile(tiff.get(), 0, data.data(), static_cast<tmsize_t>(data.size())), 0);
        } else {
            writeRawStrips(path, side, side, pieceSide, COMPRESSION_JPEG, { data }, selfContained);
        }
        const Paginax::CChildRun read = readInChild(path, 64);
        EXPECT_TRUE(read.IsLimited);
        EXPECT_THAT(read.Verdict, HasSubstr("truncated or damaged"));
        EXPECT_LT(read.Seconds, 0.5);
    }
}

// JPEG pages whose pieces reach past the page, or are cut short by it, as the library writes them, are read: tiles at
// the right and bottom edges, coded whole; one tile far larger than a white page; a last strip coded as its rows
// alone; strips of one row each. Each is its twin without compression, within the loss of JPEG, which is largest at
// the page's edges, where the writer pads the tiles with black.
TEST_F(ImageTiffPieces, ReadsJpegPiecesAtTheEdgesOfThePage)
{
    constexpr int width = 40;
    constexpr int height = 20;
    const auto shade = [](int x, int y, int sample) { return x * 2 + y * 3 + sample * 10 + 30; };
    const auto white = [](int, int, int) { return 255; };
    const auto ycbcr = [](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    };
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        CTiffSampleOf Samples = nullptr;
    };
    const std::vector<CCase> cases{
        { "grey tiles", { .IsTiled = true } },
        { "colour tiles, subsampled", { .Samples = 3, .IsTiled = true, .SetTags = ycbcr } },
        { "colour tiles in planes",
            { .Samples = 3, .Photometric = PHOTOMETRIC_RGB, .IsTiled = true, .IsPlanar = true } },
        { "a white page in a large tile", { .IsTiled = true, .TileSide = 2048 }, white },
        { "a short last strip", { .StripRows = 8 } },
        { "a short last strip, subsampled", { .Samples = 3, .StripRows = 16, .SetTags = ycbcr } },
    };
    for (const CCase& page : cases) {
        SCOPED_TRACE(page.Name);
        CTiffLayout plain = page.Layout;
        plain.Compression = COMPRESSION_NONE;
        if (plain.Samples == 3)
            plain.Photometric = PHOTOMETRIC_RGB;
        plain.SetTags = nullptr;
        CTiffLayout coded = page.Layout;
        coded.Compression = COMPRESSION_JPEG;
        coded.SetTags = [&](TIFF* tiff) {
            if (page.Layout.SetTags)
                page.Layout.SetTags(tiff);
            TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
        };
        const CTiffSampleOf samples = page.Samples ? page.Samples : CTiffSampleOf(shade);
        WriteTiff(folder / "plain.tif", width, height, plain, samples);
        WriteTiff(folder / "a.tif", width, height, coded, samples);
        ASSERT_EQ(VerdictOf(folder / "a.tif"), "accepted");
        const std::vector<uint8_t> expected = bytesOf(*ReadImageFile(folder / "plain.tif"));
        const std::vector<uint8_t> read = bytesOf(*ReadImageFile(folder / "a.tif"));
        ASSERT_EQ(read.size(), expected.size());
        for (size_t index = 0; index < read.size(); ++index)
            ASSERT_NEAR(read[index], expected[index], 16) << "at byte " << index;
    }

    // Strips of one row each, every one a JPEG image of its own with its tables, as other writers code them.
    const auto selfContained = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0); };
    std::vector<std::string> strips;
    std::vector<int> expected;
    for (int y = 0; y < height; ++y) {
        const auto level = static_cast<uint8_t>(60 + 8 * y);
        strips.push_back(codedStrip(folder, width, samplesOf(width, level), COMPRESSION_JPEG, selfContained));
        expected.insert(expected.end(), width, level);
    }
    const fs::path path = folder / "rows.tif";
    writeRawStrips(path, width, height, 1, COMPRESSION_JPEG, strips, selfContained);
    ASSERT_EQ(VerdictOf(path), "accepted");
    const std::vector<int> read = greysOf(*ReadImageFile(path));
    ASSERT_EQ(read.size(), expected.size());
    for (size_t index = 0; index < read.size(); ++index)
        ASSERT_NEAR(read[index], expected[index], 2) << "at pixel " << index;
}

// Sound pages of every codec that the library decodes are read, those that pack a white page into a few bytes too:
// the bounds by which data are refused are no lower than their codecs'. WebP without loss and LERC code a white page
// in a few dozen bytes, so that no bound of their bytes holds them. A page of a codec without loss is its twin's
// without compression.
TEST_F(ImageTiffPieces, ReadsSoundPagesOfEveryCodec)
{
    constexpr int side = 512;
    const auto white = [](int, int, int) { return 255; };
    const auto shade = [](int x, int y, int) { return (x * 7 + y * 13) % 256; };
    const auto layoutOf = [](int compression) {
        return CTiffLayout{ .Samples = 3,
            .Photometric = PHOTOMETRIC_RGB,
            .Compression = compression,
            .SetTags = [compression](TIFF* tiff) {
                TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
                if (compression == COMPRESSION_WEBP)
                    TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
            } };
    };
    for (const auto& [name, samples] : { std::pair<std::string, CTiffSampleOf>{ "white", white },
             std::pair<std::string, CTiffSampleOf>{ "shaded", shade } }) {
        const fs::path plain = folder / "plain.tif";
        WriteTiff(plain, side, side, layoutOf(COMPRESSION_NONE), samples);
        const std::vector<uint8_t> expected = bytesOf(*ReadImageFile(plain));
        for (const int compression : { COMPRESSION_JPEG, COMPRESSION_ZSTD, COMPRESSION_LZMA, COMPRESSION_WEBP,
                 COMPRESSION_LERC, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW, COMPRESSION_PACKBITS }) {
            SCOPED_TRACE(std::to_string(compression) + " " + name);
            const fs::path path = folder / "a.tif";
            WriteTiff(path, side, side, layoutOf(compression), samples);
            ASSERT_EQ(VerdictOf(path), "accepted");
            if (compression != COMPRESSION_JPEG) {
                EXPECT_TRUE(bytesOf(*ReadImageFile(path)) == expected);
            }
        }
    }
}

// ZSTD's densest data, a white page in blocks of one byte repeated, 128 KiB a block of four bytes, are read.
TEST_F(ImageTiffPieces, ReadsZstdDataOfRepeatedBytes)
{
    constexpr uint32_t side = 1024;
    constexpr uint32_t blockBytes = 128U << 10;
    // A frame without its size, of a window of 128 KiB.
    std::string frame{ '\x28', '\xB5', '\x2F', '\xFD', '\x00', '\x38' };
    for (uint32_t block = 0; block < side * side / blockBytes; ++block) {
        const bool isLast = block + 1 == side * side / blockBytes;
        const uint32_t header = blockBytes << 3 | 1U << 1 | (isLast ? 1U : 0U);
        frame += { static_cast<char>(header & 0xFF), static_cast<char>(header >> 8 & 0xFF),
            static_cast<char>(header >> 16), '\xFF' };
    }
    const fs::path path = folder / "a.tif";
    writeRawStrips(path, side, side, side, COMPRESSION_ZSTD, { frame });
    ASSERT_EQ(VerdictOf(path), "accepted");
    EXPECT_EQ(greysOf(*ReadImageFile(path)), std::vector<int>(size_t{ side } * side, 255));
}

// A shaded page of 8-bit samples in strips of so many rows, written row by row.
void writeShadedPage(
    const fs::path& path, uint32_t width, uint32_t height, uint16_t samples, bool isPlanar, uint32_t stripRows)
{
    const CTiffHandle tiff = openTiff(path, "w");
    setGreyTags(tiff.get(), width, height, stripRows, COMPRESSION_LZW, [&](TIFF* handle) {
        TIFFSetField(handle, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(handle, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(handle, TIFFTAG_PLANARCONFIG, isPlanar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    });
    const uint16_t planes = isPlanar ? samples : 1;
    const uint32_t rowSamples = isPlanar ? width : width * samples;
    std::vector<uint8_t> row(rowSamples);
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t index = 0; index < rowSamples; ++index)
                row[index] = static_cast<uint8_t>((index * 7 + y * 13 + plane * 61) % 256);
            if (TIFFWriteScanline(tiff.get(), row.data(), y, plane) < 0)
                throw std::runtime_error(path.string() + ": cannot be written");
        }
    }
}

// A strip too large to be held beside the page is read a few rows at a time, as the same page in small strips is
// read: one of grey, and one of each plane of colour.
TEST_F(ImageTiffPieces, ReadsStripsLargerThanABand)
{
    // A strip of a plane of 17 MB.
    constexpr uint32_t width = 1024;
    constexpr uint32_t height = 17000;
    for (const bool isPlanar : { false, true }) {
        SCOPED_TRACE(isPlanar ? "planes of colour" : "grey");
        const uint16_t samples = isPlanar ? 3 : 1;
        const fs::path small = folder / "small.tif";
        writeShadedPage(small, width, height, samples, isPlanar, 16);
        const fs::path large = folder / "large.tif";
        writeShadedPage(large, width, height, samples, isPlanar, height);
        ASSERT_EQ(VerdictOf(large), "accepted");
        EXPECT_TRUE(bytesOf(*ReadImageFile(large)) == bytesOf(*ReadImageFile(small)));
    }
}

// Each strip of a JPEG page, all of whose strips end early, is reported on as it is decoded: the read is refused at
// the first, having taken a strip's rows of the page and not the page.
TEST_F(ImageTiffPieces, RefusesAtTheFirstPieceThatIsReportedOn)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    constexpr uint32_t width = 14000;
    constexpr uint32_t stripRows = 16;
    const auto selfContained = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_JPEGTABLESMODE, 0); };
    const std::string strip =
        codedStrip(folder, width, samplesOf(size_t{ width } * stripRows, 255), COMPRESSION_JPEG, selfContained);
    const std::vector<std::string> strips(width / stripRows, strip.substr(0, strip.size() / 2));
    const fs::path path = folder / "a.tif";
    writeRawStrips(path, width, width, stripRows, COMPRESSION_JPEG, strips, selfContained);
    // The page takes 196 MB.
    const Paginax::CChildRun read = readInChild(path, 64);
    EXPECT_TRUE(read.IsLimited);
    EXPECT_THAT(read.Verdict, HasSubstr("truncated or damaged"));
    EXPECT_LT(read.Seconds, 0.5);
}

} // namespace
} // namespace Image
