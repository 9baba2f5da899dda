#include "support/ChildProcess.h"
#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/PngFiles.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

enum TPngColourType { PCT_Grey = 0, PCT_Colour = 2, PCT_Palette = 3, PCT_GreyAlpha = 4, PCT_ColourAlpha = 6 };

using CPixelRows = std::vector<std::vector<int>>;

// The samples of every pixel of a grey or colour image, row by row.
CPixelRows samplesOf(const IImage& image)
{
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    CPixelRows rows;
    for (int y = 0; y < pixels.Height; ++y)
        rows.emplace_back(pixels.Row(y), pixels.Row(y) + pixels.Width * pixels.BytesPerPixel);
    return rows;
}

// A file of one image: its header, the chunks between the header and the data, the data and the end.
std::string pngOf(const std::string& header, std::vector<CPngChunk> chunks, const std::string& data)
{
    chunks.insert(chunks.begin(), { "IHDR", header });
    chunks.push_back({ "IDAT", data });
    chunks.push_back({ "IEND", "" });
    return PngFile(chunks);
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PCT_Colour:
        return 3;
    case PCT_GreyAlpha:
        return 2;
    case PCT_ColourAlpha:
        return 4;
    default:
        return 1;
    }
}

// A file of one row of samples, as many a pixel as the colour type has channels, as the header states them.
std::string rowPng(int bitDepth, int colourType, const std::vector<int>& samples, std::vector<CPngChunk> chunks = {})
{
    const int channels = channelsOf(colourType);
    const int width = static_cast<int>(samples.size()) / channels;
    const auto samplesAt = [&](int x, int) {
        return std::vector(samples.begin() + x * channels, samples.begin() + (x + 1) * channels);
    };
    return pngOf(PngHeader(width, 1, bitDepth, colourType), std::move(chunks),
        PngImageData(width, 1, bitDepth, false, samplesAt));
}

std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// The transparency of a grey level or of a colour, each sample in two bytes whatever the bit depth.
CPngChunk transparent(std::initializer_list<int> samples)
{
    std::string data;
    for (const int sample : samples)
        data += PngBigEndian(sample, 2);
    return { "tRNS", data };
}

CPngChunk physical(uint32_t x, uint32_t y, int unit)
{
    return { "pHYs", PngBigEndian(x) + PngBigEndian(y) + bytesOf({ unit }) };
}

// EXIF data that state the two resolutions in dots per inch.
std::string exifStatingResolution(uint32_t x, uint32_t y)
{
    constexpr uint16_t rationalType = 5;
    constexpr uint16_t shortType = 3;
    constexpr uint32_t rationalsAt = 8 + 2 + 3 * 12 + 4;
    constexpr int inches = 2;
    CTiffWriter exif(false);
    exif.Put(8, 4).Put(3, 2);
    exif.Entry(0x011A, rationalType, 1, rationalsAt).Entry(0x011B, rationalType, 1, rationalsAt + 8);
    exif.Entry(0x0128, shortType, 1, inches);
    return exif.Put(0, 4).Put(x, 4).Put(1, 4).Put(y, 4).Put(1, 4).Bytes;
}

// What a read in a child whose address space leaves it so many megabytes gives: the page's size or the refusal.
Paginax::CChildRun readInChild(const fs::path& path, int spareMegabytes)
{
    constexpr int megabyteShift = 20;
    // Twice the spare room: the limit must refuse it for the run to be held to the room.
    const size_t refusedBytes = size_t{ 2 } * spareMegabytes << megabyteShift;
    return Paginax::RunInChild(
        [&] {
            try {
                const auto image = ReadImageFile(path);
                return "read " + std::to_string(image->GetWidth()) + " x " + std::to_string(image->GetHeight());
            } catch (const CImageFileError& error) {
                return "refused: " + std::string(error.what());
            }
        },
        Paginax::CanLimitAddressSpace ? std::optional(Paginax::CAddressSpaceLimit{ spareMegabytes, refusedBytes })
                                      : std::nullopt);
}

// The most memory that the process has held at once.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class PngFiles : public CFileTest {
protected:
    CPtr<IImage> read(const std::string& content) const { return ReadImageFile(fileWith(content)); }
};

// Only the pixels of the transparent level, compared in the samples of the file, are laid on white; a grey page stays
// grey and a bilevel page bilevel.
TEST_F(PngFiles, ShowsOnlyThePixelsOfTheTransparentGreyAsWhite)
{
    struct CCase {
        const char* What;
        int BitDepth;
        std::vector<int> Samples;
        int Level;
        std::vector<int> Shown;
    };
    const std::vector<CCase> cases{
        { "no pixel of the level", 8, { 0, 100, 200, 255 }, 50, { 0, 100, 200, 255 } },
        { "the white level", 8, { 0, 100, 200, 255 }, 255, { 0, 100, 200, 255 } },
        { "some pixels of the level", 8, { 0, 100, 200, 100 }, 100, { 0, 255, 200, 255 } },
        { "the black level", 8, { 0, 100, 200, 0 }, 0, { 255, 100, 200, 255 } },
        { "levels of two bits", 2, { 0, 1, 2, 3 }, 1, { 0, 255, 170, 255 } },
        { "levels of four bits", 4, { 0, 1, 2, 15 }, 2, { 0, 17, 255, 255 } },
        // Of two samples with the same higher byte only the one of the level is transparent.
        { "levels of sixteen bits", 16, { 0, 0x6400, 0x64FF, 0xFFFF }, 0x6400, { 0, 255, 101, 255 } },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.What);
        const auto image = read(rowPng(test.BitDepth, PCT_Grey, test.Samples, { transparent({ test.Level }) }));
        EXPECT_EQ(image->GetColorType(), CT_Gray);
        EXPECT_EQ(samplesOf(*image), CPixelRows{ test.Shown });
    }

    const std::vector<int> bilevel{ 0, 1, 0, 1 };
    EXPECT_TRUE(ToArt(read(rowPng(1, PCT_Grey, bilevel, { transparent({ 1 }) }))) == CArt({ "#.#." }));
    const auto blackTransparent = read(rowPng(1, PCT_Grey, bilevel, { transparent({ 0 }) }));
    EXPECT_EQ(blackTransparent->GetColorType(), CT_BlackWhite);
    EXPECT_TRUE(ToArt(blackTransparent) == CArt({ "...." }));
}

TEST_F(PngFiles, ShowsTheTransparentColourAndPaletteEntriesAsWhite)
{
    const std::vector<int> colours{ 10, 20, 30, 40, 50, 60 };
    EXPECT_EQ(samplesOf(*read(rowPng(8, PCT_Colour, colours, { transparent({ 10, 20, 30 }) }))),
        CPixelRows({ { 255, 255, 255, 40, 50, 60 } }));
    EXPECT_EQ(samplesOf(*read(rowPng(8, PCT_Colour, colours, { transparent({ 10, 20, 31 }) }))), CPixelRows{ colours });

    const CPngChunk palette{ "PLTE", bytesOf({ 255, 0, 0, 0, 0, 255, 0, 255, 0 }) };
    const auto image = read(rowPng(8, PCT_Palette, { 0, 1, 2, 0 }, { palette, { "tRNS", bytesOf({ 0, 255, 128 }) } }));
    EXPECT_EQ(samplesOf(*image), CPixelRows({ { 255, 255, 255, 0, 0, 255, 127, 255, 127, 255, 255, 255 } }));
}

// What libpng reads on from, with a report, is damage that the pixels would not show.
TEST_F(PngFiles, RefusesWhatLibpngReportsAsDamage)
{
    const std::string grey = PngHeader(4, 1, 8, PCT_Grey);
    const std::string palette = bytesOf({ 0, 0, 0, 90, 90, 90, 255, 255, 255 });
    const std::string rows = PngImageData(4, 1, 8, false, [](int x, int) { return std::vector{ x % 3 }; });
    EXPECT_EQ(samplesOf(*read(pngOf(PngHeader(4, 1, 8, PCT_Palette), { { "PLTE", palette } }, rows))),
        CPixelRows({ { 0, 90, 255, 0 } }));
    EXPECT_EQ(samplesOf(*read(pngOf(grey, { physical(5906, 5906, 1) }, rows))), CPixelRows({ { 0, 1, 2, 0 } }));

    const std::vector<std::pair<std::string, std::string>> cases{
        // The palette's indices would be shown as levels of grey.
        { "a palette image relabelled grey, its palette left in", pngOf(grey, { { "PLTE", palette } }, rows) },
        { "a check sum that does not match in the image data",
            PngFile({ { "IHDR", grey }, { "IDAT", rows, false }, { "IEND", "" } }) },
        { "an index beyond the palette",
            pngOf(PngHeader(4, 1, 8, PCT_Palette), { { "PLTE", palette.substr(0, 6) } }, rows) },
        { "an index beyond a palette of greys with opacities",
            pngOf(PngHeader(4, 1, 8, PCT_Palette),
                { { "PLTE", palette.substr(0, 6) }, { "tRNS", bytesOf({ 255, 128 }) } }, rows) },
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("the image is truncated or damaged"));
    }
}

// The size of the check value that ends the compressed rows, and of the check sum that ends a chunk.
constexpr size_t checkValueSize = 4;
constexpr size_t checkSumSize = 4;

// A small grey image's compressed rows, the check value that ends them apart.
struct CCheckedRows {
    std::string Header;
    std::string Rows;
    std::string CheckValue;
};

// With so many bytes after the rows, within the compressed data; or with one pixel changed after the check value was
// taken, so that the rows fail it.
CCheckedRows checkedRows(bool isInterlaced, size_t bytesBeyond = 0, bool isPixelChanged = false)
{
    constexpr int width = 13;
    constexpr int height = 11;
    const auto rowsWith = [&](int changedSample) {
        return PngRows(width, height, 8, isInterlaced,
            [&](int x, int y) { return std::vector{ x == 3 && y == 5 ? changedSample : (x * 17 + y * 5) % 256 }; });
    };
    const std::string rows = rowsWith((3 * 17 + 5 * 5) % 256);
    const std::string data = PngCompressed(rows + std::string(bytesBeyond, '\0'));
    if (isPixelChanged) {
        const std::string changed = PngCompressed(rowsWith(0) + std::string(bytesBeyond, '\0'));
        return { PngHeader(width, height, 8, PCT_Grey, isInterlaced),
            changed.substr(0, changed.size() - checkValueSize), data.substr(data.size() - checkValueSize) };
    }
    return { PngHeader(width, height, 8, PCT_Grey, isInterlaced), data.substr(0, data.size() - checkValueSize),
        data.substr(data.size() - checkValueSize) };
}

// A length of a chunk beyond the 31 bits of the format's numbers.
constexpr uint32_t beyondNumbers = 0x80000000;

std::string withoutLast(const std::string& file, size_t bytes)
{
    return file.substr(0, file.size() - bytes);
}

// Every row is decoded, and libpng reports only after the last one, on what says nothing of them: the end chunk
// missing or damaged, the file cut right after the rows, their check value absent. Each is read as its sound twin.
TEST_F(PngFiles, ReadsEveryRowDecodedWhateverEndFollows)
{
    const CPngChunk text{ "tEXt", std::string("Title\0A page", 12) };
    for (const bool isInterlaced : { false, true }) {
        SCOPED_TRACE(isInterlaced ? "interlaced" : "not interlaced");
        const CCheckedRows image = checkedRows(isInterlaced);
        const CPngChunk header{ "IHDR", image.Header };
        const CPngChunk data{ "IDAT", image.Rows + image.CheckValue };
        const CPngChunk unchecked{ "IDAT", image.Rows };
        const CPixelRows sound = samplesOf(*read(PngFile({ header, data, { "IEND", "" } })));
        const std::vector<std::pair<std::string, std::string>> cases{
            { "no end chunk", PngFile({ header, data }) },
            { "an end chunk whose check sum is wrong", PngFile({ header, data, { "IEND", "", false } }) },
            { "an end chunk cut short", withoutLast(PngFile({ header, data, { "IEND", "" } }), 3) },
            { "the file cut right after the rows", withoutLast(PngFile({ header, data }), checkSumSize) },
            { "a text after the rows, cut short", withoutLast(PngFile({ header, data, text }), 5) },
            { "no check value of the rows", PngFile({ header, unchecked, { "IEND", "" } }) },
            { "neither the check value nor the end", PngFile({ header, unchecked }) },
            { "the check value in a chunk of its own, cut short",
                withoutLast(PngFile({ header, unchecked, { "IDAT", image.CheckValue } }), checkSumSize + 2) },
            { "the check value in a chunk of its own, no end",
                PngFile({ header, unchecked, { "IDAT", image.CheckValue } }) },
            // libpng gives up on such a length before it takes the chunk's type, which is then the last one's.
            { "an end chunk stating a length beyond the format's numbers",
                PngFile({ header, data, { "IEND", "", true, beyondNumbers } }) },
            { "no check value of the rows, then an end chunk stating a length beyond the format's numbers",
                PngFile({ header, unchecked, { "IEND", "", true, beyondNumbers } }) },
        };
        for (const auto& [what, file] : cases) {
            SCOPED_TRACE(what);
            const fs::path path = fileWith(file);
            const std::string verdict = VerdictOf(path);
            EXPECT_EQ(verdict, "accepted");
            if (verdict == "accepted") {
                EXPECT_EQ(samplesOf(*ReadImageFile(path)), sound);
            }
        }
    }
}

// Rows whose check value does not match are refused wherever the value lies, since a pixel is wrong; so are rows that
// end before the last one, whatever follows them, and data beyond the last row.
TEST_F(PngFiles, RefusesRowsThatFailTheirCheckValueOrEndEarly)
{
    const CPngChunk text{ "tEXt", std::string("Title\0A page", 12) };
    for (const bool isInterlaced : { false, true }) {
        SCOPED_TRACE(isInterlaced ? "interlaced" : "not interlaced");
        const CCheckedRows image = checkedRows(isInterlaced);
        std::string wrongValue = image.CheckValue;
        wrongValue.back() = static_cast<char>(wrongValue.back() ^ 1);
        const CPngChunk header{ "IHDR", image.Header };
        const CPngChunk data{ "IDAT", image.Rows + image.CheckValue };
        const CPngChunk half{ "IDAT", image.Rows.substr(0, image.Rows.size() / 2) };
        const CCheckedRows beyond = checkedRows(isInterlaced, 20);
        const std::vector<std::pair<std::string, std::string>> cases{
            { "a check value that does not match",
                PngFile({ header, { "IDAT", image.Rows + wrongValue }, { "IEND", "" } }) },
            { "a check value that does not match, in a chunk of its own",
                PngFile({ header, { "IDAT", image.Rows }, { "IDAT", wrongValue }, { "IEND", "" } }) },
            { "a check value that does not match, in a chunk of its own, no end",
                PngFile({ header, { "IDAT", image.Rows }, { "IDAT", wrongValue } }) },
            { "rows cut short, the end after them", PngFile({ header, half, { "IEND", "" } }) },
            { "rows cut short, a text after them", PngFile({ header, half, text, { "IEND", "" } }) },
            { "the file cut inside the rows", withoutLast(PngFile({ header, data }), checkSumSize + 10) },
            { "data beyond the last row",
                PngFile({ header, { "IDAT", beyond.Rows + beyond.CheckValue }, { "IEND", "" } }) },
        };
        for (const auto& [what, file] : cases) {
            SCOPED_TRACE(what);
            EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("the image is truncated or damaged"));
        }
    }
}

// The check value may be split over several chunks after the rows, empty ones among them: it is checked all the same,
// the file read where it matches and refused where a pixel was changed. Only where the file ends before its last byte
// is the value absent, and the rows are read.
TEST_F(PngFiles, ChecksTheCheckValueWhateverChunksItIsSplitOver)
{
    // The bytes of the check value that the rows' own chunk holds, then those of each chunk after it.
    struct CSplit {
        std::string What;
        size_t InTheRows;
        std::vector<size_t> After;
    };
    const std::vector<CSplit> splits{
        { "one and three", 0, { 1, 3 } },
        { "two and two", 0, { 2, 2 } },
        { "three and one", 0, { 3, 1 } },
        { "a byte a chunk", 0, { 1, 1, 1, 1 } },
        { "one, an empty chunk, three", 0, { 1, 0, 3 } },
        { "an empty chunk, then four", 0, { 0, 4 } },
        { "one with the rows, then one and two", 1, { 1, 2 } },
    };
    const auto fileOf = [](const CCheckedRows& image, const CSplit& split, bool hasEnd) {
        std::vector<CPngChunk> chunks{ { "IHDR", image.Header },
            { "IDAT", image.Rows + image.CheckValue.substr(0, split.InTheRows) } };
        size_t at = split.InTheRows;
        for (const size_t size : split.After) {
            chunks.push_back({ "IDAT", image.CheckValue.substr(at, size) });
            at += size;
        }
        if (hasEnd)
            chunks.push_back({ "IEND", "" });
        return PngFile(chunks);
    };
    for (const bool isInterlaced : { false, true }) {
        const CCheckedRows image = checkedRows(isInterlaced);
        const CCheckedRows changed = checkedRows(isInterlaced, 0, true);
        const CPixelRows sound = samplesOf(
            *read(PngFile({ { "IHDR", image.Header }, { "IDAT", image.Rows + image.CheckValue }, { "IEND", "" } })));
        for (const CSplit& split : splits) {
            for (const bool hasEnd : { true, false }) {
                SCOPED_TRACE(std::string(isInterlaced ? "interlaced, " : "not interlaced, ") + split.What
                    + (hasEnd ? "" : ", no end"));
                const fs::path path = fileWith(fileOf(image, split, hasEnd));
                EXPECT_EQ(VerdictOf(path), "accepted");
                if (VerdictOf(path) == "accepted") {
                    EXPECT_EQ(samplesOf(*ReadImageFile(path)), sound);
                }
                EXPECT_THAT(VerdictOf(fileWith(fileOf(changed, split, hasEnd))),
                    HasSubstr("the image is truncated or damaged"));
            }
        }
        SCOPED_TRACE(isInterlaced ? "interlaced" : "not interlaced");
        const std::vector<std::pair<std::string, std::string>> absent{
            { "one byte after the rows, then the end",
                PngFile({ { "IHDR", changed.Header }, { "IDAT", changed.Rows },
                    { "IDAT", changed.CheckValue.substr(0, 1) }, { "IEND", "" } }) },
            { "split in two, the file cut inside the second chunk",
                withoutLast(fileOf(changed, splits.front(), false), checkSumSize + 1) },
        };
        for (const auto& [what, file] : absent) {
            SCOPED_TRACE(what);
            EXPECT_EQ(VerdictOf(fileWith(file)), "accepted");
        }
    }
}

// Compressed data of the zlib format whose blocks store the rows, then so many empty blocks, which give no bytes, then
// the end: their check value apart.
CCheckedRows storedRows(const std::string& header, const std::string& rows, int emptyBlocks)
{
    const auto lengthOf = [](size_t length) {
        const auto value = static_cast<uint16_t>(length);
        return bytesOf({ value & 0xFF, value >> 8, ~value & 0xFF, (~value >> 8) & 0xFF });
    };
    constexpr int lastBlock = 1;
    std::string data = bytesOf({ 0x78, 0x01 }) + bytesOf({ 0 }) + lengthOf(rows.size()) + rows;
    for (int i = 0; i < emptyBlocks; ++i)
        data += bytesOf({ 0 }) + lengthOf(0);
    data += bytesOf({ lastBlock }) + lengthOf(0);
    const uLong checkValue = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    return { header, data, PngBigEndian(static_cast<uint32_t>(checkValue)) };
}

// Past the last row, data that give no bytes may fill more than libpng inflates at once before the check value: it is
// checked all the same.
TEST_F(PngFiles, ChecksTheCheckValueAfterLongDataThatGiveNoBytes)
{
    constexpr int width = 9;
    constexpr int height = 7;
    // Five bytes each, more than twice what libpng reads of the compressed rows at once.
    constexpr int emptyBlocks = 5000;
    const std::string header = PngHeader(width, height, 8, PCT_Grey);
    const auto rowsWith = [&](int changedSample) {
        return PngRows(width, height, 8, false,
            [&](int x, int y) { return std::vector{ x == 4 && y == 3 ? changedSample : x * 20 + y }; });
    };
    const CCheckedRows image = storedRows(header, rowsWith(4 * 20 + 3), emptyBlocks);
    const CCheckedRows changed = storedRows(header, rowsWith(0), emptyBlocks);
    const CPixelRows sound = samplesOf(*read(pngOf(
        header, {}, PngImageData(width, height, 8, false, [](int x, int y) { return std::vector{ x * 20 + y }; }))));
    for (const auto& [what, checkValueChunks] : std::vector<std::pair<std::string, std::vector<size_t>>>{
             { "in the rows' chunk", {} }, { "one byte of it in a chunk after them", { 1 } } }) {
        SCOPED_TRACE(what);
        const auto fileOf = [&](const std::string& rows) {
            const size_t inTheRows =
                checkValueSize - std::accumulate(checkValueChunks.begin(), checkValueChunks.end(), size_t{ 0 });
            std::vector<CPngChunk> chunks{ { "IHDR", header },
                { "IDAT", rows + image.CheckValue.substr(0, inTheRows) } };
            for (size_t at = inTheRows; const size_t size : checkValueChunks) {
                chunks.push_back({ "IDAT", image.CheckValue.substr(at, size) });
                at += size;
            }
            chunks.push_back({ "IEND", "" });
            return PngFile(chunks);
        };
        const fs::path path = fileWith(fileOf(image.Rows));
        EXPECT_EQ(VerdictOf(path), "accepted");
        if (VerdictOf(path) == "accepted") {
            EXPECT_EQ(samplesOf(*ReadImageFile(path)), sound);
        }
        EXPECT_THAT(VerdictOf(fileWith(fileOf(changed.Rows))), HasSubstr("the image is truncated or damaged"));
    }
}

// An opacity channel states the opacity of every pixel: a transparency chunk, which the format does not allow beside
// it and libpng drops, changes nothing, sound or damaged.
TEST_F(PngFiles, TakesTheOpacityChannelOverATransparencyChunk)
{
    const std::vector<std::tuple<std::string, int, std::vector<int>, CPngChunk>> cases{
        { "colour", PCT_ColourAlpha, { 0, 100, 255, 128, 10, 20, 30, 0 }, transparent({ 0, 100, 255 }) },
        { "grey", PCT_GreyAlpha, { 0, 128, 100, 51 }, transparent({ 0 }) },
    };
    for (const auto& [what, colourType, samples, chunk] : cases) {
        SCOPED_TRACE(what);
        const CPixelRows sound = samplesOf(*read(rowPng(8, colourType, samples)));
        CPngChunk damaged = chunk;
        damaged.IsCrcRight = false;
        for (const CPngChunk& transparency : { chunk, damaged }) {
            const fs::path path = fileWith(rowPng(8, colourType, samples, { transparency }));
            const std::string verdict = VerdictOf(path);
            EXPECT_EQ(verdict, "accepted");
            if (verdict == "accepted") {
                EXPECT_EQ(samplesOf(*ReadImageFile(path)), sound);
            }
        }
    }
}

// A palette whose colours, laid on white through their opacities, are all grey is a grey page, as the same greys
// stored as grey with opacity are; one colour left makes a colour page.
TEST_F(PngFiles, ShowsAPaletteOfGreysOnWhiteAsAGreyPage)
{
    struct CCase {
        const char* What;
        int BitDepth;
        std::string Palette;
        std::optional<std::string> Opacities;
        TColorType Type;
        std::vector<int> Shown;
    };
    const std::string greys = bytesOf({ 0, 0, 0, 90, 90, 90, 255, 255, 255 });
    const std::string redAndGreys = bytesOf({ 255, 0, 0, 90, 90, 90, 0, 0, 0 });
    const std::vector<CCase> cases{
        { "greys", 8, greys, std::nullopt, CT_Gray, { 0, 90, 255, 0 } },
        { "greys with opacities", 8, greys, bytesOf({ 255, 128, 0 }), CT_Gray, { 0, 172, 255, 0 } },
        { "greys with opacities, two bits an index", 2, greys, bytesOf({ 255, 128 }), CT_Gray, { 0, 172, 255, 0 } },
        { "a transparent red among greys", 8, redAndGreys, bytesOf({ 0 }), CT_Gray, { 255, 90, 0, 255 } },
        { "a half transparent red among greys", 8, redAndGreys, bytesOf({ 128 }), CT_Color,
            { 255, 127, 127, 90, 90, 90, 0, 0, 0, 255, 127, 127 } },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.What);
        std::vector<CPngChunk> chunks{ { "PLTE", test.Palette } };
        if (test.Opacities)
            chunks.push_back({ "tRNS", *test.Opacities });
        const auto image = read(rowPng(test.BitDepth, PCT_Palette, { 0, 1, 2, 0 }, chunks));
        EXPECT_EQ(image->GetColorType(), test.Type);
        EXPECT_EQ(samplesOf(*image), CPixelRows{ test.Shown });
    }
}

// Indices of 1, 2 or 4 bits into greys are a grey page of those greys, and bits of black and white a page of one bit,
// every column of every row, whatever part of a byte or a word its last pixels take; the bytes of a grey row past its
// pixels are white.
TEST_F(PngFiles, ReadsNarrowSamplesOfEveryWidth)
{
    const std::vector<int> widths{ 1, 2, 3, 5, 7, 8, 9, 13, 17, 31, 32, 33, 40, 67 };
    constexpr int height = 3;
    // Two greys that one bit indexes are no black and white, which stays a page of one bit.
    const std::string greys =
        bytesOf({ 30, 30, 30, 200, 200, 200, 0, 0, 0, 255, 255, 255, 17, 17, 17, 90, 90, 90, 128, 128, 128, 7, 7, 7, 60,
            60, 60, 250, 250, 250, 1, 1, 1, 44, 44, 44, 160, 160, 160, 99, 99, 99, 222, 222, 222, 3, 3, 3 });
    for (const int bitDepth : { 1, 2, 4 }) {
        const int entries = 1 << bitDepth;
        for (const int width : widths) {
            SCOPED_TRACE(testing::Message() << bitDepth << " bits, " << width << " columns");
            const auto index = [&](int x, int y) { return (x * 5 + y * 3) % entries; };
            const auto image = read(pngOf(PngHeader(width, height, bitDepth, PCT_Palette),
                { { "PLTE", greys.substr(0, 3 * static_cast<size_t>(entries)) } },
                PngImageData(
                    width, height, bitDepth, false, [&](int x, int y) { return std::vector{ index(x, y) }; })));
            ASSERT_EQ(image->GetColorType(), CT_Gray);
            CPixelRows shown(height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    shown[y].push_back(static_cast<uint8_t>(greys[3 * static_cast<size_t>(index(x, y))]));
            }
            EXPECT_EQ(samplesOf(*image), shown);
            const CConstPixels pixels = image->GetImageReader<IPixelImageReader>()->GetPixels();
            for (int y = 0; y < height; ++y)
                EXPECT_TRUE(std::all_of(
                    pixels.Row(y) + width, pixels.Row(y) + pixels.Stride, [](uint8_t level) { return level == 255; }));
        }
    }
    for (const int width : widths) {
        SCOPED_TRACE(testing::Message() << "black and white, " << width << " columns");
        const auto isBlack = [](int x, int y) { return (x * 5 + y * 3) % 3 == 0; };
        CArt shown(height, std::string(width, '.'));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                shown[y][x] = isBlack(x, y) ? '#' : '.';
        }
        const auto image = read(pngOf(PngHeader(width, height, 1, PCT_Grey), {},
            PngImageData(width, height, 1, false, [&](int x, int y) { return std::vector{ isBlack(x, y) ? 0 : 1 }; })));
        EXPECT_TRUE(ToArt(image) == shown);
    }
}

// A check sum that does not match refuses the page where the chunk is one whose contents the read takes; any other
// chunk is skipped, damaged or not.
TEST_F(PngFiles, RefusesAWrongCheckSumOnlyInAChunkThatItUses)
{
    const std::string header = PngHeader(4, 1, 8, PCT_Grey);
    const std::string rows = PngImageData(4, 1, 8, false, [](int x, int) { return std::vector{ 60 * x }; });
    const auto wrongBefore = [&](const std::string& type, const std::string& data) {
        return pngOf(header, { { type, data, false } }, rows);
    };
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        { "a text", wrongBefore("tEXt", std::string("Title\0A page", 12)), true },
        { "a compressed text", wrongBefore("zTXt", std::string("Title\0\0", 7) + PngCompressed("A page")), true },
        { "the gamma", wrongBefore("gAMA", PngBigEndian(45455)), true },
        { "a colour profile", wrongBefore("iCCP", std::string("sRGB\0\0", 6) + PngCompressed("profile")), true },
        { "a chunk of another program", wrongBefore("prVt", "its own"), true },
        { "a text after the data",
            PngFile({ { "IHDR", header }, { "IDAT", rows }, { "tEXt", std::string("Title\0A page", 12), false },
                { "IEND", "" } }),
            true },
        { "the resolution", wrongBefore("pHYs", physical(5906, 5906, 1).Data), false },
        { "the transparency", wrongBefore("tRNS", PngBigEndian(0, 2)), false },
        { "the EXIF data", WithExif(pngOf(header, {}, rows), ExifStating(6), false), false },
    };
    for (const auto& [what, file, isRead] : cases) {
        SCOPED_TRACE(what);
        if (isRead)
            EXPECT_EQ(samplesOf(*read(file)), CPixelRows({ { 0, 60, 120, 180 } }));
        else
            EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("the image is truncated or damaged"));
    }
}

// libpng drops a chunk that it reports on. Where it is one that the read takes and libpng holds no other of its kind,
// the page would lack what the file states, and is refused; a second one dropped, or a palette that a colour image
// suggests for display, changes nothing.
TEST_F(PngFiles, RefusesAChunkThatItTakesOnlyWhereLibpngDropsIt)
{
    const std::string grey = PngHeader(4, 1, 8, PCT_Grey);
    const std::string greyRows = PngImageData(4, 1, 8, false, [](int x, int) { return std::vector{ 60 * x }; });
    const std::string palette = bytesOf({ 0, 0, 0, 90, 90, 90, 255, 0, 0 });
    const std::string indices = PngImageData(4, 1, 8, false, [](int x, int) { return std::vector{ x % 3 }; });
    const std::string colourRows = PngImageData(2, 1, 8, false, [](int x, int) {
        return std::vector{ 10 * x, 20, 30 };
    });
    const std::string damaged = "the image is truncated or damaged";
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        { "a resolution of the wrong length", pngOf(grey, { { "pHYs", physical(5906, 5906, 1).Data + "x" } }, greyRows),
            damaged },
        { "a transparent grey of the wrong length", pngOf(grey, { { "tRNS", bytesOf({ 0, 0, 0 }) } }, greyRows),
            damaged },
        { "opacities beyond the palette",
            pngOf(
                PngHeader(4, 1, 8, PCT_Palette), { { "PLTE", palette }, { "tRNS", bytesOf({ 0, 0, 0, 0 }) } }, indices),
            damaged },
        { "a second resolution, damaged",
            pngOf(grey, { physical(5906, 5906, 1), { "pHYs", physical(11811, 11811, 1).Data, false } }, greyRows),
            "accepted" },
        { "a second transparency, damaged",
            pngOf(grey, { transparent({ 60 }), { "tRNS", PngBigEndian(0, 2), false } }, greyRows), "accepted" },
        { "a suggested palette of the wrong length",
            pngOf(PngHeader(2, 1, 8, PCT_Colour), { { "PLTE", bytesOf({ 1, 2, 3, 4 }) } }, colourRows), "accepted" },
    };
    for (const auto& [what, file, verdict] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THAT(VerdictOf(fileWith(file)), EndsWith(verdict));
    }
    const auto firstResolution = read(std::get<1>(cases[3]));
    EXPECT_EQ(firstResolution->GetInfo()->GetXResolution(), 150);
    EXPECT_EQ(samplesOf(*read(std::get<1>(cases[4]))), CPixelRows({ { 0, 255, 120, 180 } }));
}

// Text and the other chunks whose contents the read does not take are read through, neither inflated nor kept: a
// file of a few hundred kilobytes whose texts would inflate to hundreds of megabytes is read within little memory,
// and a chunk that states more than the file holds takes no memory for it. libpng gives up a chunk for which memory
// runs out and reads on, so the child is held to the peak of memory that it reaches as well as to a limit.
TEST_F(PngFiles, ReadsPastTheChunksThatItDoesNotUseWithoutTheirMemory)
{
    constexpr int spareMegabytes = 64;
    constexpr long mostGrowthKilobytes = 8 << 10;
    constexpr int side = 16;
    const std::string header = PngHeader(side, side, 8, PCT_Grey);
    const std::string rows = PngImageData(side, side, 8, false, [](int x, int y) { return std::vector{ x * y }; });
    // Seven megabytes, within libpng's own bound of a chunk's inflated contents.
    const std::string inflated = PngCompressed(std::string(7'000'000, ' '));
    const CPngChunk text{ "zTXt", std::string("Comment\0\0", 9) + inflated };
    // Compressed, in no language, under the keyword alone.
    const CPngChunk internationalText{ "iTXt", std::string("Comment\0\1\0\0\0", 12) + inflated };
    constexpr uint32_t gigabyte = 1 << 30;
    const std::string damaged = "the image is truncated or damaged";
    const std::vector<std::tuple<std::string, std::vector<CPngChunk>, std::string>> cases{
        { "a hundred compressed texts", std::vector(100, text), "read" },
        { "a hundred compressed international texts", std::vector(100, internationalText), "read" },
        { "a text that states a gigabyte", { { "tEXt", std::string("Comment\0A page", 14), true, gigabyte } },
            damaged },
        { "EXIF data that state a gigabyte", { { "eXIf", ExifStating(1), true, gigabyte } }, damaged },
    };
    for (const auto& [what, chunks, verdict] : cases) {
        SCOPED_TRACE(what);
        const fs::path path = fileWith(pngOf(header, chunks, rows));
        const Paginax::CChildRun read = Paginax::RunInChild(
            [&] {
                const long before = peakKilobytes();
                std::string readVerdict = "read";
                try {
                    ReadImageFile(path);
                } catch (const CImageFileError& error) {
                    readVerdict = "refused: " + std::string(error.what());
                }
                const long growth = peakKilobytes() - before;
                return growth > mostGrowthKilobytes ? "the peak of memory grown by " + std::to_string(growth) + " KB"
                                                    : readVerdict;
            },
            Paginax::CanLimitAddressSpace
                ? std::optional(Paginax::CAddressSpaceLimit{ spareMegabytes, size_t{ 2 * spareMegabytes } << 20 })
                : std::nullopt);
        EXPECT_EQ(read.IsLimited, Paginax::CanLimitAddressSpace);
        EXPECT_THAT(read.Verdict, EndsWith(verdict));
    }
}

// A size beyond the limits is refused before anything is allocated, and one within them whose data are missing
// before the rows that the data hold take much memory. Run in a child whose address space is limited, so that a read
// that takes the memory a header states fails.
TEST_F(PngFiles, RefusesAStatedSizeWithoutTakingItsMemory)
{
    constexpr int spareMegabytes = 256;
    const std::string rows = PngImageData(8, 2, 8, false, [](int x, int) { return std::vector{ x }; });
    const std::vector<std::pair<std::string, std::string>> cases{
        { pngOf(PngHeader(30000, 30000, 8, PCT_Grey), {}, rows), "the image is too large (30000 x 30000)" },
        { pngOf(PngHeader(30000, 30000, 16, PCT_ColourAlpha), {}, rows), "the image is too large (30000 x 30000)" },
        { pngOf(PngHeader(40000, 10, 8, PCT_Grey), {}, rows), "the image is too large (40000 x 10)" },
        { pngOf(PngHeader(10, 40000, 8, PCT_Grey), {}, rows), "the image is too large (10 x 40000)" },
        { pngOf(PngHeader(0, 10, 8, PCT_Grey), {}, rows), "the image's header is damaged" },
        { pngOf(PngHeader(0x80000000, 10, 8, PCT_Grey), {}, rows), "the image's header is damaged" },
        { pngOf(PngHeader(10, 10, 3, PCT_Grey), {}, rows), "the image is truncated or damaged" },
        // The data hold the first hundred rows, or the first fifty of the first pass.
        { pngOf(PngHeader(14142, 14142, 8, PCT_Colour), {}, PngZeroImageData(14142 * 3, 100)),
            "the image is truncated or damaged" },
        { pngOf(PngHeader(14142, 14142, 16, PCT_ColourAlpha, true), {}, PngZeroImageData((14142 + 7) / 8 * 8, 50)),
            "the image is truncated or damaged" },
        // The first pass reaches the last rows, but its data cannot decode to those of all passes.
        { pngOf(PngHeader(14000, 14000, 8, PCT_ColourAlpha, true), {}, PngZeroImageData(14000 / 8 * 4, 14000 / 8)),
            "the image is truncated or damaged" },
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(testing::Message() << "the header " << testing::PrintToString(file.substr(16, 13)));
        const Paginax::CChildRun read = readInChild(fileWith(file), spareMegabytes);
        EXPECT_EQ(read.IsLimited, Paginax::CanLimitAddressSpace);
        EXPECT_THAT(read.Verdict, AllOf(StartsWith("refused: "), EndsWith(reason)));
    }
}

// A page is decoded into its own pixels a few rows at a time, its opacity laid on white a band at a time: it needs
// little more memory than its pixels.
TEST_F(PngFiles, ReadsAPageWithinLittleMoreThanTheMemoryOfItsPixels)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the address space cannot be limited";
    constexpr int side = 3000;
    constexpr size_t pixelsSize = size_t{ side } * side * 4;
    constexpr size_t workingSet = size_t{ 32 } << 20;
    constexpr size_t megabyte = size_t{ 1 } << 20;
    constexpr auto spareMegabytes = static_cast<int>((pixelsSize + workingSet + megabyte - 1) / megabyte);
    const fs::path path =
        fileWith(pngOf(PngHeader(side, side, 8, PCT_ColourAlpha), {}, PngZeroImageData(side * 4, side)));
    const Paginax::CChildRun read = Paginax::RunInChild(
        [&] {
            const auto image = ReadImageFile(path);
            const auto reader = image->GetImageReader<IPixelImageReader>();
            return image->GetWidth() == side && reader->GetPixels().Row(side - 1)[3 * side - 1] == 255
                ? std::string("read")
                : std::string("read wrongly");
        },
        // Twice the spare room, which the limit must refuse for the run to hold the read to it.
        Paginax::CAddressSpaceLimit{ spareMegabytes, 2 * (pixelsSize + workingSet) });
    EXPECT_TRUE(read.IsLimited);
    EXPECT_EQ(read.Verdict, "read");
}

// The numbers without a unit give the pixels' aspect only; with metres they are rounded to the nearest whole dpi.
TEST_F(PngFiles, TakesAResolutionOnlyWithItsUnit)
{
    const std::vector<std::tuple<CPngChunk, int, int>> cases{
        { physical(5906, 5906, 0), DefaultResolution, DefaultResolution },
        { physical(11811, 11811, 0), DefaultResolution, DefaultResolution },
        { physical(5906, 5906, 1), 150, 150 },
        // 299.9994 dpi.
        { physical(11811, 5906, 1), 300, 150 },
        { physical(19665, 19665, 1), 499, 499 },
        { physical(19666, 19666, 1), 500, 500 },
    };
    for (const auto& [chunk, x, y] : cases) {
        const auto image = read(rowPng(8, PCT_Grey, { 0, 255 }, { chunk }));
        EXPECT_EQ(std::pair(image->GetInfo()->GetXResolution(), image->GetInfo()->GetYResolution()), std::pair(x, y));
    }
}

// Where the pHYs chunk states no resolution, that of the EXIF data applies.
TEST_F(PngFiles, TakesTheExifResolutionWherePhysStatesNone)
{
    const std::string exif = exifStatingResolution(200, 100);
    const std::vector<std::tuple<std::string, std::string, int, int>> cases{
        { "EXIF alone", WithExif(rowPng(8, PCT_Grey, { 0, 255 }), exif), 200, 100 },
        { "pHYs in metres over EXIF", WithExif(rowPng(8, PCT_Grey, { 0, 255 }, { physical(5906, 5906, 1) }), exif), 150,
            150 },
        { "pHYs without a unit", WithExif(rowPng(8, PCT_Grey, { 0, 255 }, { physical(1, 2, 0) }), exif), 200, 100 },
        // Each is put right after the header chunk.
        { "the first of two EXIF chunks",
            WithExif(WithExif(rowPng(8, PCT_Grey, { 0, 255 }), exifStatingResolution(150, 150)), exif), 200, 100 },
        { "neither", rowPng(8, PCT_Grey, { 0, 255 }), DefaultResolution, DefaultResolution },
    };
    for (const auto& [what, file, x, y] : cases) {
        SCOPED_TRACE(what);
        const auto image = read(file);
        EXPECT_EQ(std::pair(image->GetInfo()->GetXResolution(), image->GetInfo()->GetYResolution()), std::pair(x, y));
    }
}

// Opacity lays each sample on white, the paper showing through as much as the opacity leaves; grey with opacity is
// a grey page. Samples of two bytes, the opacity among them, come to the nearest of a byte's levels first.
TEST_F(PngFiles, LaysOpacityOnWhiteAndBringsSixteenBitsToTheNearestLevel)
{
    struct CCase {
        const char* What;
        int BitDepth;
        int ColourType;
        std::vector<int> Samples;
        TColorType Type;
        std::vector<int> Shown;
    };
    const std::vector<CCase> cases{
        { "grey", 16, PCT_Grey, { 0x00FF, 0x10A0, 0xC020, 0xFF00, 0xFFFF }, CT_Gray, { 1, 17, 191, 254, 255 } },
        { "colour", 16, PCT_Colour, { 0x00FF, 0x10A0, 0xC020, 0xFF00, 0xFFFF, 0 }, CT_Color,
            { 1, 17, 191, 254, 255, 0 } },
        { "grey with opacity", 8, PCT_GreyAlpha, { 0, 128, 100, 51, 200, 0, 50, 255 }, CT_Gray, { 127, 224, 255, 50 } },
        { "grey with opacity of two bytes", 16, PCT_GreyAlpha, { 0, 0x00FF, 0x00FF, 0xFFFF, 0, 0x8080, 0xC020, 0 },
            CT_Gray, { 254, 1, 127, 255 } },
        { "colour with opacity", 8, PCT_ColourAlpha, { 0, 100, 255, 128, 10, 20, 30, 0 }, CT_Color,
            { 127, 177, 255, 255, 255, 255 } },
        { "colour with opacity of two bytes", 16, PCT_ColourAlpha, { 0x00FF, 0x10A0, 0xC020, 0xFFFF, 0, 0, 0, 0x00FF },
            CT_Color, { 1, 17, 191, 254, 254, 254 } },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.What);
        const auto image = read(rowPng(test.BitDepth, test.ColourType, test.Samples));
        EXPECT_EQ(image->GetColorType(), test.Type);
        EXPECT_EQ(samplesOf(*image), CPixelRows{ test.Shown });
    }
}

// Every kind of the format, interlaced or not, shows its samples as bytes, opacity on white, palettes as their
// colours, grey with opacity as grey.
TEST_F(PngFiles, ReadsEveryKindInterlacedOrNot)
{
    constexpr int width = 13;
    constexpr int height = 11;
    const auto level = [](int x, int y, int levels) { return (x * 7 + y * 3) % levels; };
    const std::string palette = bytesOf({ 255, 0, 0, 0, 128, 0, 0, 0, 255, 40, 40, 40 });
    const auto entry = [&](int index, int channel) { return static_cast<uint8_t>(palette[3 * index + channel]); };
    struct CKind {
        int ColourType;
        int BitDepth;
        TColorType Type;
        std::function<std::vector<int>(int x, int y)> Samples;
        std::function<std::vector<int>(int x, int y)> Shown;
    };
    const std::vector<CKind> kinds{
        { PCT_Grey, 2, CT_Gray, [&](int x, int y) { return std::vector{ level(x, y, 4) }; },
            [&](int x, int y) { return std::vector{ 85 * level(x, y, 4) }; } },
        { PCT_Grey, 4, CT_Gray, [&](int x, int y) { return std::vector{ level(x, y, 16) }; },
            [&](int x, int y) { return std::vector{ 17 * level(x, y, 16) }; } },
        { PCT_Grey, 8, CT_Gray, [&](int x, int y) { return std::vector{ level(x, y, 256) }; },
            [&](int x, int y) { return std::vector{ level(x, y, 256) }; } },
        { PCT_Grey, 16, CT_Gray, [&](int x, int y) { return std::vector{ 257 * level(x, y, 256) }; },
            [&](int x, int y) { return std::vector{ level(x, y, 256) }; } },
        { PCT_Colour, 8, CT_Color,
            [&](int x, int y) {
                return std::vector{ x, y, level(x, y, 256) };
            },
            [&](int x, int y) {
                return std::vector{ x, y, level(x, y, 256) };
            } },
        { PCT_Colour, 16, CT_Color,
            [&](int x, int y) {
                return std::vector{ 257 * x, 257 * y, 1 };
            },
            [&](int x, int y) {
                return std::vector{ x, y, 0 };
            } },
        { PCT_Palette, 2, CT_Color, [&](int x, int y) { return std::vector{ level(x, y, 4) }; },
            [&](int x, int y) {
                const int index = level(x, y, 4);
                return std::vector<int>{ entry(index, 0), entry(index, 1), entry(index, 2) };
            } },
        { PCT_GreyAlpha, 8, CT_Gray,
            [&](int x, int y) {
                return std::vector{ level(x, y, 256), 255 * (x % 2) };
            },
            [&](int x, int y) { return std::vector{ x % 2 == 0 ? 255 : level(x, y, 256) }; } },
        { PCT_ColourAlpha, 16, CT_Color,
            [&](int x, int y) {
                return std::vector{ 256 * x, 256 * y, 0, 65535 * (y % 2) };
            },
            [&](int x, int y) {
                return y % 2 == 0 ? std::vector{ 255, 255, 255 } : std::vector{ x, y, 0 };
            } },
    };
    for (const CKind& kind : kinds) {
        for (const bool isInterlaced : { false, true }) {
            SCOPED_TRACE(testing::Message() << "colour type " << kind.ColourType << " of " << kind.BitDepth << " bits"
                                            << (isInterlaced ? ", interlaced" : ""));
            std::vector<CPngChunk> chunks;
            if (kind.ColourType == PCT_Palette)
                chunks.push_back({ "PLTE", palette });
            const auto image = read(pngOf(PngHeader(width, height, kind.BitDepth, kind.ColourType, isInterlaced),
                chunks, PngImageData(width, height, kind.BitDepth, isInterlaced, kind.Samples)));
            EXPECT_EQ(image->GetColorType(), kind.Type);
            CPixelRows shown(height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    std::ranges::copy(kind.Shown(x, y), std::back_inserter(shown[y]));
            }
            EXPECT_EQ(samplesOf(*image), shown);
        }
    }
    CArt bilevel(height, std::string(width, '.'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bilevel[y][x] = level(x, y, 3) == 0 ? '#' : '.';
    }
    for (const bool isInterlaced : { false, true }) {
        const auto image = read(pngOf(PngHeader(width, height, 1, PCT_Grey, isInterlaced), {},
            PngImageData(width, height, 1, isInterlaced,
                [&](int x, int y) { return std::vector{ level(x, y, 3) == 0 ? 0 : 1 }; })));
        EXPECT_TRUE(ToArt(image) == bilevel);
    }
}

// libpng's warnings and errors go to the read's own handlers; the standard error stays the host's.
TEST_F(PngFiles, PrintsNothingOfWhatLibpngReports)
{
    const std::string grey = PngHeader(4, 1, 8, PCT_Grey);
    const std::string rows = PngImageData(4, 1, 8, false, [](int x, int) { return std::vector{ x }; });
    const std::vector<fs::path> files{
        fileWith(pngOf(grey, { { "PLTE", bytesOf({ 0, 0, 0 }) } }, rows), "palette.png"),
        fileWith(pngOf(grey, { { "tEXt", "no keyword end", false } }, rows), "text.png"),
        fileWith(pngOf(PngHeader(4, 1, 3, PCT_Grey), {}, rows), "depth.png"),
        fileWith(PngFile({ { "IHDR", grey }, { "IDAT", rows + rows } }), "data.png"),
        fileWith(pngOf(grey, { { "eXIf", "IM" } }, rows), "exif.png"),
        // libpng has room for the first EXIF chunk only, and reports the second.
        fileWith(WithExif(WithExif(pngOf(grey, {}, rows), ExifStating(1)), ExifStating(1)), "two exifs.png"),
    };
    constexpr std::string_view hostsOwn = "the host's own words\n";
    const Paginax::CChildRun run = Paginax::RunInChild([&] {
        for (const fs::path& file : files) {
            try {
                ReadImageFile(file);
            } catch (const CImageFileError&) {
            }
        }
        const bool isWritten =
            write(STDERR_FILENO, hostsOwn.data(), hostsOwn.size()) == static_cast<ssize_t>(hostsOwn.size());
        return std::string(isWritten ? "done" : "not written");
    });
    EXPECT_EQ(run.Verdict, "done");
    EXPECT_EQ(run.StandardError, hostsOwn);
}

// Bilevel, grey and colour pages are written as the format's one-bit grey, grey and colour of a byte, with their
// resolution in dots per metre.
TEST_F(PngFiles, WritesEachPageTypeAsItsKindWithItsResolution)
{
    const CArt art{ "#..#.", ".##.#" };
    for (const auto& [type, bitDepth, colourType] : { std::tuple(CT_BlackWhite, 1, PCT_Grey),
             std::tuple(CT_Gray, 8, PCT_Grey), std::tuple(CT_Color, 8, PCT_Colour) }) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        const fs::path path = folder / "written.png";
        WriteImageFile(*FromArt(art, type, 200), path);
        std::ifstream stream(path, std::ios::binary);
        const std::string file{ std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
        EXPECT_EQ(file.substr(12, 4 + 13), "IHDR" + PngHeader(5, 2, bitDepth, colourType));
        const size_t physicalAt = file.find("pHYs");
        ASSERT_NE(physicalAt, std::string::npos);
        EXPECT_EQ(file.substr(physicalAt + 4, 9), physical(7874, 7874, 1).Data);

        const auto image = ReadImageFile(path);
        EXPECT_EQ(image->GetColorType(), type);
        EXPECT_TRUE(ToArt(image) == art);
        EXPECT_EQ(
            std::pair(image->GetInfo()->GetXResolution(), image->GetInfo()->GetYResolution()), std::pair(200, 200));
    }
}

} // namespace
} // namespace Image
