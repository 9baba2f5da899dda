#include "platform/image/FileFormats.Tiff.h"

#include <array>
#include <string>

#include <sys/stat.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// Samples of up to 16 bits are read, and only integers without a sign; palette indices of a byte at most.
constexpr int maxBitsPerSample = 16;
constexpr int maxPaletteBits = 8;
constexpr double centimetresPerInch = 2.54;

// The TIFF library reads the open file through these; it neither writes, maps nor closes it.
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

constexpr CTiffAccess fileAccess{
    .Read = &readFile, .Write = &writeNothing, .Seek = &seekFile, .Close = &closeNothing, .Size = &sizeOfFile
};

// Named by the sample format, and by the bits of the first sample where they are stated.
void refuseSamples(const fs::path& path, uint16_t bits, std::string_view kind)
{
    Refuse(path, "TIFF images of " + std::to_string(bits) + "-bit " + std::string(kind) + " samples are not read");
}

void checkSamples(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    if (format == SAMPLEFORMAT_IEEEFP)
        refuseSamples(path, kind.Bits, "floating-point");
    if (format == SAMPLEFORMAT_INT)
        refuseSamples(path, kind.Bits, "signed integer");
    if (kind.Bits > maxBitsPerSample)
        refuseSamples(path, kind.Bits, "integer");
    if (kind.Photometric == PHOTOMETRIC_PALETTE && kind.Bits > maxPaletteBits)
        Refuse(path, "TIFF images of " + std::to_string(kind.Bits) + "-bit palette indices are not read");
    std::array<char, 1024> reason{};
    if (TIFFRGBAImageOK(tiff, reason.data()) == 0)
        Refuse(path, std::string("TIFF images of this kind are not read (") + reason.data() + ")");
}

// Without the tag, one bit of fax data is taken for black ink on white paper, anything else for levels of light.
uint16_t photometricOf(TIFF* tiff, uint16_t bits, uint16_t compression)
{
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 0)
        return photometric;
    const bool isFax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3
        || compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    return bits == 1 && isFax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
}

std::optional<TAlpha> alphaOf(TIFF* tiff)
{
    uint16_t count = 0;
    uint16_t* meanings = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &meanings) == 0 || count == 0)
        return std::nullopt;
    if (meanings[0] == EXTRASAMPLE_ASSOCALPHA)
        return TAlpha::Associated;
    if (meanings[0] == EXTRASAMPLE_UNASSALPHA)
        return TAlpha::Unassociated;
    return std::nullopt;
}

CTiffKind kindOf(TIFF* tiff)
{
    CTiffKind kind;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &kind.Width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &kind.Height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &kind.Samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &kind.Bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &kind.Planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &kind.Compression);
    kind.Photometric = photometricOf(tiff, kind.Bits, kind.Compression);
    kind.IsTiled = TIFFIsTiled(tiff) != 0;
    kind.Alpha = alphaOf(tiff);
    return kind;
}

// The library takes a palette image without its colour map for grey, or RGB, and says nothing: only the directory
// read again, its tags as they stand, tells the two apart. Reports of that reading name the tags that it does not
// know, which are notices.
bool lacksColormap(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint16_t* colours = nullptr;
    const bool mayHaveDropped = kind.Bits >= maxPaletteBits
        && (kind.Photometric == PHOTOMETRIC_MINISBLACK || kind.Photometric == PHOTOMETRIC_RGB)
        && TIFFGetField(tiff, TIFFTAG_COLORMAP, &colours, &colours, &colours) == 0;
    if (!mayHaveDropped)
        return false;
    uint32_t count = 0;
    void* values = nullptr;
    const bool isPalette = TIFFReadEXIFDirectory(tiff, TIFFCurrentDirOffset(tiff)) != 0
        && TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &count, &values) != 0 && count == 1
        && *static_cast<const uint16_t*>(values) == PHOTOMETRIC_PALETTE;
    if (TIFFSetDirectory(tiff, 0) == 0)
        Refuse(path, DamagedHeader);
    return isPalette;
}

// Dots per inch; a file states none where its unit is none. One resolution stated is taken for both axes: the
// library gives the other as 0.
void takeResolution(TIFF* tiff, PIX* pix)
{
    float across = 0;
    float down = 0;
    const bool hasAcross = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &across) != 0 && across > 0;
    const bool hasDown = TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &down) != 0 && down > 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if ((!hasAcross && !hasDown) || unit == RESUNIT_NONE)
        return;
    const double unitsPerInch = unit == RESUNIT_CENTIMETER ? centimetresPerInch : 1;
    pixSetResolution(pix, RoundedResolution(hasAcross ? across : down, unitsPerInch),
        RoundedResolution(hasDown ? down : across, unitsPerInch));
}

} // namespace

// Reports while the directory is read refuse the file as those of the decoding do, save the notices.
CPix ReadTiff(std::FILE* file, const fs::path& path)
{
    CTiffReports reports;
    std::rewind(file);
    const CTiff tiff = OpenTiff("r", file, fileAccess, reports);
    if (tiff == nullptr)
        Refuse(path, DamagedHeader);
    CTiffKind kind = kindOf(tiff.get());
    CheckStatedSize(path, kind.Width, kind.Height);
    checkSamples(tiff.get(), kind, path);
    if (reports.HasDamage())
        Refuse(path, DamagedData);
    if (lacksColormap(tiff.get(), kind, path))
        Refuse(path, DamagedHeader);
    // The library turns JPEG data of YCbCr into RGB itself, at every subsampling.
    if (kind.Photometric == PHOTOMETRIC_YCBCR && kind.Compression == COMPRESSION_JPEG && kind.HasSamplesTogether()) {
        TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        kind.Photometric = PHOTOMETRIC_RGB;
    }

    CPix pix = DecodeTiff(tiff.get(), kind, path);
    if (reports.HasDamage())
        Refuse(path, DamagedData);
    takeResolution(tiff.get(), pix.get());
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    return ShowOriented(std::move(pix), orientation);
}

} // namespace Image
