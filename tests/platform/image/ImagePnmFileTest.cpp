#include "support/ChildProcess.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/TiffFiles.h"

#include "platform/image/FileFormats.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <tuple>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The memory that a read may take beyond what the test program holds already: a few rows of the largest page, far
// less than the pixels of the pages that the files below state.
constexpr int spareMegabytes = 64;

// The header of a tuple file, its lines in the order of the format's own description.
std::string tupleHeader(int width, int height, int depth, int maxValue, const std::string& tupleType)
{
    return "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) + "\nDEPTH "
        + std::to_string(depth) + "\nMAXVAL " + std::to_string(maxValue) + "\n"
        + (tupleType.empty() ? "" : "TUPLTYPE " + tupleType + "\n") + "ENDHDR\n";
}

// The samples as bytes, two a sample, the higher first, above a maximum of 255.
std::string samplesOf(const std::vector<int>& samples, int maxValue)
{
    std::string bytes;
    for (const int sample : samples) {
        if (maxValue > 255)
            bytes += static_cast<char>(sample >> 8);
        bytes += static_cast<char>(sample & 0xFF);
    }
    return bytes;
}

class ImagePnmFile : public CFileTest {
protected:
    // The bytes of every pixel of the page read from the file, row after row.
    std::vector<int> pixelsOf(const std::string& content) const
    {
        const auto image = ReadImageFile(fileWith(content));
        const auto reader = image->GetImageReader<IPixelImageReader>();
        const CConstPixels pixels = reader->GetPixels();
        std::vector<int> bytes;
        for (int y = 0; y < pixels.Height; ++y)
            bytes.insert(bytes.end(), pixels.Row(y), pixels.Row(y) + pixels.Width * pixels.BytesPerPixel);
        return bytes;
    }

    TColorType colorTypeOf(const std::string& content) const
    {
        return ReadImageFile(fileWith(content))->GetColorType();
    }

    // What a read of the file says in a child whose address space allows only `spareMegabytes` more, and whether that
    // limit refuses a page of the size that the file states, as it must for the test to mean anything.
    static std::pair<std::string, bool> refusalWithLittleMemory(const fs::path& path, size_t statedPageBytes)
    {
        const Paginax::CChildRun read = Paginax::RunInChild(
            [&] {
                ReadImageFile(path);
                return std::string("accepted");
            },
            Paginax::CAddressSpaceLimit{ spareMegabytes, statedPageBytes });
        EXPECT_TRUE(read.IsFinished) << read.Verdict;
        EXPECT_EQ(read.StandardError, "");
        return { read.Verdict, read.IsLimited };
    }
};

// A tuple file holds the pixels of the P5 or P6 file of the same samples, at every maximum.
TEST_F(ImagePnmFile, ReadsTuplesOfGreyAndColourAsTheirBinaryTwins)
{
    struct CCase {
        int maxValue;
        std::vector<int> samples;
    };
    const std::vector<CCase> cases{
        { 1, { 0, 1, 1, 0, 1, 0 } },
        { 15, { 0, 1, 8, 14, 15, 7 } },
        { 100, { 0, 1, 50, 99, 100, 3 } },
        { 255, { 0, 32, 128, 200, 255, 9 } },
        { 1000, { 2, 500, 993, 1000, 0, 77 } },
        { 65535, { 0, 0x2000, 0x80FF, 0xFF00, 0xFFFF, 0x1234 } },
    };
    for (const auto& [maxValue, samples] : cases) {
        SCOPED_TRACE("maximum " + std::to_string(maxValue));
        const std::string bytes = samplesOf(samples, maxValue);
        const std::string numbers = " " + std::to_string(maxValue) + "\n";
        const std::vector<int> grey = pixelsOf("P5 6 1" + numbers + bytes);
        const std::vector<int> colour = pixelsOf("P6 2 1" + numbers + bytes);

        EXPECT_EQ(pixelsOf(tupleHeader(6, 1, 1, maxValue, "GRAYSCALE") + bytes), grey);
        EXPECT_EQ(pixelsOf(tupleHeader(3, 2, 1, maxValue, "GRAYSCALE") + bytes), grey);
        EXPECT_EQ(pixelsOf(tupleHeader(2, 1, 3, maxValue, "RGB") + bytes), colour);
        // Without a tuple type, one sample is a level and three are colours.
        EXPECT_EQ(pixelsOf(tupleHeader(6, 1, 1, maxValue, "") + bytes), grey);
        EXPECT_EQ(pixelsOf(tupleHeader(2, 1, 3, maxValue, "") + bytes), colour);
        EXPECT_EQ(colorTypeOf(tupleHeader(6, 1, 1, maxValue, "GRAYSCALE") + bytes), CT_Gray);
        EXPECT_EQ(colorTypeOf(tupleHeader(2, 1, 3, maxValue, "RGB") + bytes), CT_Color);
    }
    // The pixels themselves, where the binary twins were wrong, the tuples would be too.
    EXPECT_THAT(pixelsOf(tupleHeader(4, 1, 1, 15, "GRAYSCALE") + samplesOf({ 0, 1, 8, 15 }, 15)),
        testing::ElementsAre(0, 17, 136, 255));
    EXPECT_THAT(pixelsOf(tupleHeader(4, 1, 1, 100, "GRAYSCALE") + samplesOf({ 0, 1, 50, 100 }, 100)),
        testing::ElementsAre(0, 3, 128, 255));
    EXPECT_THAT(pixelsOf(tupleHeader(2, 1, 3, 15, "RGB") + samplesOf({ 1, 8, 15, 0, 4, 2 }, 15)),
        testing::ElementsAre(17, 136, 255, 0, 68, 34));
    EXPECT_THAT(pixelsOf(tupleHeader(3, 1, 1, 65535, "GRAYSCALE") + samplesOf({ 0x2000, 0x8000, 0xFFFF }, 65535)),
        testing::ElementsAre(32, 128, 255));
}

// Opacity lays a pixel on white once: opaque pixels keep their colour, clear ones are white, and black at half
// opacity is the grey between, not the lighter grey of black laid on white twice. Grey with opacity is a grey page.
TEST_F(ImagePnmFile, LaysTuplesWithOpacityOnWhiteOnce)
{
    struct CCase {
        std::string tupleType;
        int depth;
        int maxValue;
        std::vector<int> samples;
        TColorType type;
        std::vector<int> pixels;
    };
    const int half = 0x8080;
    const std::vector<CCase> cases{
        { "GRAYSCALE_ALPHA", 2, 255, { 40, 255, 40, 0, 0, 128 }, CT_Gray, { 40, 255, 127 } },
        { "GRAYSCALE_ALPHA", 2, 65535, { 0x2800, 0xFFFF, 0x2800, 0, 0, half }, CT_Gray, { 40, 255, 127 } },
        { "GRAYSCALE_ALPHA", 2, 15, { 8, 15, 1, 0, 0, 8 }, CT_Gray, { 136, 255, 119 } },
        { "", 2, 255, { 40, 255, 40, 0, 0, 128 }, CT_Gray, { 40, 255, 127 } },
        { "BLACKANDWHITE_ALPHA", 2, 1, { 0, 1, 0, 0, 1, 1 }, CT_Gray, { 0, 255, 255 } },
        { "RGB_ALPHA", 4, 255, { 10, 20, 30, 255, 10, 20, 30, 0, 0, 0, 0, 128 }, CT_Color,
            { 10, 20, 30, 255, 255, 255, 127, 127, 127 } },
        { "RGB_ALPHA", 4, 65535, { 0x0A00, 0x1400, 0x1E00, 0xFFFF, 0x0A00, 0x1400, 0x1E00, 0, 0, 0, 0, half }, CT_Color,
            { 10, 20, 30, 255, 255, 255, 127, 127, 127 } },
    };
    for (const auto& [tupleType, depth, maxValue, samples, type, pixels] : cases) {
        SCOPED_TRACE(tupleType + " of maximum " + std::to_string(maxValue));
        const std::string file = tupleHeader(3, 1, depth, maxValue, tupleType) + samplesOf(samples, maxValue);
        EXPECT_EQ(colorTypeOf(file), type);
        EXPECT_EQ(pixelsOf(file), pixels);
    }

    // Rows beyond one band of rows are laid on white as the first ones are.
    std::string tall = tupleHeader(1, 200, 4, 255, "RGB_ALPHA");
    for (int y = 0; y < 200; ++y)
        tall += samplesOf({ y, y, y, y % 2 == 0 ? 255 : 0 }, 255);
    const std::vector<int> read = pixelsOf(tall);
    ASSERT_EQ(read.size(), 600U);
    for (int y = 0; y < 200; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(read[3 * y], y % 2 == 0 ? y : 255);
    }
}

// Four inks are read as the TIFF reader reads them, so the same inks give the same colours from both files; a clear
// text is the colour of its inks, not of their numbers taken for red, green, blue and opacity.
TEST_F(ImagePnmFile, ReadsTuplesOfInksAsATiffOfInks)
{
    const std::vector<int> inks{ 180, 160, 123, 137, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 10, 200, 60, 30 };
    const int width = static_cast<int>(inks.size()) / 4;
    const fs::path tiff = folder / "inks.tif";
    WriteTiff(tiff, width, 1, { .Samples = 4, .Photometric = PHOTOMETRIC_SEPARATED },
        [&](int x, int, int sample) { return inks[4 * x + sample]; });
    const std::string pam = tupleHeader(width, 1, 4, 255, "CMYK") + samplesOf(inks, 255);

    EXPECT_EQ(colorTypeOf(pam), CT_Color);
    const std::vector<int> read = pixelsOf(pam);
    EXPECT_THAT(std::vector(read.begin(), read.begin() + 12),
        testing::ElementsAre(34, 43, 61, 255, 255, 255, 0, 255, 255, 0, 0, 0));
    const auto image = ReadImageFile(tiff);
    const CConstPixels pixels = image->GetImageReader<IPixelImageReader>()->GetPixels();
    EXPECT_EQ(read, std::vector<int>(pixels.Row(0), pixels.Row(0) + 3 * width));

    // Samples of more than a byte come to a byte first, as every sample does.
    const std::vector<int> wide{ 180 * 257, 160 * 257, 123 * 257, 137 * 257 };
    EXPECT_THAT(
        pixelsOf(tupleHeader(1, 1, 4, 65535, "CMYK") + samplesOf(wide, 65535)), testing::ElementsAre(34, 43, 61));
}

// Every level of a sample comes to the byte of the nearest level, whatever the maximum, and the samples of 16 bits to
// the very bytes that every format gives them.
TEST_F(ImagePnmFile, BringsSamplesOfEveryMaximumToTheNearestByte)
{
    for (const int maxValue : { 3, 100, 256, 1000, 4095, 65535 }) {
        SCOPED_TRACE("maximum " + std::to_string(maxValue));
        // Every sample once, in rows of 256, the last filled with 0.
        const int width = 256;
        const int height = (maxValue + width) / width;
        std::vector<int> samples(static_cast<size_t>(width) * height);
        std::iota(samples.begin(), samples.begin() + maxValue + 1, 0);
        const std::vector<int> read =
            pixelsOf(tupleHeader(width, height, 1, maxValue, "GRAYSCALE") + samplesOf(samples, maxValue));
        ASSERT_EQ(read.size(), samples.size());
        for (int sample = 0; sample <= maxValue; ++sample) {
            const double level = 255.0 * sample / maxValue;
            ASSERT_EQ(read[sample], static_cast<int>(std::floor(level + 0.5))) << "sample " << sample;
            if (maxValue == 65535) {
                ASSERT_EQ(read[sample], NearestByte(static_cast<uint16_t>(sample))) << "sample " << sample;
            }
        }
    }
}

// A black and white tuple is a bitmap whose 0 is black, unlike the bits of P4.
TEST_F(ImagePnmFile, ReadsBlackAndWhiteTuplesAsABitmap)
{
    const auto image =
        ReadImageFile(fileWith(tupleHeader(4, 2, 1, 1, "BLACKANDWHITE") + samplesOf({ 0, 1, 1, 0, 1, 1, 0, 0 }, 1)));
    EXPECT_EQ(image->GetColorType(), CT_BlackWhite);
    EXPECT_TRUE(ToArt(image) == CArt({ "#..#", "..##" }));
}

// The header's lines come in any number and order, with blank lines and comments between them, indented or not, and
// their values may have blanks after them.
TEST_F(ImagePnmFile, ReadsTupleHeadersOfAnyNumberOfLines)
{
    const std::string samples = samplesOf({ 0, 32, 128, 255, 1, 2, 3, 4 }, 255);
    const std::string header = "P7\n"
                               "# scanned\n"
                               "TUPLTYPE GRAYSCALE\n"
                               "  # indented\n"
                               "HEIGHT 2\n"
                               "\n"
                               "\t# tabbed\n"
                               "WIDTH 4   \n"
                               " # once more\n"
                               "MAXVAL 255\n"
                               "DEPTH 1\n"
                               "# the last comment\n"
                               "ENDHDR\n";
    EXPECT_THAT(pixelsOf(header + samples), testing::ElementsAre(0, 32, 128, 255, 1, 2, 3, 4));
    EXPECT_THAT(pixelsOf("P7\r\nWIDTH 2\r\nHEIGHT 1\r\nDEPTH 1\r\nMAXVAL 255\r\nENDHDR\n\x20\x0a"),
        testing::ElementsAre(0x20, 0x0a));

    const std::vector<std::string> damaged{
        "P7 332\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\n",
        "P7\nWIDTH 4\nDEPTH 1\nMAXVAL 255\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 0\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 65536\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 0\nMAXVAL 255\nENDHDR\n",
        "P7\nWIDTH four\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n",
        "P7\nWIDTH 4 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nCOLOURS 3\nENDHDR\n",
        "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\n" + std::string(2000, 'X') + "\nENDHDR\n",
        tupleHeader(4, 2, 1, 255, "RGB"),
        tupleHeader(4, 2, 3, 255, "GRAYSCALE"),
        tupleHeader(4, 2, 1, 255, "BLACKANDWHITE"),
        tupleHeader(4, 2, 3, 255, "CMYK"),
        tupleHeader(4, 2, 2, 255, "BLACKANDWHITE_ALPHA"),
    };
    for (const std::string& file : damaged) {
        SCOPED_TRACE(file);
        EXPECT_THAT(VerdictOf(fileWith(file + samples)), testing::EndsWith(": the image's header is damaged"));
    }
    EXPECT_THAT(VerdictOf(fileWith(tupleHeader(40000, 2, 1, 255, "GRAYSCALE"))), HasSubstr("too large (40000 x 2)"));
}

// A tuple type that names no kind that is read, or four samples or more without a type, would leave the meaning of the
// samples to a guess: such a file is refused, and the refusal names what it holds.
TEST_F(ImagePnmFile, RefusesTuplesWhoseMeaningIsNotKnown)
{
    const std::vector<std::pair<std::string, std::string>> files{
        { tupleHeader(2, 1, 3, 255, "RGB_FROM_A_SCANNER"), "PAM images of the tuple type \"RGB_FROM_A_SCANNER\"" },
        { tupleHeader(2, 1, 1, 255, "grayscale"), "PAM images of the tuple type \"grayscale\"" },
        { tupleHeader(2, 1, 5, 255, "CMYK_ALPHA"), "PAM images of the tuple type \"CMYK_ALPHA\"" },
        { tupleHeader(2, 1, 3, 255, "RGB\x1b[2J"), "PAM images of the tuple type \"RGB?[2J\"" },
        { tupleHeader(2, 1, 4, 255, ""), "PAM images of 4 samples a pixel without a tuple type" },
        { tupleHeader(2, 1, 5, 255, ""), "PAM images of 5 samples a pixel without a tuple type" },
    };
    for (const auto& [file, kind] : files) {
        SCOPED_TRACE(file);
        EXPECT_THAT(
            VerdictOf(fileWith(file + std::string(10, '\x01'))), testing::EndsWith(": " + kind + " are not read"));
    }
}

// A file of a few bytes that states a page of 200 million pixels is refused before the page is made, and so takes
// little memory; a file that holds all but the last byte of its samples is refused as well.
TEST_F(ImagePnmFile, RefusesFilesTooShortForTheirSamplesBeforeTheyTakeMemory)
{
    const size_t side = 14142;
    const std::vector<std::pair<std::string, size_t>> files{
        { "P6 14142 14142 255\n", 4 * side * side },
        { "P5 14142 14142 255\n", side * side },
        { "P5 14142 14142 65535\n\x01\x02", side * side },
        { "P3 14142 14142 255\n0 0 0\n", 4 * side * side },
        { "P2 14142 14142 255\n0 0 0\n", side * side },
        { tupleHeader(side, side, 4, 255, "RGB_ALPHA"), 4 * side * side },
    };
    // The sanitizers cannot run with a limited address space.
    for (const auto& [content, statedPageBytes] : Paginax::CanLimitAddressSpace ? files : decltype(files){}) {
        SCOPED_TRACE(content);
        const auto [text, isLimited] = refusalWithLittleMemory(fileWith(content), statedPageBytes);
        EXPECT_TRUE(isLimited);
        EXPECT_THAT(text, testing::EndsWith(": the image is truncated or damaged"));
    }

    for (const std::string& file : { std::string("P5 3 2 255\n\x01\x02\x03\x04\x05"),
             std::string("P4 9 2\n\x01\x02\x03"), tupleHeader(2, 1, 3, 65535, "RGB") + std::string(11, '\x01') }) {
        SCOPED_TRACE(file);
        EXPECT_THAT(VerdictOf(fileWith(file)), testing::EndsWith(": the image is truncated or damaged"));
    }
}

// A file that holds every sample of a page that does not fit in memory is refused as too large, and nothing is
// printed of it.
TEST_F(ImagePnmFile, RefusesAPageThatDoesNotFitInMemoryAsTooLarge)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const int side = 12000;
    const size_t pageBytes = size_t{ side } * side;
    const std::string header = "P5 " + std::to_string(side) + " " + std::to_string(side) + " 255\n";
    const fs::path path = fileWith(header);
    // Sparse: the file holds the samples without their taking the disk.
    fs::resize_file(path, header.size() + pageBytes);
    const auto [text, isLimited] = refusalWithLittleMemory(path, pageBytes);
    EXPECT_TRUE(isLimited);
    EXPECT_THAT(text, testing::EndsWith(": the image is too large"));
}

// After the image come blanks, or another image, which is not read; anything else is samples beyond the size that
// the header states, as of a page of one column less, which would show sheared.
TEST_F(ImagePnmFile, RefusesSamplesBeyondTheStatedSize)
{
    const std::string pgm = "P5 3 2 255\n" + samplesOf({ 1, 2, 3, 4, 5, 6 }, 255);
    const std::vector<std::string> accepted{
        pgm,
        pgm + "\n",
        pgm + " \r\n\t\n",
        pgm + pgm,
        pgm + "\n\nP7\nWIDTH 1",
        "P1 3 1\n101\n\nP1 3 1\n111\n",
        "P2 3 2 255\n1 2 3\n4 5 6\n",
        "P2 3 2 255\n1 2 3\n4 5 6",
        "P4 9 1\n\xff\x80P4 9 1\n",
        tupleHeader(3, 2, 1, 255, "GRAYSCALE") + samplesOf({ 1, 2, 3, 4, 5, 6 }, 255) + "\n",
    };
    for (const std::string& file : accepted) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VerdictOf(fileWith(file)), "accepted");
    }

    // The same samples under a header of one column less.
    const std::string sheared = "P5 2 3 255\n" + samplesOf({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 255);
    const std::vector<std::string> refused{
        sheared,
        "P5 2 3 255\n" + samplesOf({ 1, 2, 3, 4, 5, 6, 7 }, 255),
        pgm + "\nP",
        pgm + "\nP8",
        pgm + " # a comment\n",
        "P1 2 1\n101\n",
        "P2 2 2 255\n1 2 3\n4 5 6\n",
        "P3 1 1 255\n1 2 3 4\n",
        "P4 8 1\n\xff\x80",
        "P6 1 1 255\n\x01\x02\x03\x04",
        tupleHeader(2, 3, 1, 255, "GRAYSCALE") + samplesOf({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 255),
        tupleHeader(1, 1, 4, 255, "RGB_ALPHA") + samplesOf({ 1, 2, 3, 255, 120 }, 255),
    };
    for (const std::string& file : refused) {
        SCOPED_TRACE(file);
        EXPECT_THAT(VerdictOf(fileWith(file)), testing::EndsWith(": the image is truncated or damaged"));
    }
}

// A bitmap is written as bits, grey as a byte a pixel and colour as three, after a header without comments.
TEST_F(ImagePnmFile, WritesBitsGreyAndColourAsTheirBinaryKinds)
{
    const CArt art{ "#.#.......#", ".#.#######." };
    const auto written = [&](TColorType type, const std::string& name) {
        WriteImageFile(*FromArt(art, type), folder / name);
        std::ifstream file(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(written(CT_BlackWhite, "a.pbm"), std::string("P4\n11 2\n\xa0\x20\x5f\xc0", 12));

    std::string grey = "P5\n11 2\n255\n";
    std::string colour = "P6\n11 2\n255\n";
    for (const std::string& row : art) {
        for (const char pixel : row) {
            grey += pixel == '#' ? '\0' : '\xff';
            colour += std::string(3, pixel == '#' ? '\0' : '\xff');
        }
    }
    EXPECT_EQ(written(CT_Gray, "a.pgm"), grey);
    EXPECT_EQ(written(CT_Color, "a.ppm"), colour);
    EXPECT_EQ(written(CT_Gray, "a.pnm"), grey);
    EXPECT_EQ(written(CT_Color, "a.PNM"), colour);
}

// Each extension of a kind writes that kind: a page of less depth widened to it, one that the kind cannot hold
// refused, and the file not made.
TEST_F(ImagePnmFile, WritesTheKindThatTheExtensionNames)
{
    const CArt art{ "#.#", ".#." };
    const auto written = [&](TColorType type, const std::string& name) {
        const fs::path path = folder / name;
        try {
            WriteImageFile(*FromArt(art, type), path);
        } catch (const CImageFileError& error) {
            EXPECT_FALSE(fs::exists(path));
            return std::string(error.what()).substr(path.string().size());
        }
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string levels = std::string("\0\xff\0\xff\0\xff", 6);
    std::string colours;
    for (const char level : levels)
        colours += std::string(3, level);
    const std::string bits = std::string("P4\n3 2\n\xa0\x40", 9);
    const std::string grey = "P5\n3 2\n255\n" + levels;
    const std::string colour = "P6\n3 2\n255\n" + colours;
    const std::string notHeld = ": the image cannot be encoded: ";

    const std::vector<std::tuple<TColorType, std::string, std::string>> cases{
        { CT_BlackWhite, "a.pbm", bits },
        { CT_BlackWhite, "a.pgm", grey },
        { CT_BlackWhite, "a.ppm", colour },
        { CT_Gray, "a.PGM", grey },
        { CT_Gray, "a.ppm", colour },
        { CT_Color, "a.ppm", colour },
        { CT_Gray, "b.pbm", notHeld + "a PBM file holds black and white only" },
        { CT_Color, "layout.pbm", notHeld + "a PBM file holds black and white only" },
        { CT_Color, "b.pgm", notHeld + "a PGM file holds no colour" },
    };
    for (const auto& [type, name, bytes] : cases) {
        SCOPED_TRACE(name + " of colour type " + std::to_string(static_cast<int>(type)));
        EXPECT_EQ(written(type, name), bytes);
    }
}

} // namespace
} // namespace Image
