// The transforms print nothing on the standard error, which belongs to the host, in the edge cases where Leptonica
// would: each case runs in a child whose standard error is a pipe.
#include "support/ChildProcess.h"

#include "platform/image/Pix.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace Image {
namespace {

// Every pixel of the image, row after row, its bytes as they stand.
std::vector<int> bytesOf(const IImage& image)
{
    const CConstPixels pixels = image.GetImageReader<IPixelImageReader>()->GetPixels();
    std::vector<int> bytes;
    for (int y = 0; y < pixels.Height; ++y)
        bytes.insert(bytes.end(), pixels.Row(y), pixels.Row(y) + pixels.Width * pixels.BytesPerPixel);
    return bytes;
}

// A page whose every byte differs from its neighbours', so that the pixel that a result is made of shows.
CPtr<IImage> patterned(TColorType type, int width, int height)
{
    const CPtr<IImage> image = CreateImage(type, { width, height, 300 });
    const CPixels pixels = image->GetImageWriter<IPixelImageWriter>()->GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < width * pixels.BytesPerPixel; ++i)
            pixels.Row(y)[i] = static_cast<uint8_t>((y * 37 + i * 11) % 251);
    }
    return image;
}

std::vector<int> centreOf(const IImage& image, int pixelCount)
{
    const CConstPixels pixels = image.GetImageReader<IPixelImageReader>()->GetPixels();
    const uint8_t* centre = pixels.Pixel(pixels.Width / 2, pixels.Height / 2);
    std::vector<int> bytes;
    for (int pixel = 0; pixel < pixelCount; ++pixel)
        bytes.insert(bytes.end(), centre, centre + pixels.BytesPerPixel);
    return bytes;
}

std::string printedBy(const std::function<void()>& work)
{
    const Paginax::CChildRun run = Paginax::RunInChild([&] {
        work();
        return std::string("done");
    });
    EXPECT_EQ(run.Verdict, "done");
    return run.StandardError;
}

// Smoothing to a size whose box of pixels is wider than the page gives the page's centre pixel, as Leptonica gives it
// where it warns of the scale.
TEST(QuietTransforms, SmoothingFarDownGivesTheCentrePixelQuietly)
{
    struct CCase {
        CSize Source;
        CSize Result;
    };
    const std::vector<CCase> cases{ { { 2, 50 }, { 1, 1 } }, { { 100, 7 }, { 2, 2 } }, { { 40, 5000 }, { 10, 10 } },
        { { 5000, 40 }, { 3, 3 } } };
    for (const TColorType type : { CT_Gray, CT_Color }) {
        for (const auto& [source, result] : cases) {
            SCOPED_TRACE(testing::Message() << type << ": " << source.cx << " x " << source.cy);
            const CPtr<IImage> page = patterned(type, source.cx, source.cy);
            EXPECT_EQ(printedBy([&] {
                const CPtr<IImage> stretched = StretchImage(page, result, 0, 0, SM_Smooth);
                if (bytesOf(*stretched) != centreOf(*page, result.cx * result.cy))
                    throw std::runtime_error("not the centre pixel");
            }),
                "");
        }
    }
}

// Lines steeper than the range that is searched put the best angle of the sweep at its end: the skew is unknown.
TEST(QuietTransforms, FindsNoSkewBeyondTheRangeQuietly)
{
    const auto services = CreateObject<IImageServices>(L"Image.ImageServices");
    const CPtr<IImage> page = CreateImage(CT_BlackWhite, { 1200, 900, 300 });
    const auto regions = MakeObject<IPaintRegions>();
    for (int y = 100; y + 12 <= 800; y += 36)
        regions->Add(MakeRegion({ 100, y, 1100, y + 12 }), CColorValue::Black());
    const CPtr<IImage> lines = PaintImage(page, regions);
    for (const int degrees : { 8, -9 }) {
        SCOPED_TRACE(degrees);
        const CPtr<IImage> turned = RotateImage(lines, degrees, CColorValue::White());
        EXPECT_EQ(printedBy([&] {
            if (services->DetectSkew(turned, nullptr, SF_Default)->IsReliable())
                throw std::runtime_error("a skew was found");
        }),
            "");
    }
}

// A pix of more bytes than Leptonica makes is refused as memory that does not fit.
TEST(QuietTransforms, RefusesAPixBeyondLeptonicasSizeQuietly)
{
    const auto madeQuietly = [](int width, int height, int depth) {
        const Paginax::CChildRun run = Paginax::RunInChild([&] {
            try {
                return std::string(CreatePix(width, height, depth) != nullptr ? "made" : "none");
            } catch (const std::bad_alloc&) {
                return std::string("refused");
            }
        });
        EXPECT_EQ(run.StandardError, "");
        return run.Verdict;
    };
    EXPECT_EQ(madeQuietly(32768, 16384, 32), "refused");
    EXPECT_EQ(madeQuietly(32512, 32512, 32), "refused");
    EXPECT_EQ(madeQuietly(32768, 16383, 1), "made");
}

} // namespace
} // namespace Image
