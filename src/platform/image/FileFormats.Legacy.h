// Until each format has its own reader and writer: the file decoded and encoded by Leptonica, with the checks that
// it needs, under a muted standard error.
#pragma once

#include "platform/image/Pix.h"

#include <paginax/platform/base/Geometry.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Image {

// The file, of Leptonica's format `fileFormat`, decoded by Leptonica and shown as it states.
CPix ReadThroughLeptonica(std::FILE* file, const std::filesystem::path& path, int fileFormat);
std::vector<uint8_t> EncodeThroughLeptonica(PIX* pix, int fileFormat, const std::filesystem::path& path);

// Why the first image of a TIFF file cannot be read, or nothing: a kind that is not read, or data that the file does
// not hold. The file is left at its start.
std::optional<std::string> TiffRefusal(std::FILE* file);

// The decoded pixels of the file as the file says that they are shown: turned and mirrored by the EXIF orientation of
// a JPEG or PNG file. The file is left at its start.
CPix ShowAsStated(CPix pix, std::FILE* file);

// The first image of a TIFF file, decoded by Leptonica or through the TIFF library.
CPix LegacyReadTiff(std::FILE* file, const std::filesystem::path& path);

} // namespace Image
