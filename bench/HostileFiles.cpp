#include "HostileFiles.h"

#include "support/TiffFiles.h"

#include <paginax/platform/image/Transformations.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace Paginax {
namespace {

using namespace Image;
namespace fs = std::filesystem;

// As most writers tile.
constexpr int tileSide = 256;
constexpr int fullByte = 255;
// A 16-bit sample of the same shade as a byte.
constexpr int byteToWord = 257;
constexpr int cmykInks = 4;
constexpr int greyThreshold = 128;
constexpr int colourChannels = 3;

// As Leptonica writes a TIFF, with G4 for one bit and Deflate for the rest.
CTiffLayout layoutOf(const IImage& image, const CTiffVariant& variant)
{
    CTiffLayout layout{ .IsTiled = variant.IsTiled,
        .IsPlanar = variant.IsPlanar,
        .Compression = COMPRESSION_ADOBE_DEFLATE,
        .TileSide = tileSide,
        .XResolution = image.GetInfo()->GetXResolution(),
        .YResolution = image.GetInfo()->GetYResolution() };
    if (variant.CmykBits != 0) {
        layout.Samples = cmykInks;
        layout.Bits = variant.CmykBits;
        layout.Photometric = PHOTOMETRIC_SEPARATED;
    } else if (image.IsBlackWhite()) {
        layout.Bits = 1;
        layout.Photometric = PHOTOMETRIC_MINISWHITE;
        layout.Compression = COMPRESSION_CCITTFAX4;
    } else if (image.GetColorType() == CT_Color) {
        layout.Samples = colourChannels;
        layout.Photometric = PHOTOMETRIC_RGB;
    }
    return layout;
}

// The inks that print the colour, black first taking the darkness that the three share.
std::array<int, cmykInks> inksOf(int red, int green, int blue)
{
    const int brightest = std::max({ red, green, blue });
    if (brightest == 0)
        return { 0, 0, 0, fullByte };
    const auto ink = [&](int channel) { return fullByte - channel * fullByte / brightest; };
    return { ink(red), ink(green), ink(blue), fullByte - brightest };
}

void appendSamples(const CConstPixels& pixels, int y, const CTiffLayout& layout, std::vector<int>& samples)
{
    samples.reserve(static_cast<size_t>(pixels.Width) * layout.Samples);
    for (int x = 0; x < pixels.Width; ++x) {
        const uint8_t* pixel = pixels.Pixel(x, y);
        const bool isColour = pixels.BytesPerPixel == colourChannels;
        const int red = pixel[0];
        const int green = isColour ? pixel[1] : red;
        const int blue = isColour ? pixel[2] : red;
        if (layout.Photometric == PHOTOMETRIC_SEPARATED) {
            for (const int ink : inksOf(red, green, blue))
                samples.push_back(layout.Bits == 16 ? ink * byteToWord : ink);
        } else if (layout.Bits == 1) {
            samples.push_back(red < greyThreshold ? 1 : 0);
        } else {
            samples.insert(samples.end(), pixel, pixel + pixels.BytesPerPixel);
        }
    }
}

int byteAt(const std::vector<char>& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

void WriteTiffVariant(const IImage& image, const fs::path& path, const CTiffVariant& variant)
{
    const CTiffLayout layout = layoutOf(image, variant);
    // Black and white is read as grey, the others as they are.
    const Vexo::CPtr<IImage> grey = image.IsBlackWhite() ? ConvertToGrayImage(&image) : nullptr;
    const auto reader = (grey != nullptr ? *grey : image).GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    WriteTiff(path, image.GetWidth(), image.GetHeight(), layout,
        [&](int y, std::vector<int>& samples) { appendSamples(pixels, y, layout, samples); });
}

std::optional<CJpegFrameSize> RestateJpegWidth(std::vector<char>& bytes, int width)
{
    // The segments before the frame header, each a marker and its length.
    constexpr int markerByte = 0xFF;
    constexpr int firstFrameMarker = 0xC0;
    constexpr int lastFrameMarker = 0xC2;
    for (size_t at = 2; at + 9 <= bytes.size() && byteAt(bytes, at) == markerByte;) {
        const int marker = byteAt(bytes, at + 1);
        if (marker >= firstFrameMarker && marker <= lastFrameMarker) {
            const CJpegFrameSize stated{ byteAt(bytes, at + 7) << 8 | byteAt(bytes, at + 8),
                byteAt(bytes, at + 5) << 8 | byteAt(bytes, at + 6) };
            bytes[at + 7] = static_cast<char>(width >> 8);
            bytes[at + 8] = static_cast<char>(width & fullByte);
            return stated;
        }
        at += 2 + static_cast<size_t>(byteAt(bytes, at + 2) << 8 | byteAt(bytes, at + 3));
    }
    return std::nullopt;
}

std::optional<int> RestatePngHeight(std::vector<char>& bytes, int height)
{
    // The signature, then the image header's length, type, width and height, and its check sum after its 13 bytes.
    constexpr size_t typeAt = 12;
    constexpr size_t heightAt = 20;
    constexpr size_t checkSumAt = 29;
    constexpr int byteBits = 8;
    if (bytes.size() < checkSumAt + 4 || std::string_view(bytes.data() + typeAt, 4) != "IHDR")
        return std::nullopt;
    int stated = 0;
    for (size_t at = heightAt; at < heightAt + 4; ++at)
        stated = stated << byteBits | byteAt(bytes, at);
    for (size_t at = heightAt; at < heightAt + 4; ++at)
        bytes[at] = static_cast<char>(height >> (byteBits * (heightAt + 3 - at)) & fullByte);
    const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + typeAt);
    const uLong checkSum = crc32(0, checked, static_cast<uInt>(checkSumAt - typeAt));
    for (size_t at = checkSumAt; at < checkSumAt + 4; ++at)
        bytes[at] = static_cast<char>(checkSum >> (byteBits * (checkSumAt + 3 - at)) & fullByte);
    return stated;
}

} // namespace Paginax
