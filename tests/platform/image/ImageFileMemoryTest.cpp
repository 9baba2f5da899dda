#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include "support/ChildProcess.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// A grey page of 36 MB, and room for far less than a second copy of it.
constexpr int pageSide = 6000;
constexpr int spareMegabytes = 12;

// The pixels of a write are a second copy of the page; where they do not fit, the write is refused as the others
// are, and nothing is printed.
TEST(ImageFileMemory, AWriteThatRunsOutOfMemoryIsRefusedAsNotEncodedAndPrintsNothing)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const fs::path folder = fs::temp_directory_path() / ("paginax-memory-" + std::to_string(getpid()));
    fs::create_directories(folder);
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
    fs::remove_all(folder);
}

} // namespace
} // namespace Image
