// Sound files of the hostile corpus that state their orientation: the pixels stored turned and mirrored, and the
// EXIF orientation that shows them as the page was.
#pragma once

#include "HostileMutations.h"

#include <string>

namespace Paginax {

// The orientations, as EXIF numbers them; 1 shows the pixels as stored.
constexpr int MinExifOrientation = 1;
constexpr int MaxExifOrientation = 8;

// The pixels to store so that the orientation shows the page.
CImagePtr StoredForOrientation(const Image::IImage& page, int orientation);

// The JPEG or PNG file with EXIF data that state the orientation.
std::string StatingOrientation(const std::string& file, int orientation);

} // namespace Paginax
