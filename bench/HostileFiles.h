// Files of the hostile corpus that Leptonica does not write: TIFFs in tiles, in separate planes, of CMYK or 16-bit
// samples, with opacity, a colour map, another compression or a stated orientation, written through the TIFF library,
// at times with their directory made to lie; TIFFs of millions of strips; JPEGs whose frame header states another width
// than their data hold, or that repeat a scan; PNGs whose image header states another size.
#pragma once

#include <paginax/platform/image/Image.h>

#include <array>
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
    // RGB samples of 16 bits, each a byte's level and a half, so that a reader that takes the high byte tells from one
    // that takes the nearest level.
    bool IsRgb16 = false;
    TOpacity Opacity = TOpacity::None;
    // Grey levels as indices into a colour map that holds them.
    TColourMap ColourMap = TColourMap::None;
    TPhotometricLabel Label = TPhotometricLabel::Right;
    // 0 for as Leptonica writes; COMPRESSION_JPEG in YCbCr, or COMPRESSION_WEBP without loss, of RGB samples.
    int Compression = 0;
    // As the TIFF tag numbers it; the pixels are stored as given. 0 and 9 name no orientation, and the pixels are
    // stored upright.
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

// The inks of cyan, magenta, yellow and black, 0 to 255, that print the colour, black taking the darkness that the
// three share.
std::array<int, 4> InksOf(int red, int green, int blue);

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

// The size that the JPEG's frame header stated before it was made to state `height`; nothing where there is none.
std::optional<CStatedSize> RestateJpegHeight(std::vector<char>& bytes, int height);
// The frame header made to state samples of `bits`, as an extended frame; false where there is none.
bool RestateJpegPrecision(std::vector<char>& bytes, int bits);

// The end marker, which must end the JPEG, replaced by the marker and the first `count` bytes of the frame header
// after its marker, all of them where it has fewer; false where there is no frame header or no end marker.
bool EndInOtherMarker(std::vector<char>& bytes, int marker, size_t count);

// The same coefficients coded arithmetically.
std::vector<char> ArithmeticCoded(const std::vector<char>& jpeg);

// A JPEG of the image's pixels, each component at full resolution: colour in progressive scans, or the grey levels
// twice as two components that no colour space names.
enum class TJpegLayout { Progressive444, TwoComponents };
std::vector<char> JpegOfPixels(const Image::IImage& image, TJpegLayout layout);

// A JPEG as libjpeg's own plain decoding reads it, in the colour space that it gives by default.
struct CLibjpegDecoding {
    // Whether it decoded every row; it gives up at an error.
    bool IsDecoded = false;
    // Whether it reported on the data of the scans: a warning, or an error that stopped it, after the headers.
    bool HasDataReport = false;
    int Width = 0;
    int Height = 0;
    int Components = 0;
    // Row by row, Width x Components samples each, where they were asked for and every row was decoded.
    std::vector<uint8_t> Samples;
};
enum class TLibjpegSamples { Dropped, Kept };
// Its bytes given to libjpeg whole.
CLibjpegDecoding DecodeWithLibjpeg(const std::vector<char>& jpeg, TLibjpegSamples samples);

// Whether libjpeg reports on the data of the scans however the bytes come to it: whole, and in pieces of sizes that
// readers of files take. Its read-ahead makes whether it counts the bytes left after the last block depend on where
// the pieces end, so that one reader of a file may tell what another does not.
enum class TLibjpegReports { None, UnderSomePieces, UnderEveryPiece };
TLibjpegReports LibjpegReportsOnData(const std::vector<char>& jpeg);

// The height that the PNG's image header stated before it was made to state `height`, its check sum made right;
// nothing where there is no image header.
std::optional<int> RestatePngHeight(std::vector<char>& bytes, int height);
// The size that the PNG's image header stated before it was made to state `width` and `height`, where they are not
// 0, its check sum made right; nothing where there is no image header.
std::optional<CStatedSize> RestatePngSize(std::vector<char>& bytes, int width, int height);

} // namespace Paginax
