#include "platform/image/FileFormats.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/ImageFile.h>

#include <cmath>
#include <limits>

namespace Image {

std::string TooLarge(int64_t width, int64_t height)
{
    return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

void Refuse(const std::filesystem::path& path, std::string_view reason)
{
    throw CImageFileError(path, std::string(reason));
}

void CheckStatedSize(const std::filesystem::path& path, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        Refuse(path, DamagedHeader);
    if (std::max(width, height) > MaxImageDimension || width * height > MaxFilePixels)
        Refuse(path, TooLarge(width, height));
}

uint64_t NumberOf(std::span<const uint8_t> bytes, bool isBigEndian)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes[isBigEndian ? i : bytes.size() - 1 - i];
    return value;
}

int RoundedResolution(double dotsPerUnit, double unitsPerInch)
{
    const double dotsPerInch = dotsPerUnit * unitsPerInch;
    if (!std::isfinite(dotsPerInch) || dotsPerInch < 0 || dotsPerInch > std::numeric_limits<int>::max() / 2)
        return 0;
    return static_cast<int>(std::lround(dotsPerInch));
}

} // namespace Image
