#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include "support/ChildProcess.h"
#include "support/FileTest.h"
#include "support/TiffFiles.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// A grey page of 36 MB, and room for far less than a second copy of it.
constexpr int pageSide = 6000;
constexpr int spareMegabytes = 12;
// A grey page of 16 MB that a read has room for, with its decoder's working set, but not for a second copy of it.
constexpr int readPageSide = 4000;
constexpr int readingSpareMegabytes = 24;

class ImageFileMemory : public CFileTest { };

// The pixels of a write are a second copy of the page; where they do not fit, the write is refused as the others
// are, and nothing is printed.
TEST_F(ImageFileMemory, AWriteThatRunsOutOfMemoryIsRefusedAsNotEncodedAndPrintsNothing)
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
        EXPECT_EQ(write.Verdict, (folder / name).string() + ": the image cannot be encoded") << name;
        EXPECT_EQ(write.StandardError, "") << name;
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
}

// A read whose pixels, or the second image that showing them upright or as depth 8 or 32 makes, do not fit is refused
// as too large rather than raising the internal error; one that runs out in the decoder's own allocation prints
// nothing.
TEST_F(ImageFileMemory, AReadThatRunsOutOfMemoryIsRefusedAsTooLarge)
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
        // Whether the memory runs out, if at all, in our own allocation, which prints nothing; Leptonica's transforms
        // print the allocation that they failed at.
        bool IsQuiet;
    };
    const std::string tooLarge = "refused: the image is too large";
    const std::vector<CCase> cases{
        // The page alone fits: the other cases are refused for what they make of it.
        { "page.tif", readPageSide, grey, "read", true },
        { "turned.tif", readPageSide, turned, tooLarge, false },
        { "palette.tif", readPageSide, palette, tooLarge, true },
        { "huge.tif", pageSide, grey, tooLarge, true },
    };
    for (const CCase& page : cases) {
        SCOPED_TRACE(page.Name);
        const fs::path path = folder / page.Name;
        WriteTiff(path, page.Side, page.Side, page.Layout,
            [&](int y, std::vector<int>& samples) { samples.assign(static_cast<size_t>(page.Side), y % 256); });
        const Paginax::CChildRun read = Paginax::RunInChild(
            [&] {
                try {
                    ReadImageFile(path);
                } catch (const CImageFileError& error) {
                    std::string reason = error.what();
                    return "refused: " + reason.erase(0, path.string().size() + 2);
                }
                return std::string("read");
            },
            Paginax::CAddressSpaceLimit{ readingSpareMegabytes, size_t{ 2 * readingSpareMegabytes } << 20 });
        EXPECT_TRUE(read.IsLimited);
        EXPECT_EQ(read.Verdict, page.Verdict);
        if (page.IsQuiet) {
            EXPECT_EQ(read.StandardError, "");
        }
    }
}

} // namespace
} // namespace Image
