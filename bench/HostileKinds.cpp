#include "HostileKinds.h"

#include "HostileEdits.h"
#include "HostileFiles.h"
#include "HostileVariants.h"
#include "support/ExifBytes.h"
#include "support/PngFiles.h"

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
    { "arithrows", { ".jpg", TKindVerdict::Refused, 1 } },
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
const std::map<std::string, std::vector<std::string>> refusedKinds{
    { ".png", { "+firstpass14000" } },
    { ".tif", { "+hugestrip9216", "+hugetiles16000", "+oldjpeg14000", "+ycbcrjpeg+planar" } },
    { ".jpg", { "+arithrows14000", "+precision12", "+twocomponents" } },
    { ".pnm", { "+pam+oddtuple" } },
};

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
// A run on a file that states far more than it holds may hold what the host holds before it reads, and for each pixel
// that the file does hold a 32-bit image of it, its rows once more and a decoder's own copy. Far less than what such a
// file states: a read that takes room for what is only stated goes beyond it. In megabytes, and bytes a pixel.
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

std::string pngKindFile(const IImage& image, const CKindMutation& kind, int orientation, const std::string& name)
{
    if (kind.Kind == "firstpass")
        return firstPassOnly(image, kind.Values[0], name);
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

void writeTiffKind(const IImage& image, const fs::path& path, const CKindMutation& kind, const std::string& name)
{
    constexpr uint16_t byteType = 1;
    constexpr uint16_t longType = 4;
    constexpr uint16_t photometricTag = 262;
    constexpr uint16_t dateTimeTag = 306;
    constexpr uint16_t stripByteCountsTag = 279;
    if (kind.Kind == "smalltiles")
        return writeSmallTilesTiff(image, path);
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
    } else if (kind.Kind == "endpadding") {
        bytes.insert(bytes.end() - 2, paddingBytes, '\0');
    } else if (kind.Kind == "precision") {
        requireRange(kind.Values[0], twelveBits, twelveBits, "the precision", name);
        RestateJpegPrecision(bytes, kind.Values[0]);
    } else if (kind.Kind == "arithrows") {
        requireRange(kind.Values[0], image.GetHeight() + 1, std::numeric_limits<uint16_t>::max(), "the rows", name);
        bytes = ArithmeticCoded(bytes);
        RestateJpegHeight(bytes, kind.Values[0]);
    }
    return bytes;
}

} // namespace

bool IsKindOfFile(const std::string& kind, const std::string& extension)
{
    const auto rule = kindRules.find(kind);
    return rule != kindRules.end() && rule->second.Extension == extension;
}

std::string PickKindOfFile(std::mt19937_64& random, const std::string& extension, bool mayDamage)
{
    if (static_cast<int>(random() % 100) >= kindShare)
        return "";
    const auto& kinds = (mayDamage && random() % 2 == 0 ? refusedKinds : soundKinds).at(extension);
    return kinds[random() % kinds.size()];
}

CKindFile WriteKindOfFile(
    const IImage& image, const fs::path& path, const CKindMutation& kind, int orientation, const std::string& name)
{
    const CKindRule& rule = kindRules.at(kind.Kind);
    if (kind.Values.size() != rule.Values)
        throw CUnmadeVariant(name + ": " + kind.Kind + " takes " + std::to_string(rule.Values) + " numbers");
    CKindFile file{ rule.Verdict };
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
    // Arithmetic coding does not bound the rows by the data: the page that the frame states is taken.
    else if (kind.Kind == "arithrows")
        heldPixels = int64_t{ image.GetWidth() } * kind.Values[0];
    if (heldPixels > 0)
        file.MemoryMegabytes = baseMemoryMegabytes + static_cast<long>(heldPixels * memoryPerHeldPixel >> 20);
    return file;
}

} // namespace Paginax
