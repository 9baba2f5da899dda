#include "support/ChildProcess.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/PngFiles.h"
#include "support/TiffFiles.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// An uncompressed TIFF of one row a strip, its directory before the samples, as scanners write it.
std::string tiffOf(int width, int height, int samples, int bits, std::optional<int> sampleFormat)
{
    std::string file = "II*";
    const auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            file += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    file.resize(4, '\0');
    put(8, 4);
    const int rowBytes = width * samples * bits / 8;
    const int entries = sampleFormat ? 10 : 9;
    // After the directory: the strips' offsets, their sizes and the bits of each sample, then the samples.
    const int offsetsAt = 8 + 2 + entries * 12 + 4;
    const int sizesAt = offsetsAt + 4 * height;
    const int bitsAt = sizesAt + 4 * height;
    const int dataAt = bitsAt + 2 * samples;
    const auto entry = [&](int tag, int type, int count, uint64_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    };
    put(entries, 2);
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    if (samples == 1)
        entry(258, 3, 1, bits);
    else
        entry(258, 3, samples, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, samples == 3 ? 2 : 1);
    entry(273, 4, height, offsetsAt);
    entry(277, 3, 1, samples);
    entry(278, 4, 1, 1);
    entry(279, 4, height, sizesAt);
    if (sampleFormat)
        entry(339, 3, 1, *sampleFormat);
    put(0, 4);
    for (int row = 0; row < height; ++row)
        put(dataAt + row * rowBytes, 4);
    for (int row = 0; row < height; ++row)
        put(rowBytes, 4);
    for (int sample = 0; sample < samples; ++sample)
        put(bits, 2);
    for (int i = 0; i < rowBytes * height; ++i)
        file += static_cast<char>(i * 7);
    return file;
}

using CSampleOf = CTiffSampleOf;

void writeTiff(const fs::path& path, int width, int height, const CTiffLayout& layout, const CSampleOf& sampleOf)
{
    WriteTiff(path, width, height, layout, sampleOf);
}

// The file's first directory has its compression tag made to say `compression`, whatever its data are.
void relabelCompression(const fs::path& path, int compression)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<uint8_t> bytes{ std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    ASSERT_EQ(bytes.at(0), 'I');
    const auto number = [&](size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint32_t{ bytes.at(at + i) } << (8 * i);
        return value;
    };
    const uint32_t directory = number(4, 4);
    for (uint32_t entry = 0; entry < number(directory, 2); ++entry) {
        const size_t at = directory + 2 + 12 * entry;
        if (number(at, 2) == TIFFTAG_COMPRESSION) {
            bytes.at(at + 8) = static_cast<uint8_t>(compression);
            bytes.at(at + 9) = static_cast<uint8_t>(compression >> 8);
        }
    }
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of every pixel, row by row.
std::vector<std::vector<int>> pixelsOf(const IImage& image)
{
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < pixels.Height; ++y)
        rows.emplace_back(pixels.Row(y), pixels.Row(y) + pixels.Width * pixels.BytesPerPixel);
    return rows;
}

std::vector<std::vector<int>> pixelsMadeBy(
    int width, int height, int channels, const std::function<int(int, int, int)>& valueOf)
{
    std::vector<std::vector<int>> rows(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < channels; ++channel)
                rows[y].push_back(valueOf(x, y, channel));
        }
    }
    return rows;
}

// A sample of 16 bits as the byte of the nearest of the 256 levels.
int nearestByte(int sample)
{
    return (sample + 128) / 257;
}

class ImageFile : public CFileTest {
protected:
    static CArt noise()
    {
        std::mt19937 random(3);
        CArt art(120, std::string(131, '.'));
        for (std::string& row : art)
            std::ranges::generate(row, [&] { return random() % 3 == 0 ? '#' : '.'; });
        return art;
    }

    // The samples of the first row of a grey or colour file of this content, as the page keeps them.
    std::vector<int> firstRowOf(const std::string& content) const
    {
        const auto image = ReadImageFile(fileWith(content));
        const auto reader = image->GetImageReader<IPixelImageReader>();
        const uint8_t* row = reader->GetPixels().Row(0);
        return { row, row + (image->GetColorType() == CT_Color ? 3 : 1) * image->GetWidth() };
    }
};

TEST_F(ImageFile, ReadsWhatItWroteAndRefusesItOnceTruncated)
{
    for (const TColorType type : { CT_BlackWhite, CT_Gray, CT_Color }) {
        for (const std::string name : { "a.png", "a.TIF", "a.pnm", "a.jpg" }) {
            SCOPED_TRACE(name + " of type " + std::to_string(type));
            const fs::path path = folder / name;
            WriteImageFile(*FromArt(noise(), type, 200), path);
            const auto image = ReadImageFile(path);
            EXPECT_TRUE(ToArt(image) == noise());
            EXPECT_EQ(image->GetColorType(), name == "a.jpg" && type == CT_BlackWhite ? CT_Gray : type);
            EXPECT_EQ(image->GetResolution(), name == "a.pnm" ? DefaultResolution : 200);

            fs::resize_file(path, fs::file_size(path) / 2);
            EXPECT_THAT(VerdictOf(path), HasSubstr("damaged"));
        }
    }
}

TEST_F(ImageFile, KeepsTheOrderOfColors)
{
    const auto image = ReadImageFile(fileWith("P6 1 1 255\n\x10\x20\x30"));
    const auto reader = image->GetImageReader<IPixelImageReader>();
    const uint8_t* pixel = reader->GetPixels().Row(0);
    EXPECT_THAT(std::vector(pixel, pixel + 3), testing::ElementsAre(0x10, 0x20, 0x30));
}

// Rows of every width modulo the four-byte alignment, their padding included, as the image had them before.
TEST_F(ImageFile, ReadsNarrowRowsToTheLastByte)
{
    std::mt19937 random(5);
    for (const TColorType type : { CT_Gray, CT_Color }) {
        for (const int width : { 1, 2, 3, 4, 5, 7, 13 }) {
            const auto written = CreateImage(type, CImageFormat(width, 3, 200));
            const CPixels pixels = written->GetImageWriter<IPixelImageWriter>()->GetPixels();
            for (int y = 0; y < pixels.Height; y++)
                std::generate_n(pixels.Row(y), width * pixels.BytesPerPixel, [&] { return random() % 256; });
            for (const std::string name : { "a.png", "a.pnm", "a.tif" }) {
                SCOPED_TRACE(name + " of width " + std::to_string(width) + " and type " + std::to_string(type));
                WriteImageFile(*written, folder / name);
                const auto image = ReadImageFile(folder / name);
                ASSERT_EQ(image->GetColorType(), type);
                const CConstPixels read = image->GetImageReader<IPixelImageReader>()->GetPixels();
                ASSERT_EQ(read.Stride, pixels.Stride);
                for (int y = 0; y < pixels.Height; y++) {
                    EXPECT_EQ(std::vector(read.Row(y), read.Row(y) + read.Stride),
                        std::vector(pixels.Row(y), pixels.Row(y) + pixels.Stride));
                }
            }
        }
    }
}

TEST_F(ImageFile, TakesOnlyAPlausibleResolution)
{
    const auto resolutionsRead = [&](int x, int y, std::optional<int> given) {
        CImageFormat format(8, 8, x);
        format.YResolution = y;
        WriteImageFile(*CreateImage(CT_Gray, format), folder / "a.png");
        const auto image = ReadImageFile(folder / "a.png", given);
        return std::pair(image->GetInfo()->GetXResolution(), image->GetInfo()->GetYResolution());
    };
    EXPECT_EQ(resolutionsRead(204, 98, {}), std::pair(204, 98));
    EXPECT_EQ(resolutionsRead(72, 72, {}), std::pair(300, 300));
    EXPECT_EQ(resolutionsRead(600, 1, {}), std::pair(300, 300));
    EXPECT_EQ(resolutionsRead(600, 600, 72), std::pair(72, 72));
}

TEST_F(ImageFile, ReadsBinaryPnmSamplesThatLookLikeBlanks)
{
    // The header ends with one blank; whatever follows is a sample, also a tab or a space.
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith("P4\n# scanned\n8 2\n\x20\x09"))) == CArt({ "..#.....", "....#..#" }));
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith("P4 8 1\n\x0a"))) == CArt({ "....#.#." }));

    EXPECT_THAT(firstRowOf(std::string("P5\n2 1\n255\n\x20\x80", 13)), testing::ElementsAre(0x20, 0x80));
    // Two-byte samples, the higher byte first.
    EXPECT_THAT(firstRowOf(std::string("P5 2 1 65535\n\x20\x01\xff\x00", 17)), testing::ElementsAre(0x20, 0xfe));
    EXPECT_THAT(firstRowOf(std::string("P6 1 1 255\n\x09\x20\x0d", 14)), testing::ElementsAre(0x09, 0x20, 0x0d));

    EXPECT_THAT(VerdictOf(fileWith("P4\n8 2\n\x20")), HasSubstr("truncated"));
    EXPECT_THAT(VerdictOf(fileWith("P4\n8 2x\x20\x20")), HasSubstr("damaged"));
    EXPECT_THAT(VerdictOf(fileWith("P5\n8 2\n\x20\x20")), HasSubstr("damaged"));
}

// Comments may stand after the kind and after every number of the header, where the number's blank would be.
TEST_F(ImageFile, ReadsPnmHeadersWithCommentsBetweenTheirNumbers)
{
    for (const std::string header : { "P5\n# scanned\n2 1\n255\n", "P5 2\n# scanned\n1 255\n", "P5 2 1\n#\n255\n",
             "P5 2# scanned\r1 255\n", "P5 2 1 255# scanned\n", "P5#a\n#b\n\n2#c\n1 #d\n 255\n" }) {
        SCOPED_TRACE(header);
        EXPECT_THAT(firstRowOf(header + "\x20\x80"), testing::ElementsAre(0x20, 0x80));
        EXPECT_THAT(firstRowOf("P2" + header.substr(2) + "32 128\n"), testing::ElementsAre(0x20, 0x80));
    }
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith("P1 3\n#\n1\n101"))) == CArt({ "#.#" }));
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith("P4 3 # scanned\n1\n\xa0"))) == CArt({ "#.#" }));

    for (const std::string header : { "P5 2 # 1 255\n", "P5 2 1 0\n", "P5 2 1 65536\n" }) {
        SCOPED_TRACE(header);
        EXPECT_THAT(VerdictOf(fileWith(header + "\x20\x80")), HasSubstr("damaged"));
    }
}

// Every maximum is legal, and the page keeps each sample scaled to 8 bits, rounded to the nearest level. The text
// kinds read as the binary ones.
TEST_F(ImageFile, ScalesTheSamplesOfEveryMaximum)
{
    struct CCase {
        int maxValue;
        std::vector<int> samples;
        std::vector<int> kept;
    };
    const std::vector<CCase> cases{
        { 1, { 0, 1 }, { 0, 255 } },
        { 3, { 0, 1, 2, 3 }, { 0, 85, 170, 255 } },
        { 7, { 0, 1, 3, 4, 6, 7 }, { 0, 36, 109, 146, 219, 255 } },
        { 15, { 1, 8, 14 }, { 17, 136, 238 } },
        { 100, { 1, 50, 99, 100 }, { 3, 128, 252, 255 } },
        { 255, { 0, 32, 255 }, { 0, 32, 255 } },
        { 256, { 1, 128, 255, 256 }, { 1, 128, 254, 255 } },
        { 1000, { 2, 500, 993, 1000 }, { 1, 128, 253, 255 } },
        { 4095, { 16, 2048, 4075, 4095 }, { 1, 128, 254, 255 } },
        { 65535, { 128, 255, 0x80ff, 0xff00, 0xffff }, { 0, 1, 128, 254, 255 } },
    };
    // The file of both forms, binary and text, with the samples in one row of this many pixels.
    const auto files = [](std::string kinds, const std::vector<int>& samples, int width, int maxValue) {
        const std::string header = " " + std::to_string(width) + " 1 " + std::to_string(maxValue) + "\n";
        std::string binary = "P" + kinds.substr(0, 1) + header;
        std::string text = "P" + kinds.substr(1, 1) + header;
        for (const int sample : samples) {
            if (maxValue > 255)
                binary += static_cast<char>(sample >> 8);
            binary += static_cast<char>(sample & 0xff);
            text += std::to_string(sample) + (text.size() % 3 == 0 ? "\n" : " ");
        }
        return std::array{ binary, text };
    };
    for (const auto& [maxValue, samples, kept] : cases) {
        SCOPED_TRACE("maximum " + std::to_string(maxValue));
        for (const std::string& file : files("52", samples, static_cast<int>(samples.size()), maxValue))
            EXPECT_EQ(firstRowOf(file), kept);

        // Three pixels of colour, the samples turned round them.
        std::vector<int> colorSamples;
        std::vector<int> colorKept;
        for (size_t index = 0; index < 9; ++index) {
            colorSamples.push_back(samples[index % samples.size()]);
            colorKept.push_back(kept[index % kept.size()]);
        }
        for (const std::string& file : files("63", colorSamples, 3, maxValue))
            EXPECT_EQ(firstRowOf(file), colorKept);
    }
}

TEST_F(ImageFile, RefusesPnmSamplesThatTheHeaderDoesNotAllow)
{
    // A bitmap's samples are digits, which need no blanks between them; any number may have leading zeros.
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith("P1 3 2\n101\n0 1\n1"))) == CArt({ "#.#", ".##" }));
    EXPECT_THAT(firstRowOf("P2 2 1 255\n000 00255"), testing::ElementsAre(0, 255));

    const std::string overMaximum = "the image is damaged: a sample exceeds its maximum of ";
    const std::vector<std::pair<std::string, std::string>> cases{
        { "P2 2 1 255\n0 256\n", overMaximum + "255" },
        { "P2 2 1 7\n8 0\n", overMaximum + "7" },
        { "P2 2 1 255\n0 99999999999999999999\n", overMaximum + "255" },
        { "P3 1 1 65535\n0 65536 0\n", overMaximum + "65535" },
        { "P1 3 1\n1 2 1\n", overMaximum + "1" },
        { std::string("P5 2 1 7\n\x07\x08", 11), overMaximum + "7" },
        { std::string("P6 1 1 1000\n\x03\xe8\x03\xe9\x00\x00", 18), overMaximum + "1000" },
        { "P2 2 1 255\n0 -1\n", "the image is damaged: a sample is negative" },
        { "P3 1 1 255\n-0 0 0\n", "the image is damaged: a sample is negative" },
        { "P2 2 1 255\n0 +1\n", "the image is damaged: a sample is not a number" },
        { "P2 2 1 255\n0 1x\n", "the image is damaged: a sample is not a number" },
        { "P2 2 1 255\n0 # a comment\n1\n", "the image is damaged: a sample is not a number" },
        { "P1 2 1\n1x\n", "the image is damaged: a sample is not a number" },
        { "P2 3 1 255\n0 1\n", "the image is truncated or damaged" },
        { "P3 1 1 255\n1 2", "the image is truncated or damaged" },
        { "P1 2 2\n1 0 1\n", "the image is truncated or damaged" },
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(content);
        EXPECT_THAT(VerdictOf(fileWith(content)), testing::EndsWith(": " + reason));
    }
}

TEST_F(ImageFile, RefusesTiffsThatItCannotReadWhole)
{
    const std::string color = tiffOf(40, 30, 3, 8, std::nullopt);
    const auto image = ReadImageFile(fileWith(color));
    EXPECT_EQ(image->GetColorType(), CT_Color);
    EXPECT_EQ(image->GetHeight(), 30);

    // The directory is whole, but the last rows are missing.
    EXPECT_THAT(VerdictOf(fileWith(color.substr(0, color.size() * 69 / 100))), HasSubstr("truncated or damaged"));
    EXPECT_THAT(VerdictOf(fileWith(color.substr(0, color.size() - 1))), HasSubstr("truncated or damaged"));

    EXPECT_THAT(VerdictOf(fileWith(tiffOf(20, 10, 1, 32, 3))), HasSubstr("32-bit floating-point samples are not read"));
    EXPECT_THAT(VerdictOf(fileWith(tiffOf(20, 10, 1, 32, 1))), HasSubstr("32-bit integer samples are not read"));
    EXPECT_THAT(VerdictOf(fileWith(tiffOf(20, 10, 1, 32, std::nullopt))), HasSubstr("are not read"));
    EXPECT_EQ(ReadImageFile(fileWith(tiffOf(20, 10, 1, 16, 1)))->GetColorType(), CT_Gray);
}

// Tiles, separate planes and 16-bit inks come out as their samples say, in the kind of pixels and at the resolution
// that the file states.
TEST_F(ImageFile, ReadsTiledPlanarAndCmykTiffs)
{
    constexpr int width = 37;
    constexpr int height = 21;
    const auto shade = [](int x, int y, int sample) { return (x * 7 + y * 13 + sample * 61) % 256; };
    const auto dots = [](int x, int y, int /*sample*/) { return (x * 3 + y * 5) % 7 < 3 ? 1 : 0; };
    // The low byte is finer than a page keeps; it takes the samples to the nearest level.
    const auto ink16 = [&](int x, int y, int sample) { return shade(x, y, sample) * 256 + (x * 5) % 256; };
    const auto printed = [&](int x, int y, int channel) {
        return (255 - shade(x, y, 3)) * (255 - shade(x, y, channel)) / 255;
    };
    const auto printed16 = [&](int x, int y, int channel) {
        return (255 - nearestByte(ink16(x, y, 3))) * (255 - nearestByte(ink16(x, y, channel))) / 255;
    };
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        CSampleOf SampleOf;
        TColorType Type;
        CSampleOf Expected;
    };
    const std::vector<CCase> cases{
        { "tiled black and white", { 1, 1, PHOTOMETRIC_MINISWHITE, true, false, COMPRESSION_CCITTFAX4 }, dots,
            CT_BlackWhite, {} },
        { "tiled grey", { 1, 8, PHOTOMETRIC_MINISBLACK, true, false, COMPRESSION_LZW }, shade, CT_Gray, shade },
        { "tiled colour", { 3, 8, PHOTOMETRIC_RGB, true, false, COMPRESSION_ADOBE_DEFLATE }, shade, CT_Color, shade },
        { "planar colour", { 3, 8, PHOTOMETRIC_RGB, false, true, COMPRESSION_NONE }, shade, CT_Color, shade },
        { "planar tiled colour", { 3, 8, PHOTOMETRIC_RGB, true, true, COMPRESSION_LZW }, shade, CT_Color, shade },
        { "8-bit CMYK", { 4, 8, PHOTOMETRIC_SEPARATED, false, false, COMPRESSION_NONE }, shade, CT_Color, printed },
        { "planar 8-bit CMYK", { 4, 8, PHOTOMETRIC_SEPARATED, false, true, COMPRESSION_NONE }, shade, CT_Color,
            printed },
        { "16-bit CMYK", { 4, 16, PHOTOMETRIC_SEPARATED, false, false, COMPRESSION_NONE }, ink16, CT_Color, printed16 },
        { "planar tiled 16-bit CMYK", { 4, 16, PHOTOMETRIC_SEPARATED, true, true, COMPRESSION_LZW }, ink16, CT_Color,
            printed16 },
    };
    for (const CCase& tiffCase : cases) {
        SCOPED_TRACE(tiffCase.Name);
        writeTiff(folder / "a.tif", width, height, tiffCase.Layout, tiffCase.SampleOf);
        const auto image = ReadImageFile(folder / "a.tif");
        ASSERT_EQ(image->GetColorType(), tiffCase.Type);
        EXPECT_EQ(image->GetInfo()->GetXResolution(), 200);
        EXPECT_EQ(image->GetInfo()->GetYResolution(), 100);
        if (tiffCase.Type == CT_BlackWhite) {
            CArt expected;
            for (const auto& row : pixelsMadeBy(width, height, 1, tiffCase.SampleOf)) {
                std::string& line = expected.emplace_back();
                std::ranges::transform(row, std::back_inserter(line), [](int ink) { return ink != 0 ? '#' : '.'; });
            }
            EXPECT_TRUE(ToArt(image) == expected);
        } else {
            EXPECT_EQ(
                pixelsOf(*image), pixelsMadeBy(width, height, tiffCase.Type == CT_Gray ? 1 : 3, tiffCase.Expected));
        }
    }

    // A kind that is not read is named in the refusal.
    writeTiff(folder / "b.tif", width, height, { 1, 1, PHOTOMETRIC_MASK, true, false, COMPRESSION_NONE }, dots);
    EXPECT_THAT(VerdictOf(folder / "b.tif"), HasSubstr("TIFF images of transparency masks are not read"));
}

// TIFFs in strips and in tiles, of bytes and of 16 bits, are shown alike as their orientation says, and the
// resolutions follow the axes.
TEST_F(ImageFile, ShowsEveryTiffAsItsOrientationSays)
{
    const auto shade = [](int x, int y, int sample) { return (x * 7 + y * 13 + sample * 61) % 256; };
    const auto ink16 = [&](int x, int y, int sample) { return shade(x, y, sample) * 257; };
    const CTiffLayout grey;
    const CTiffLayout cmyk{ .Samples = 4, .Photometric = PHOTOMETRIC_SEPARATED };
    for (const int orientation : { 2, 3, 5, 6, 7, 8 }) {
        SCOPED_TRACE(orientation);
        const auto oriented = [&](CTiffLayout layout, bool isTiled, int bits) {
            layout.Orientation = orientation;
            layout.IsTiled = isTiled;
            layout.Bits = bits;
            return layout;
        };
        // Grey in strips and in tiles; 8-bit CMYK and the same inks in 16 bits.
        const std::vector<std::tuple<CTiffLayout, CTiffLayout, CSampleOf>> pairs{
            { oriented(grey, false, 8), oriented(grey, true, 8), shade },
            { oriented(cmyk, false, 8), oriented(cmyk, false, 16), ink16 },
        };
        for (const auto& [plain, other, sampleOf] : pairs) {
            writeTiff(folder / "a.tif", 37, 21, plain, shade);
            writeTiff(folder / "b.tif", 37, 21, other, sampleOf);
            const auto expected = ReadImageFile(folder / "a.tif");
            const auto image = ReadImageFile(folder / "b.tif");
            EXPECT_EQ(image->GetWidth(), expected->GetWidth());
            EXPECT_EQ(pixelsOf(*image), pixelsOf(*expected));
            // A quarter turn takes each resolution to the other axis.
            const auto resolutions = std::pair(orientation >= 5 ? 100 : 200, orientation >= 5 ? 200 : 100);
            for (const auto& read : { image, expected }) {
                EXPECT_EQ(std::pair(read->GetInfo()->GetXResolution(), read->GetInfo()->GetYResolution()), resolutions);
            }
        }
    }
}

// Kinds of pixels whose samples do not stand for levels of light as they are come out as the file means them.
TEST_F(ImageFile, ReadsTiffPixelsAsTheirKindMeansThem)
{
    constexpr int width = 23;
    constexpr int height = 9;
    const auto levelOf = [](int bits) {
        return [bits](int x, int y, int /*sample*/) { return ((x * 5 + y * 3) * 2731) % (1 << bits); };
    };
    const auto whiteAt = [&](int bits, int fullToByte) {
        return [=](int x, int y, int /*channel*/) { return 255 - levelOf(bits)(x, y, 0) * fullToByte; };
    };
    // Colours of bytes, where the format asks for 16-bit values.
    const auto byteColours = [](int count, bool isGrey) {
        return [=](TIFF* tiff) {
            std::array<std::vector<uint16_t>, 3> map;
            for (int index = 0; index < count; ++index) {
                map[0].push_back(static_cast<uint16_t>(index * 255 / (count - 1)));
                map[1].push_back(static_cast<uint16_t>(isGrey ? map[0].back() : 255 - map[0].back()));
                map[2].push_back(static_cast<uint16_t>(isGrey ? map[0].back() : map[0].back() / 3));
            }
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        };
    };
    const auto colourOf = [&](int bits, bool isGrey) {
        return [=](int x, int y, int channel) {
            const int red = levelOf(bits)(x, y, 0) * 255 / ((1 << bits) - 1);
            return channel == 0 || isGrey ? red : channel == 1 ? 255 - red : red / 3;
        };
    };
    const auto opaque = [](TIFF* tiff) {
        const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    };
    const auto greyAndAlpha = [&](int x, int y, int sample) { return sample == 0 ? levelOf(16)(x, y, 0) : 65535; };
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        CSampleOf SampleOf;
        TColorType Type;
        CSampleOf Expected;
    };
    const std::vector<CCase> cases{
        { "2-bit grey, 0 for white", { .Bits = 2, .Photometric = PHOTOMETRIC_MINISWHITE }, levelOf(2), CT_Gray,
            whiteAt(2, 85) },
        { "4-bit grey, 0 for white", { .Bits = 4, .Photometric = PHOTOMETRIC_MINISWHITE }, levelOf(4), CT_Gray,
            whiteAt(4, 17) },
        { "8-bit grey, 0 for white", { .Photometric = PHOTOMETRIC_MINISWHITE }, levelOf(8), CT_Gray, whiteAt(8, 1) },
        { "16-bit grey, 0 for white", { .Bits = 16, .Photometric = PHOTOMETRIC_MINISWHITE }, levelOf(16), CT_Gray,
            [&](int x, int y, int /*channel*/) { return 255 - nearestByte(levelOf(16)(x, y, 0)); } },
        { "palette of byte colours", { .Photometric = PHOTOMETRIC_PALETTE, .SetTags = byteColours(256, false) },
            levelOf(8), CT_Color, colourOf(8, false) },
        { "palette of byte greys",
            { .Bits = 4,
                .Photometric = PHOTOMETRIC_PALETTE,
                .Compression = COMPRESSION_LZW,
                .SetTags = byteColours(16, true) },
            levelOf(4), CT_Gray, colourOf(4, true) },
        { "16-bit grey with alpha", { .Samples = 2, .Bits = 16, .SetTags = opaque }, greyAndAlpha, CT_Gray,
            [&](int x, int y, int /*channel*/) { return nearestByte(levelOf(16)(x, y, 0)); } },
    };
    for (const CCase& tiffCase : cases) {
        SCOPED_TRACE(tiffCase.Name);
        writeTiff(folder / "a.tif", width, height, tiffCase.Layout, tiffCase.SampleOf);
        const auto image = ReadImageFile(folder / "a.tif");
        EXPECT_EQ(image->GetColorType(), tiffCase.Type);
        EXPECT_EQ(image->GetInfo()->GetXResolution(), 200);
        EXPECT_EQ(pixelsOf(*image), pixelsMadeBy(width, height, tiffCase.Type == CT_Gray ? 1 : 3, tiffCase.Expected));
    }
}

// A file of the old kind of JPEG in TIFF holds a whole JPEG file, and reads as that file does.
TEST_F(ImageFile, ReadsOldStyleJpegInTiff)
{
    WriteImageFile(*FromArt(noise(), CT_Gray, 200), folder / "a.jpg");
    std::ifstream written(folder / "a.jpg", std::ios::binary);
    std::string jpeg{ std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>() };
    const auto image = ReadImageFile(folder / "a.jpg");

    TIFF* tiff = TIFFOpen((folder / "a.tif").c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image->GetWidth());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image->GetHeight());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image->GetHeight());
    ASSERT_GT(TIFFWriteRawStrip(tiff, 0, jpeg.data(), static_cast<tmsize_t>(jpeg.size())), 0);
    TIFFClose(tiff);
    relabelCompression(folder / "a.tif", COMPRESSION_OJPEG);

    const auto read = ReadImageFile(folder / "a.tif");
    ASSERT_EQ(read->GetColorType(), CT_Gray);
    EXPECT_EQ(pixelsOf(*read), pixelsOf(*image));
}

// Old LZW writers put the codes in the other bit order; the TIFF library still decodes them, and says so.
TEST_F(ImageFile, ReadsOldStyleLzwInTiff)
{
    constexpr int width = 64;
    constexpr int height = 16;
    constexpr int codeBits = 9;
    constexpr int clearCode = 256;
    constexpr int endCode = 257;
    // Literal codes only, the table cleared before it would need wider codes.
    constexpr int codesPerClear = 200;
    const auto valueAt = [](int x, int y) { return (x * 4 + y * 8) % 256; };

    std::string codes;
    uint32_t pending = 0;
    int pendingBits = 0;
    const auto put = [&](int code) {
        pending |= static_cast<uint32_t>(code) << pendingBits;
        for (pendingBits += codeBits; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes.push_back(static_cast<char>(pending & 0xff));
    };
    put(clearCode);
    for (int i = 0; i < width * height; ++i) {
        if (i > 0 && i % codesPerClear == 0)
            put(clearCode);
        put(valueAt(i % width, i / width));
    }
    put(endCode);
    if (pendingBits > 0)
        codes.push_back(static_cast<char>(pending & 0xff));

    TIFF* tiff = TIFFOpen((folder / "a.tif").c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    ASSERT_GT(TIFFWriteRawStrip(tiff, 0, codes.data(), static_cast<tmsize_t>(codes.size())), 0);
    TIFFClose(tiff);
    relabelCompression(folder / "a.tif", COMPRESSION_LZW);

    const auto read = ReadImageFile(folder / "a.tif");
    ASSERT_EQ(read->GetColorType(), CT_Gray);
    EXPECT_EQ(pixelsOf(*read), pixelsMadeBy(width, height, 1, [&](int x, int y, int) { return valueAt(x, y); }));
}

// What is not read is refused, the kind named in words of the system's own.
TEST_F(ImageFile, SaysWhichKindOfTiffIsNotRead)
{
    const auto shade = [](int x, int y, int sample) { return (x * 7 + y * 13 + sample * 61) % 256; };
    const auto tagged = [](int tag, int value) { return [=](TIFF* tiff) { TIFFSetField(tiff, tag, value); }; };
    const auto wideColours = [](TIFF* tiff) {
        const std::vector<uint16_t> map(1 << 16, 0);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    };
    const std::vector<std::tuple<CTiffLayout, std::string>> cases{
        { { .Photometric = 77 }, "TIFF images of colours of photometric interpretation 77 are not read" },
        { { .Samples = 4, .Photometric = PHOTOMETRIC_SEPARATED, .SetTags = tagged(TIFFTAG_INKSET, INKSET_MULTIINK) },
            "TIFF images of inks other than CMYK are not read" },
        { { .Bits = 16, .Photometric = PHOTOMETRIC_PALETTE, .SetTags = wideColours },
            "16-bit palette indices are not read" },
        { { .SetTags = tagged(TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT) }, "8-bit signed integer samples are not read" },
    };
    for (const auto& [layout, reason] : cases) {
        SCOPED_TRACE(reason);
        writeTiff(folder / "a.tif", 20, 10, layout, shade);
        EXPECT_THAT(VerdictOf(folder / "a.tif"), HasSubstr(reason));
    }
}

// Data of one compression labelled as another decode to noise; the decoder's reports of it refuse the file.
TEST_F(ImageFile, RefusesTiffsWhoseDecoderReportsDamagedData)
{
    const auto shade = [](int x, int y, int sample) { return (x * 7 + y * 13 + sample * 61) % 256; };
    const auto dots = [](int x, int y, int /*sample*/) { return (x / 3 + y / 5) % 2; };
    // Read as PackBits, each of these bytes asks for a run longer than a row.
    const auto light = [](int x, int y, int /*sample*/) { return 200 + (x * 7 + y * 13) % 50; };
    const std::vector<std::tuple<std::string, CTiffLayout, CSampleOf, int>> cases{
        { "raw grey as PackBits", { 1, 8, PHOTOMETRIC_MINISBLACK, false, false, COMPRESSION_NONE }, light,
            COMPRESSION_PACKBITS },
        { "PackBits as G4", { 1, 1, PHOTOMETRIC_MINISWHITE, false, false, COMPRESSION_PACKBITS }, dots,
            COMPRESSION_CCITTFAX4 },
        { "Deflate tiles as PackBits", { 3, 8, PHOTOMETRIC_RGB, true, false, COMPRESSION_ADOBE_DEFLATE }, shade,
            COMPRESSION_PACKBITS },
    };
    for (const auto& [name, layout, sampleOf, label] : cases) {
        SCOPED_TRACE(name);
        writeTiff(folder / "a.tif", 64, 40, layout, sampleOf);
        EXPECT_EQ(ReadImageFile(folder / "a.tif")->GetWidth(), 64);
        relabelCompression(folder / "a.tif", label);
        EXPECT_THAT(VerdictOf(folder / "a.tif"), HasSubstr("truncated or damaged"));
    }

    // A fourth sample of colour that the file does not name leaves the directory wrong.
    writeTiff(folder / "b.tif", 20, 10, { 4, 8, PHOTOMETRIC_RGB, false, false, COMPRESSION_NONE }, shade);
    EXPECT_THAT(VerdictOf(folder / "b.tif"), HasSubstr("header is damaged"));
}

// A frame header whose width was cut leaves most of the image's data unread, and the decoder says so.
TEST_F(ImageFile, RefusesAJpegWhoseFrameHeaderWasCut)
{
    for (const TColorType type : { CT_Gray, CT_Color }) {
        SCOPED_TRACE(type);
        WriteImageFile(*FromArt(noise(), type, 200), folder / "a.jpg");
        std::ifstream written(folder / "a.jpg", std::ios::binary);
        std::string bytes{ std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>() };
        const size_t frame = bytes.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos);

        // A few bytes of padding before the end marker are no damage.
        std::string padded = bytes;
        padded.insert(padded.size() - 2, std::string(12, '\0'));
        EXPECT_TRUE(ToArt(ReadImageFile(fileWith(padded))) == noise());

        bytes[frame + 7] = 0;
        bytes[frame + 8] = 8;
        EXPECT_THAT(VerdictOf(fileWith(bytes)), HasSubstr("truncated or damaged"));
    }
}

// A PNG of grey bytes, written by hand so that its header may state fewer rows than its data hold.
std::string greyPng(
    int width, int height, int statedHeight, bool isInterlaced, const std::function<int(int, int)>& valueAt)
{
    const auto samplesOf = [&](int x, int y) { return std::vector{ valueAt(x, y) }; };
    return PngFile({ { "IHDR", PngHeader(width, statedHeight, 8, 0, isInterlaced) },
        { "IDAT", PngImageData(width, height, 8, isInterlaced, samplesOf) }, { "IEND", "" } });
}

// A PNG whose header was made to state fewer rows, its data left whole, would be read as the top of the image; the
// surplus data refuse it, interlaced or not.
TEST_F(ImageFile, RefusesAPngWhoseHeaderUnderstatesItsRows)
{
    const auto valueAt = [](int x, int y) { return (x * 37 + y * 11) % 256; };
    for (const bool isInterlaced : { false, true }) {
        for (const auto& [width, height] :
            std::vector<std::pair<int, int>>{ { 37, 23 }, { 1, 1 }, { 5, 3 }, { 3, 1 }, { 9, 16 } }) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << (isInterlaced ? " interlaced" : ""));
            const auto image = ReadImageFile(fileWith(greyPng(width, height, height, isInterlaced, valueAt)));
            EXPECT_EQ(
                pixelsOf(*image), pixelsMadeBy(width, height, 1, [&](int x, int y, int) { return valueAt(x, y); }));
            if (height > 1) {
                EXPECT_THAT(VerdictOf(fileWith(greyPng(width, height, height / 2, isInterlaced, valueAt))),
                    HasSubstr("truncated or damaged"));
                EXPECT_THAT(VerdictOf(fileWith(greyPng(width, height, height - 1, isInterlaced, valueAt))),
                    HasSubstr("truncated or damaged"));
            }
        }
    }
}

// A colour map shows as its entries mean: colour where one of them is a colour, black and white where one bit
// indexes black and white, and grey otherwise, also where one bit indexes other levels or a single one.
TEST_F(ImageFile, ShowsAColourMapAsItsEntriesMean)
{
    struct CCase {
        std::string What;
        int Bits;
        std::vector<int> Entries;
        std::vector<int> Indices;
        TColorType Type;
        // The bytes of the pixels for grey and colour, "#" and "." for black and white.
        std::vector<int> Pixels;
        std::string Art;
    };
    constexpr int colourType = 3;
    const std::vector<CCase> cases{
        { "black and white", 1, { 0, 0, 0, 255, 255, 255 }, { 0, 1, 1, 0 }, CT_BlackWhite, {}, "#..#" },
        { "white and black", 1, { 255, 255, 255, 0, 0, 0 }, { 0, 1, 1, 0 }, CT_BlackWhite, {}, ".##." },
        { "two greys", 1, { 200, 200, 200, 90, 90, 90 }, { 0, 1, 1, 0 }, CT_Gray, { 200, 90, 90, 200 } },
        { "one grey twice", 1, { 128, 128, 128, 128, 128, 128 }, { 0, 1, 1, 0 }, CT_Gray, { 128, 128, 128, 128 } },
        { "a single grey", 1, { 40, 40, 40 }, { 0, 0, 0, 0 }, CT_Gray, { 40, 40, 40, 40 } },
        { "colours of one bit", 1, { 255, 0, 0, 0, 0, 255 }, { 0, 1, 1, 0 }, CT_Color,
            { 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0 } },
        { "greys of two bits", 2, { 0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255 }, { 3, 2, 1, 0 }, CT_Gray,
            { 255, 170, 85, 0 } },
        { "colours of four bits", 4, { 255, 0, 0, 0, 128, 0, 40, 40, 40 }, { 2, 1, 0, 1 }, CT_Color,
            { 40, 40, 40, 0, 128, 0, 255, 0, 0, 0, 128, 0 } },
        { "greys of a byte", 8, { 7, 7, 7, 250, 250, 250, 99, 99, 99 }, { 1, 2, 0, 2 }, CT_Gray, { 250, 99, 7, 99 } },
        { "colours of a byte", 8, { 7, 7, 7, 250, 250, 251 }, { 1, 0, 1, 1 }, CT_Color,
            { 250, 250, 251, 7, 7, 7, 250, 250, 251, 250, 250, 251 } },
    };
    for (const CCase& page : cases) {
        SCOPED_TRACE(page.What);
        std::string entries;
        for (const int value : page.Entries)
            entries += static_cast<char>(value);
        const auto width = static_cast<int>(page.Indices.size());
        const std::string file = PngFile({ { "IHDR", PngHeader(width, 1, page.Bits, colourType) }, { "PLTE", entries },
            { "IDAT",
                PngImageData(width, 1, page.Bits, false, [&](int x, int) { return std::vector{ page.Indices[x] }; }) },
            { "IEND", "" } });
        const auto image = ReadImageFile(fileWith(file, "a.png"));
        ASSERT_EQ(image->GetColorType(), page.Type);
        if (page.Type == CT_BlackWhite)
            EXPECT_EQ(ToArt(image), CArt{ page.Art });
        else
            EXPECT_EQ(pixelsOf(*image), std::vector<std::vector<int>>{ page.Pixels });
    }
}

// A page of grey noise, whose files of every format are far larger than the limit of file size that a test sets.
CPtr<IImage> greyNoise()
{
    std::mt19937 random(5);
    CArt art(200, std::string(200, '.'));
    const CPtr<IImage> page = FromArt(art, CT_Gray, 200);
    const CPixels pixels = page->GetImageWriter<IPixelImageWriter>()->GetPixels();
    for (int y = 0; y < pixels.Height; ++y)
        std::generate(pixels.Row(y), pixels.Row(y) + pixels.Width, [&] { return static_cast<uint8_t>(random()); });
    return page;
}

std::string contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

// A write that fails, here under a limit of file size, leaves the file that was there as it was, and nothing beside
// it; where there was none, there is none. The limit refuses the write before the file is made, whether the signal
// of a write beyond it is ignored or ends the process, as it does unless the host says otherwise.
TEST_F(ImageFile, AWriteThatFailsLeavesTheFileThatWasThere)
{
    constexpr rlim_t maxFileBytes = 1000;
    const CPtr<IImage> page = greyNoise();
    const std::string old = "the page that was there";
    for (const auto& [disposition, what] : { std::pair(SIG_IGN, " ignoring"), std::pair(SIG_DFL, " ended") }) {
        for (const std::string name : { "a.png", "a.jpg", "a.tif", "a.pnm", "a" }) {
            for (const bool isThere : { true, false }) {
                SCOPED_TRACE(name + (isThere ? " over a file" : " as a new file") + what + " by the signal");
                fs::remove_all(folder);
                fs::create_directories(folder);
                if (isThere)
                    std::ofstream(folder / name, std::ios::binary) << old;
                const Paginax::CChildRun write = Paginax::RunInChild([&] {
                    std::signal(SIGXFSZ, disposition);
                    const rlimit limit{ maxFileBytes, RLIM_INFINITY };
                    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                        return std::string("no limit");
                    try {
                        WriteImageFile(*page, folder / name);
                    } catch (const CImageFileError& error) {
                        return std::string(error.what());
                    }
                    return std::string("written");
                });
                EXPECT_EQ(write.Verdict, (folder / name).string() + ": " + std::strerror(EFBIG));
                EXPECT_EQ(namesIn(folder), isThere ? std::vector{ name } : std::vector<std::string>{});
                if (isThere) {
                    EXPECT_EQ(contentOf(folder / name), old);
                }
            }
        }
    }

    // Within the limit, the file is written.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const CArt small{ "#..", ".#." };
    const Paginax::CChildRun write = Paginax::RunInChild([&] {
        const rlimit limit{ maxFileBytes, RLIM_INFINITY };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("no limit");
        WriteImageFile(*FromArt(small), folder / "a.png");
        return std::string("written");
    });
    EXPECT_EQ(write.Verdict, "written");
    EXPECT_EQ(ToArt(ReadImageFile(folder / "a.png")), small);
}

// A file is replaced whole, its permissions kept; a symbolic link stays, and the file that it names is replaced.
TEST_F(ImageFile, ReplacesAFileKeepingItsPermissionsAndLinks)
{
    const CPtr<IImage> page = FromArt(noise(), CT_BlackWhite, 200);
    std::ofstream(folder / "a.png") << "an old page";
    fs::permissions(folder / "a.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ofstream(folder / "b.png") << "another old page";
    fs::create_symlink("b.png", folder / "link.png");
    WriteImageFile(*page, folder / "a.png");
    WriteImageFile(*page, folder / "link.png");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{ "a.png", "b.png", "link.png" }));
    EXPECT_EQ(fs::status(folder / "a.png").permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    for (const std::string name : { "a.png", "b.png" })
        EXPECT_EQ(ToArt(ReadImageFile(folder / name)), noise()) << name;
}

// A symbolic link that names no file yet has the file that it names made, link after link, as a plain open follows
// them, and stays; a loop of links is refused, and nothing is made.
TEST_F(ImageFile, MakesTheFileThatALinkNamesAndKeepsTheLink)
{
    const CPtr<IImage> page = FromArt(noise(), CT_BlackWhite, 200);
    fs::create_directories(folder / "pages");
    const std::vector<std::tuple<std::string, std::vector<std::pair<fs::path, fs::path>>, fs::path>> cases{
        { "relative", { { "link.png", "pages/new.png" } }, "pages/new.png" },
        { "absolute", { { "link.png", folder / "pages" / "new.png" } }, "pages/new.png" },
        { "from a folder", { { "pages/link.png", "../new.png" } }, "new.png" },
        { "through a link", { { "link.png", "second.png" }, { "second.png", "pages/new.png" } }, "pages/new.png" },
    };
    for (const auto& [what, links, made] : cases) {
        SCOPED_TRACE(what);
        for (const auto& [link, named] : links)
            fs::create_symlink(named, folder / link);
        WriteImageFile(*page, folder / links.front().first);
        for (const auto& [link, named] : links) {
            EXPECT_TRUE(fs::is_symlink(folder / link));
            EXPECT_EQ(fs::read_symlink(folder / link), named);
        }
        EXPECT_EQ(ToArt(ReadImageFile(folder / made)), noise());
        for (const auto& [link, named] : links)
            fs::remove(folder / link);
        fs::remove(folder / made);
    }

    fs::create_symlink("loop.png", folder / "loop.png");
    try {
        WriteImageFile(*page, folder / "loop.png");
        ADD_FAILURE() << "written";
    } catch (const CImageFileError& error) {
        EXPECT_EQ(std::string(error.what()), (folder / "loop.png").string() + ": " + std::strerror(ELOOP));
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{ "loop.png", "pages" }));
    EXPECT_EQ(namesIn(folder / "pages"), std::vector<std::string>{});
}

// The extension chooses the format whatever its case, and a path without one is PNG; an extension that names no
// format that is written refuses the write, and no file is made.
TEST_F(ImageFile, WritesTheFormatThatTheExtensionNames)
{
    const CPtr<IImage> page = FromArt(noise(), CT_Gray, 200);
    const std::string png = "\x89PNG";
    const std::vector<std::pair<std::string, std::string>> written{ { "layout", png }, { "layout.PNG", png },
        { "layout.Jpg", "\xFF\xD8" }, { "layout.jpeg", "\xFF\xD8" }, { "layout.TIFF", "II*" }, { "layout.tif", "II*" },
        { "layout.pnm", "P5" } };
    for (const auto& [name, signature] : written) {
        WriteImageFile(*page, folder / name);
        EXPECT_TRUE(contentOf(folder / name).starts_with(signature)) << name;
    }
    for (const std::string name : { "layout.bmp", "layout.GIF", "layout.png.txt", "layout." }) {
        SCOPED_TRACE(name);
        try {
            WriteImageFile(*page, folder / name);
            ADD_FAILURE() << "written";
        } catch (const CImageFileError& error) {
            EXPECT_THAT(error.what(),
                HasSubstr(": the extension " + fs::path(name).extension().string()
                    + " names no format that is written (PNG, JPEG, TIFF or PNM)"));
        }
        EXPECT_FALSE(fs::exists(folder / name));
    }
}

TEST_F(ImageFile, SaysWhyAFileCannotBeUsed)
{
    EXPECT_THAT(VerdictOf(folder / "missing.png"), HasSubstr("missing.png: No such file"));
    EXPECT_THAT(VerdictOf(folder), HasSubstr("not a regular file"));
    EXPECT_THAT(VerdictOf(fileWith("")), HasSubstr("not a PNG"));
    EXPECT_THAT(VerdictOf(fileWith("Just a few words of text")), HasSubstr("not a PNG"));
    EXPECT_THAT(VerdictOf(fileWith("P5\n40000 10\n255\n")), HasSubstr("too large (40000 x 10)"));
    EXPECT_THAT(VerdictOf(fileWith("P5\n30000 30000\n255\n")), HasSubstr("too large"));
    EXPECT_THROW(WriteImageFile(*FromArt({ "#" }), folder / "none" / "a.png"), CImageFileError);
}

} // namespace
} // namespace Image
