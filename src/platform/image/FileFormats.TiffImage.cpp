#include "platform/image/FileFormats.h"
#include "platform/image/FileFormats.Legacy.h"

#include <paginax/platform/image/ImageFile.h>

#include <tiffio.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

constexpr const char* damagedData = "the image is truncated or damaged";
// A longer report of the TIFF library is cut; the start tells it apart all the same.
constexpr size_t maxReportSize = 512;
constexpr double centimetresPerInch = 2.54;
// Beyond this no resolution is taken for one: Leptonica keeps resolutions as int.
constexpr double maxResolution = 1 << 29;
// The RGBA interface gives a one-bit image as black and white only; grey in between cannot come out.
constexpr uint32_t whiteFrom = 128;
constexpr int cmykInks = 4;
constexpr uint32_t fullSample = 255;
constexpr int sampleBits = 8;
// The TIFF library warns of the old styles of JPEG and LZW each time that it decodes some, whatever the data: they
// tell how the file was written, not that it is damaged.
constexpr std::array<std::string_view, 2> oldStyleNotices{ "Deprecated and troublesome old-style JPEG compression mode",
    "Old-style LZW codes" };

// What the TIFF library reports, errors and warnings alike, on this thread while an instance lives. The library's
// handlers are process-wide: one instance at a time sets them, and what other threads are told meanwhile goes on to
// the handlers that were set before.
class CTiffReports {
public:
    CTiffReports()
    {
        forwardedErrors = TIFFSetErrorHandlerExt(&onError);
        forwardedWarnings = TIFFSetWarningHandlerExt(&onWarning);
        current = this;
    }

    ~CTiffReports()
    {
        current = nullptr;
        TIFFSetErrorHandlerExt(forwardedErrors);
        TIFFSetWarningHandlerExt(forwardedWarnings);
    }

    CTiffReports(const CTiffReports&) = delete;
    CTiffReports& operator=(const CTiffReports&) = delete;

    // Each report once, without the part that names where it arose: some name the file as its reader calls it.
    const std::set<std::string>& Texts() const { return texts; }

private:
    static inline std::mutex mutex;
    static inline std::atomic<TIFFErrorHandlerExt> forwardedErrors = nullptr;
    static inline std::atomic<TIFFErrorHandlerExt> forwardedWarnings = nullptr;
    static inline thread_local CTiffReports* current = nullptr;
    const std::lock_guard<std::mutex> lock{ mutex };
    std::set<std::string> texts;

    static void report(const std::atomic<TIFFErrorHandlerExt>& forwarded, thandle_t handle, const char* module,
        const char* format, va_list arguments)
    {
        if (current == nullptr) {
            if (const TIFFErrorHandlerExt handler = forwarded.load())
                handler(handle, module, format, arguments);
            return;
        }
        std::array<char, maxReportSize> text{};
        std::vsnprintf(text.data(), text.size(), format, arguments);
        current->texts.insert(text.data());
    }

    static void onError(thandle_t handle, const char* module, const char* format, va_list arguments)
    {
        report(forwardedErrors, handle, module, format, arguments);
    }

    static void onWarning(thandle_t handle, const char* module, const char* format, va_list arguments)
    {
        report(forwardedWarnings, handle, module, format, arguments);
    }
};

// The TIFF library reads the open file through these; it neither writes nor closes it.
std::FILE* fileOf(thandle_t handle)
{
    return static_cast<std::FILE*>(handle);
}

tmsize_t readFile(thandle_t handle, void* bytes, tmsize_t size)
{
    return static_cast<tmsize_t>(std::fread(bytes, 1, static_cast<size_t>(size), fileOf(handle)));
}

tmsize_t writeNothing(thandle_t /*handle*/, void* /*bytes*/, tmsize_t /*size*/)
{
    return 0;
}

toff_t seekFile(thandle_t handle, toff_t offset, int whence)
{
    if (fseeko(fileOf(handle), static_cast<off_t>(offset), whence) != 0)
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(fileOf(handle)));
}

int closeNothing(thandle_t /*handle*/)
{
    return 0;
}

toff_t sizeOfFile(thandle_t handle)
{
    struct stat status { };
    return fstat(fileno(fileOf(handle)), &status) == 0 ? static_cast<toff_t>(status.st_size) : 0;
}

// Mapped, for the RGBA interface reads uncompressed tiles only from a mapped file. Every strip and tile lies within
// the file, which the look at the directory has made sure of.
int mapFile(thandle_t handle, void** bytes, toff_t* size)
{
    const toff_t fileSize = sizeOfFile(handle);
    void* mapped =
        fileSize == 0 ? MAP_FAILED : mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fileno(fileOf(handle)), 0);
    if (mapped == MAP_FAILED)
        return 0;
    *bytes = mapped;
    *size = fileSize;
    return 1;
}

void unmapFile(thandle_t /*handle*/, void* bytes, toff_t size)
{
    munmap(bytes, size);
}

struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

using CTiff = std::unique_ptr<TIFF, CTiffCloser>;

CTiff openTiff(std::FILE* file)
{
    std::rewind(file);
    // Named as Leptonica names the files that it opens, so that the reports which name the file read alike.
    return CTiff(TIFFClientOpen("TIFFstream", "r", file, &readFile, &writeNothing, &seekFile, &closeNothing,
        &sizeOfFile, &mapFile, &unmapFile));
}

struct CTiffKind {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint16_t Samples = 1;
    uint16_t Bits = 1;
    uint16_t Photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t Planes = PLANARCONFIG_CONTIG;
    uint16_t InkSet = INKSET_CMYK;
    uint16_t Orientation = ORIENTATION_TOPLEFT;
    uint16_t Compression = COMPRESSION_NONE;
    bool IsTiled = false;

    bool IsCmyk16() const { return Photometric == PHOTOMETRIC_SEPARATED && Bits == 16; }
    bool HasSamplesTogether() const { return Planes == PLANARCONFIG_CONTIG || Samples == 1; }
    // Leptonica reads strips of samples that lie together, of the kinds of pixels that it knows, CMYK of 8-bit samples
    // only, and no old-style JPEG. It reads CMYK through the RGBA interface, which turns some orientations itself
    // before Leptonica turns them again.
    bool IsReadByLeptonica() const
    {
        const bool isCmyk = Photometric == PHOTOMETRIC_SEPARATED;
        return !IsTiled && HasSamplesTogether() && (!isCmyk || (Bits == 8 && Orientation == ORIENTATION_TOPLEFT))
            && Compression != COMPRESSION_OJPEG && isKnownToLeptonica();
    }
    bool IsGrey() const { return Photometric == PHOTOMETRIC_MINISWHITE || Photometric == PHOTOMETRIC_MINISBLACK; }

private:
    // The kinds of pixels that Leptonica reads as the file means them. It takes the samples of other photometric
    // interpretations, and of RGB in fewer than three samples, for grey or RGB as they stand, and grey of 2, 4 or 16
    // bits for 0 as black whatever the file says; it reads grey with alpha of bytes only, and inks of CMYK only.
    bool isKnownToLeptonica() const
    {
        switch (Photometric) {
        case PHOTOMETRIC_MINISWHITE:
            return Samples == 1 && (Bits == 1 || Bits == sampleBits);
        case PHOTOMETRIC_MINISBLACK:
            return Samples == 1 || (Samples == 2 && Bits == sampleBits);
        case PHOTOMETRIC_RGB:
            return Samples >= 3;
        case PHOTOMETRIC_SEPARATED:
            return InkSet == INKSET_CMYK;
        case PHOTOMETRIC_PALETTE:
        case PHOTOMETRIC_YCBCR:
            return true;
        default:
            return false;
        }
    }
};

CTiffKind kindOf(TIFF* tiff)
{
    CTiffKind kind;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &kind.Width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &kind.Height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &kind.Samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &kind.Bits);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &kind.Photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &kind.Planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &kind.InkSet);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &kind.Orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &kind.Compression);
    kind.IsTiled = TIFFIsTiled(tiff) != 0;
    return kind;
}

// As Leptonica takes the resolution of a TIFF: one stated for both axes where only one is, in dots per inch.
void takeResolution(TIFF* tiff, PIX* pix)
{
    float across = 0;
    float down = 0;
    const bool hasAcross = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &across) != 0;
    const bool hasDown = TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &down) != 0;
    if (!hasAcross && !hasDown)
        return;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double scale = unit == RESUNIT_CENTIMETER ? centimetresPerInch : 1;
    const auto dotsPerInch = [&](double value) {
        value *= scale;
        return value >= 0 && value <= maxResolution ? static_cast<l_int32>(std::lround(value)) : 0;
    };
    pixSetResolution(pix, dotsPerInch(hasAcross ? across : down), dotsPerInch(hasDown ? down : across));
}

// The RGBA interface gives colours multiplied by their opacity; on white paper a colour shows as that plus the share
// of white that its opacity lets through.
l_int32 onWhite(uint32_t colour, uint32_t opacity)
{
    return static_cast<l_int32>(std::min(fullSample, colour + fullSample - opacity));
}

// Through the RGBA interface of the TIFF library, which reads tiles and separate planes of every kind that it
// decodes, in the order in which the pixels are stored. Grey stays grey, and one bit stays black and white.
CPix readThroughRgba(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    std::array<char, 1024> reason{};
    if (TIFFRGBAImageOK(tiff, reason.data()) == 0)
        throw CImageFileError(path, std::string("TIFF images of this kind are not read (") + reason.data() + ")");
    std::vector<uint32_t> raster(size_t{ kind.Width } * kind.Height);
    // The interface turns only some orientations; asked for the file's own, it turns none.
    if (TIFFReadRGBAImageOriented(tiff, kind.Width, kind.Height, raster.data(), kind.Orientation, 1) == 0)
        throw CImageFileError(path, damagedData);

    const int depth = !kind.IsGrey() ? 32 : kind.Bits == 1 ? 1 : 8;
    CPix pix = OwnPix(pixCreate(static_cast<l_int32>(kind.Width), static_cast<l_int32>(kind.Height), depth));
    for (uint32_t y = 0; y < kind.Height; ++y) {
        l_uint32* line = pixGetData(pix.get()) + size_t{ y } * pixGetWpl(pix.get());
        const uint32_t* pixels = raster.data() + size_t{ y } * kind.Width;
        for (uint32_t x = 0; x < kind.Width; ++x) {
            const uint32_t opacity = TIFFGetA(pixels[x]);
            const l_int32 red = onWhite(TIFFGetR(pixels[x]), opacity);
            if (depth == 1 && red < static_cast<l_int32>(whiteFrom))
                SET_DATA_BIT(line, x);
            else if (depth == 8)
                SET_DATA_BYTE(line, x, red);
            else if (depth == 32)
                composeRGBPixel(
                    red, onWhite(TIFFGetG(pixels[x]), opacity), onWhite(TIFFGetB(pixels[x]), opacity), line + x);
        }
    }
    return pix;
}

// Puts the 16-bit samples of `count` pixels of a row, from `column` on, into the pix, cut to their high bytes, each
// ink in a byte of the pixel: all inks where the samples lie together, else the plane's.
void putInks(
    PIX* pix, const uint16_t* samples, uint32_t count, uint32_t row, uint32_t column, int plane, const CTiffKind& kind)
{
    const bool isTogether = kind.HasSamplesTogether();
    const int perPixel = isTogether ? kind.Samples : 1;
    const int first = isTogether ? 0 : plane;
    const int inks = isTogether ? cmykInks : plane < cmykInks ? 1 : 0;
    l_uint32* line = pixGetData(pix) + size_t{ row } * pixGetWpl(pix);
    for (uint32_t x = 0; x < count; ++x) {
        for (int ink = 0; ink < inks; ++ink)
            SET_DATA_BYTE(line, cmykInks * (column + x) + first + ink, samples[x * perPixel + ink] >> sampleBits);
    }
}

std::vector<uint16_t> sampleBuffer(tmsize_t bytes, const fs::path& path)
{
    if (bytes <= 0)
        throw CImageFileError(path, damagedData);
    return std::vector<uint16_t>(static_cast<size_t>(bytes + 1) / 2);
}

void readInkStrips(TIFF* tiff, const CTiffKind& kind, PIX* pix, int plane, const fs::path& path)
{
    std::vector<uint16_t> samples = sampleBuffer(TIFFScanlineSize(tiff), path);
    for (uint32_t row = 0; row < kind.Height; ++row) {
        if (TIFFReadScanline(tiff, samples.data(), row, static_cast<uint16_t>(plane)) < 0)
            throw CImageFileError(path, damagedData);
        putInks(pix, samples.data(), kind.Width, row, 0, plane, kind);
    }
}

void readInkTiles(TIFF* tiff, const CTiffKind& kind, PIX* pix, int plane, const fs::path& path)
{
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    if (tileWidth == 0 || tileHeight == 0)
        throw CImageFileError(path, damagedData);
    std::vector<uint16_t> samples = sampleBuffer(TIFFTileSize(tiff), path);
    const size_t rowSamples = size_t{ tileWidth } * (kind.HasSamplesTogether() ? kind.Samples : 1);
    for (uint32_t top = 0; top < kind.Height; top += tileHeight) {
        for (uint32_t left = 0; left < kind.Width; left += tileWidth) {
            if (TIFFReadTile(tiff, samples.data(), left, top, 0, static_cast<uint16_t>(plane)) < 0)
                throw CImageFileError(path, damagedData);
            for (uint32_t y = 0; y < std::min(tileHeight, kind.Height - top); ++y) {
                putInks(pix, samples.data() + y * rowSamples, std::min(tileWidth, kind.Width - left), top + y, left,
                    plane, kind);
            }
        }
    }
}

// As the TIFF library turns 8-bit CMYK into RGB, and with it Leptonica.
void turnInksIntoColours(PIX* pix)
{
    for (l_int32 y = 0; y < pixGetHeight(pix); ++y) {
        l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
        for (l_int32 x = 0; x < pixGetWidth(pix); ++x) {
            const auto ink = [&](int index) {
                return static_cast<uint32_t>(GET_DATA_BYTE(line, cmykInks * x + index));
            };
            const uint32_t paper = fullSample - ink(3);
            const auto colour = [&](int index) {
                return static_cast<l_int32>(paper * (fullSample - ink(index)) / fullSample);
            };
            composeRGBPixel(colour(0), colour(1), colour(2), line + x);
        }
    }
}

// The RGBA interface of the TIFF library reads CMYK of 8-bit samples only.
CPix readCmyk16(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    if (kind.InkSet != INKSET_CMYK || kind.Samples < cmykInks)
        throw CImageFileError(path, "TIFF images of 16-bit inks other than CMYK are not read");
    CPix pix = OwnPix(pixCreate(static_cast<l_int32>(kind.Width), static_cast<l_int32>(kind.Height), 32));
    const int planes = kind.HasSamplesTogether() ? 1 : kind.Samples;
    for (int plane = 0; plane < planes; ++plane) {
        if (kind.IsTiled)
            readInkTiles(tiff, kind, pix.get(), plane, path);
        else
            readInkStrips(tiff, kind, pix.get(), plane, path);
    }
    turnInksIntoColours(pix.get());
    return pix;
}

using CColormap = std::vector<std::array<l_int32, 3>>;

// Some writers put bytes into the colour map, where 16-bit values belong, and Leptonica takes each of them for black.
// As the TIFF library does, a map whose values all lie below 256 is taken for one of bytes.
std::optional<CColormap> byteColormapOf(TIFF* tiff, const CTiffKind& kind)
{
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (kind.Photometric != PHOTOMETRIC_PALETTE || kind.Bits > sampleBits
        || TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) == 0)
        return std::nullopt;
    CColormap colours;
    for (size_t index = 0; index < size_t{ 1 } << kind.Bits; ++index) {
        const std::array<l_int32, 3> colour{ red[index], green[index], blue[index] };
        if (std::ranges::any_of(colour, [](l_int32 value) { return value > static_cast<l_int32>(fullSample); }))
            return std::nullopt;
        colours.push_back(colour);
    }
    return colours;
}

void takeColormap(PIX* pix, const CColormap& colours)
{
    PIXCMAP* colormap = pixGetColormap(pix);
    const size_t count = colormap == nullptr ? 0 : std::min<size_t>(pixcmapGetCount(colormap), colours.size());
    for (size_t index = 0; index < count; ++index) {
        const auto& [red, green, blue] = colours[index];
        pixcmapResetColor(colormap, static_cast<l_int32>(index), red, green, blue);
    }
}

// The reports beyond those that reading the directory gives tell of damage in the image's data.
CPix readTiff(std::FILE* file, const fs::path& path, const CTiffReports& reports)
{
    CTiff tiff = openTiff(file);
    if (tiff == nullptr)
        throw CImageFileError(path, damagedData);
    const std::set<std::string> directoryReports = reports.Texts();
    const CTiffKind kind = kindOf(tiff.get());
    CPix pix;
    if (kind.IsReadByLeptonica()) {
        const std::optional<CColormap> byteColormap = byteColormapOf(tiff.get(), kind);
        tiff.reset();
        std::rewind(file);
        pix.reset(pixReadStream(file, 0));
        if (pix != nullptr && byteColormap)
            takeColormap(pix.get(), *byteColormap);
        // Leptonica turns the pixels a quarter for these orientations but leaves the resolutions to the axes as stored.
        if (pix != nullptr && kind.Orientation >= ORIENTATION_LEFTTOP)
            pixSetResolution(pix.get(), pixGetYRes(pix.get()), pixGetXRes(pix.get()));
    } else {
        pix = kind.IsCmyk16() ? readCmyk16(tiff.get(), kind, path) : readThroughRgba(tiff.get(), kind, path);
        takeResolution(tiff.get(), pix.get());
        // As Leptonica shows the TIFFs that it decodes.
        pix = ShowOriented(std::move(pix), kind.Orientation);
    }
    const auto isOldStyleNotice = [](const std::string& text) {
        return std::ranges::any_of(oldStyleNotices, [&](std::string_view notice) { return text.starts_with(notice); });
    };
    const bool isDataReported = std::ranges::any_of(reports.Texts(),
        [&](const std::string& text) { return !directoryReports.contains(text) && !isOldStyleNotice(text); });
    if (pix == nullptr || isDataReported)
        throw CImageFileError(path, damagedData);
    return pix;
}

} // namespace

CPix LegacyReadTiff(std::FILE* file, const fs::path& path)
{
    const CTiffReports reports;
    CPix pix = readTiff(file, path, reports);
    std::rewind(file);
    return pix;
}

CPix ReadTiff(std::FILE* file, const fs::path& path)
{
    return ReadThroughLeptonica(file, path, IFF_TIFF);
}

std::vector<uint8_t> EncodeTiff(PIX* pix, const fs::path& path)
{
    return EncodeThroughLeptonica(pix, pixGetDepth(pix) == 1 ? IFF_TIFF_G4 : IFF_TIFF_ZIP, path);
}

} // namespace Image
