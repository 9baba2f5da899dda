#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include "support/ChildProcess.h"
#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/PngFiles.h"
#include "support/TiffFiles.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// A grey page of 36 MB, and room for far less than a second copy of it.
constexpr int pageSide = 6000;
constexpr int spareMegabytes = 12;
// A grey page of noise of 16 MB, and room for a second copy of it but not for its encoded bytes beside it.
constexpr int noiseSide = 4000;
constexpr int noiseSpareMegabytes = 24;
// A grey page of 16 MB that a read has room for, with its decoder's working set, but not for a second copy of it.
constexpr int readPageSide = 4000;
constexpr int readingSpareMegabytes = 24;
// A grey page of 4 MB, tried under limits from less than it takes to room for it and a second copy of it in colour.
constexpr int sweptPageSide = 2000;
constexpr int minSweptMegabytes = 1;
constexpr int maxSweptMegabytes = 31;
constexpr int sweepStepMegabytes = 2;

class ImageFileMemory : public CFileTest { };

// The pixels of a write are a second copy of the page; where they do not fit, the write is refused as a read that runs
// out of memory is, naming the target, and nothing is printed or left beside it.
TEST_F(ImageFileMemory, AWriteThatRunsOutOfMemoryIsRefusedAsTooLargeAndPrintsNothing)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const auto grey = CreateImage(CT_Gray, CImageFormat(pageSide, pageSide, 300));
    // A JPEG file holds a page of one bit as grey, which is a second copy of eight times its size.
    const auto bitmap = CreateImage(CT_BlackWhite, CImageFormat(pageSide, pageSide, 300));
    const std::vector<std::pair<CPtr<IImage>, std::string>> writes{ { grey, "page.png" }, { grey, "page.jpg" },
        { grey, "page.tif" }, { grey, "page.pnm" }, { bitmap, "bits.jpg" } };
    for (const auto& [page, name] : writes) {
        const Paginax::CChildRun write = Paginax::RunInChild(
            [&] {
                WriteImageFile(*page, folder / name);
                return std::string("written");
            },
            Paginax::CAddressSpaceLimit{ spareMegabytes, size_t{ pageSide } * pageSide });
        EXPECT_TRUE(write.IsLimited) << name;
        EXPECT_EQ(write.Verdict, (folder / name).string() + ": the image is too large") << name;
        EXPECT_EQ(write.StandardError, "") << name;
        EXPECT_TRUE(fs::is_empty(folder)) << name;
    }
}

// A page of noise, whose copy fits but whose encoded bytes, as large as the page, do not: the codec's own refusal for
// want of memory, of its own or of the bytes that it writes, is refused as too large too.
TEST_F(ImageFileMemory, AnEncodingThatRunsOutOfMemoryIsRefusedAsTooLarge)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const auto noise = CreateImage(CT_Gray, CImageFormat(noiseSide, noiseSide, 300));
    const CPixels pixels = noise->GetImageWriter<IPixelImageWriter>()->GetPixels();
    std::mt19937 random(3);
    for (int y = 0; y < pixels.Height; y++)
        std::generate_n(pixels.Row(y), pixels.Width, [&] { return static_cast<uint8_t>(random()); });
    for (const std::string name : { "noise.png", "noise.jpg", "noise.tif" }) {
        const Paginax::CChildRun write = Paginax::RunInChild(
            [&] {
                WriteImageFile(*noise, folder / name);
                return std::string("written");
            },
            Paginax::CAddressSpaceLimit{ noiseSpareMegabytes, size_t{ 2 * noiseSide } * noiseSide });
        EXPECT_TRUE(write.IsLimited) << name;
        EXPECT_EQ(write.Verdict, (folder / name).string() + ": the image is too large") << name;
        EXPECT_EQ(write.StandardError, "") << name;
        EXPECT_TRUE(fs::is_empty(folder)) << name;
    }
}

const std::string tooLarge = "refused: the image is too large";

// A grey TIFF of the side, in the layout, and its verdict read under the limit: "read" or the refusal.
class ReadUnderLimit : public ImageFileMemory {
protected:
    fs::path written(const std::string& name, int side, const CTiffLayout& layout) const
    {
        const fs::path path = folder / name;
        WriteTiff(path, side, side, layout,
            [&](int y, std::vector<int>& samples) { samples.assign(static_cast<size_t>(side), y % 256); });
        return path;
    }

    static Paginax::CChildRun readUnder(const fs::path& path, int spareMegabytes)
    {
        return Paginax::RunInChild(
            [&] {
                try {
                    ReadImageFile(path);
                } catch (const CImageFileError& error) {
                    std::string reason = error.what();
                    return "refused: " + reason.erase(0, path.string().size() + 2);
                }
                return std::string("read");
            },
            Paginax::CAddressSpaceLimit{ spareMegabytes, static_cast<size_t>(2 * spareMegabytes + 4) << 20 });
    }
};

// A read whose pixels, or the second image that showing them upright or without their colour map makes, do not fit
// is refused as too large rather than raising the internal error, and prints nothing.
TEST_F(ReadUnderLimit, RefusesAsTooLargeWhatDoesNotFit)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const CTiffLayout grey{ .Compression = COMPRESSION_ADOBE_DEFLATE };
    CTiffLayout turned = grey;
    turned.Orientation = ORIENTATION_RIGHTTOP;
    CTiffLayout palette = grey;
    palette.Photometric = PHOTOMETRIC_PALETTE;
    palette.SetTags = SetColourMap;
    struct CCase {
        std::string Name;
        int Side;
        CTiffLayout Layout;
        std::string Verdict;
    };
    const std::vector<CCase> cases{
        // The page alone fits, turned too, as its rows are turned into their places as they come; the other cases are
        // refused for what they make of it.
        { "page.tif", readPageSide, grey, "read" },
        { "turned.tif", readPageSide, turned, "read" },
        { "palette.tif", readPageSide, palette, tooLarge },
        { "huge.tif", pageSide, grey, tooLarge },
    };
    for (const CCase& page : cases) {
        SCOPED_TRACE(page.Name);
        const Paginax::CChildRun read = readUnder(written(page.Name, page.Side, page.Layout), readingSpareMegabytes);
        EXPECT_TRUE(read.IsLimited);
        EXPECT_EQ(read.Verdict, page.Verdict);
        EXPECT_EQ(read.StandardError, "");
    }
}

// However little memory is left, a page to be turned, mirrored or freed of its colour map is read or refused as too
// large, and nothing is printed. A half turn and a mirror image take no second image: they are read wherever the
// page as stored is.
TEST_F(ReadUnderLimit, ReadsOrRefusesQuietlyAtEveryLimit)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const CTiffLayout grey{ .Compression = COMPRESSION_ADOBE_DEFLATE };
    const auto oriented = [&](int orientation) {
        CTiffLayout layout = grey;
        layout.Orientation = orientation;
        return layout;
    };
    CTiffLayout palette = oriented(ORIENTATION_LEFTBOT);
    palette.Photometric = PHOTOMETRIC_PALETTE;
    palette.SetTags = SetColourMap;
    struct CCase {
        std::string Name;
        CTiffLayout Layout;
        // Whether it takes no more memory than the page as stored.
        bool IsInPlace;
    };
    const std::vector<CCase> cases{
        { "upside-down.tif", oriented(ORIENTATION_BOTRIGHT), true },
        { "mirrored.tif", oriented(ORIENTATION_TOPRIGHT), true },
        { "turned.tif", oriented(ORIENTATION_RIGHTTOP), false },
        { "turned-mirrored.tif", oriented(ORIENTATION_LEFTTOP), false },
        { "turned-palette.tif", palette, false },
    };
    const fs::path stored = written("stored.tif", sweptPageSide, grey);
    std::map<int, std::string> storedVerdicts;
    for (const CCase& page : cases) {
        const fs::path path = written(page.Name, sweptPageSide, page.Layout);
        std::string lastVerdict;
        for (int spare = minSweptMegabytes; spare <= maxSweptMegabytes; spare += sweepStepMegabytes) {
            SCOPED_TRACE(page.Name + " with " + std::to_string(spare) + " MB to spare");
            const Paginax::CChildRun read = readUnder(path, spare);
            EXPECT_TRUE(read.IsLimited);
            EXPECT_THAT(read.Verdict, testing::AnyOf("read", tooLarge));
            EXPECT_EQ(read.StandardError, "");
            if (page.IsInPlace) {
                if (!storedVerdicts.contains(spare))
                    storedVerdicts[spare] = readUnder(stored, spare).Verdict;
                EXPECT_EQ(read.Verdict, storedVerdicts[spare]);
            }
            lastVerdict = read.Verdict;
        }
        // The sweep reaches the memory that the page needs.
        EXPECT_EQ(lastVerdict, "read") << page.Name;
    }
}

// A JPEG or PNG that states a quarter turn, as a phone's portrait photograph does, is read within the memory of the
// page as stored and a few of its rows, an interlaced PNG too: under a limit that holds the page and its decoder but
// not a second page, every orientation is read as the upright file is.
TEST_F(ReadUnderLimit, ReadsATurnedPageWithinTheMemoryOfTheUprightOne)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    struct CKind {
        std::string Name;
        TColorType Type;
        int Width;
        int Height;
        size_t PixelBytes;
        // Whether the file is a PNG whose rows come pass by pass, each pass coming back to rows of the one before.
        bool IsInterlaced = false;
    };
    // Each page takes 16 MB, as the grey page of the other reads does.
    const std::vector<CKind> kinds{ { "grey.jpg", CT_Gray, 5000, 3200, 1 }, { "colour.jpg", CT_Color, 2500, 1600, 4 },
        { "grey.png", CT_Gray, 5000, 3200, 1 }, { "colour.png", CT_Color, 2500, 1600, 4 },
        { "interlaced-grey.png", CT_Gray, 5000, 3200, 1, true },
        { "interlaced-colour.png", CT_Color, 2500, 1600, 4, true } };
    // The colour types of the format.
    constexpr int pngGrey = 0;
    constexpr int pngColour = 2;
    // The upright file is made in a child of its own: the memory of its page, freed, would stay with this process and
    // its children, and the reads would take their page from it beyond the limit.
    const auto write = [&](const CKind& kind, const fs::path& path) {
        if (!kind.IsInterlaced) {
            WriteImageFile(*CreateImage(kind.Type, CImageFormat(kind.Width, kind.Height, 300)), path);
            return;
        }
        const bool isColour = kind.Type == CT_Color;
        const auto samplesOf = [&](int x, int y) {
            return isColour ? std::vector{ x % 256, y % 256, (x + y) % 256 } : std::vector{ (x + y) % 256 };
        };
        std::ofstream(path, std::ios::binary)
            << PngFile({ { "IHDR", PngHeader(kind.Width, kind.Height, 8, isColour ? pngColour : pngGrey, true) },
                   { "IDAT", PngImageData(kind.Width, kind.Height, 8, true, samplesOf) }, { "IEND", "" } });
    };
    for (const CKind& kind : kinds) {
        const fs::path upright = folder / kind.Name;
        ASSERT_EQ(Paginax::RunInChild([&] {
            write(kind, upright);
            return std::string("written");
        }).Verdict,
            "written");
        std::ifstream stream(upright, std::ios::binary);
        const std::string stored{ std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
        const size_t secondPage = 2 * kind.PixelBytes * kind.Width * kind.Height;
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(kind.Name + ", orientation " + std::to_string(orientation));
            const fs::path path = fileWith(WithExif(stored, ExifStating(orientation)), "turned-" + kind.Name);
            const Paginax::CChildRun read = Paginax::RunInChild(
                [&] {
                    const auto image = ReadImageFile(path);
                    return std::to_string(image->GetWidth()) + " x " + std::to_string(image->GetHeight());
                },
                Paginax::CAddressSpaceLimit{ readingSpareMegabytes, secondPage });
            EXPECT_TRUE(read.IsLimited);
            const bool isTurned = orientation >= 5;
            const int width = isTurned ? kind.Height : kind.Width;
            const int height = isTurned ? kind.Width : kind.Height;
            EXPECT_EQ(read.Verdict, std::to_string(width) + " x " + std::to_string(height));
            EXPECT_EQ(read.StandardError, "");
        }
    }
}

} // namespace
} // namespace Image
