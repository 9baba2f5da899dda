#include "support/ChildProcess.h"
#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/TiffFiles.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

#include <sys/resource.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr uint16_t shortType = 3;
constexpr uint16_t longType = 4;
constexpr uint16_t rationalType = 5;

struct CEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    uint32_t Value;
};

// Where the bytes after a directory of so many entries, right after the header, begin.
uint32_t dataAt(size_t entries)
{
    return static_cast<uint32_t>(8 + 2 + 12 * entries + 4);
}

// A little-endian TIFF of one directory of the entries, in ascending order of their tags, then the data.
std::string rawTiff(const std::vector<CEntry>& entries, const std::string& data)
{
    CTiffWriter tiff(false);
    tiff.Put(8, 4).Put(static_cast<uint32_t>(entries.size()), 2);
    for (const CEntry& entry : entries)
        tiff.Entry(entry.Tag, entry.Type, entry.Count, entry.Value);
    tiff.Put(0, 4);
    return tiff.Bytes + data;
}

std::string littleEndian(const std::vector<uint32_t>& values, int size)
{
    std::string bytes;
    for (const uint32_t value : values) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    }
    return bytes;
}

// The bytes of a pixel: one of grey, or three of colour.
std::vector<int> pixelAt(const IImage& image, int x, int y)
{
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const uint8_t* pixel = pixels.Row(y) + static_cast<ptrdiff_t>(x) * pixels.BytesPerPixel;
    return { pixel, pixel + pixels.BytesPerPixel };
}

// Every pixel's bytes, row by row.
std::vector<std::vector<int>> pixelsOf(const IImage& image)
{
    std::vector<std::vector<int>> pixels;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            pixels.push_back(pixelAt(image, x, y));
    }
    return pixels;
}

std::string tooLarge(uint32_t width, uint32_t height)
{
    return "too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

using CTiffHandle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// The data of the first piece of a file, strip or tile, as they stand, and where they lie.
std::pair<std::string, uint64_t> firstPieceOf(const fs::path& path)
{
    const CTiffHandle tiff(TIFFOpen(path.c_str(), "r"), &TIFFClose);
    if (tiff == nullptr)
        return {};
    std::string bytes(TIFFGetStrileByteCount(tiff.get(), 0), '\0');
    const auto room = static_cast<tmsize_t>(bytes.size());
    const tmsize_t read = TIFFIsTiled(tiff.get()) != 0 ? TIFFReadRawTile(tiff.get(), 0, bytes.data(), room)
                                                       : TIFFReadRawStrip(tiff.get(), 0, bytes.data(), room);
    bytes.resize(static_cast<size_t>(std::max<tmsize_t>(read, 0)));
    return { bytes, TIFFGetStrileOffset(tiff.get(), 0) };
}

// A contiguous TIFF of the layout's samples, of so many pixels in pieces of so many, tiles or strips of the page's
// width, each of which holds the data as they stand.
void writeRawPieces(const fs::path& path, std::pair<uint32_t, uint32_t> page, std::pair<uint32_t, uint32_t> piece,
    const CTiffLayout& layout, std::string data)
{
    const CTiffHandle tiff(TIFFOpen(path.c_str(), "w"), &TIFFClose);
    ASSERT_NE(tiff, nullptr);
    TIFF* const file = tiff.get();
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, page.first);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, page.second);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, layout.Samples);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, layout.Bits);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, layout.Photometric);
    TIFFSetField(file, TIFFTAG_COMPRESSION, layout.Compression);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (layout.IsTiled) {
        TIFFSetField(file, TIFFTAG_TILEWIDTH, piece.first);
        TIFFSetField(file, TIFFTAG_TILELENGTH, piece.second);
    } else {
        TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, piece.second);
    }
    if (layout.SetTags)
        layout.SetTags(file);
    const uint32_t pieces = layout.IsTiled ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file);
    for (uint32_t index = 0; index < pieces; ++index) {
        const auto size = static_cast<tmsize_t>(data.size());
        ASSERT_EQ(layout.IsTiled ? TIFFWriteRawTile(file, index, data.data(), size)
                                 : TIFFWriteRawStrip(file, index, data.data(), size),
            size);
    }
}

std::atomic<int> hostReports = 0;

void countReport(const char* /*module*/, const char* /*format*/, va_list /*arguments*/)
{
    ++hostReports;
}

void countExtReport(thandle_t /*handle*/, const char* /*module*/, const char* /*format*/, va_list /*arguments*/)
{
    ++hostReports;
}

class ImageTiffFile : public CFileTest {
protected:
    fs::path tiffOf(int width, int height, const CTiffLayout& layout, const CTiffSampleOf& sampleOf) const
    {
        const fs::path path = folder / "a.tif";
        WriteTiff(path, width, height, layout, sampleOf);
        return path;
    }

    // The verdict of a child that reads the file with so much address space to spare, or how the child ended.
    static std::string verdictInChild(const fs::path& path, int spareMegabytes, double seconds)
    {
        const Paginax::CChildRun read = Paginax::RunInChild(
            [&] {
                ReadImageFile(path);
                return std::string("read");
            },
            // Twice the spare room, which the limit must refuse for the read to be held to the room.
            Paginax::CAddressSpaceLimit{ spareMegabytes, size_t{ 2U * static_cast<unsigned>(spareMegabytes) } << 20 });
        EXPECT_TRUE(read.IsLimited);
        EXPECT_LT(read.Seconds, seconds);
        return read.Verdict;
    }
};

const auto shade = [](int x, int y, int sample) { return (x * 7 + y * 13 + sample * 61) % 256; };

// A host that embeds the library keeps the TIFF library's handlers that it set, and none of them hears of the
// library's reads and writes, sound or damaged.
TEST_F(ImageTiffFile, LeavesTheHostsHandlersSetAndUncalled)
{
    const fs::path sound = tiffOf(20, 10, { .Samples = 3, .Photometric = PHOTOMETRIC_RGB }, shade);
    // Its directory warns of a fourth sample that it does not name; its data stop short.
    const fs::path damaged = folder / "b.tif";
    WriteTiff(damaged, 20, 10, { .Samples = 4, .Photometric = PHOTOMETRIC_RGB }, shade);
    const fs::path garbled = folder / "c.tif";
    WriteTiff(garbled, 200, 100, { .Compression = COMPRESSION_ADOBE_DEFLATE }, shade);
    std::fstream(garbled, std::ios::in | std::ios::out | std::ios::binary).seekp(20).write("garbled data", 12);

    hostReports = 0;
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(&countReport);
    const TIFFErrorHandler errors = TIFFSetErrorHandler(&countReport);
    const TIFFErrorHandlerExt extWarnings = TIFFSetWarningHandlerExt(&countExtReport);
    const TIFFErrorHandlerExt extErrors = TIFFSetErrorHandlerExt(&countExtReport);
    EXPECT_EQ(VerdictOf(sound), "accepted");
    EXPECT_THAT(VerdictOf(damaged), HasSubstr("header is damaged"));
    EXPECT_THAT(VerdictOf(garbled), HasSubstr("truncated or damaged"));
    EXPECT_THAT(VerdictOf(fileWith(std::string("II*\0\xFF\xFF\xFF\x0F", 8), "d.tif")), HasSubstr("header is damaged"));
    WriteImageFile(*ReadImageFile(sound), folder / "e.tif");

    EXPECT_EQ(TIFFSetWarningHandler(warnings), &countReport);
    EXPECT_EQ(TIFFSetErrorHandler(errors), &countReport);
    EXPECT_EQ(TIFFSetWarningHandlerExt(extWarnings), &countExtReport);
    EXPECT_EQ(TIFFSetErrorHandlerExt(extErrors), &countExtReport);
    EXPECT_EQ(hostReports, 0);
}

// A few hundred bytes that state tiles of gigabytes, or millions of strips, are refused in a moment and without the
// memory that they state.
TEST_F(ImageTiffFile, RefusesHugeTilesAndStripsWithoutTheirMemory)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    constexpr int spareMegabytes = 512;
    constexpr double seconds = 3;
    for (const uint32_t tileSide : { 16384U, 65536U }) {
        SCOPED_TRACE(tileSide);
        // 16-bit CMYK of 2000 x 2000 in one tile, of which a hundred bytes are there.
        const std::vector<CEntry> entries{ { 256, longType, 1, 2000 }, { 257, longType, 1, 2000 },
            { 258, shortType, 4, dataAt(10) }, { 259, shortType, 1, COMPRESSION_NONE },
            { 262, shortType, 1, PHOTOMETRIC_SEPARATED }, { 277, shortType, 1, 4 }, { 322, longType, 1, tileSide },
            { 323, longType, 1, tileSide }, { 324, longType, 1, dataAt(10) + 8 }, { 325, longType, 1, 100 } };
        const fs::path path =
            fileWith(rawTiff(entries, littleEndian({ 16, 16, 16, 16 }, 2) + std::string(100, 'x')), "a.tif");
        EXPECT_LT(fs::file_size(path), 300U);
        EXPECT_THAT(verdictInChild(path, spareMegabytes, seconds), HasSubstr(tooLarge(tileSide, tileSide)));
    }

    // Four million strips of a row each, every one where the file says it is.
    constexpr uint32_t strips = 4'000'000;
    const uint32_t offsetsAt = dataAt(9);
    const uint32_t countsAt = offsetsAt + 4 * strips;
    const std::vector<CEntry> entries{ { 256, longType, 1, 1 }, { 257, longType, 1, strips }, { 258, shortType, 1, 8 },
        { 259, shortType, 1, COMPRESSION_NONE }, { 262, shortType, 1, PHOTOMETRIC_MINISBLACK },
        { 273, longType, strips, offsetsAt }, { 277, shortType, 1, 1 }, { 278, longType, 1, 1 },
        { 279, longType, strips, countsAt } };
    std::vector<uint32_t> offsets(strips);
    for (uint32_t strip = 0; strip < strips; ++strip)
        offsets[strip] = countsAt + 4 * strips + strip;
    const std::string data = littleEndian(offsets, 4) + littleEndian(std::vector<uint32_t>(strips, 1), 4);
    const fs::path path = fileWith(rawTiff(entries, data + std::string(strips, 'x')), "b.tif");
    EXPECT_THAT(verdictInChild(path, spareMegabytes, seconds), HasSubstr(tooLarge(1, strips)));

    // A strip of Deflate data that states two gigabytes, of which a hundred bytes are there.
    const std::vector<CEntry> oneStrip{ { 256, longType, 1, 2000 }, { 257, longType, 1, 2000 },
        { 258, shortType, 1, 8 }, { 259, shortType, 1, COMPRESSION_ADOBE_DEFLATE },
        { 262, shortType, 1, PHOTOMETRIC_MINISBLACK }, { 273, longType, 1, dataAt(9) }, { 277, shortType, 1, 1 },
        { 278, longType, 1, 2000 }, { 279, longType, 1, 0x7FFFFFFF } };
    EXPECT_THAT(verdictInChild(fileWith(rawTiff(oneStrip, std::string(100, 'x')), "c.tif"), spareMegabytes, seconds),
        HasSubstr("truncated or damaged"));
}

// Colour, colour with opacity and JPEG of YCbCr stored turned a quarter are shown upright as grey is.
TEST_F(ImageTiffFile, ShowsEveryKindUprightAtEveryOrientation)
{
    constexpr int width = 15;
    constexpr int height = 11;
    // A level of its own for every pixel: the grey file tells where each stored pixel is shown.
    const auto index = [](int x, int y, int /*sample*/) { return y * width + x; };
    const auto opaque = [](TIFF* tiff) {
        const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    };
    const auto colourOf = [&](int x, int y, int sample) { return sample == 3 ? 255 : index(x, y, 0); };
    const auto inRgb = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); };
    const std::vector<std::pair<std::string, CTiffLayout>> kinds{
        { "RGB", { .Samples = 3, .Photometric = PHOTOMETRIC_RGB } },
        { "RGBA", { .Samples = 4, .Photometric = PHOTOMETRIC_RGB, .SetTags = opaque } },
        { "YCbCr JPEG",
            { .Samples = 3, .Photometric = PHOTOMETRIC_YCBCR, .Compression = COMPRESSION_JPEG, .SetTags = inRgb } },
    };
    for (const int orientation : { 1, 2, 3, 4, 5, 6, 7, 8 }) {
        SCOPED_TRACE(orientation);
        const auto placesOf = ReadImageFile(tiffOf(width, height, { .Orientation = orientation }, index));
        for (const auto& [name, layout] : kinds) {
            SCOPED_TRACE(name);
            CTiffLayout stored = layout;
            const auto asStored = ReadImageFile(tiffOf(width, height, stored, colourOf));
            stored.Orientation = orientation;
            const auto shown = ReadImageFile(tiffOf(width, height, stored, colourOf));
            ASSERT_EQ(shown->GetWidth(), placesOf->GetWidth());
            ASSERT_EQ(shown->GetHeight(), placesOf->GetHeight());
            for (int y = 0; y < shown->GetHeight(); ++y) {
                for (int x = 0; x < shown->GetWidth(); ++x) {
                    const int place = pixelAt(*placesOf, x, y)[0];
                    ASSERT_EQ(pixelAt(*shown, x, y), pixelAt(*asStored, place % width, place / width));
                }
            }
        }
    }
}

// Opacity is laid on white once, as the file means it: colours multiplied by it already or not, of grey and of
// colour, in 8 and 16 bits. White stays white at every opacity.
TEST_F(ImageTiffFile, LaysOpacityOnWhiteOnceAsTheFileMeansIt)
{
    const auto alphaOf = [](uint16_t meaning) {
        return [=](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning); };
    };
    const auto associated = alphaOf(EXTRASAMPLE_ASSOCALPHA);
    const auto unassociated = alphaOf(EXTRASAMPLE_UNASSALPHA);
    // Each colour sample, then the opacity.
    const auto uniform = [](std::vector<int> samples) { return [=](int, int, int sample) { return samples[sample]; }; };
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        CTiffSampleOf SampleOf;
        std::vector<int> Expected;
    };
    const std::vector<CCase> cases{
        { "white at half opacity", { .Samples = 4, .Photometric = PHOTOMETRIC_RGB, .SetTags = unassociated },
            uniform({ 255, 255, 255, 128 }), { 255, 255, 255 } },
        { "white at half opacity, associated", { .Samples = 4, .Photometric = PHOTOMETRIC_RGB, .SetTags = associated },
            uniform({ 128, 128, 128, 128 }), { 255, 255, 255 } },
        { "colour at half opacity, associated",
            { .Samples = 4, .Photometric = PHOTOMETRIC_RGB, .IsTiled = true, .SetTags = associated },
            uniform({ 100, 0, 20, 128 }), { 227, 127, 147 } },
        { "black, transparent", { .Samples = 4, .Photometric = PHOTOMETRIC_RGB, .SetTags = unassociated },
            uniform({ 0, 0, 0, 0 }), { 255, 255, 255 } },
        { "grey at half opacity, associated", { .Samples = 2, .SetTags = associated }, uniform({ 64, 128 }), { 191 } },
        { "opaque black grey in planes", { .Samples = 2, .IsPlanar = true, .SetTags = unassociated },
            uniform({ 0, 255 }), { 0 } },
        { "16-bit grey, transparent", { .Samples = 2, .Bits = 16, .SetTags = unassociated }, uniform({ 0, 0 }),
            { 255 } },
        { "16-bit grey, opaque", { .Samples = 2, .Bits = 16, .SetTags = unassociated }, uniform({ 0x4000, 65535 }),
            { 0x40 } },
    };
    for (const CCase& tiffCase : cases) {
        SCOPED_TRACE(tiffCase.Name);
        const auto image = ReadImageFile(tiffOf(20, 18, tiffCase.Layout, tiffCase.SampleOf));
        for (const auto& pixel : pixelsOf(*image))
            ASSERT_EQ(pixel, tiffCase.Expected);
    }
}

// Strips and tiles that state more than the bytes of the file can decode to are refused before the memory of the
// image or of a piece is taken: uncompressed data give a byte a byte, PackBits 64, LZW and Deflate some thousand.
TEST_F(ImageTiffFile, RefusesPiecesThatTheFileCannotFillBeforeTakingTheirMemory)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    // Less than a piece or the page would take.
    constexpr int spareMegabytes = 128;
    constexpr double seconds = 3;
    // A page of one piece, tile or strip, whose stated bytes lie in the file.
    const auto onePiece = [](uint32_t side, uint16_t samples, uint32_t pieceSide, uint16_t compression) {
        const bool isTiled = pieceSide != 0;
        const uint32_t bitsAt = dataAt(10);
        const uint32_t piecesAt = bitsAt + 2 * samples;
        std::vector<CEntry> entries{ { 256, longType, 1, side }, { 257, longType, 1, side },
            { 258, shortType, samples, samples == 1 ? 8U : bitsAt }, { 259, shortType, 1, compression },
            { 262, shortType, 1, samples == 1 ? uint32_t{ PHOTOMETRIC_MINISBLACK } : uint32_t{ PHOTOMETRIC_RGB } },
            { 277, shortType, 1, samples } };
        if (isTiled) {
            entries.insert(entries.end(),
                { { 322, longType, 1, pieceSide }, { 323, longType, 1, pieceSide }, { 324, longType, 1, piecesAt },
                    { 325, longType, 1, 150 } });
        } else {
            entries.insert(entries.begin() + 5, { 273, longType, 1, piecesAt });
            entries.insert(entries.end(), { { 278, longType, 1, side }, { 279, longType, 1, 150 } });
        }
        const std::string bits = samples == 1 ? std::string() : littleEndian({ 8, 8, 8 }, 2);
        return rawTiff(entries, bits + std::string(150, 'x'));
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        { "a tile of 16000 x 16000 for a page of 100 x 100", onePiece(100, 1, 16000, COMPRESSION_NONE) },
        { "an RGB tile of 9216 x 9216", onePiece(100, 3, 9216, COMPRESSION_NONE) },
        { "a page of 14000 x 14000 in a Deflate strip", onePiece(14000, 1, 0, COMPRESSION_ADOBE_DEFLATE) },
        { "a page of 14000 x 14000 in an LZW strip", onePiece(14000, 1, 0, COMPRESSION_LZW) },
        { "a page of 14000 x 14000 in a PackBits strip", onePiece(14000, 1, 0, COMPRESSION_PACKBITS) },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = fileWith(bytes, "a.tif");
        EXPECT_LT(fs::file_size(path), 400U);
        EXPECT_THAT(verdictInChild(path, spareMegabytes, seconds), HasSubstr("truncated or damaged"));
    }
}

// The room into which a piece is decoded is not filled first: a tile of JPEG data, whose size no bound of the codec
// ties to its bytes, takes none of the memory that it states when its data turn out to be damaged.
TEST_F(ImageTiffFile, TakesNoMemoryForAPieceBeforeItsDataAreDecoded)
{
    const std::vector<CEntry> entries{ { 256, longType, 1, 100 }, { 257, longType, 1, 100 }, { 258, shortType, 1, 8 },
        { 259, shortType, 1, COMPRESSION_JPEG }, { 262, shortType, 1, PHOTOMETRIC_MINISBLACK },
        { 277, shortType, 1, 1 }, { 322, longType, 1, 16000 }, { 323, longType, 1, 16000 },
        { 324, longType, 1, dataAt(9) }, { 325, longType, 1, 150 } };
    const fs::path path = fileWith(rawTiff(entries, std::string(150, 'x')), "a.tif");
    // What the read gives, and by how many megabytes the child's resident memory grew meanwhile.
    const Paginax::CChildRun read = Paginax::RunInChild([&] {
        const auto residentKilobytes = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return usage.ru_maxrss;
        };
        const long before = residentKilobytes();
        std::string verdict = "accepted";
        try {
            ReadImageFile(path);
        } catch (const CImageFileError& error) {
            verdict = error.what();
        }
        return verdict + "\n" + std::to_string((residentKilobytes() - before) >> 10);
    });
    const size_t end = read.Verdict.find('\n');
    ASSERT_NE(end, std::string::npos) << read.Verdict;
    EXPECT_THAT(read.Verdict.substr(0, end), HasSubstr("truncated or damaged"));
    // The tile states 244 MB.
    EXPECT_LT(std::stoi(read.Verdict.substr(end + 1)), 64);
}

// Sound pieces that their codecs pack as tightly as they can are read: the bound by which stated pieces are refused
// is no lower than the codec's. A white tile of 1024 x 1024 takes PackBits' 64 bytes a byte, Deflate's nearly 1032.
TEST_F(ImageTiffFile, ReadsPiecesThatTheirCodecsPackTightly)
{
    const auto white = [](int, int, int) { return 255; };
    for (const int compression : { COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW, COMPRESSION_PACKBITS }) {
        for (const bool isTiled : { false, true }) {
            SCOPED_TRACE(std::to_string(compression) + (isTiled ? " in tiles" : " in strips"));
            const fs::path path =
                tiffOf(2048, 1024, { .IsTiled = isTiled, .Compression = compression, .TileSide = 1024 }, white);
            EXPECT_EQ(VerdictOf(path), "accepted");
        }
    }
}

// The read's own pixels come through the allocation that refuses quietly: a palette, whose colour map the read takes
// off itself, and grey with opacity are read or refused as too large at every limit, and nothing is printed.
TEST_F(ImageTiffFile, PrintsNothingAtAnyMemoryLimit)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    const auto opacity = [](TIFF* tiff) {
        const uint16_t meaning = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning);
    };
    const std::vector<std::pair<std::string, CTiffLayout>> kinds{
        { "palette", { .Photometric = PHOTOMETRIC_PALETTE, .SetTags = SetColourMap } },
        { "grey with opacity", { .Samples = 2, .SetTags = opacity } },
    };
    for (const auto& [name, layout] : kinds) {
        const fs::path path = tiffOf(2000, 2000, layout, shade);
        for (int spareMegabytes = 2; spareMegabytes <= 40; spareMegabytes += 2) {
            SCOPED_TRACE(name + " with " + std::to_string(spareMegabytes) + " MB");
            const Paginax::CChildRun read = Paginax::RunInChild(
                [&] {
                    ReadImageFile(path);
                    return std::string("accepted");
                },
                Paginax::CAddressSpaceLimit{
                    spareMegabytes, size_t{ 2U * static_cast<unsigned>(spareMegabytes) } << 20 });
            EXPECT_THAT(read.Verdict, testing::AnyOf("accepted", HasSubstr("too large")));
            EXPECT_EQ(read.StandardError, "");
        }
    }
}

// Opacity is laid on white for inks and palettes as for colours, and grey with opacity stays a grey page, a palette of
// greys with opacity too. Inks multiplied by their opacity show as the same inks unmultiplied.
TEST_F(ImageTiffFile, LaysInksAndPalettesOnWhiteAndKeepsGreyGrey)
{
    const auto alphaOf = [](uint16_t meaning) {
        return [=](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning); };
    };
    const auto unassociated = alphaOf(EXTRASAMPLE_UNASSALPHA);
    const auto associated = alphaOf(EXTRASAMPLE_ASSOCALPHA);
    // Index 1 is orange, index 2 a grey; the rest black.
    const auto paletteWith = [](bool isGrey) {
        return [=](TIFF* tiff) {
            std::array<std::vector<uint16_t>, 3> map{ std::vector<uint16_t>(256), std::vector<uint16_t>(256),
                std::vector<uint16_t>(256) };
            map[0][1] = 200 * 257;
            map[1][1] = (isGrey ? 200 : 100) * 257;
            map[2][1] = (isGrey ? 200 : 0) * 257;
            const uint16_t meaning = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning);
        };
    };
    const auto uniform = [](std::vector<int> samples) { return [=](int, int, int sample) { return samples[sample]; }; };
    const CTiffLayout inks{ .Samples = 5, .Photometric = PHOTOMETRIC_SEPARATED, .SetTags = unassociated };
    CTiffLayout associatedInks = inks;
    associatedInks.SetTags = associated;
    CTiffLayout planarTiledInks = inks;
    planarTiledInks.IsPlanar = true;
    planarTiledInks.IsTiled = true;
    CTiffLayout wideInks = inks;
    wideInks.Bits = 16;
    const CTiffLayout palette{ .Samples = 2, .Photometric = PHOTOMETRIC_PALETTE, .SetTags = paletteWith(false) };
    CTiffLayout planarPalette = palette;
    planarPalette.IsPlanar = true;
    CTiffLayout greyPalette = palette;
    greyPalette.SetTags = paletteWith(true);
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        CTiffSampleOf SampleOf;
        // One byte for a grey page, three for a colour one.
        std::vector<int> Expected;
    };
    const std::vector<CCase> cases{
        { "black ink, transparent", inks, uniform({ 0, 0, 0, 255, 0 }), { 255, 255, 255 } },
        { "cyan, transparent", inks, uniform({ 255, 0, 0, 0, 0 }), { 255, 255, 255 } },
        { "cyan at half opacity", inks, uniform({ 255, 0, 0, 0, 128 }), { 127, 255, 255 } },
        { "cyan at half opacity, associated", associatedInks, uniform({ 128, 0, 0, 0, 128 }), { 127, 255, 255 } },
        { "opaque inks", inks, uniform({ 0, 51, 0, 102, 255 }), { 153, 122, 153 } },
        { "black ink in planes and tiles, transparent", planarTiledInks, uniform({ 0, 0, 0, 255, 0 }),
            { 255, 255, 255 } },
        { "16-bit black ink, transparent", wideInks, uniform({ 0, 0, 0, 65535, 0 }), { 255, 255, 255 } },
        { "palette colour, opaque", palette, uniform({ 1, 255 }), { 200, 100, 0 } },
        { "palette colour, transparent", palette, uniform({ 1, 0 }), { 255, 255, 255 } },
        { "palette colour in planes at half opacity", planarPalette, uniform({ 1, 128 }), { 227, 177, 127 } },
        { "palette of greys at half opacity", greyPalette, uniform({ 1, 128 }), { 227 } },
        { "palette of greys, black and transparent", greyPalette, uniform({ 0, 0 }), { 255 } },
        { "grey in planes at half opacity", { .Samples = 2, .IsPlanar = true, .SetTags = unassociated },
            uniform({ 0, 128 }), { 127 } },
    };
    for (const CCase& tiffCase : cases) {
        SCOPED_TRACE(tiffCase.Name);
        const auto image = ReadImageFile(tiffOf(20, 18, tiffCase.Layout, tiffCase.SampleOf));
        EXPECT_EQ(image->GetColorType(), tiffCase.Expected.size() == 1 ? CT_Gray : CT_Color);
        for (const auto& pixel : pixelsOf(*image))
            ASSERT_EQ(pixel, tiffCase.Expected);
    }
}

// 16 bits come to the byte of the nearest level in every kind: grey, inks, colours and opacity alike. 511 is nearer
// to 2 levels than to 1.
TEST_F(ImageTiffFile, BringsSixteenBitsToTheNearestLevel)
{
    const auto uniform = [](std::vector<int> samples) { return [=](int, int, int sample) { return samples[sample]; }; };
    const auto opacity = [](TIFF* tiff) {
        const uint16_t meaning = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning);
    };
    const std::vector<std::tuple<std::string, CTiffLayout, std::vector<int>, std::vector<int>>> cases{
        { "grey", { .Bits = 16 }, { 511 }, { 2 } },
        { "grey, 0 for white", { .Bits = 16, .Photometric = PHOTOMETRIC_MINISWHITE }, { 511 }, { 253 } },
        { "grey in tiles", { .Bits = 16, .IsTiled = true }, { 25840 }, { 101 } },
        { "colours", { .Samples = 3, .Bits = 16, .Photometric = PHOTOMETRIC_RGB }, { 511, 0x807F, 65535 },
            { 2, 128, 255 } },
        { "inks", { .Samples = 4, .Bits = 16, .Photometric = PHOTOMETRIC_SEPARATED }, { 0, 0, 0, 511 },
            { 253, 253, 253 } },
        { "opacity", { .Samples = 2, .Bits = 16, .SetTags = opacity }, { 0, 511 }, { 253 } },
    };
    for (const auto& [name, layout, samples, expected] : cases) {
        SCOPED_TRACE(name);
        const auto image = ReadImageFile(tiffOf(20, 18, layout, uniform(samples)));
        for (const auto& pixel : pixelsOf(*image))
            ASSERT_EQ(pixel, expected);
    }
}

// Kinds that the TIFF library decodes are read.
TEST_F(ImageTiffFile, ReadsWebpData)
{
    const auto lossless = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1); };
    const auto webp = ReadImageFile(tiffOf(37, 21,
        { .Samples = 3, .Photometric = PHOTOMETRIC_RGB, .Compression = COMPRESSION_WEBP, .SetTags = lossless }, shade));
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(pixelAt(*webp, x, y), (std::vector{ shade(x, y, 0), shade(x, y, 1), shade(x, y, 2) }));
    }
}

// JBIG data state their image in their header, and the decoder takes the memory of the image that they state and ends
// the process where it cannot have it: a strip whose header states another image than the strip is refused as damaged
// before it is decoded, at once and in a process that goes on.
TEST_F(ImageTiffFile, RefusesJbigStripsThatStateAnotherImage)
{
    if (TIFFIsCODECConfigured(COMPRESSION_JBIG) == 0)
        GTEST_SKIP() << "the TIFF library here has no JBIG codec";
    const auto ink = [](int x, int y, int /*sample*/) { return (x * 3 + y * 5) % 7 == 0 ? 1 : 0; };
    const fs::path sound =
        tiffOf(39, 70, { .Bits = 1, .Photometric = PHOTOMETRIC_MINISWHITE, .Compression = COMPRESSION_JBIG }, ink);
    EXPECT_EQ(VerdictOf(sound), "accepted");

    std::ifstream in(sound, std::ios::binary);
    const std::string bytes{ std::istreambuf_iterator<char>(in), {} };
    const uint64_t header = firstPieceOf(sound).second;
    ASSERT_GT(header, 0U);
    // The file holds the header turned over bit by bit, as the library writes it in the default fill order.
    const auto stating = [&](std::string changed, size_t at, uint32_t value, size_t count) {
        for (size_t index = 0; index < count; ++index) {
            auto byte = static_cast<uint8_t>(value >> (8 * (count - 1 - index)));
            TIFFReverseBits(&byte, 1);
            changed[header + at + index] = static_cast<char>(byte);
        }
        return changed;
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        { "a width of 4278189863", stating(bytes, 4, 0xFEFFFF27, 4) },
        { "a height of 4294967040", stating(bytes, 8, 0xFFFFFF00, 4) },
        { "both sides of 134217728", stating(stating(bytes, 4, 1U << 27, 4), 8, 1U << 27, 4) },
        { "a width of 40", stating(bytes, 4, 40, 4) },
        { "a height of 69", stating(bytes, 8, 69, 4) },
        { "two planes", stating(bytes, 2, 2, 1) },
    };
    std::optional<Paginax::CAddressSpaceLimit> limit;
    if (Paginax::CanLimitAddressSpace)
        limit = Paginax::CAddressSpaceLimit{ 256, size_t{ 512 } << 20 };
    for (const auto& [name, changed] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = fileWith(changed, "b.tif");
        const Paginax::CChildRun read = Paginax::RunInChild(
            [&] {
                ReadImageFile(path);
                return std::string("read");
            },
            limit);
        EXPECT_TRUE(read.IsFinished) << read.StandardError;
        EXPECT_THAT(read.Verdict, HasSubstr("truncated or damaged"));
        EXPECT_EQ(read.StandardError, "");
        EXPECT_LT(read.Seconds, 3);
    }
}

// A WebP strip or tile is an image of its own, and the codec writes only the pixels of the image that its data state:
// a piece whose data state another size than the piece's is refused as damaged rather than read with whatever its
// room held. Each coding states its size in a header of its own.
TEST_F(ImageTiffFile, RefusesWebpPiecesOfAnotherSize)
{
    if (TIFFIsCODECConfigured(COMPRESSION_WEBP) == 0)
        GTEST_SKIP() << "the TIFF library here has no WebP codec";
    struct CCoding {
        std::string Name;
        int Samples;
        bool IsLossless;
    };
    const std::vector<CCoding> codings{ { "lossy", 3, false }, { "lossless", 3, true },
        { "lossy with opacity", 4, false }, { "lossless with opacity", 4, true } };
    struct CPlace {
        std::string Name;
        bool IsTiled;
        std::pair<uint32_t, uint32_t> Page;
        std::pair<uint32_t, uint32_t> Piece;
    };
    // Data of 16 x 16 pixels in each.
    const std::vector<CPlace> places{ { "a strip one pixel wider", false, { 17, 16 }, { 17, 16 } },
        { "a strip one row longer", false, { 16, 17 }, { 16, 17 } },
        { "strips of the page's width", false, { 24, 32 }, { 24, 16 } },
        { "a tile wider", true, { 32, 16 }, { 32, 16 } }, { "a tile longer", true, { 16, 32 }, { 16, 32 } },
        { "tiles of 16 x 32", true, { 32, 64 }, { 16, 32 } } };
    for (const CCoding& coding : codings) {
        SCOPED_TRACE(coding.Name);
        const auto tags = [&](TIFF* tiff) {
            if (coding.IsLossless)
                TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
            if (coding.Samples == 4) {
                const uint16_t opacity = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &opacity);
            }
        };
        const CTiffLayout layout{ .Samples = coding.Samples,
            .Photometric = PHOTOMETRIC_RGB,
            .IsTiled = true,
            .Compression = COMPRESSION_WEBP,
            .SetTags = tags };
        // Opacity that varies, so that the lossy coding keeps it in an extended header of its own.
        const auto sampleOf = [&](int x, int y, int sample) { return sample == 3 ? 128 + x * 8 : shade(x, y, sample); };
        const std::string data = firstPieceOf(tiffOf(16, 16, layout, sampleOf)).first;
        ASSERT_GE(data.size(), 16U);
        EXPECT_EQ(data.substr(12, 4), coding.IsLossless ? "VP8L" : coding.Samples == 4 ? "VP8X" : "VP8 ");
        // The bitstream of an image of one chunk decodes bare too.
        std::vector<std::pair<std::string, std::string>> forms{ { "in a container", data } };
        if (coding.IsLossless || coding.Samples == 3)
            forms.emplace_back("bare", data.substr(20));
        for (const auto& [form, bytes] : forms) {
            SCOPED_TRACE(form);
            // The data in pieces of their own size are read.
            for (const bool isTiled : { false, true }) {
                CTiffLayout own = layout;
                own.IsTiled = isTiled;
                writeRawPieces(folder / "b.tif", { 16, 32 }, { 16, 16 }, own, bytes);
                const auto image = ReadImageFile(folder / "b.tif");
                if (coding.IsLossless && coding.Samples == 3) {
                    ASSERT_EQ(pixelAt(*image, 5, 20), (std::vector{ shade(5, 4, 0), shade(5, 4, 1), shade(5, 4, 2) }));
                }
            }
            for (const CPlace& place : places) {
                SCOPED_TRACE(place.Name);
                CTiffLayout other = layout;
                other.IsTiled = place.IsTiled;
                writeRawPieces(folder / "c.tif", place.Page, place.Piece, other, bytes);
                EXPECT_THAT(VerdictOf(folder / "c.tif"), HasSubstr("truncated or damaged"));
            }
        }
    }
}

// The library's notice that it takes the colour map for one of bytes is no damage.
TEST_F(ImageTiffFile, ReadsATiledPaletteOfByteColours)
{
    std::array<std::vector<uint16_t>, 3> map;
    for (int index = 0; index < 256; ++index) {
        map[0].push_back(static_cast<uint16_t>(index));
        map[1].push_back(static_cast<uint16_t>(255 - index));
        map[2].push_back(static_cast<uint16_t>(index / 2));
    }
    const auto byteColours = [&](TIFF* tiff) {
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    };
    const auto palette = ReadImageFile(tiffOf(37, 21,
        { .Photometric = PHOTOMETRIC_PALETTE, .IsTiled = true, .Compression = COMPRESSION_LZW, .SetTags = byteColours },
        shade));
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            const int index = shade(x, y, 0);
            ASSERT_EQ(pixelAt(*palette, x, y), (std::vector{ index, 255 - index, index / 2 }));
        }
    }
}

// Files that the TIFF library reads only by guessing what their directory leaves out are refused.
TEST_F(ImageTiffFile, RefusesDirectoriesThatDoNotSayWhatTheirSamplesAre)
{
    // A palette without its colours.
    EXPECT_THAT(
        VerdictOf(tiffOf(20, 10, { .Photometric = PHOTOMETRIC_PALETTE }, shade)), HasSubstr("header is damaged"));
    // Colour labelled grey.
    EXPECT_THAT(VerdictOf(tiffOf(20, 10, { .Samples = 3 }, shade)), HasSubstr("header is damaged"));

    // Colour without a photometric tag, and strips that only their first half of offsets and sizes name.
    constexpr uint32_t rows = 10;
    constexpr uint32_t rowBytes = 3 * 20;
    const auto stripsOf = [&](bool hasPhotometric, uint32_t named, bool hasPrivateTag = false) {
        const size_t count = (hasPhotometric ? 9 : 8) + (hasPrivateTag ? 1 : 0);
        const uint32_t offsetsAt = dataAt(count) + 6;
        const uint32_t sizesAt = offsetsAt + 4 * rows;
        const uint32_t pixelsAt = sizesAt + 4 * rows;
        std::vector<CEntry> entries{ { 256, longType, 1, 20 }, { 257, longType, 1, rows },
            { 258, shortType, 3, dataAt(count) }, { 259, shortType, 1, COMPRESSION_NONE } };
        if (hasPhotometric)
            entries.push_back({ 262, shortType, 1, PHOTOMETRIC_RGB });
        entries.insert(entries.end(),
            { { 273, longType, named, offsetsAt }, { 277, shortType, 1, 3 }, { 278, longType, 1, 1 },
                { 279, longType, named, sizesAt } });
        if (hasPrivateTag)
            entries.push_back({ 65000, shortType, 1, 7 });
        std::vector<uint32_t> offsets;
        for (uint32_t row = 0; row < rows; ++row)
            offsets.push_back(pixelsAt + row * rowBytes);
        return rawTiff(entries,
            littleEndian({ 8, 8, 8 }, 2) + littleEndian(offsets, 4)
                + littleEndian(std::vector<uint32_t>(rows, rowBytes), 4) + std::string(rows * rowBytes, 'x'));
    };
    EXPECT_EQ(VerdictOf(fileWith(stripsOf(true, rows), "a.tif")), "accepted");
    // The library's notice of a tag that it does not know, one of the writer's own, tells of no damage.
    EXPECT_EQ(VerdictOf(fileWith(stripsOf(true, rows, true), "d.tif")), "accepted");
    EXPECT_THAT(VerdictOf(fileWith(stripsOf(false, rows), "b.tif")), HasSubstr("header is damaged"));
    EXPECT_THAT(VerdictOf(fileWith(stripsOf(true, rows / 2), "c.tif")), HasSubstr("truncated or damaged"));
}

constexpr uint16_t byteType = 1;
constexpr uint16_t asciiType = 2;
// An entry's value that is replaced by where the bytes after the directory begin.
constexpr uint32_t atData = 0xFFFFFFFF;
constexpr uint16_t stripOffsetsTag = 273;
constexpr uint16_t tileOffsetsTag = 324;
const std::string greyPixels = "grey pix";

// The entries of a grey page of 4 x 2 in one strip of the bytes of `greyPixels`.
std::vector<CEntry> greyStrip()
{
    return { { 256, shortType, 1, 4 }, { 257, shortType, 1, 2 }, { 258, shortType, 1, 8 },
        { 259, shortType, 1, COMPRESSION_NONE }, { 262, shortType, 1, PHOTOMETRIC_MINISBLACK },
        { stripOffsetsTag, longType, 1, 0 }, { 277, shortType, 1, 1 }, { 278, shortType, 1, 2 },
        { 279, longType, 1, 8 } };
}

// A TIFF of the entries as they are ordered, then `data`, then the pixels, where the first strip or tile is said to
// begin. Entries of the value `atData` point at `data`.
std::string rawPage(std::vector<CEntry> entries, const std::string& data, const std::string& pixels)
{
    const uint32_t dataStart = dataAt(entries.size());
    for (CEntry& entry : entries) {
        if (entry.Value == atData)
            entry.Value = dataStart;
        if ((entry.Tag == stripOffsetsTag || entry.Tag == tileOffsetsTag) && entry.Count == 1)
            entry.Value = dataStart + static_cast<uint32_t>(data.size());
    }
    return rawTiff(entries, data + pixels);
}

std::vector<CEntry> changed(std::vector<CEntry> entries, const std::function<void(std::vector<CEntry>&)>& change)
{
    change(entries);
    return entries;
}

const auto withEntry = [](CEntry added) {
    return [=](std::vector<CEntry>& entries) {
        entries.push_back(added);
        std::ranges::sort(entries, {}, &CEntry::Tag);
    };
};

const auto withoutTag = [](uint16_t tag) {
    return [=](std::vector<CEntry>& entries) {
        std::erase_if(entries, [&](const CEntry& entry) { return entry.Tag == tag; });
    };
};

const auto replaced = [](CEntry entry) {
    return [=](std::vector<CEntry>& entries) { *std::ranges::find(entries, entry.Tag, &CEntry::Tag) = entry; };
};

// The entries of the grey page of `greyPixels` in one tile of 8 x 8, whose data are `greyTileData`.
std::vector<CEntry> greyTile()
{
    return { { 256, shortType, 1, 4 }, { 257, shortType, 1, 2 }, { 258, shortType, 1, 8 },
        { 259, shortType, 1, COMPRESSION_NONE }, { 262, shortType, 1, PHOTOMETRIC_MINISBLACK },
        { 277, shortType, 1, 1 }, { 322, shortType, 1, 8 }, { 323, shortType, 1, 8 },
        { tileOffsetsTag, longType, 1, 0 }, { 325, longType, 1, 64 } };
}

// Rows of 8 bytes, of which the page takes the first 4.
const std::string greyTileData =
    greyPixels.substr(0, 4) + std::string(4, '\0') + greyPixels.substr(4) + std::string(52, '\0');

// Files that only break a rule of form, every pixel still as written, are read: the TIFF library only warns of them.
TEST_F(ImageTiffFile, ReadsFilesThatOnlyBreakARuleOfForm)
{
    const std::vector<std::tuple<std::string, std::string>> cases{
        { "tags out of ascending order",
            rawPage(changed(greyStrip(), [](auto& entries) { std::swap(entries[0], entries[1]); }), "", greyPixels) },
        { "a date without its closing null",
            rawPage(
                changed(greyStrip(), withEntry({ 306, asciiType, 20, atData })), "2024:01:02 03:04:05X", greyPixels) },
        { "strips without their sizes", rawPage(changed(greyStrip(), withoutTag(279)), "", greyPixels) },
        { "tiles of 8 x 8", rawPage(greyTile(), "", greyTileData) },
        { "orientation 0", rawPage(changed(greyStrip(), withEntry({ 274, shortType, 1, 0 })), "", greyPixels) },
        { "orientation 9", rawPage(changed(greyStrip(), withEntry({ 274, shortType, 1, 9 })), "", greyPixels) },
        { "a photometric interpretation of a byte",
            rawPage(changed(greyStrip(), replaced({ 262, byteType, 1, PHOTOMETRIC_MINISBLACK })), "", greyPixels) },
        // Tags that no pixel depends on, of values that the library cannot take. An orientation that it drops shows
        // the page as stored.
        { "a description of two strings, each ending in a null",
            rawPage(changed(greyStrip(), withEntry({ 270, asciiType, 8, atData })), std::string("one\0two\0", 8),
                greyPixels) },
        { "a page number of one value",
            rawPage(changed(greyStrip(), withEntry({ 297, shortType, 1, 1 })), "", greyPixels) },
        { "a resolution unit of 4",
            rawPage(changed(greyStrip(), withEntry({ 296, shortType, 1, 4 })), "", greyPixels) },
        { "an orientation of two values",
            rawPage(changed(greyStrip(), withEntry({ 274, shortType, 2, 6 | 6 << 16 })), "", greyPixels) },
        { "a tag unknown, of a type unknown",
            rawPage(changed(greyStrip(), withEntry({ 65000, 99, 1, 7 })), "", greyPixels) },
        // Sizes of an uncompressed strip that the library finds wrong and computes exactly.
        { "a strip of 0 bytes", rawPage(changed(greyStrip(), replaced({ 279, longType, 1, 0 })), "", greyPixels) },
        { "a strip that reaches past the end of the file",
            rawPage(changed(greyStrip(), replaced({ 279, longType, 1, 1000 })), "", greyPixels) },
        { "a strip of fewer bytes than its rows",
            rawPage(changed(greyStrip(), replaced({ 279, longType, 1, 5 })), "", greyPixels) },
    };
    const std::vector<std::vector<int>> expected{ { 'g' }, { 'r' }, { 'e' }, { 'y' }, { ' ' }, { 'p' }, { 'i' },
        { 'x' } };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = fileWith(bytes, "a.tif");
        const std::string verdict = VerdictOf(path);
        EXPECT_EQ(verdict, "accepted");
        if (verdict != "accepted")
            continue;
        const auto image = ReadImageFile(path);
        EXPECT_EQ(image->GetColorType(), CT_Gray);
        EXPECT_EQ(pixelsOf(*image), expected);
    }
}

// A grey page 4 pixels wide in strips of 2 rows, as many as the sizes stated, each strip the next 8 bytes of the
// alphabet; then the bytes `after`.
std::string greyStrips(const std::vector<uint32_t>& sizes, const std::string& after)
{
    const auto strips = static_cast<uint32_t>(sizes.size());
    const uint32_t offsetsAt = dataAt(9);
    const uint32_t sizesAt = offsetsAt + 4 * strips;
    const uint32_t pixelsAt = sizesAt + 4 * strips;
    std::vector<uint32_t> offsets;
    std::string pixels;
    for (uint32_t strip = 0; strip < strips; ++strip) {
        offsets.push_back(pixelsAt + 8 * strip);
        for (uint32_t byte = 0; byte < 8; ++byte)
            pixels += static_cast<char>('a' + (8 * strip + byte) % 26);
    }
    const std::vector<CEntry> entries{ { 256, shortType, 1, 4 }, { 257, shortType, 1, 2 * strips },
        { 258, shortType, 1, 8 }, { 259, shortType, 1, COMPRESSION_NONE },
        { 262, shortType, 1, PHOTOMETRIC_MINISBLACK }, { stripOffsetsTag, longType, strips, offsetsAt },
        { 277, shortType, 1, 1 }, { 278, shortType, 1, 2 }, { 279, longType, strips, sizesAt } };
    return rawTiff(entries, littleEndian(offsets, 4) + littleEndian(sizes, 4) + pixels + after);
}

// An uncompressed piece holds the bytes that it states: those of its rows at least, all within the file. The TIFF
// library computes the sizes of the strips from their rows only where it finds them wrong by its own checks, as where
// the first two strips of more than two differ; elsewhere a piece that states fewer bytes than its rows, or more than
// the file holds, is damaged, as the library's own reads of whole pages find it. One strip of a wrong size is read: the
// library computes its size.
TEST_F(ImageTiffFile, HoldsUncompressedPiecesToTheSizesThatTheyState)
{
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        { "three strips of their sizes", greyStrips({ 8, 8, 8 }, ""), true },
        { "a last strip that holds more than its rows", greyStrips({ 8, 8, 12 }, "more"), true },
        { "a first strip that reaches past the end of the file, the second of another size",
            greyStrips({ 1000, 8, 8 }, ""), true },
        { "a first strip of fewer bytes than its rows, the second of another size", greyStrips({ 4, 8, 8 }, ""), true },
        { "the second of two strips reaching past the end of the file", greyStrips({ 8, 1000 }, ""), false },
        { "a last strip that reaches past the end of the file", greyStrips({ 8, 8, 1000 }, ""), false },
        { "a last strip that reaches a byte past the end of the file", greyStrips({ 8, 8, 9 }, ""), false },
        { "every strip reaching past the end of the file", greyStrips({ 1000, 1000, 1000 }, ""), false },
        { "a last strip of 0 bytes", greyStrips({ 8, 8, 0 }, ""), false },
        { "a strip of fewer bytes than its rows, the file holding them", greyStrips({ 8, 8, 4, 12 }, "more"), false },
        { "a tile that reaches past the end of the file",
            rawPage(changed(greyTile(), replaced({ 325, longType, 1, 1000 })), "", greyTileData), false },
    };
    for (const auto& [name, bytes, isRead] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = fileWith(bytes, "a.tif");
        if (!isRead) {
            EXPECT_THAT(VerdictOf(path), HasSubstr("truncated or damaged"));
            continue;
        }
        const std::string verdict = VerdictOf(path);
        EXPECT_EQ(verdict, "accepted");
        if (verdict != "accepted")
            continue;
        std::vector<std::vector<int>> expected;
        for (const char level : std::string("abcdefghijklmnopqrstuvwx"))
            expected.push_back({ level });
        EXPECT_EQ(pixelsOf(*ReadImageFile(path)), expected);
    }
}

// The sizes of the strips of grey of a byte or two, and of its colour twin, stated as more values than the file holds:
// the TIFF library takes as many as there are strips. The directory is read a second time for grey, which reports on
// those sizes: that reading is not the file's.
TEST_F(ImageTiffFile, ReadsStripSizesOfMoreValuesThanTheStrips)
{
    // Each level of `greyPixels` in as many samples, of a byte or two.
    const auto samplesOf = [](int copies) {
        std::string samples;
        for (const char level : greyPixels)
            samples += std::string(static_cast<size_t>(copies), level);
        return samples;
    };
    const auto rgb = [](std::vector<CEntry>& entries) {
        replaced({ 262, shortType, 1, PHOTOMETRIC_RGB })(entries);
        replaced({ 277, shortType, 1, 3 })(entries);
    };
    const std::vector<std::tuple<std::string, std::vector<CEntry>, std::string>> cases{
        { "8-bit grey", greyStrip(), samplesOf(1) },
        { "16-bit grey", changed(greyStrip(), replaced({ 258, shortType, 1, 16 })), samplesOf(2) },
        { "8-bit RGB", changed(greyStrip(), rgb), samplesOf(3) },
    };
    for (const auto& [name, entries, samples] : cases) {
        SCOPED_TRACE(name);
        const auto sizes = changed(entries, replaced({ 279, longType, 0xFFFFFFFF, atData }));
        const std::string data = littleEndian({ static_cast<uint32_t>(samples.size()) }, 4);
        const fs::path path = fileWith(rawPage(sizes, data, samples), "a.tif");
        const std::string verdict = VerdictOf(path);
        EXPECT_EQ(verdict, "accepted");
        if (verdict != "accepted")
            continue;
        std::vector<int> levels;
        for (const auto& pixel : pixelsOf(*ReadImageFile(path)))
            levels.push_back(pixel[0]);
        EXPECT_EQ(levels, std::vector<int>(greyPixels.begin(), greyPixels.end()));
    }
}

// Samples whose meaning the directory does not state, or states against their number, are refused as a damaged
// header: the TIFF library would guess them, and say nothing of some of its guesses.
TEST_F(ImageTiffFile, RefusesSamplesThatTheDirectoryDoesNotState)
{
    const auto extra = [](TIFF* tiff) {
        const uint16_t meaning = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning);
    };
    const std::vector<std::pair<std::string, CTiffLayout>> written{
        { "RGB of one sample", { .Photometric = PHOTOMETRIC_RGB } },
        { "RGB with a fourth sample that ExtraSamples does not name",
            { .Samples = 4, .Photometric = PHOTOMETRIC_RGB } },
        { "grey with a second sample that ExtraSamples does not name", { .Samples = 2 } },
        { "RGB with two extra samples of which one is named",
            { .Samples = 5, .Photometric = PHOTOMETRIC_RGB, .SetTags = extra } },
        { "a palette without its colours", { .Photometric = PHOTOMETRIC_PALETTE } },
        { "a palette with opacity, without its colours",
            { .Samples = 2, .Photometric = PHOTOMETRIC_PALETTE, .SetTags = extra } },
    };
    for (const auto& [name, layout] : written) {
        SCOPED_TRACE(name);
        EXPECT_THAT(VerdictOf(tiffOf(20, 10, layout, shade)), HasSubstr("the image's header is damaged"));
    }
    // The TIFF library takes a byte for the palette as it takes the short.
    const std::vector<std::pair<std::string, std::string>> raw{
        { "no photometric interpretation", rawPage(changed(greyStrip(), withoutTag(262)), "", greyPixels) },
        { "a palette of a byte, without its colours",
            rawPage(changed(greyStrip(), replaced({ 262, byteType, 1, PHOTOMETRIC_PALETTE })), "", greyPixels) },
        // A value of a tag on which the pixels depend that the library drops, taking its default.
        { "a fill order of 3", rawPage(changed(greyStrip(), withEntry({ 266, shortType, 1, 3 })), "", greyPixels) },
    };
    for (const auto& [name, bytes] : raw) {
        SCOPED_TRACE(name);
        EXPECT_THAT(VerdictOf(fileWith(bytes, "a.tif")), HasSubstr("the image's header is damaged"));
    }

    // Where compressed strips end the library only guesses when the directory does not say, giving each strip all the
    // bytes after it: what the file holds of each is unknown. The same strip with its size is read.
    // A literal run of each row.
    const std::string packed = '\x03' + greyPixels.substr(0, 4) + '\x03' + greyPixels.substr(4);
    const auto packBits = replaced({ 259, shortType, 1, COMPRESSION_PACKBITS });
    const auto sized = replaced({ 279, longType, 1, static_cast<uint32_t>(packed.size()) });
    EXPECT_EQ(
        VerdictOf(fileWith(rawPage(changed(changed(greyStrip(), packBits), sized), "", packed), "b.tif")), "accepted");
    EXPECT_THAT(
        VerdictOf(fileWith(rawPage(changed(changed(greyStrip(), packBits), withoutTag(279)), "", packed), "c.tif")),
        HasSubstr("truncated or damaged"));
    const auto empty = replaced({ 279, longType, 1, 0 });
    EXPECT_THAT(VerdictOf(fileWith(rawPage(changed(changed(greyStrip(), packBits), empty), "", packed), "d.tif")),
        HasSubstr("truncated or damaged"));
}

// Each kind that is not read is refused in the system's own words, naming the kind.
TEST_F(ImageTiffFile, NamesEachKindThatIsNotRead)
{
    const auto extra = [](TIFF* tiff) {
        const uint16_t meaning = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &meaning);
    };
    const auto sampleFormat = [](uint16_t format) {
        return [=](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, format); };
    };
    const std::vector<std::pair<CTiffLayout, std::string>> cases{
        { { .Samples = 2, .Bits = 4, .SetTags = extra },
            "TIFF images of 4-bit grey samples with 1 extra sample are not read" },
        { { .Bits = 12 }, "TIFF images of 12-bit integer samples are not read" },
        // Kinds that the TIFF library's check of its RGBA interface passes and the interface then does not take.
        { { .Samples = 3, .Bits = 1, .Photometric = PHOTOMETRIC_RGB },
            "TIFF images of 1-bit RGB samples are not read" },
        { { .Samples = 3, .Bits = 2, .Photometric = PHOTOMETRIC_RGB },
            "TIFF images of 2-bit RGB samples are not read" },
        { { .Samples = 4, .Bits = 4, .Photometric = PHOTOMETRIC_RGB, .IsPlanar = true, .SetTags = extra },
            "TIFF images of 4-bit RGB samples with 1 extra sample in separate planes are not read" },
        { { .Samples = 4, .Bits = 1, .Photometric = PHOTOMETRIC_SEPARATED },
            "TIFF images of 1-bit CMYK samples are not read" },
        // Complex samples, each a real and an imaginary part with a sign.
        { { .Bits = 16, .SetTags = sampleFormat(SAMPLEFORMAT_COMPLEXINT) },
            "TIFF images of 16-bit complex integer samples are not read" },
        { { .Samples = 3,
              .Bits = 16,
              .Photometric = PHOTOMETRIC_RGB,
              .SetTags = sampleFormat(SAMPLEFORMAT_COMPLEXIEEEFP) },
            "TIFF images of 16-bit complex floating-point samples are not read" },
    };
    for (const auto& [layout, reason] : cases) {
        SCOPED_TRACE(reason);
        const std::string verdict = VerdictOf(tiffOf(32, 16, layout, [](int, int, int) { return 1; }));
        EXPECT_THAT(verdict, testing::EndsWith(reason));
        EXPECT_THAT(verdict, testing::Not(HasSubstr("Sorry")));
    }

    // JPEG data of YCbCr in separate planes, the colours at half the resolution: the library writes none, and reads
    // none but says only "Sorry, can not handle image".
    const uint32_t arraysAt = dataAt(11);
    const uint32_t planesAt = arraysAt + 30;
    const std::vector<CEntry> planarJpeg{ { 256, shortType, 1, 16 }, { 257, shortType, 1, 16 },
        { 258, shortType, 3, arraysAt }, { 259, shortType, 1, COMPRESSION_JPEG },
        { 262, shortType, 1, PHOTOMETRIC_YCBCR }, { stripOffsetsTag, longType, 3, arraysAt + 6 },
        { 277, shortType, 1, 3 }, { 278, shortType, 1, 16 }, { 279, longType, 3, arraysAt + 18 },
        { 284, shortType, 1, PLANARCONFIG_SEPARATE }, { 530, shortType, 2, 2 | 2 << 16 } };
    const std::string arrays = littleEndian({ 8, 8, 8 }, 2)
        + littleEndian({ planesAt, planesAt + 10, planesAt + 20 }, 4) + littleEndian({ 10, 10, 10 }, 4);
    EXPECT_THAT(VerdictOf(fileWith(rawTiff(planarJpeg, arrays + std::string(30, 'x')), "b.tif")),
        testing::EndsWith("TIFF images of subsampled YCbCr samples in separate planes are not read"));

    // Compressions that the TIFF library has no decoder for: the two kinds of JBIG of fax files, JPEG 2000, and numbers
    // that name no compression.
    for (const uint32_t compression : { 9U, 10U, 34712U, 12345U, 65535U }) {
        const std::string reason = "TIFF images of compression scheme " + std::to_string(compression) + " are not read";
        SCOPED_TRACE(reason);
        const auto entries = changed(greyStrip(), replaced({ 259, shortType, 1, compression }));
        EXPECT_THAT(VerdictOf(fileWith(rawPage(entries, "", greyPixels), "c.tif")), testing::EndsWith(reason));
    }

    // Tiles of one bit whose rows do not start on a byte of the page's row.
    const uint32_t offsetsAt = dataAt(10);
    const std::vector<CEntry> narrowTiles{ { 256, shortType, 1, 8 }, { 257, shortType, 1, 4 }, { 258, shortType, 1, 1 },
        { 259, shortType, 1, COMPRESSION_NONE }, { 262, shortType, 1, PHOTOMETRIC_MINISWHITE },
        { 277, shortType, 1, 1 }, { 322, shortType, 1, 4 }, { 323, shortType, 1, 4 },
        { tileOffsetsTag, longType, 2, offsetsAt }, { 325, longType, 2, offsetsAt + 8 } };
    const std::string data = littleEndian({ offsetsAt + 16, offsetsAt + 20 }, 4) + littleEndian({ 4, 4 }, 4);
    EXPECT_THAT(VerdictOf(fileWith(rawPage(narrowTiles, data, std::string(8, '\x55')), "a.tif")),
        testing::EndsWith("TIFF images of 1-bit samples in tiles 4 pixels wide are not read"));
}

// A resolution is the nearest whole number of dots per inch, in strips and tiles alike; a file whose unit is none
// states none.
TEST_F(ImageTiffFile, TakesTheNearestWholeResolution)
{
    const auto stating = [](double across, double down, std::optional<uint16_t> unit) {
        return [=](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, across);
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, down);
            if (unit)
                TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, *unit);
            else
                TIFFUnsetField(tiff, TIFFTAG_RESOLUTIONUNIT);
        };
    };
    const std::vector<std::tuple<std::string, std::function<void(TIFF*)>, int, int>> cases{
        { "a hair below 300 dpi", stating(299.9994, 299.9994, RESUNIT_INCH), 300, 300 },
        { "dots per centimetre", stating(118.11, 59.055, RESUNIT_CENTIMETER), 300, 150 },
        { "no unit", stating(150, 150, RESUNIT_NONE), DefaultResolution, DefaultResolution },
        { "no unit tag, which means inches", stating(150, 200, std::nullopt), 150, 200 },
    };
    for (const auto& [name, setTags, across, down] : cases) {
        for (const bool isTiled : { false, true }) {
            SCOPED_TRACE(name + (isTiled ? " in tiles" : " in strips"));
            const auto image = ReadImageFile(tiffOf(20, 18, { .IsTiled = isTiled, .SetTags = setTags }, shade));
            EXPECT_EQ(image->GetInfo()->GetXResolution(), across);
            EXPECT_EQ(image->GetInfo()->GetYResolution(), down);
        }
    }

    // One resolution stated, across, is taken for both axes.
    const uint32_t resolutionAt = dataAt(11);
    const std::vector<CEntry> entries{ { 256, longType, 1, 4 }, { 257, longType, 1, 2 }, { 258, shortType, 1, 8 },
        { 259, shortType, 1, COMPRESSION_NONE }, { 262, shortType, 1, PHOTOMETRIC_MINISBLACK },
        { 273, longType, 1, resolutionAt + 8 }, { 277, shortType, 1, 1 }, { 278, longType, 1, 2 },
        { 279, longType, 1, 8 }, { 282, rationalType, 1, resolutionAt }, { 296, shortType, 1, RESUNIT_INCH } };
    const auto image = ReadImageFile(fileWith(rawTiff(entries, littleEndian({ 1500, 10 }, 4) + "grey pix"), "b.tif"));
    EXPECT_EQ(image->GetInfo()->GetXResolution(), 150);
    EXPECT_EQ(image->GetInfo()->GetYResolution(), 150);

    // A unit of 4, which no unit has, is taken as none stated, which means inches.
    const auto badUnit = changed(entries, replaced({ 296, shortType, 1, 4 }));
    const auto unitless =
        ReadImageFile(fileWith(rawTiff(badUnit, littleEndian({ 1500, 10 }, 4) + "grey pix"), "c.tif"));
    EXPECT_EQ(unitless->GetInfo()->GetXResolution(), 150);
    EXPECT_EQ(unitless->GetInfo()->GetYResolution(), 150);
}

} // namespace
} // namespace Image
