#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Image {
namespace {

namespace fs = std::filesystem;

// Samples of these bits are read, and only integers without a sign; palette indices of a byte at most.
constexpr std::array<uint16_t, 5> readBits{ 1, 2, 4, 8, 16 };
constexpr int maxPaletteBits = 8;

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
    return FileBytes(fileOf(handle)).value_or(0);
}

constexpr CTiffAccess fileAccess{
    .Read = &readFile, .Write = &writeNothing, .Seek = &seekFile, .Close = &closeNothing, .Size = &sizeOfFile
};

// The colour models that are read, each with the samples of colour that a pixel has in it.
struct CColourModel {
    uint16_t Photometric;
    int Colours;
    std::string_view Name;
};
constexpr std::array<CColourModel, 9> readModels{ {
    { PHOTOMETRIC_MINISWHITE, 1, "grey" },
    { PHOTOMETRIC_MINISBLACK, 1, "grey" },
    { PHOTOMETRIC_RGB, 3, "RGB" },
    { PHOTOMETRIC_PALETTE, 1, "palette" },
    { PHOTOMETRIC_SEPARATED, 4, "CMYK" },
    { PHOTOMETRIC_YCBCR, 3, "YCbCr" },
    { PHOTOMETRIC_CIELAB, 3, "CIE L*a*b*" },
    { PHOTOMETRIC_LOGL, 1, "LogL" },
    { PHOTOMETRIC_LOGLUV, 3, "LogLuv" },
} };

// Those that are not read and have a name.
struct CUnreadModel {
    uint16_t Photometric;
    std::string_view Name;
};
constexpr std::array<CUnreadModel, 4> unreadModels{ {
    { PHOTOMETRIC_MASK, "transparency masks" },
    { PHOTOMETRIC_ICCLAB, "ICC L*a*b* colours" },
    { PHOTOMETRIC_ITULAB, "ITU L*a*b* colours" },
    { PHOTOMETRIC_CFA, "colour filter arrays" },
} };

const CColourModel* readModelOf(uint16_t photometric)
{
    const auto* model = std::ranges::find(readModels, photometric, &CColourModel::Photometric);
    return model == readModels.end() ? nullptr : model;
}

std::string unreadModelName(uint16_t photometric)
{
    const auto* model = std::ranges::find(unreadModels, photometric, &CUnreadModel::Photometric);
    if (model != unreadModels.end())
        return std::string(model->Name);
    return "colours of photometric interpretation " + std::to_string(photometric);
}

[[noreturn]] void refuseKind(const fs::path& path, const std::string& kind)
{
    Refuse(path, "TIFF images of " + kind + " are not read");
}

std::string bitsOf(uint16_t bits)
{
    return std::to_string(bits) + "-bit ";
}

// The kind as its bits, colour model, extra samples and planes name it.
std::string kindName(const CTiffKind& kind, const CColourModel& model)
{
    std::string name = bitsOf(kind.Bits) + std::string(model.Name) + " samples";
    const int extras = kind.Samples - model.Colours;
    if (extras > 0)
        name += " with " + std::to_string(extras) + (extras == 1 ? " extra sample" : " extra samples");
    if (!kind.HasSamplesTogether())
        name += " in separate planes";
    return name;
}

void checkSampleFormat(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    if (format == SAMPLEFORMAT_IEEEFP)
        refuseKind(path, bitsOf(kind.Bits) + "floating-point samples");
    if (format == SAMPLEFORMAT_INT)
        refuseKind(path, bitsOf(kind.Bits) + "signed integer samples");
    // Complex samples are pairs of a real and an imaginary part, each with a sign.
    if (format == SAMPLEFORMAT_COMPLEXINT)
        refuseKind(path, bitsOf(kind.Bits) + "complex integer samples");
    if (format == SAMPLEFORMAT_COMPLEXIEEEFP)
        refuseKind(path, bitsOf(kind.Bits) + "complex floating-point samples");
    if (std::ranges::find(readBits, kind.Bits) == readBits.end())
        refuseKind(path, bitsOf(kind.Bits) + "integer samples");
    if (kind.Photometric == PHOTOMETRIC_PALETTE && kind.Bits > maxPaletteBits)
        refuseKind(path, bitsOf(kind.Bits) + "palette indices");
}

// Refuses each kind that is not read in words of its own.
void checkReadKind(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    // Data of a compression that the library has no decoder for, unknown to it or left out of its build, are named by
    // their number, which is all that the file says of them.
    if (TIFFIsCODECConfigured(kind.Compression) == 0)
        refuseKind(path, "compression scheme " + std::to_string(kind.Compression));
    checkSampleFormat(tiff, kind, path);
    const CColourModel* model = readModelOf(kind.Photometric);
    if (model == nullptr)
        refuseKind(path, unreadModelName(kind.Photometric));
    uint16_t inks = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
    if (kind.Photometric == PHOTOMETRIC_SEPARATED && inks != INKSET_CMYK)
        refuseKind(path, "inks other than CMYK");
    // Samples alone in their pixels are copied a row of a tile at a time from a byte of the page's row on, where tiles
    // of the widths that the format asks for, multiples of 16, always start.
    uint32_t tileWidth = 0;
    if (kind.IsTiled && TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) != 0
        && uint64_t{ tileWidth } * kind.Bits % BitsPerByte != 0)
        refuseKind(path, bitsOf(kind.Bits) + "samples in tiles " + std::to_string(tileWidth) + " pixels wide");
    // In separate planes, the library turns YCbCr into RGB only where every pixel has its own colour samples.
    uint16_t across = 1;
    uint16_t down = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    if (kind.Photometric == PHOTOMETRIC_YCBCR && !kind.HasSamplesTogether() && (across != 1 || down != 1))
        refuseKind(path, "subsampled YCbCr samples in separate planes");
}

// Whether the library decodes the kind through its RGBA interface, as the read does where it does not take the samples
// themselves: old-style JPEG data, colours of fewer than 8 bits, and models other than grey, palettes, RGB and CMYK.
bool comesThroughRgba(const CTiffKind& kind)
{
    if (kind.Compression == COMPRESSION_OJPEG)
        return true;
    switch (kind.Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
        return false;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        return kind.Bits != BitsPerByte && kind.Bits != WideSampleBits;
    default:
        return true;
    }
}

// Whether the library can decode the kind. Its check of the RGBA interface passes kinds that the interface then
// cannot set up for, such as RGB of fewer than 8 bits, so the interface is set up too for the kinds that come
// through it.
bool isDecodable(TIFF* tiff, const CTiffKind& kind)
{
    std::array<char, LibraryReasonSize> reason{};
    if (TIFFRGBAImageOK(tiff, reason.data()) == 0)
        return false;
    if (!comesThroughRgba(kind))
        return true;
    TIFFRGBAImage image{};
    if (TIFFRGBAImageBegin(&image, tiff, 0, reason.data()) == 0)
        return false;
    TIFFRGBAImageEnd(&image);
    return true;
}

// Refuses what the library cannot decode of the colour models that are read, naming the kind from its fields rather
// than giving the library's reason, which is in its own words.
void checkDecodable(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    if (!isDecodable(tiff, kind))
        refuseKind(path, kindName(kind, *readModelOf(kind.Photometric)));
}

// Every sample of a pixel is stated: its colours by the photometric interpretation, the others by ExtraSamples. A
// sample that the directory leaves unstated is refused, a fourth one of RGB too: writers that leave ExtraSamples out
// mostly mean their opacity, and a page read without it would show the colours of its transparent parts, which are
// often black, where the file means paper.
void checkSamplesStated(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint16_t photometric = 0;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0)
        Refuse(path, DamagedHeader);
    uint16_t extras = 0;
    uint16_t* meanings = nullptr;
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &meanings);
    const CColourModel* model = readModelOf(kind.Photometric);
    if (model == nullptr || kind.Samples != model->Colours + extras)
        Refuse(path, DamagedHeader);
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
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &kind.Photometric);
    kind.IsTiled = TIFFIsTiled(tiff) != 0;
    kind.Alpha = alphaOf(tiff);
    return kind;
}

template<typename TValue>
std::optional<uint32_t> valueAs(const void* values)
{
    const TValue value = *static_cast<const TValue*>(values);
    if (!std::in_range<uint32_t>(value))
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The value of PhotometricInterpretation where the library reads it as a tag that it does not know: one value, kept
// in the type that the file gives it.
std::optional<uint32_t> unknownPhotometric(TIFF* tiff)
{
    const TIFFField* field = TIFFFieldWithTag(tiff, TIFFTAG_PHOTOMETRIC);
    uint32_t count = 0;
    const void* values = nullptr;
    if (field == nullptr || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &count, &values) == 0 || count != 1
        || values == nullptr)
        return std::nullopt;
    switch (TIFFFieldDataType(field)) {
    case TIFF_BYTE:
        return valueAs<uint8_t>(values);
    case TIFF_SBYTE:
        return valueAs<int8_t>(values);
    case TIFF_SHORT:
        return valueAs<uint16_t>(values);
    case TIFF_SSHORT:
        return valueAs<int16_t>(values);
    case TIFF_LONG:
        return valueAs<uint32_t>(values);
    case TIFF_SLONG:
        return valueAs<int32_t>(values);
    case TIFF_LONG8:
        return valueAs<uint64_t>(values);
    default:
        return std::nullopt;
    }
}

// The library takes a palette of a byte or more without its colour map for grey and says nothing; nothing on the
// handle tells the two apart then, as the photometric interpretation that it gives is its own. The library reads the
// directory once more, with the tags of EXIF data, so that it keeps PhotometricInterpretation as the file states it.
// That reading, and the one of the directory as the library keeps it that follows, report on themselves, not on the
// file: the reports of the first reading stand.
bool lacksColormap(TIFF* tiff, const CTiffKind& kind, CTiffReports& reports, const fs::path& path)
{
    uint16_t* colours = nullptr;
    const bool mayHaveDropped = kind.Bits >= maxPaletteBits && kind.Photometric == PHOTOMETRIC_MINISBLACK
        && TIFFGetField(tiff, TIFFTAG_COLORMAP, &colours, &colours, &colours) == 0;
    if (!mayHaveDropped)
        return false;
    reports.SetStage(TTiffStage::Rereading);
    const bool isPalette =
        TIFFReadEXIFDirectory(tiff, TIFFCurrentDirOffset(tiff)) != 0 && unknownPhotometric(tiff) == PHOTOMETRIC_PALETTE;
    const bool isBack = TIFFSetDirectory(tiff, 0) != 0;
    reports.SetStage(TTiffStage::Directory);
    if (!isBack)
        Refuse(path, DamagedHeader);
    return isPalette;
}

// Dots per inch, none where the unit is none. One resolution stated is taken for both axes: the library gives the
// other as 0.
std::pair<int, int> resolutionOf(TIFF* tiff)
{
    float across = 0;
    float down = 0;
    const bool hasAcross = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &across) != 0 && across > 0;
    const bool hasDown = TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &down) != 0 && down > 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if ((!hasAcross && !hasDown) || unit == RESUNIT_NONE)
        return { 0, 0 };
    const double unitsPerInch = unit == RESUNIT_CENTIMETER ? CentimetresPerInch : 1;
    return { RoundedResolution(hasAcross ? across : down, unitsPerInch),
        RoundedResolution(hasDown ? down : across, unitsPerInch) };
}

// One read of a TIFF file, the first directory its page. Every tag is read through the library on the read's handle.
class CTiffRead : public CPageRead {
public:
    CTiffRead(std::FILE* file, const fs::path& path)
        : CPageRead(file, path)
    {
    }

private:
    CStatedImage readHeader() override;
    CPix decode(const CStatedImage& stated) override;

    // Before the handle, which reports to it until it is closed. Every report goes to the read's own notes.
    CTiffReports reports{ [this](TReport report) { take(report); } };
    CTiff tiff;
    CTiffKind kind;
};

// The kinds that are not read are refused as such, and samples whose meaning the directory does not state as a
// damaged header, before any report of the directory, which is taken once the directory is read.
CStatedImage CTiffRead::readHeader()
{
    std::rewind(file);
    tiff = OpenTiff("r", file, fileAccess, reports);
    if (tiff == nullptr)
        refuse(DamagedHeader);
    kind = kindOf(tiff.get());
    checkReadKind(tiff.get(), kind, path);
    checkSamplesStated(tiff.get(), kind, path);
    checkDecodable(tiff.get(), kind, path);
    if (lacksColormap(tiff.get(), kind, reports, path))
        refuse(DamagedHeader);
    // The library turns JPEG data of YCbCr into RGB itself, at every subsampling.
    if (kind.Photometric == PHOTOMETRIC_YCBCR && kind.Compression == COMPRESSION_JPEG && kind.HasSamplesTogether()) {
        TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        kind.Photometric = PHOTOMETRIC_RGB;
    }
    const auto [across, down] = resolutionOf(tiff.get());
    // An orientation out of range is no field on the handle: the pixels are shown as stored.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    reports.EndDirectory(kind.Compression);
    return { .Width = kind.Width,
        .Height = kind.Height,
        .XResolution = across,
        .YResolution = down,
        .Orientation = orientation };
}

// Any report while the pixels are decoded, save the notices of the old codecs, refuses the file at the piece that
// gives it.
CPix CTiffRead::decode(const CStatedImage& stated)
{
    return DecodeTiff(tiff.get(), kind, path,
        { .Page = [&](int depth) { return pageRows(stated, depth); }, .CheckPiece = [&] { check(); } });
}

} // namespace

CPix ReadTiff(std::FILE* file, const fs::path& path)
{
    return CTiffRead(file, path).Read();
}

} // namespace Image
