#include "HostileKinds.h"

#include "HostileEdits.h"
#include "HostileFiles.h"
#include "HostileOrientation.h"
#include "HostileVariants.h"
#include "support/ExifBytes.h"
#include "support/PngFiles.h"
#include "support/TiffFiles.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Paginax {
namespace {

using namespace Image;
namespace fs = std::filesystem;

struct CKindRule {
    std::string Extension;
    TKindVerdict Verdict = TKindVerdict::Read;
    size_t Values = 0;
};

const std::map<std::string, CKindRule> kindRules{
    { "ztxt", { ".png", TKindVerdict::Read, 1 } },
    { "firstpass", { ".png", TKindVerdict::Refused, 1 } },
    { "greyalpha", { ".png", TKindVerdict::Read, 0 } },
    { "deep", { ".png", TKindVerdict::Read, 0 } },
    { "exifdensity", { ".png", TKindVerdict::Read, 1 } },
    { "badcrc", { ".png", TKindVerdict::Read, 0 } },
    { "bytephotometric", { ".tif", TKindVerdict::Read, 0 } },
    { "unsortedtags", { ".tif", TKindVerdict::Read, 0 } },
    { "opendate", { ".tif", TKindVerdict::Read, 0 } },
    { "nobytecounts", { ".tif", TKindVerdict::Read, 0 } },
    { "smalltiles", { ".tif", TKindVerdict::Read, 0 } },
    { "hugestrip", { ".tif", TKindVerdict::Refused, 1 } },
    { "oldjpeg", { ".tif", TKindVerdict::Refused, 1 } },
    { "zerodensity", { ".jpg", TKindVerdict::Read, 1 } },
    { "straybyte", { ".jpg", TKindVerdict::Read, 0 } },
    { "endpadding", { ".jpg", TKindVerdict::Read, 0 } },
    { "progressive", { ".jpg", TKindVerdict::Read, 1 } },
    { "precision", { ".jpg", TKindVerdict::NotRead, 1 } },
    { "twocomponents", { ".jpg", TKindVerdict::NotRead, 0 } },
    { "arithrows", { ".jpg", TKindVerdict::Read, 1 } },
    { "noiend", { ".png", TKindVerdict::Read, 0 } },
    { "iendcrc", { ".png", TKindVerdict::Read, 0 } },
    { "noadler", { ".png", TKindVerdict::Read, 0 } },
    { "cutdata", { ".png", TKindVerdict::Read, 0 } },
    { "rgbatrns", { ".png", TKindVerdict::Read, 0 } },
    { "greypalette", { ".png", TKindVerdict::Read, 0 } },
    { "badadler", { ".png", TKindVerdict::Refused, 0 } },
    { "splitadler", { ".png", TKindVerdict::Refused, 0 } },
    { "twodescriptions", { ".tif", TKindVerdict::Read, 0 } },
    { "onepagenumber", { ".tif", TKindVerdict::Read, 0 } },
    { "unitfour", { ".tif", TKindVerdict::Read, 0 } },
    { "twoorientations", { ".tif", TKindVerdict::Read, 0 } },
    { "unknowntype", { ".tif", TKindVerdict::Read, 0 } },
    { "zerobytecounts", { ".tif", TKindVerdict::Read, 0 } },
    { "longbytecounts", { ".tif", TKindVerdict::Read, 0 } },
    { "wildcount", { ".tif", TKindVerdict::Read, 1 } },
    { "jbig", { ".tif", TKindVerdict::Read, 0 } },
    { "paddedlaststrip", { ".tif", TKindVerdict::Read, 0 } },
    { "paddedrowstrips", { ".tif", TKindVerdict::Read, 0 } },
    { "paddedtiles", { ".tif", TKindVerdict::Read, 0 } },
    { "zerooffset", { ".tif", TKindVerdict::Refused, 0 } },
    { "rgbbits", { ".tif", TKindVerdict::NotRead, 1 } },
    { "complex", { ".tif", TKindVerdict::NotRead, 1 } },
    { "hugejpeg", { ".tif", TKindVerdict::Refused, 1 } },
    { "hugezstd", { ".tif", TKindVerdict::Refused, 1 } },
    { "hugelzma", { ".tif", TKindVerdict::Refused, 1 } },
    { "hugewebp", { ".tif", TKindVerdict::Refused, 1 } },
    { "hugelerc", { ".tif", TKindVerdict::Refused, 1 } },
    { "reportingstrips", { ".tif", TKindVerdict::Refused, 1 } },
    { "noeoi", { ".jpg", TKindVerdict::Read, 0 } },
    { "sideways", { ".jpg", TKindVerdict::Read, 1 } },
    { "othermarker", { ".jpg", TKindVerdict::ReadOrRefused, 2 } },
    { "chunkafter", { ".png", TKindVerdict::ReadOrRefused, 2 } },
    { "directoryafter", { ".tif", TKindVerdict::ReadOrRefused, 1 } },
};

// The picks, out of a hundred picks of the extension. Some are kinds of the TIFF and PNM forms of the corpus, which
// it writes itself; "grey" makes the page grey first.
constexpr int kindShare = 20;
const std::map<std::string, std::vector<std::string>> soundKinds{
    { ".png", { "+ztxt300", "+greyalpha", "+deep", "+exifdensity200", "+badcrc" } },
    { ".tif",
        { "+bytephotometric", "+unsortedtags", "+opendate", "+nobytecounts", "+smalltiles", "+orient0", "+orient9",
            "+cmyk8+alpha", "+cmyk16+alpha", "+bytemap+alpha", "+deeprgb", "+grey+alpha" } },
    { ".jpg", { "+zerodensity200", "+straybyte", "+endpadding", "+progressive444", "+size9933x14043+progressive444" } },
    { ".pnm", { "+pam+inks", "+grey+pam+alpha" } },
};
// The rows that an arithmetically coded JPEG states past its data are read, but the kind stays among the damaged
// ones, so that the picks stay as they were.
const std::map<std::string, std::vector<std::string>> refusedKinds{
    { ".png", { "+firstpass14000" } },
    { ".tif", { "+hugestrip9216", "+hugetiles16000", "+oldjpeg14000", "+ycbcrjpeg+planar" } },
    { ".jpg", { "+arithrows14000", "+precision12", "+twocomponents" } },
    { ".pnm", { "+pam+oddtuple" } },
};

// The kinds that were added to those above are picked where the first pick took none, out of a hundred picks of the
// extension too, so that the picks of the kinds above stay as they were.
constexpr int newerKindShare = 10;
const std::map<std::string, std::vector<std::string>> newerSoundKinds{
    { ".png", { "+noiend", "+iendcrc", "+noadler", "+cutdata", "+rgbatrns", "+greypalette" } },
    { ".tif",
        { "+twodescriptions", "+onepagenumber", "+unitfour", "+twoorientations", "+unknowntype", "+zerobytecounts",
            "+longbytecounts", "+wildcount8", "+wildcount16", "+jbig", "+paddedlaststrip", "+paddedrowstrips",
            "+paddedtiles" } },
    { ".jpg", { "+noeoi", "+sideways6000" } },
};
const std::map<std::string, std::vector<std::string>> newerRefusedKinds{
    { ".png", { "+badadler", "+splitadler" } },
    { ".tif",
        { "+zerooffset", "+rgbbits1", "+rgbbits2", "+rgbbits4", "+complex5", "+complex6", "+hugejpeg14142",
            "+hugezstd14142", "+hugelzma14142", "+hugewebp14142", "+hugelerc14142", "+reportingstrips14142" } },
    { ".jpg", { "+scans101" } },
};

// The kinds that begin something more after the pixels, which are all damaged, are picked where neither pick above
// took any, out of a hundred picks of the extension too, their numbers drawn at random; so the picks above stay as
// they were. Among every kind, a few of each stand for them: a frame marker and a lossless one after a JPEG's data,
// an image data chunk and a text chunk cut within its start after a PNG's, and a directory of a TIFF with nothing of
// it or cut among its entries.
constexpr int endingKindShare = 5;
const std::map<std::string, std::vector<std::string>> endingKindsShown{
    { ".png", { "+chunkafter1.12", "+chunkafter7.3" } },
    { ".tif", { "+directoryafter0", "+directoryafter40" } },
    { ".jpg", { "+othermarker194.5", "+othermarker195.11" } },
};

// The word by which the refusal of a kind that is not read names it.
const std::map<std::string, std::string> namesOfKinds{ { "rgbbits", "bit" }, { "complex", "complex" } };

constexpr int wordOfByte = 257;
constexpr double metresPerInch = 0.0254;
// Of the text chunks: each inflates to this many bytes, just under the cap that libpng sets on a chunk by default.
constexpr size_t textChunkBytes = 7'900'000;
// An interlaced image's first pass takes every eighth pixel of every eighth row.
constexpr int firstPassStep = 8;
constexpr int smallTileSide = 8;
constexpr int paddingBytes = 40;
constexpr int fullResolutionJpeg = 444;
constexpr int twelveBits = 12;
constexpr int pngGrey = 0;
constexpr int pngColour = 2;
constexpr int pngGreyAlpha = 4;
constexpr int pngColourAlpha = 6;
constexpr int pngPalette = 3;
// The zlib stream of a PNG's image data ends in its check value, and each chunk in its check sum.
constexpr size_t adlerBytes = 4;
constexpr size_t chunkCrcBytes = 4;
// Of the kinds that begin something more after the pixels. The markers that may replace a JPEG's end marker, but for
// that marker's own code, and the most bytes of a frame header after its marker, of one of three components.
constexpr int firstMarkerCode = 0xC0;
constexpr int lastMarkerCode = 0xFE;
constexpr int endMarkerCode = 0xD9;
constexpr int mostFrameHeaderBytes = 17;
// The types of the chunk begun after a PNG's data, and the text that it holds.
const std::vector<std::string> chunkAfterTypes{ "IEND", "IDAT", "IHDR", "PLTE", "tRNS", "pHYs", "eXIf", "tEXt" };
const std::string chunkAfterText("Comment\0a note", 14);
// A chunk's length and type before its data, and its check sum after them.
constexpr size_t chunkStartBytes = 8;
// The directory of a TIFF of one strip as the corpus writes it: its count, 13 entries of 12 bytes and the offset of
// the next.
constexpr int oneStripDirectoryBytes = 2 + 13 * 12 + 4;

// A run on a file that states far more than it holds may hold what the host holds before it reads, or where the page is
// read and analysed what it holds as it analyses, and for each pixel that the file does hold a 32-bit image of it, its
// rows once more and a decoder's own copy. Far less than what such a file states: a read that takes room for what is
// only stated goes beyond it. In megabytes, and bytes a pixel.
constexpr long baseMemoryMegabytes = 128;
constexpr int64_t memoryPerHeldPixel = 12;

void requireRange(int value, int min, int max, const std::string& what, const std::string& name)
{
    if (value < min || value > max)
        throw CUnmadeVariant(
            name + ": " + what + " lies outside " + std::to_string(min) + " to " + std::to_string(max));
}

Vexo::CPtr<const IImage> greyImage(const IImage& image)
{
    return image.GetColorType() == CT_Gray ? &image : ConvertToGrayImage(&image);
}

// Grey where the page is not colour.
Vexo::CPtr<const IImage> bytesImage(const IImage& image)
{
    return image.GetColorType() == CT_Color ? Vexo::CPtr<const IImage>(&image) : greyImage(image);
}

Vexo::CPtr<const IImage> colourImage(const IImage& image)
{
    return image.GetColorType() == CT_Color ? &image : ConvertToColorImage(&image);
}

// The page within a square of the side, for a file that must state far more than it holds: what it holds is small
// beside what a read takes room for if it believes the file.
constexpr int thumbnailSide = 128;

Vexo::CPtr<const IImage> thumbnailOf(const IImage& image)
{
    const double scale =
        std::min(1.0, static_cast<double>(thumbnailSide) / std::max(image.GetWidth(), image.GetHeight()));
    const int width = std::max(1, static_cast<int>(image.GetWidth() * scale));
    const int height = std::max(1, static_cast<int>(image.GetHeight() * scale));
    const int resolution = std::max(1, static_cast<int>(image.GetInfo()->GetXResolution() * scale));
    return StretchImage(&image, { width, height }, resolution, resolution, SM_Smooth);
}

int64_t pixelsOf(const IImage& image)
{
    return int64_t{ image.GetWidth() } * image.GetHeight();
}

// PNG files

std::string physicalSize(const IImage& image)
{
    const auto perMetre = [](int resolution) {
        return PngBigEndian(static_cast<uint32_t>(std::lround(resolution / metresPerInch)));
    };
    return perMetre(image.GetInfo()->GetXResolution()) + perMetre(image.GetInfo()->GetYResolution()) + '\1';
}

struct CPngKind {
    int BitDepth = 8;
    int ColourType = pngGrey;
    bool StatesDensity = true;
    std::vector<CPngChunk> Chunks;
};

// The page's pixels as the kind holds them, after the chunks of the kind.
std::string pngOf(const IImage& image, const CPngKind& kind, const CPngSamplesOf& samplesOf)
{
    std::vector<CPngChunk> chunks{ { "IHDR",
        PngHeader(image.GetWidth(), image.GetHeight(), kind.BitDepth, kind.ColourType) } };
    if (kind.StatesDensity)
        chunks.push_back({ "pHYs", physicalSize(image) });
    std::ranges::copy(kind.Chunks, std::back_inserter(chunks));
    chunks.push_back({ "IDAT", PngImageData(image.GetWidth(), image.GetHeight(), kind.BitDepth, false, samplesOf) });
    chunks.push_back({ "IEND", "" });
    return PngFile(chunks);
}

// The bytes of each pixel, and where asked an opacity after them.
CPngSamplesOf byteSamples(const CConstPixels& pixels, bool hasOpacity)
{
    return [pixels, hasOpacity](int x, int y) {
        const uint8_t* pixel = pixels.Pixel(x, y);
        std::vector<int> samples(pixel, pixel + pixels.BytesPerPixel);
        if (hasOpacity)
            samples.push_back(OpacityOfRow(y, pixels.Height));
        return samples;
    };
}

// A text chunk of zeros compressed.
std::string textChunk()
{
    const std::vector<Bytef> zeros(textChunkBytes);
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, zeros.data(), zeros.size(), Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("text cannot be compressed");
    compressed.resize(size);
    return std::string("Comment\0\0", 9) + compressed;
}

// Only the first pass of an interlaced image of N x N: the rows of the image of every eighth pixel.
std::string firstPassOnly(const IImage& image, int side, const std::string& name)
{
    requireRange(side, firstPassStep, MaxImageDimension, "the stated side", name);
    const Vexo::CPtr<const IImage> colour = colourImage(image);
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const int passSide = (side + firstPassStep - 1) / firstPassStep;
    const std::string data = PngImageData(passSide, passSide, 8, false, [&](int x, int y) {
        const uint8_t* pixel = pixels.Pixel(x * firstPassStep % pixels.Width, y * firstPassStep % pixels.Height);
        return std::vector<int>{ pixel[0], pixel[1], pixel[2], FullByte };
    });
    return PngFile({ { "IHDR", PngHeader(side, side, 8, pngColourAlpha, true) }, { "IDAT", data }, { "IEND", "" } });
}

// A sound PNG of the page whose end, or the check value of whose compressed rows, the kind changes; every row is whole.
// An end or check value that is missing or damaged after the last row loses no pixel, a check value that does not
// match its rows does.
std::string pngEndKindFile(const IImage& image, const std::string& kind)
{
    const Vexo::CPtr<const IImage> samples = bytesImage(image);
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const int colourType = pixels.BytesPerPixel > 1 ? pngColour : pngGrey;
    std::string data = PngImageData(pixels.Width, pixels.Height, 8, false, byteSamples(pixels, false));
    std::vector<CPngChunk> chunks{ { "IHDR", PngHeader(pixels.Width, pixels.Height, 8, colourType) },
        { "pHYs", physicalSize(image) } };
    if (kind == "noadler")
        data.resize(data.size() - adlerBytes);
    if (kind == "badadler" || kind == "splitadler") {
        // The check value after the last row's data, one of its bits flipped: alone in a chunk, or its first byte in
        // one chunk and the rest in the next.
        std::string checkValue = data.substr(data.size() - adlerBytes);
        checkValue.back() = static_cast<char>(checkValue.back() ^ 1);
        chunks.push_back({ "IDAT", data.substr(0, data.size() - adlerBytes) });
        if (kind == "splitadler") {
            chunks.push_back({ "IDAT", checkValue.substr(0, 1) });
            chunks.push_back({ "IDAT", checkValue.substr(1) });
        } else {
            chunks.push_back({ "IDAT", checkValue });
        }
    } else {
        chunks.push_back({ "IDAT", data });
    }
    if (kind != "noiend" && kind != "cutdata")
        chunks.push_back({ "IEND", "", kind != "iendcrc" });
    std::string file = PngFile(chunks);
    // Cut right after the last image data: their check sum and the end chunk are missing.
    if (kind == "cutdata")
        file.resize(file.size() - chunkCrcBytes);
    return file;
}

// A sound PNG of the page whose end chunk is replaced by the first bytes of a chunk of the type, whole with its check
// sum but for the bytes that the file then lacks.
std::string chunkAfterDataFile(const IImage& image, int type, int keptBytes, const std::string& name)
{
    requireRange(type, 0, static_cast<int>(chunkAfterTypes.size()) - 1, "the type of the chunk", name);
    const int chunkBytes = static_cast<int>(chunkStartBytes + chunkAfterText.size() + chunkCrcBytes);
    requireRange(keptBytes, 1, chunkBytes - 1, "the bytes of the chunk", name);
    const Vexo::CPtr<const IImage> samples = bytesImage(image);
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    std::string file =
        PngFile({ { "IHDR", PngHeader(pixels.Width, pixels.Height, 8, pixels.BytesPerPixel > 1 ? pngColour : pngGrey) },
            { "pHYs", physicalSize(image) },
            { "IDAT", PngImageData(pixels.Width, pixels.Height, 8, false, byteSamples(pixels, false)) },
            { chunkAfterTypes[static_cast<size_t>(type)], chunkAfterText } });
    file.resize(file.size() - static_cast<size_t>(chunkBytes - keptBytes));
    return file;
}

// Grey levels with an opacity as a palette: every entry a grey level, the entries of the lower half of the page half
// opaque. A palette holds 256 entries: 128 levels for each opacity.
constexpr int paletteLevels = 128;
constexpr int halfOpacity = 128;

std::string greyPaletteFile(const IImage& image)
{
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    std::string palette;
    std::string opacities;
    for (int index = 0; index < 2 * paletteLevels; ++index) {
        palette.append(3, static_cast<char>(index % paletteLevels * FullByte / (paletteLevels - 1)));
        opacities += static_cast<char>(index < paletteLevels ? FullByte : halfOpacity);
    }
    CPngKind png{ .ColourType = pngPalette, .Chunks = { { "PLTE", palette }, { "tRNS", opacities } } };
    return pngOf(*grey, png, [pixels](int x, int y) {
        const int level = *pixels.Pixel(x, y) * (paletteLevels - 1) / FullByte;
        return std::vector<int>{ level + (y >= pixels.Height / 2 ? paletteLevels : 0) };
    });
}

// Colours with an opacity and a tRNS chunk, which the format does not allow beside an opacity: a colour stated
// transparent where every pixel states its own.
std::string colourOpacityWithTransparencyFile(const IImage& image)
{
    const Vexo::CPtr<const IImage> colour = colourImage(image);
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const std::string white = PngBigEndian(FullByte, 2) + PngBigEndian(FullByte, 2) + PngBigEndian(FullByte, 2);
    CPngKind png{ .ColourType = pngColourAlpha, .Chunks = { { "tRNS", white } } };
    return pngOf(*colour, png, byteSamples(pixels, true));
}

std::string pngKindFile(const IImage& image, const CKindMutation& kind, int orientation, const std::string& name)
{
    if (kind.Kind == "firstpass")
        return firstPassOnly(image, kind.Values[0], name);
    if (kind.Kind == "noiend" || kind.Kind == "iendcrc" || kind.Kind == "noadler" || kind.Kind == "cutdata"
        || kind.Kind == "badadler" || kind.Kind == "splitadler")
        return pngEndKindFile(image, kind.Kind);
    if (kind.Kind == "chunkafter")
        return chunkAfterDataFile(image, kind.Values[0], kind.Values[1], name);
    if (kind.Kind == "greypalette")
        return greyPaletteFile(image);
    if (kind.Kind == "rgbatrns")
        return colourOpacityWithTransparencyFile(image);
    const bool isGrey = kind.Kind == "greyalpha";
    const Vexo::CPtr<const IImage> samples = isGrey ? greyImage(image) : bytesImage(image);
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const bool isColour = pixels.BytesPerPixel > 1;
    CPngKind png{ .ColourType = isGrey ? pngGreyAlpha : isColour ? pngColour : pngGrey };
    CPngSamplesOf samplesOf = byteSamples(pixels, isGrey);
    if (kind.Kind == "ztxt") {
        requireRange(kind.Values[0], 1, std::numeric_limits<int>::max(), "the text chunks", name);
        png.Chunks.assign(kind.Values[0], { "zTXt", textChunk() });
    } else if (kind.Kind == "deep") {
        png.BitDepth = 16;
        samplesOf = [bytes = samplesOf](int x, int y) {
            std::vector<int> samples = bytes(x, y);
            for (int& sample : samples)
                sample = std::min(sample * wordOfByte + FullByte / 2 + 1, FullWord);
            return samples;
        };
    } else if (kind.Kind == "badcrc") {
        png.Chunks.push_back({ "tEXt", std::string("Comment\0a note", 14), false });
    }
    png.StatesDensity = kind.Kind != "exifdensity";
    const std::string file = pngOf(*samples, png, samplesOf);
    if (kind.Kind != "exifdensity")
        return file;
    requireRange(kind.Values[0], 1, std::numeric_limits<uint16_t>::max(), "the resolution", name);
    return WithExif(file, ExifStatingDensity(orientation, kind.Values[0]));
}

// TIFF files

struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The page's bytes in one strip, grey or RGB, through the TIFF library.
void writeOneStripTiff(
    const IImage& image, const fs::path& path, uint16_t compression, const std::function<void(TIFF*)>& setTags = {})
{
    const Vexo::CPtr<const IImage> samples = bytesImage(image);
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const std::unique_ptr<TIFF, CTiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
    if (tiff == nullptr)
        throw std::runtime_error(path.string() + ": cannot be written");
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, pixels.Width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, pixels.Height);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, pixels.BytesPerPixel);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, pixels.BytesPerPixel > 1 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, pixels.Height);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, static_cast<double>(image.GetInfo()->GetXResolution()));
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, static_cast<double>(image.GetInfo()->GetYResolution()));
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (setTags)
        setTags(tiff.get());
    const size_t rowBytes = static_cast<size_t>(pixels.Width) * pixels.BytesPerPixel;
    std::vector<uint8_t> strip(rowBytes * pixels.Height);
    for (int y = 0; y < pixels.Height; ++y)
        std::copy_n(pixels.Row(y), rowBytes, strip.begin() + static_cast<ptrdiff_t>(rowBytes * y));
    if (TIFFWriteEncodedStrip(tiff.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0)
        throw std::runtime_error(path.string() + ": cannot be written");
}

// Grey levels, uncompressed, in tiles of a side that is no multiple of 16, which the TIFF library does not write.
void writeSmallTilesTiff(const IImage& image, const fs::path& path)
{
    constexpr uint16_t shortType = 3;
    constexpr uint16_t longType = 4;
    constexpr uint16_t rationalType = 5;
    constexpr uint16_t entries = 13;
    constexpr uint32_t headerSize = 8;
    constexpr uint32_t entrySize = 12;
    constexpr uint32_t rationalsAt = headerSize + 2 + entries * entrySize + 4;
    constexpr uint32_t tileBytes = smallTileSide * smallTileSide;
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const auto across = static_cast<uint32_t>((pixels.Width + smallTileSide - 1) / smallTileSide);
    const auto down = static_cast<uint32_t>((pixels.Height + smallTileSide - 1) / smallTileSide);
    const uint32_t tiles = across * down;
    const uint32_t offsetsAt = rationalsAt + 16;
    const uint32_t sizesAt = offsetsAt + 4 * tiles;
    const uint32_t tilesAt = sizesAt + 4 * tiles;

    CTiffWriter file(false);
    file.Put(headerSize, 4).Put(entries, 2);
    file.Entry(TIFFTAG_IMAGEWIDTH, longType, 1, pixels.Width);
    file.Entry(TIFFTAG_IMAGELENGTH, longType, 1, pixels.Height);
    file.Entry(TIFFTAG_BITSPERSAMPLE, shortType, 1, 8);
    file.Entry(TIFFTAG_COMPRESSION, shortType, 1, COMPRESSION_NONE);
    file.Entry(TIFFTAG_PHOTOMETRIC, shortType, 1, PHOTOMETRIC_MINISBLACK);
    file.Entry(TIFFTAG_SAMPLESPERPIXEL, shortType, 1, 1);
    file.Entry(TIFFTAG_XRESOLUTION, rationalType, 1, rationalsAt);
    file.Entry(TIFFTAG_YRESOLUTION, rationalType, 1, rationalsAt + 8);
    file.Entry(TIFFTAG_RESOLUTIONUNIT, shortType, 1, RESUNIT_INCH);
    file.Entry(TIFFTAG_TILEWIDTH, shortType, 1, smallTileSide);
    file.Entry(TIFFTAG_TILELENGTH, shortType, 1, smallTileSide);
    file.Entry(TIFFTAG_TILEOFFSETS, longType, tiles, offsetsAt);
    file.Entry(TIFFTAG_TILEBYTECOUNTS, longType, tiles, sizesAt);
    file.Put(0, 4);
    file.Put(image.GetInfo()->GetXResolution(), 4).Put(1, 4);
    file.Put(image.GetInfo()->GetYResolution(), 4).Put(1, 4);
    for (uint32_t tile = 0; tile < tiles; ++tile)
        file.Put(tilesAt + tile * tileBytes, 4);
    for (uint32_t tile = 0; tile < tiles; ++tile)
        file.Put(tileBytes, 4);
    file.Bytes.reserve(file.Bytes.size() + size_t{ tiles } * tileBytes);
    for (uint32_t tile = 0; tile < tiles; ++tile) {
        const int left = static_cast<int>(tile % across) * smallTileSide;
        const int top = static_cast<int>(tile / across) * smallTileSide;
        for (int y = top; y < top + smallTileSide; ++y) {
            for (int x = left; x < left + smallTileSide; ++x) {
                const bool isInside = x < pixels.Width && y < pixels.Height;
                file.Bytes += static_cast<char>(isInside ? *pixels.Pixel(x, y) : FullByte);
            }
        }
    }
    WriteFileBytes(path, { file.Bytes.begin(), file.Bytes.end() });
}

// A TIFF of old-style JPEG compression that states N x N grey levels in one strip, which is the page's JPEG file.
void writeOldJpegTiff(const IImage& image, const fs::path& path, int side, const std::string& name)
{
    constexpr uint16_t shortType = 3;
    constexpr uint16_t longType = 4;
    constexpr uint16_t oldJpeg = 6;
    constexpr uint16_t interchangeFormatTag = 513;
    constexpr uint16_t interchangeLengthTag = 514;
    constexpr uint16_t entries = 12;
    constexpr uint32_t headerSize = 8;
    constexpr uint32_t entrySize = 12;
    constexpr uint32_t jpegAt = headerSize + 2 + entries * entrySize + 4;
    requireRange(side, std::max(image.GetWidth(), image.GetHeight()) + 1, MaxImageDimension, "the stated side", name);
    fs::path jpegPath = path;
    jpegPath += ".jpg";
    WriteImageFile(*greyImage(image), jpegPath);
    const std::vector<char> jpeg = ReadFileBytes(jpegPath);
    fs::remove(jpegPath);
    const auto jpegSize = static_cast<uint32_t>(jpeg.size());
    CTiffWriter file(false);
    file.Put(headerSize, 4).Put(entries, 2);
    file.Entry(TIFFTAG_IMAGEWIDTH, longType, 1, side);
    file.Entry(TIFFTAG_IMAGELENGTH, longType, 1, side);
    file.Entry(TIFFTAG_BITSPERSAMPLE, shortType, 1, 8);
    file.Entry(TIFFTAG_COMPRESSION, shortType, 1, oldJpeg);
    file.Entry(TIFFTAG_PHOTOMETRIC, shortType, 1, PHOTOMETRIC_MINISBLACK);
    file.Entry(TIFFTAG_STRIPOFFSETS, longType, 1, jpegAt);
    file.Entry(TIFFTAG_SAMPLESPERPIXEL, shortType, 1, 1);
    file.Entry(TIFFTAG_ROWSPERSTRIP, longType, 1, side);
    file.Entry(TIFFTAG_STRIPBYTECOUNTS, longType, 1, jpegSize);
    file.Entry(TIFFTAG_RESOLUTIONUNIT, shortType, 1, RESUNIT_NONE);
    file.Entry(interchangeFormatTag, longType, 1, jpegAt);
    file.Entry(interchangeLengthTag, longType, 1, jpegSize);
    file.Put(0, 4);
    file.Bytes.append(jpeg.begin(), jpeg.end());
    WriteFileBytes(path, { file.Bytes.begin(), file.Bytes.end() });
}

void editTiff(const fs::path& path, const std::function<void(CTiffDirectory&)>& edit)
{
    std::vector<char> bytes = ReadFileBytes(path);
    CTiffDirectory directory(bytes);
    edit(directory);
    WriteFileBytes(path, bytes);
}

// Kinds of TIFF files that the TIFF library reports on while every pixel is known, that it decodes only whole, that
// hold more than their pieces need, that lie about where their strips are, that are not read, or that state far more
// than they hold.

// Tags whose values no pixel depends on, each stated wrongly as the kind names it.
void writeReportedTagTiff(const IImage& image, const fs::path& path, const std::string& kind)
{
    constexpr uint16_t shortType = 3;
    constexpr uint16_t resolutionUnitTag = 296;
    constexpr uint16_t orientationTag = 274;
    constexpr uint16_t descriptionTag = 270;
    constexpr uint16_t pageNumberTag = 297;
    constexpr uint16_t copyrightTag = 33432;
    // Beyond every tag that is written, so that the entries stay in order, and of no type that the format defines.
    constexpr uint16_t unknownTag = 65000;
    constexpr uint16_t unknownType = 99;
    constexpr uint32_t undefinedUnit = 4;
    writeOneStripTiff(image, path, COMPRESSION_ADOBE_DEFLATE, [&](TIFF* tiff) {
        if (kind == "twodescriptions")
            TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, "a page of the corpus");
        else if (kind == "onepagenumber")
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, 0, 1);
        else if (kind == "twoorientations")
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        else if (kind == "unknowntype")
            TIFFSetField(tiff, TIFFTAG_COPYRIGHT, "the corpus's own");
    });
    editTiff(path, [&](CTiffDirectory& directory) {
        if (kind == "twodescriptions")
            directory.SplitText(descriptionTag);
        else if (kind == "onepagenumber")
            directory.KeepValues(pageNumberTag, 1);
        else if (kind == "unitfour")
            directory.SetValue(resolutionUnitTag, shortType, undefinedUnit);
        else if (kind == "twoorientations")
            directory.SetValues(orientationTag, shortType, { ORIENTATION_TOPLEFT, ORIENTATION_TOPLEFT });
        else if (kind == "unknowntype")
            directory.Retag(copyrightTag, unknownTag, unknownType);
    });
}

// One uncompressed strip whose offset or size lies: a size of 0 or one beyond the end of the file, which the TIFF
// library computes again from the rows, or an offset of 0, which puts the strip on the file's own header.
void writeLyingStripTiff(const IImage& image, const fs::path& path, const std::string& kind)
{
    constexpr uint16_t longType = 4;
    constexpr uint16_t stripOffsetsTag = 273;
    constexpr uint16_t stripByteCountsTag = 279;
    writeOneStripTiff(image, path, COMPRESSION_NONE);
    const auto fileSize = static_cast<uint32_t>(fs::file_size(path));
    editTiff(path, [&](CTiffDirectory& directory) {
        if (kind == "zerooffset")
            directory.SetValue(stripOffsetsTag, longType, 0);
        else
            directory.SetValue(stripByteCountsTag, longType, kind == "zerobytecounts" ? 0 : fileSize);
    });
}

// Grey levels of the bits in strips as Leptonica cuts them, whose StripByteCounts entry states 0xFFFFFFFF values.
void writeWildCountTiff(const IImage& image, const fs::path& path, int bits, const std::string& name)
{
    constexpr uint16_t stripByteCountsTag = 279;
    constexpr uint32_t wildCount = 0xFFFFFFFF;
    if (bits != 8 && bits != 16)
        throw CUnmadeVariant(name + ": grey levels are of 8 or 16 bits");
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const CTiffLayout layout{ .Bits = bits,
        .Compression = COMPRESSION_ADOBE_DEFLATE,
        .XResolution = image.GetInfo()->GetXResolution(),
        .YResolution = image.GetInfo()->GetYResolution() };
    WriteTiff(path, pixels.Width, pixels.Height, layout,
        [&](int x, int y, int) { return *pixels.Pixel(x, y) * (bits == 16 ? wordOfByte : 1); });
    editTiff(path, [](CTiffDirectory& directory) { directory.SetCount(stripByteCountsTag, wildCount); });
}

void requireCodec(uint16_t compression, const std::string& name)
{
    if (TIFFIsCODECConfigured(compression) == 0)
        throw CUnmadeVariant(name + ": the TIFF library here has no codec " + std::to_string(compression));
}

// Opened for writing, with the tags of one sample a pixel of the bits, which the photometric interpretation names, at
// the image's resolution.
std::unique_ptr<TIFF, CTiffCloser> oneSampleTiff(const fs::path& path, int width, int height, int bits,
    uint16_t photometric, uint16_t compression, const IImage& resolutionOf)
{
    std::unique_ptr<TIFF, CTiffCloser> tiff(TIFFOpen(path.c_str(), "w"));
    if (tiff == nullptr)
        throw std::runtime_error(path.string() + ": cannot be written");
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, static_cast<double>(resolutionOf.GetInfo()->GetXResolution()));
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, static_cast<double>(resolutionOf.GetInfo()->GetYResolution()));
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    return tiff;
}

// Black and white compressed by JBIG in one strip, the only layout that its codec writes; it decodes whole strips only.
void writeJbigTiff(const IImage& image, const fs::path& path, const std::string& name)
{
    constexpr int greyThreshold = 128;
    constexpr int byteBits = 8;
    requireCodec(COMPRESSION_JBIG, name);
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const auto tiff =
        oneSampleTiff(path, pixels.Width, pixels.Height, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_JBIG, image);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, pixels.Height);
    const size_t rowBytes = (static_cast<size_t>(pixels.Width) + byteBits - 1) / byteBits;
    std::vector<uint8_t> strip(rowBytes * pixels.Height);
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            if (*pixels.Pixel(x, y) < greyThreshold)
                strip[rowBytes * y + x / byteBits] |= static_cast<uint8_t>(0x80 >> (x % byteBits));
        }
    }
    if (TIFFWriteEncodedStrip(tiff.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0)
        throw std::runtime_error(path.string() + ": cannot be written");
}

// Of a Deflate piece that holds more than it needs: the rows that a strip takes, the side of a tile, and the rows of
// black that follow the piece's own in its data.
constexpr int paddedStripRows = 24;
constexpr int paddedTileSide = 64;
constexpr int paddingRows = 1;

std::string deflated(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            bytes.size(), Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("a piece cannot be compressed");
    compressed.resize(size);
    return compressed;
}

// The grey levels of the rectangle, white beyond the page, then rows of black.
std::string pieceBytes(const CConstPixels& pixels, int left, int top, int width, int height, int extraRows)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(width) * (height + extraRows));
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            bytes += static_cast<char>(x < pixels.Width && y < pixels.Height ? *pixels.Pixel(x, y) : FullByte);
    }
    bytes.append(static_cast<size_t>(width) * extraRows, '\0');
    return bytes;
}

// Grey levels compressed by Deflate, pieces holding more than they need: the last strip padded to a whole strip, every
// strip of one row holding a row more, or every tile a row of the tile more.
void writePaddedDeflateTiff(const IImage& image, const fs::path& path, const std::string& kind, const std::string& name)
{
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const bool isTiled = kind == "paddedtiles";
    int stripRows = kind == "paddedrowstrips" ? 1 : paddedStripRows;
    while (kind == "paddedlaststrip" && pixels.Height % stripRows == 0)
        ++stripRows;
    if (kind == "paddedlaststrip" && pixels.Height <= stripRows)
        throw CUnmadeVariant(name + ": a page of " + std::to_string(pixels.Height) + " rows has one strip");
    const auto tiff =
        oneSampleTiff(path, pixels.Width, pixels.Height, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, image);
    const auto write = [&](bool isWritten) {
        if (!isWritten)
            throw std::runtime_error(path.string() + ": cannot be written");
    };
    if (isTiled) {
        TIFFSetField(tiff.get(), TIFFTAG_TILEWIDTH, paddedTileSide);
        TIFFSetField(tiff.get(), TIFFTAG_TILELENGTH, paddedTileSide);
        for (int top = 0; top < pixels.Height; top += paddedTileSide) {
            for (int left = 0; left < pixels.Width; left += paddedTileSide) {
                const std::string data = deflated(
                    pieceBytes(pixels, left, top, paddedTileSide, paddedTileSide, paddingRows * paddedTileSide));
                write(TIFFWriteRawTile(tiff.get(), TIFFComputeTile(tiff.get(), left, top, 0, 0),
                          const_cast<char*>(data.data()), static_cast<tmsize_t>(data.size()))
                    >= 0);
            }
        }
        return;
    }
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, stripRows);
    for (int top = 0; top < pixels.Height; top += stripRows) {
        const int rows = std::min(stripRows, pixels.Height - top);
        const int extraRows = kind == "paddedrowstrips" ? paddingRows : stripRows - rows;
        const std::string data = deflated(pieceBytes(pixels, 0, top, pixels.Width, rows, extraRows));
        write(TIFFWriteRawStrip(
                  tiff.get(), top / stripRows, const_cast<char*>(data.data()), static_cast<tmsize_t>(data.size()))
            >= 0);
    }
}

// RGB samples of fewer bits than a byte, the high bits of each.
void writeFewBitsRgbTiff(const IImage& image, const fs::path& path, int bits, const std::string& name)
{
    if (bits != 1 && bits != 2 && bits != 4)
        throw CUnmadeVariant(name + ": RGB samples of fewer bits than a byte are of 1, 2 or 4");
    const Vexo::CPtr<const IImage> colour = colourImage(image);
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const CTiffLayout layout{ .Samples = 3,
        .Bits = bits,
        .Photometric = PHOTOMETRIC_RGB,
        .Compression = COMPRESSION_ADOBE_DEFLATE,
        .XResolution = image.GetInfo()->GetXResolution(),
        .YResolution = image.GetInfo()->GetYResolution() };
    WriteTiff(path, pixels.Width, pixels.Height, layout,
        [&](int x, int y, int sample) { return pixels.Pixel(x, y)[sample] >> (8 - bits); });
}

// Grey samples of 16 bits stated complex, of integers or of floating point.
void writeComplexTiff(const IImage& image, const fs::path& path, int sampleFormat, const std::string& name)
{
    if (sampleFormat != SAMPLEFORMAT_COMPLEXINT && sampleFormat != SAMPLEFORMAT_COMPLEXIEEEFP)
        throw CUnmadeVariant(name + ": complex samples are of the formats 5 and 6");
    const Vexo::CPtr<const IImage> grey = greyImage(image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const CTiffLayout layout{ .Bits = 16,
        .Compression = COMPRESSION_ADOBE_DEFLATE,
        .XResolution = image.GetInfo()->GetXResolution(),
        .YResolution = image.GetInfo()->GetYResolution(),
        .SetTags = [sampleFormat](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormat); } };
    WriteTiff(
        path, pixels.Width, pixels.Height, layout, [&](int x, int y, int) { return *pixels.Pixel(x, y) * wordOfByte; });
}

// The codecs of the kinds that state N x N colours in one strip, its data those of the page within 128 x 128.
const std::map<std::string, uint16_t> hugeStripCodecs{ { "hugejpeg", COMPRESSION_JPEG },
    { "hugezstd", COMPRESSION_ZSTD }, { "hugelzma", COMPRESSION_LZMA }, { "hugewebp", COMPRESSION_WEBP },
    { "hugelerc", COMPRESSION_LERC } };

void stateSide(const fs::path& path, int side, const std::string& name)
{
    constexpr uint16_t longType = 4;
    requireRange(side, thumbnailSide + 1, MaxImageDimension, "the stated side", name);
    editTiff(path, [side](CTiffDirectory& directory) {
        for (const uint16_t tag : { TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP })
            directory.SetValue(tag, longType, static_cast<uint32_t>(side));
    });
}

void writeHugeStripTiff(const IImage& image, const fs::path& path, const CKindMutation& kind, const std::string& name)
{
    const uint16_t compression = hugeStripCodecs.at(kind.Kind);
    requireCodec(compression, name);
    writeOneStripTiff(*colourImage(*thumbnailOf(image)), path, compression, [compression](TIFF* tiff) {
        if (compression == COMPRESSION_WEBP)
            TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
    });
    stateSide(path, kind.Values[0], name);
}

// Of a JPEG TIFF of N x N grey levels whose every strip reports: the rows of a strip, and the bytes of its scan that
// its data keep.
constexpr int reportingStripRows = 16;
constexpr size_t keptScanBytes = 16;

// Every strip is a JPEG of its rows, with its own tables, cut short in its scan, so that the library reports as it
// decodes each.
void writeReportingStripsTiff(const IImage& image, const fs::path& path, int side, const std::string& name)
{
    requireRange(side, reportingStripRows + 1, MaxImageDimension, "the stated side", name);
    requireCodec(COMPRESSION_JPEG, name);
    const int resolution = image.GetInfo()->GetXResolution();
    const Vexo::CPtr<const IImage> strip =
        StretchImage(greyImage(image).Ptr(), { side, reportingStripRows }, resolution, resolution, SM_Smooth);
    fs::path jpegPath = path;
    jpegPath += ".jpg";
    WriteImageFile(*strip, jpegPath);
    std::vector<char> jpeg = ReadFileBytes(jpegPath);
    fs::remove(jpegPath);
    const std::optional<CJpegScan> scan = FirstJpegScan(jpeg);
    if (!scan || scan->End - scan->Begin <= keptScanBytes)
        throw std::runtime_error("a JPEG without a scan to cut was written");
    jpeg.resize(scan->Begin + keptScanBytes);

    const auto tiff = oneSampleTiff(path, side, side, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_JPEG, *strip);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, reportingStripRows);
    const int strips = (side + reportingStripRows - 1) / reportingStripRows;
    for (int index = 0; index < strips; ++index) {
        if (TIFFWriteRawStrip(tiff.get(), index, jpeg.data(), static_cast<tmsize_t>(jpeg.size())) < 0)
            throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// The page's TIFF of one strip, whose directory, the last, names a next one at the end of the file, where the first
// bytes of a copy of it follow.
void writeDirectoryAfterTiff(const IImage& image, const fs::path& path, int keptBytes, const std::string& name)
{
    constexpr size_t headerSize = 8;
    constexpr size_t entrySize = 12;
    writeOneStripTiff(image, path, COMPRESSION_ADOBE_DEFLATE);
    std::vector<char> bytes = ReadFileBytes(path);
    if (bytes.size() < headerSize || (bytes[0] != 'I' && bytes[0] != 'M'))
        throw std::runtime_error(path.string() + ": no classic TIFF was written");
    const bool isBigEndian = bytes[0] == 'M';
    const auto number = [&](size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(isBigEndian ? i : size - 1 - i)));
            value = value << 8 | byte;
        }
        return value;
    };
    const size_t directory = number(4, 4);
    const size_t nextAt = directory + 2 + entrySize * number(directory, 2);
    const size_t directoryBytes = nextAt + 4 - directory;
    requireRange(keptBytes, 0, static_cast<int>(directoryBytes) - 1, "the bytes of the directory", name);
    const std::vector<char> copy(bytes.begin() + static_cast<ptrdiff_t>(directory),
        bytes.begin() + static_cast<ptrdiff_t>(directory + keptBytes));
    const auto end = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes.at(nextAt + static_cast<size_t>(i)) = static_cast<char>(end >> 8 * (isBigEndian ? 3 - i : i));
    bytes.insert(bytes.end(), copy.begin(), copy.end());
    WriteFileBytes(path, bytes);
}

void writeTiffKind(const IImage& image, const fs::path& path, const CKindMutation& kind, const std::string& name)
{
    constexpr uint16_t byteType = 1;
    constexpr uint16_t longType = 4;
    constexpr uint16_t photometricTag = 262;
    constexpr uint16_t dateTimeTag = 306;
    constexpr uint16_t stripByteCountsTag = 279;
    if (kind.Kind == "smalltiles")
        return writeSmallTilesTiff(image, path);
    if (kind.Kind == "twodescriptions" || kind.Kind == "onepagenumber" || kind.Kind == "unitfour"
        || kind.Kind == "twoorientations" || kind.Kind == "unknowntype")
        return writeReportedTagTiff(image, path, kind.Kind);
    if (kind.Kind == "zerobytecounts" || kind.Kind == "longbytecounts" || kind.Kind == "zerooffset")
        return writeLyingStripTiff(image, path, kind.Kind);
    if (kind.Kind == "wildcount")
        return writeWildCountTiff(image, path, kind.Values[0], name);
    if (kind.Kind == "jbig")
        return writeJbigTiff(image, path, name);
    if (kind.Kind.starts_with("padded"))
        return writePaddedDeflateTiff(image, path, kind.Kind, name);
    if (kind.Kind == "rgbbits")
        return writeFewBitsRgbTiff(image, path, kind.Values[0], name);
    if (kind.Kind == "complex")
        return writeComplexTiff(image, path, kind.Values[0], name);
    if (hugeStripCodecs.contains(kind.Kind))
        return writeHugeStripTiff(image, path, kind, name);
    if (kind.Kind == "reportingstrips")
        return writeReportingStripsTiff(image, path, kind.Values[0], name);
    if (kind.Kind == "directoryafter")
        return writeDirectoryAfterTiff(image, path, kind.Values[0], name);
    if (kind.Kind == "oldjpeg")
        return writeOldJpegTiff(*thumbnailOf(image), path, kind.Values[0], name);
    const bool isUncompressed = kind.Kind == "nobytecounts";
    writeOneStripTiff(kind.Kind == "hugestrip" ? *thumbnailOf(image) : image, path,
        isUncompressed ? COMPRESSION_NONE : COMPRESSION_ADOBE_DEFLATE, [&](TIFF* tiff) {
            if (kind.Kind == "opendate")
                TIFFSetField(tiff, TIFFTAG_DATETIME, "2026:01:01 12:00:00");
        });
    if (kind.Kind == "hugestrip") {
        const int side = kind.Values[0];
        requireRange(side, thumbnailSide + 1, MaxImageDimension, "the stated side", name);
        editTiff(path, [side](CTiffDirectory& directory) {
            for (const uint16_t tag : { TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP })
                directory.SetValue(tag, longType, static_cast<uint32_t>(side));
        });
    }
    editTiff(path, [&](CTiffDirectory& directory) {
        if (kind.Kind == "bytephotometric")
            directory.SetValue(photometricTag, byteType, directory.Values(photometricTag).at(0));
        else if (kind.Kind == "unsortedtags")
            directory.SwapFirstEntries();
        else if (kind.Kind == "opendate")
            directory.UnterminateText(dateTimeTag);
        else if (kind.Kind == "nobytecounts")
            directory.Remove(stripByteCountsTag);
    });
}

// JPEG files

// Of a JPEG that lacks only its end marker.
constexpr size_t endMarkerBytes = 2;
// A quarter turn clockwise, as EXIF numbers it: the orientation of a portrait photograph from a phone.
constexpr int quarterTurnOrientation = 6;

// The size of the page stretched so that its longer side has the pixels.
std::pair<int, int> sidewaysSize(const IImage& image, int side)
{
    const double scale = static_cast<double>(side) / std::max(image.GetWidth(), image.GetHeight());
    return { std::max(1, static_cast<int>(std::lround(image.GetWidth() * scale))),
        std::max(1, static_cast<int>(std::lround(image.GetHeight() * scale))) };
}

// The page in colour, stretched so that its longer side has the pixels, stored turned a quarter and stating the
// orientation that shows it upright.
std::vector<char> sidewaysJpeg(
    const IImage& image, const fs::path& path, int side, int orientation, const std::string& name)
{
    if (orientation != MinExifOrientation)
        throw CUnmadeVariant(name + ": a sideways JPEG states its own orientation");
    requireRange(side, 1, MaxImageDimension, "the longer side", name);
    const double scale = static_cast<double>(side) / std::max(image.GetWidth(), image.GetHeight());
    const auto [width, height] = sidewaysSize(image, side);
    if (int64_t{ width } * height > MaxFilePixels)
        throw CUnmadeVariant(name + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    const int resolution = std::max(1, static_cast<int>(std::lround(image.GetInfo()->GetXResolution() * scale)));
    const CImagePtr page = StretchImage(colourImage(image).Ptr(), { width, height }, resolution, resolution, SM_Smooth);
    const CImagePtr stored = StoredForOrientation(*page, quarterTurnOrientation);
    WriteImageFile(*page, UprightTwinOf(path));
    WriteImageFile(*stored, path);
    const std::vector<char> file = ReadFileBytes(path);
    const std::string stating = StatingOrientation({ file.begin(), file.end() }, quarterTurnOrientation);
    return { stating.begin(), stating.end() };
}

std::vector<char> jpegKindFile(
    const IImage& image, const fs::path& path, const CKindMutation& kind, int orientation, const std::string& name)
{
    if (kind.Kind == "progressive") {
        if (kind.Values[0] != fullResolutionJpeg)
            throw CUnmadeVariant(name + ": progressive JPEGs are made 444");
        return JpegOfPixels(image, TJpegLayout::Progressive444);
    }
    if (kind.Kind == "twocomponents")
        return JpegOfPixels(image, TJpegLayout::TwoComponents);
    if (kind.Kind == "sideways")
        return sidewaysJpeg(image, path, kind.Values[0], orientation, name);
    WriteImageFile(*bytesImage(image), path);
    std::vector<char> bytes = ReadFileBytes(path);
    if (kind.Kind == "zerodensity") {
        requireRange(kind.Values[0], 1, std::numeric_limits<uint16_t>::max(), "the resolution", name);
        if (!StateJfifDensity(bytes, 1, 0))
            throw std::runtime_error("a JPEG without a JFIF segment was written");
        const std::string exif =
            WithExif({ bytes.begin(), bytes.end() }, ExifStatingDensity(orientation, kind.Values[0]));
        bytes.assign(exif.begin(), exif.end());
    } else if (kind.Kind == "straybyte") {
        bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(EndOfFirstJpegSegment(bytes)), '\0');
    } else if (kind.Kind == "noeoi") {
        bytes.resize(bytes.size() - endMarkerBytes);
    } else if (kind.Kind == "endpadding") {
        bytes.insert(bytes.end() - 2, paddingBytes, '\0');
    } else if (kind.Kind == "othermarker") {
        requireRange(kind.Values[0], firstMarkerCode, lastMarkerCode, "the marker", name);
        if (kind.Values[0] == endMarkerCode)
            throw CUnmadeVariant(name + ": the end marker is no other marker");
        requireRange(kind.Values[1], 0, mostFrameHeaderBytes, "the bytes of the frame header", name);
        if (!EndInOtherMarker(bytes, kind.Values[0], static_cast<size_t>(kind.Values[1])))
            throw std::runtime_error("a JPEG without a frame header or an end marker was written");
    } else if (kind.Kind == "precision") {
        requireRange(kind.Values[0], twelveBits, twelveBits, "the precision", name);
        RestateJpegPrecision(bytes, kind.Values[0]);
    } else if (kind.Kind == "arithrows") {
        requireRange(kind.Values[0], image.GetHeight() + 1, std::numeric_limits<uint16_t>::max(), "the rows", name);
        bytes = ArithmeticCoded(bytes);
        if (!RestateJpegHeight(bytes, kind.Values[0]))
            throw std::runtime_error("an arithmetically coded JPEG without a frame header was written");
    }
    return bytes;
}

} // namespace

fs::path UprightTwinOf(const fs::path& path)
{
    fs::path twin = path;
    return twin.replace_extension(".upright" + path.extension().string());
}

bool IsKindOfFile(const std::string& kind, const std::string& extension)
{
    const auto rule = kindRules.find(kind);
    return rule != kindRules.end() && rule->second.Extension == extension;
}

// A kind that begins something more after the pixels, its numbers drawn at random; nothing for a PNM file.
std::string pickedEndingKind(std::mt19937_64& random, const std::string& extension)
{
    const auto drawn = [&](int min, int max) {
        return min + static_cast<int>(random() % static_cast<uint64_t>(max - min + 1));
    };
    if (extension == ".jpg") {
        // Any code but the end marker's own.
        int code = drawn(firstMarkerCode, lastMarkerCode - 1);
        code += code >= endMarkerCode ? 1 : 0;
        return "+othermarker" + std::to_string(code) + "." + std::to_string(drawn(0, mostFrameHeaderBytes));
    }
    if (extension == ".png") {
        const int chunkBytes = static_cast<int>(chunkStartBytes + chunkAfterText.size() + chunkCrcBytes);
        return "+chunkafter" + std::to_string(drawn(0, static_cast<int>(chunkAfterTypes.size()) - 1)) + "."
            + std::to_string(drawn(1, chunkBytes - 1));
    }
    if (extension == ".tif")
        return "+directoryafter" + std::to_string(drawn(0, oneStripDirectoryBytes - 1));
    return "";
}

std::string PickKindOfFile(std::mt19937_64& random, const std::string& extension, bool mayDamage)
{
    const int share = static_cast<int>(random() % 100);
    if (share >= kindShare + newerKindShare + endingKindShare)
        return "";
    if (share >= kindShare + newerKindShare)
        return mayDamage ? pickedEndingKind(random, extension) : "";
    const bool isNewer = share >= kindShare;
    const bool isRefused = mayDamage && random() % 2 == 0;
    const auto& lists =
        isNewer ? (isRefused ? newerRefusedKinds : newerSoundKinds) : (isRefused ? refusedKinds : soundKinds);
    const auto kinds = lists.find(extension);
    if (kinds == lists.end())
        return "";
    return kinds->second[random() % kinds->second.size()];
}

std::vector<std::string> KindsOfFiles(const std::string& extension)
{
    std::vector<std::string> kinds;
    for (const auto* lists : { &soundKinds, &refusedKinds, &newerSoundKinds, &newerRefusedKinds, &endingKindsShown }) {
        if (const auto named = lists->find(extension); named != lists->end())
            std::ranges::copy(named->second, std::back_inserter(kinds));
    }
    return kinds;
}

CKindFile WriteKindOfFile(
    const IImage& image, const fs::path& path, const CKindMutation& kind, int orientation, const std::string& name)
{
    const CKindRule& rule = kindRules.at(kind.Kind);
    if (kind.Values.size() != rule.Values)
        throw CUnmadeVariant(name + ": " + kind.Kind + " takes " + std::to_string(rule.Values) + " numbers");
    CKindFile file{ rule.Verdict };
    // The rows past the data are read, but a page that the frame states beyond the readers' limits is too large.
    if (kind.Kind == "arithrows"
        && (kind.Values[0] > MaxImageDimension || int64_t{ image.GetWidth() } * kind.Values[0] > MaxFilePixels))
        file.Verdict = TKindVerdict::Refused;
    if (rule.Extension == ".png") {
        const std::string bytes = pngKindFile(image, kind, orientation, name);
        WriteFileBytes(path, { bytes.begin(), bytes.end() });
    } else if (rule.Extension == ".tif") {
        writeTiffKind(image, path, kind, name);
    } else {
        WriteFileBytes(path, jpegKindFile(image, path, kind, orientation, name));
    }
    file.StatesResolution = kind.Kind == "exifdensity" || kind.Kind == "zerodensity";
    int64_t heldPixels = 0;
    if (kind.Kind == "ztxt")
        heldPixels = pixelsOf(image);
    else if (kind.Kind == "hugestrip" || kind.Kind == "oldjpeg")
        heldPixels = pixelsOf(*thumbnailOf(image));
    else if (kind.Kind == "firstpass")
        heldPixels = int64_t{ kind.Values[0] / firstPassStep + 1 } * (kind.Values[0] / firstPassStep + 1);
    // Arithmetic coding does not bound the rows by the data: the page that the frame states is taken, and the rows
    // past the data are decoded from zero bits.
    else if (kind.Kind == "arithrows")
        heldPixels = int64_t{ image.GetWidth() } * kind.Values[0];
    else if (hugeStripCodecs.contains(kind.Kind))
        heldPixels = pixelsOf(*thumbnailOf(image));
    // Refused at the first strip, which reports.
    else if (kind.Kind == "reportingstrips")
        heldPixels = int64_t{ kind.Values[0] } * reportingStripRows;
    // A file that must be read is analysed after the read: its run may hold what the analysis of the page holds too.
    const long hostMegabytes = file.Verdict == TKindVerdict::Read ? AnalysingHostMegabytes : baseMemoryMegabytes;
    if (heldPixels > 0)
        file.MemoryMegabytes = hostMegabytes + static_cast<long>(heldPixels * memoryPerHeldPixel >> 20);
    file.HasUprightTwin = kind.Kind == "sideways";
    if (const auto named = namesOfKinds.find(kind.Kind); named != namesOfKinds.end())
        file.KindNamed = named->second;
    return file;
}

} // namespace Paginax
