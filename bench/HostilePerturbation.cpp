// Every sound and damaged kind of file of the hostile corpus read twice, the memory that the allocator hands out and
// takes back filled with another byte each time, as MALLOC_PERTURB_ fills it: a page that shows memory which its
// decoder did not write changes with the byte, while the pixels of a file, and the refusal of one, do not.

#include "HostileVariants.h"
#include "support/ChildProcess.h"
#include "support/FileTest.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>

#include <malloc.h>

namespace Paginax {
namespace {

using namespace Image;

// Two bytes of which neither is the other's complement, nor 0, which fresh pages of memory hold.
constexpr int firstPerturbation = 0x55;
constexpr int secondPerturbation = 0x3C;
// Above what the child holds when it starts: a file that states far more than it holds is refused within it.
constexpr int spareMegabytes = 512;

// A small colour page, so that every kind is quick to make and to read; the kinds make it grey or black and white
// where they must.
const std::string sourcePage = "drawn/table+colour+scale25";

// The page's size, resolution, kind and pixels, folded into one number by FNV-1a.
std::string digestOf(const IImage& image)
{
    const Vexo::CPtr<const IImage> colour =
        image.GetColorType() == CT_Color ? Vexo::CPtr<const IImage>(&image) : ConvertToColorImage(&image);
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < pixels.Height; ++y) {
        for (const uint8_t byte : std::span(pixels.Row(y), static_cast<size_t>(pixels.Width) * pixels.BytesPerPixel))
            hash = (hash ^ byte) * 1099511628211ull;
    }
    return std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight()) + " at "
        + std::to_string(image.GetInfo()->GetXResolution()) + " x " + std::to_string(image.GetInfo()->GetYResolution())
        + (image.GetColorType() == CT_Color ? " colour "
                : image.IsBlackWhite()      ? " black and white "
                                            : " grey ")
        + std::to_string(hash);
}

// The page's digest, or the text of the refusal, as a child that fills memory with the byte reads the file.
std::string readWith(const std::filesystem::path& path, int perturbation)
{
    const CChildRun run = RunInChild(
        [&] {
            mallopt(M_PERTURB, perturbation);
            return digestOf(*ReadImageFile(path));
        },
        CAddressSpaceLimit{ .SpareMegabytes = spareMegabytes });
    EXPECT_TRUE(run.IsFinished) << run.StandardError;
    return run.Verdict;
}

class HostilePerturbation : public CFileTest, public testing::WithParamInterface<std::string> { };

TEST_P(HostilePerturbation, ReadsTheSamePageWhateverTheAllocatorLeftInMemory)
{
    if (!CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers' allocators do not fill memory with a byte of the program's";
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const CVariantFile file = MakeVariant(sourcePage + GetParam(), sources, folder);
    EXPECT_EQ(readWith(file.Path, firstPerturbation), readWith(file.Path, secondPerturbation));
}

std::string caseName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(1);
    std::ranges::replace_if(
        name, [](char letter) { return std::isalnum(static_cast<unsigned char>(letter)) == 0; }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HostilePerturbation, testing::ValuesIn(EveryKindOfFile()), caseName);

} // namespace
} // namespace Paginax
