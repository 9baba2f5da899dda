// What the image files need beyond Leptonica: the binary PNM kinds read to the byte, and a look at a TIFF's first
// image before Leptonica decodes it.
#pragma once

#include "platform/image/Pix.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace Image {

// A P4, P5 or P6 file, its header read to the byte; nothing for any other file and for sample ranges that Leptonica
// does not read, which are left to it. Throws the reason when the file is damaged. The file is left at its start.
std::optional<CPix> ReadBinaryPnm(std::FILE* file, const std::filesystem::path& path);

// Why the first image of a TIFF file cannot be read, or nothing: a kind that is not read, or data that the file does
// not hold. The file is left at its start.
std::optional<std::string> TiffRefusal(std::FILE* file);

} // namespace Image
