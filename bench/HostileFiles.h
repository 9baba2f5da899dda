// Files of the hostile corpus that Leptonica does not write: TIFFs in tiles, in separate planes or of CMYK samples,
// written through the TIFF library, and JPEGs whose frame header states another width than their data hold.
#pragma once

#include <paginax/platform/image/Image.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace Paginax {

struct CTiffVariant {
    bool IsTiled = false;
    bool IsPlanar = false;
    // The bits of each ink, 8 or 16; 0 keeps the kind of pixels: one bit for black and white, grey or RGB bytes.
    int CmykBits = 0;
};

// Written as Leptonica writes a TIFF, with G4 for one bit and Deflate for the rest, at the image's resolutions.
void WriteTiffVariant(const Image::IImage& image, const std::filesystem::path& path, const CTiffVariant& variant);

struct CJpegFrameSize {
    int Width = 0;
    int Height = 0;
};

// The size that the JPEG's frame header stated before it was made to state `width`; nothing where there is no frame
// header.
std::optional<CJpegFrameSize> RestateJpegWidth(std::vector<char>& bytes, int width);

// The height that the PNG's image header stated before it was made to state `height`, its check sum made right;
// nothing where there is no image header.
std::optional<int> RestatePngHeight(std::vector<char>& bytes, int height);

} // namespace Paginax
