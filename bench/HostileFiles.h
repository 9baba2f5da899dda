// Files of the hostile corpus that Leptonica does not write: TIFFs in tiles, in separate planes, of CMYK or 16-bit
// samples, with opacity, a colour map, another compression or a stated orientation, written through the TIFF library,
// at times with their directory made to lie; TIFFs of millions of strips; JPEGs whose frame header states another width
// than their data hold, or that repeat a scan; PNGs whose image header states another size.
#pragma once

#include <paginax/platform/image/Image.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Paginax {

// How the samples of a pixel carry an opacity: not at all, beside colours that it has not touched, or beside colours
// already multiplied by it.
enum class TOpacity { None, Unassociated, Associated };
// A colour map of bytes where the format wants 16 bits a value, or none at all where the pixels need one.
enum class TColourMap { None, OfBytes, Missing };
// The pixel kind that the directory states for RGB samples: the right one, grey, or none.
enum class TPhotometricLabel { Right, Grey, Missing };

struct CTiffVariant {
    bool IsTiled = false;
    bool IsPlanar = false;
    // The bits of each ink, 8 or 16; 0 keeps the kind of pixels: one bit for black and white, grey or RGB bytes.
    int CmykBits = 0;
    // RGB samples, whatever the page's kind.
    bool IsColour = false;
    // Grey samples of 16 bits.
    bool IsGrey16 = false;
    TOpacity Opacity = TOpacity::None;
    // Grey levels as indices into a colour map that holds them.
    TColourMap ColourMap = TColourMap::None;
    TPhotometricLabel Label = TPhotometricLabel::Right;
    // 0 for as Leptonica writes; COMPRESSION_JPEG in YCbCr, or COMPRESSION_WEBP without loss, of RGB samples.
    int Compression = 0;
    // As the TIFF tag numbers it; the pixels are stored as given.
    int Orientation = 1;
    // The resolution stated as this fraction of dots per inch, on both axes, in place of the image's.
    std::optional<std::pair<uint32_t, uint32_t>> Resolution;
    // The directory lists the offsets of half the strips, and the sizes of all; the strips are not compressed.
    bool HasFewerStrips = false;
    // The directory states tiles of this side, their data left as written in tiles of the usual side; 0 for none.
    int StatedTileSide = 0;
};

// The opacity, of 0 to 255, that a variant with one gives a row: whole at the top row and half at the bottom one, so
// that white there tells an opacity laid on white once from one laid twice.
int OpacityOfRow(int y, int height);

// Written as Leptonica writes a TIFF, with G4 for one bit and Deflate for the rest, at the image's resolutions.
void WriteTiffVariant(const Image::IImage& image, const std::filesystem::path& path, const CTiffVariant& variant);

// A TIFF of the page's grey rows stored once, that states an image of `strips` rows, a strip a row, the strips running
// over the page's rows again and again.
void WriteRowStripsTiff(const Image::IImage& image, const std::filesystem::path& path, int strips);

// The JPEG made progressive without loss, its smallest scan repeated until it has `scans` scans in all.
std::vector<char> WithRepeatedScan(const std::vector<char>& jpeg, int scans);

struct CStatedSize {
    int Width = 0;
    int Height = 0;
};

// The size that the JPEG's frame header stated before it was made to state `width`; nothing where there is no frame
// header.
std::optional<CStatedSize> RestateJpegWidth(std::vector<char>& bytes, int width);

// The height that the PNG's image header stated before it was made to state `height`, its check sum made right;
// nothing where there is no image header.
std::optional<int> RestatePngHeight(std::vector<char>& bytes, int height);
// The size that the PNG's image header stated before it was made to state `width` and `height`, where they are not
// 0, its check sum made right; nothing where there is no image header.
std::optional<CStatedSize> RestatePngSize(std::vector<char>& bytes, int width, int height);

} // namespace Paginax
