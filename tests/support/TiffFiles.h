// TIFFs written through the TIFF library, also in the layouts that Leptonica does not write: tiles, samples in separate
// planes, CMYK of 16 bits.
#pragma once

#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace Image {

struct CTiffLayout {
    int Samples = 1;
    // 1, 2, 4, 8 or 16.
    int Bits = 8;
    int Photometric = PHOTOMETRIC_MINISBLACK;
    bool IsTiled = false;
    bool IsPlanar = false;
    int Compression = COMPRESSION_NONE;
    int TileSide = 16;
    // The rows of a strip; 0 for the library's default.
    int StripRows = 0;
    int XResolution = 200;
    int YResolution = 100;
    int Orientation = ORIENTATION_TOPLEFT;
    // Sets the tags beyond these, as a colour map.
    std::function<void(TIFF*)> SetTags;
};

// Appends the samples of row y, those of a pixel together, each a value of the layout's bits.
using CTiffRowSamples = std::function<void(int y, std::vector<int>& samples)>;

// Throws std::runtime_error when the file cannot be written.
void WriteTiff(const std::filesystem::path& path, int width, int height, const CTiffLayout& layout,
    const CTiffRowSamples& rowSamples);

// The sample of a pixel: a value of the layout's bits.
using CTiffSampleOf = std::function<int(int x, int y, int sample)>;

void WriteTiff(
    const std::filesystem::path& path, int width, int height, const CTiffLayout& layout, const CTiffSampleOf& sampleOf);

// Sets a colour map of 8-bit indices in which every index has a colour of its own: red rising, green falling, blue
// rising at half the pace.
void SetColourMap(TIFF* tiff);

} // namespace Image
