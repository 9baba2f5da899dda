/*
 * Makes a page harder to read by noise, blur, a screen of dots, repetition or a paper tint. Each
 * mutation first copies or converts its source, then works on raw bytes through a CWrittenPixels
 * held in a local variable for as long as the pixels are used. Halftoned starts from the result of
 * Blurred, which runs blurAlong once along the rows and once along the columns.
 */
#include "HostileMutations.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace Paginax {
namespace {

using namespace Image;

// Noise is given in hundredths of a percent, so 10,000 stands for the whole page.
constexpr int hundredthsInWhole = 10'000;
// The tint of the paper of a colour page, as the share of each channel that stays, in hundredths.
constexpr int paperGreen = 94;
constexpr int paperBlue = 82;

// Black and white becomes grey, so that a blur has levels between the two to store.
CImagePtr greyOrColourCopy(const IImage& image)
{
    return image.IsBlackWhite() ? ConvertToGrayImage(&image) : CopyImage(image);
}

// The pixels stay valid while the writer lives.
class CWrittenPixels {
public:
    explicit CWrittenPixels(IImage& image)
        : writer(image.GetImageWriter<IPixelImageWriter>())
    {
    }
    CPixels operator*() const { return writer->GetPixels(); }

private:
    CPtr<IPixelImageWriter> writer;
};

// Each channel of each row, and then of each column, becomes the mean of the pixels within the radius.
void blurAlong(CPixels pixels, int radius, bool isAlongRows)
{
    const int length = isAlongRows ? pixels.Width : pixels.Height;
    const int lines = isAlongRows ? pixels.Height : pixels.Width;
    // Running sums, one entry longer than the line: sums[0] stays 0, and the pixels from first up
    // to, but without, last add up to sums[last] - sums[first], whatever the radius. With radius 1
    // the levels 10, 20, 60 give the sums 0, 10, 30, 90 and the means 30 / 2 = 15, 90 / 3 = 30 and
    // 80 / 2 = 40; the window is cut at the ends, and its divisor with it.
    std::vector<int> sums(length + 1);
    std::vector<uint8_t> means(length);
    for (int line = 0; line < lines; ++line) {
        for (int channel = 0; channel < pixels.BytesPerPixel; ++channel) {
            const auto at = [&](int position) -> uint8_t& {
                return isAlongRows ? pixels.Pixel(position, line)[channel] : pixels.Pixel(line, position)[channel];
            };
            for (int position = 0; position < length; ++position)
                sums[position + 1] = sums[position] + at(position);
            for (int position = 0; position < length; ++position) {
                const int first = std::max(0, position - radius);
                const int last = std::min(length, position + radius + 1);
                means[position] = static_cast<uint8_t>((sums[last] - sums[first]) / (last - first));
            }
            for (int position = 0; position < length; ++position)
                at(position) = means[position];
        }
    }
}

} // namespace

CImagePtr WithNoise(const IImage& image, int hundredthsOfPercent, uint64_t seed)
{
    const CImagePtr result = greyOrColourCopy(image);
    const CWrittenPixels written(*result);
    const CPixels pixels = *written;
    std::mt19937_64 random(seed);
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            const uint64_t draw = random();
            // The remainder lies below 1,000,000: a share of 500, which is 5 percent, changes the
            // pixels whose remainder is below 50,000.
            if (static_cast<int>(draw % (100 * hundredthsInWhole)) >= 100 * hundredthsOfPercent)
                continue;
            // Another bit of the same draw picks black or white, so a pixel takes one draw whether
            // it changes or not, and a larger share with the same seed changes the same pixels and
            // more.
            const uint8_t level = (draw >> 32 & 1) != 0 ? 0 : 255;
            std::memset(pixels.Pixel(x, y), level, pixels.BytesPerPixel);
        }
    }
    return result;
}

CImagePtr Blurred(const IImage& image, int radius)
{
    const CImagePtr result = greyOrColourCopy(image);
    const CWrittenPixels written(*result);
    blurAlong(*written, radius, true);
    blurAlong(*written, radius, false);
    return result;
}

CImagePtr Halftoned(const IImage& image, int period)
{
    const CImagePtr blurred = Blurred(image, period / 2);
    const CImagePtr grey = blurred->GetColorType() == CT_Gray ? blurred : ConvertToGrayImage(blurred.Ptr());
    const CWrittenPixels written(*grey);
    const CPixels pixels = *written;
    const double centre = period / 2.0;
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            uint8_t& level = *pixels.Pixel(x, y);
            // A dot covers as much of its cell as the page is dark there.
            const double darkness = (255 - level) / 255.0;
            // Solves pi * r * r = period * period * darkness for r. With period 8 and level 204
            // the darkness is 0.2 and the radius about 2.02; a white level gives 0, which no
            // distance is below, and stays white.
            const double dotRadius = period * std::sqrt(darkness / std::numbers::pi);
            const double distance = std::hypot(x % period + 0.5 - centre, y % period + 0.5 - centre);
            level = distance < dotRadius ? 0 : 255;
        }
    }
    return grey;
}

CImagePtr Tiled(const IImage& image, int across, int down)
{
    const CImagePtr source = greyOrColourCopy(image);
    const CWrittenPixels sourcePixels(*source);
    const CPixels from = *sourcePixels;
    const CImagePtr result = CreateImage(source->GetColorType(),
        CImageFormat(*image.GetInfo()).Resized(image.GetWidth() * across, image.GetHeight() * down));
    const CWrittenPixels resultPixels(*result);
    const CPixels to = *resultPixels;
    const size_t rowBytes = static_cast<size_t>(from.Width) * from.BytesPerPixel;
    for (int y = 0; y < to.Height; ++y) {
        for (int copy = 0; copy < across; ++copy)
            std::memcpy(to.Pixel(copy * from.Width, y), from.Row(y % from.Height), rowBytes);
    }
    // The tiles of a black-and-white page were copied as grey levels, so the result has to be
    // brought back to two.
    return image.IsBlackWhite() ? ConvertToBWImage(result.Ptr(), 127) : result;
}

CImagePtr OnTintedPaper(const IImage& image)
{
    const CImagePtr result = image.GetColorType() == CT_Color ? CopyImage(image) : ConvertToColorImage(&image);
    const CWrittenPixels written(*result);
    const CPixels pixels = *written;
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            uint8_t* pixel = pixels.Pixel(x, y);
            // White, 255, becomes 239 here and 209 in the next channel, rounded down; black stays
            // 0.
            pixel[1] = static_cast<uint8_t>(pixel[1] * paperGreen / 100);
            pixel[2] = static_cast<uint8_t>(pixel[2] * paperBlue / 100);
        }
    }
    return result;
}

} // namespace Paginax
