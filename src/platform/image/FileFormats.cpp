/*
 * Holds the checks, sample arithmetic and row packing for reading and writing image files, along
 * with the frame that a page read runs in. A read takes the stated header, checks its size,
 * decodes the pixels, and then sets resolution and orientation unless the page is already shown
 * upright. Refusals go through one function that throws an error carrying the path, so a check
 * that returns has passed. On the writing side, a pix is checked for depth and colour map, and its
 * rows are then copied out as packed bytes.
 */
#include "platform/image/FileFormats.h"

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Rounding.h>
#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/ImageFile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace Image {
namespace {

// 65535 is 255 times this: a byte's level in 16 bits.
constexpr int wideLevelStep = 257;

} // namespace

std::string TooLarge(int64_t width, int64_t height)
{
    return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

void Refuse(const std::filesystem::path& path, std::string_view reason)
{
    throw CImageFileError(path, std::string(reason));
}

// Empty for whatever is not a regular file, such as a pipe, whose stated size says nothing of the
// bytes to come.
std::optional<uint64_t> FileBytes(std::FILE* file)
{
    struct stat status { };
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
}

std::optional<uint64_t> BytesLeft(std::FILE* file)
{
    const std::optional<uint64_t> bytes = FileBytes(file);
    const long at = std::ftell(file);
    if (!bytes || at < 0)
        return std::nullopt;
    // A position past the end gives 0, since the unsigned subtraction would wrap: of 100 bytes, 60
    // are left at 40 and none at 120.
    return *bytes > static_cast<uint64_t>(at) ? *bytes - static_cast<uint64_t>(at) : 0;
}

void CheckStatedSize(const std::filesystem::path& path, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        Refuse(path, DamagedHeader);
    // The sides are tested first, so the product is taken only of sides within the limit.
    if (std::max(width, height) > MaxImageDimension || width * height > MaxFilePixels)
        Refuse(path, TooLarge(width, height));
}

void CheckBacked(const std::filesystem::path& path, uint64_t heldBytes, uint64_t bytesPerHeldByte, uint64_t neededBytes)
{
    // The needed bytes are divided, rounding up, instead of multiplying the held ones, which could
    // overflow: 10 needed bytes at 4 for each held byte call for 3. A ratio of 0 sets no bound and
    // skips the check.
    if (bytesPerHeldByte != 0
        && heldBytes < neededBytes / bytesPerHeldByte + (neededBytes % bytesPerHeldByte != 0 ? 1 : 0))
        Refuse(path, DamagedData);
}

uint8_t NearestByte(uint16_t sample)
{
    return static_cast<uint8_t>(Vexo::RoundDivHalfUp(sample, wideLevelStep));
}

uint8_t OnWhite(uint8_t sample, uint8_t opacity, TAlpha alpha)
{
    // A colour lets through the share of the white paper that its opacity leaves. A colour multiplied by its opacity
    // already needs only that share added.
    const l_int32 paper = FullSample - opacity;
    // The sum can pass 255 where a sample exceeds its opacity: 200 at opacity 100 gives 355, held
    // to 255.
    if (alpha == TAlpha::Associated)
        return static_cast<uint8_t>(std::min<l_int32>(FullSample, sample + paper));
    // Works on the distance from white, which opacity scales: black at opacity 128 gives 255 - 128
    // = 127.
    return static_cast<uint8_t>(FullSample - Vexo::RoundDivHalfUp((FullSample - sample) * opacity, FullSample));
}

// Reports are checked before the size, so a damaged header is refused as such and not for the size
// it states, and again after decoding, for what came up meanwhile. The resolution is set before
// turning, as it belongs to the axes as stored.
CPix CPageRead::Read()
{
    const CStatedImage stated = readHeader();
    check();
    CheckStatedSize(path, stated.Width, stated.Height);
    CPix pix = decode(stated);
    check();
    if (isShownUpright)
        return pix;
    pixSetResolution(pix.get(), stated.XResolution, stated.YResolution);
    return ShowOriented(std::move(pix), stated.Orientation);
}

// Only these two kinds of report refuse the read; with another as the worst, it goes on.
void CPageRead::check() const
{
    if (worst == TReport::Header)
        refuse(DamagedHeader);
    if (worst == TReport::Pixels)
        refuse(DamagedData);
}

void CPageRead::refuse(std::string_view reason) const
{
    Refuse(path, reason);
}

int RoundedResolution(double dotsPerUnit, double unitsPerInch)
{
    const double dotsPerInch = dotsPerUnit * unitsPerInch;
    // Zero stands for no usable resolution. NaN needs its own test, as it passes both comparisons.
    if (!std::isfinite(dotsPerInch) || dotsPerInch < 0 || dotsPerInch > std::numeric_limits<int>::max() / 2)
        return 0;
    return static_cast<int>(std::lround(dotsPerInch));
}

bool AreGreys(std::span<const l_uint32> colours)
{
    return std::ranges::all_of(colours, [](l_uint32 colour) {
        l_int32 red = 0;
        l_int32 green = 0;
        l_int32 blue = 0;
        extractRGBValues(colour, &red, &green, &blue);
        return red == green && green == blue;
    });
}

void LayOnWhite(PIX* band, TAlpha alpha)
{
    VEXO_ASSUME(pixGetDepth(band) == 32 && pixGetSpp(band) == 4);
    const l_int32 width = pixGetWidth(band);
    for (l_int32 y = 0; y < pixGetHeight(band); ++y) {
        l_uint32* line = LineOf(band, y);
        for (l_int32 x = 0; x < width; ++x) {
            l_int32 red = 0;
            l_int32 green = 0;
            l_int32 blue = 0;
            l_int32 opacity = 0;
            extractRGBAValues(line[x], &red, &green, &blue, &opacity);
            line[x] = ColourOnWhite(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                static_cast<uint8_t>(opacity), alpha);
        }
    }
    // The opacity is now worked into the colours, so the pix must no longer count it as a sample.
    pixSetSpp(band, 3);
}

std::string ExtensionOf(const std::filesystem::path& path)
{
    std::string extension = path.extension();
    for (char& letter : extension)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return extension;
}

void CheckEncodable(PIX* pix, const std::filesystem::path& path)
{
    const int depth = pixGetDepth(pix);
    // A colour map is refused at any depth, because the rows are written as plain samples and its
    // indexes would pass for greys.
    if ((depth != 1 && depth != BitsPerByte && depth != 32) || pixGetColormap(pix) != nullptr)
        Refuse(path, NotEncoded);
}

size_t RowBytes(int width, int depth)
{
    const auto pixels = static_cast<size_t>(width);
    // A row of 10 pixels takes 2 bytes at depth 1, 30 at depth 32 and 10 at depth 8.
    return depth == 1 ? (pixels + BitsPerByte - 1) / BitsPerByte : depth == 32 ? pixels * ColourSamples : pixels;
}

void PutRowBytes(PIX* pix, int y, std::span<uint8_t> bytes)
{
    const int width = pixGetWidth(pix);
    const int depth = pixGetDepth(pix);
    VEXO_ASSUME(bytes.size() >= RowBytes(width, depth));
    const l_uint32* line = LineOf(pix, y);
    if (depth == 32) {
        for (int x = 0; x < width; ++x) {
            l_int32 red = 0;
            l_int32 green = 0;
            l_int32 blue = 0;
            extractRGBValues(line[x], &red, &green, &blue);
            bytes[ColourSamples * x] = static_cast<uint8_t>(red);
            bytes[ColourSamples * x + 1] = static_cast<uint8_t>(green);
            bytes[ColourSamples * x + 2] = static_cast<uint8_t>(blue);
        }
        return;
    }
    const size_t count = RowBytes(width, depth);
    // Read through the macro because a pix keeps its pixels in 32-bit words, whose byte order in
    // memory depends on the machine.
    for (size_t index = 0; index < count; ++index)
        bytes[index] = static_cast<uint8_t>(GET_DATA_BYTE(line, index));
    // What a pix holds after the last pixel of a row is no pixel of the page.
    const int lastBits = width % BitsPerByte;
    // With a width of 10, 2 bits count in the last byte: 255 shifted by 6 and cut to a byte is
    // 0xC0, which clears the other six.
    if (depth == 1 && lastBits != 0)
        bytes[count - 1] &= static_cast<uint8_t>(FullSample << (BitsPerByte - lastBits));
}

} // namespace Image
