// The readers and writers of the page files. Each format is decoded by its own library on a handle that belongs to
// the read, and every report of that library goes to that handle: nothing process-wide is set or redirected, so that
// files may be read on several threads at once and a host's own handlers and standard error stay its own. Leptonica
// keeps the pixels and the transforms, not the decoding.
#pragma once

#include "platform/image/Pix.h"

#include <paginax/platform/base/Errors.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Image {

// The refusals that every format shares, each in one text.
inline constexpr std::string_view NotAnImage = "not a PNG, JPEG, TIFF or PNM image";
inline constexpr std::string_view DamagedHeader = "the image's header is damaged";
inline constexpr std::string_view DamagedData = "the image is truncated or damaged";
inline constexpr std::string_view NotEncoded = "the image cannot be encoded";
// A read or a write that runs out of memory, in its codec or in the copy of the pixels that it makes: the image is too
// large for this process, whatever it states.
inline constexpr std::string_view TooLargeToHold = "the image is too large";
// "the image is too large (W x H)".
std::string TooLarge(int64_t width, int64_t height);
// Throws the file's error with the reason.
[[noreturn]] void Refuse(const std::filesystem::path& path, std::string_view reason);

// The bytes of the file, and those that it holds after its current place; none for a stream whose size cannot be
// told, such as a pipe.
std::optional<uint64_t> FileBytes(std::FILE* file);
std::optional<uint64_t> BytesLeft(std::FILE* file);

// Refuses, before anything is allocated for the pixels, a size that a header states beyond the limits of a page
// (too large) or without pixels (a damaged header).
void CheckStatedSize(const std::filesystem::path& path, int64_t width, int64_t height);

// Refuses as damaged, before the memory of the image is taken, data that cannot decode to the bytes that the image
// needs: `heldBytes` that the file holds (or states for a strip or tile and that lie within the file), decoded by a
// codec that makes at most `bytesPerHeldByte` bytes of each.
void CheckBacked(
    const std::filesystem::path& path, uint64_t heldBytes, uint64_t bytesPerHeldByte, uint64_t neededBytes);
// The most bytes that a Deflate stream makes of one of its bytes: a match of 258 bytes coded in two bits.
inline constexpr uint64_t DeflatedBytesPerByte = 1032;

// The constants that every format shares.
inline constexpr int BitsPerByte = 8;
inline constexpr uint8_t FullSample = 255;
inline constexpr double CentimetresPerInch = 2.54;
// The samples of a colour: red, green and blue; and those of inks: cyan, magenta, yellow and black, the black last.
inline constexpr int ColourSamples = 3;
inline constexpr int InkSamples = 4;
inline constexpr int BlackInk = 3;

// The widest samples that the formats store: two bytes.
inline constexpr int WideSampleBits = 2 * BitsPerByte;

// A sample of 16 bits as the byte of the nearest level, as every format brings 16 bits to 8.
uint8_t NearestByte(uint16_t sample);

// A sample of 1, 2, 4, 8 or 16 bits as a byte: fewer bits than a byte spread over it, which is exact, as 255 is a
// multiple of each of their maxima; 16 bits as the nearest level. Inline, as readers call it for every sample.
inline uint8_t ByteOfSample(uint32_t sample, int bits)
{
    if (bits == WideSampleBits)
        return NearestByte(static_cast<uint16_t>(sample));
    if (bits == BitsPerByte)
        return static_cast<uint8_t>(sample);
    return static_cast<uint8_t>(sample * FullSample / ((1U << bits) - 1));
}

// The first word of row y of the pix: the one way a reader addresses a row of the pixels that it makes.
inline l_uint32* LineOf(PIX* pix, uint32_t y)
{
    return pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
}

inline constexpr std::array<uint8_t, 8> PngSignature{ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// The unsigned number of the bytes, the first byte the highest in big-endian order, the last in little-endian order.
// Inline, as readers call it for every sample of a row.
inline uint64_t NumberOf(std::span<const uint8_t> bytes, bool isBigEndian)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes[isBigEndian ? i : bytes.size() - 1 - i];
    return value;
}

// Sample `index` of a row of samples of so many bits: packed from the highest bits of each byte, or of two bytes in
// the order given. Inline, as readers call it for every sample of a row.
template<int bits>
uint32_t SampleAt(const uint8_t* row, size_t index, bool isBigEndian)
{
    if constexpr (bits == WideSampleBits) {
        return static_cast<uint32_t>(NumberOf({ row + 2 * index, 2 }, isBigEndian));
    } else if constexpr (bits == BitsPerByte) {
        return row[index];
    } else {
        const size_t bit = index * bits;
        return (row[bit / BitsPerByte] >> (BitsPerByte - bits - bit % BitsPerByte)) & ((1U << bits) - 1);
    }
}

// Calls `step` with the bits of the samples, 1, 2, 4, 8 or 16, as a constant.
template<class TStep>
void WithSampleBits(int bits, const TStep& step)
{
    switch (bits) {
    case 1:
        return step(std::integral_constant<int, 1>());
    case 2:
        return step(std::integral_constant<int, 2>());
    case 4:
        return step(std::integral_constant<int, 4>());
    case BitsPerByte:
        return step(std::integral_constant<int, BitsPerByte>());
    case WideSampleBits:
        return step(std::integral_constant<int, WideSampleBits>());
    default:
        VEXO_UNREACHABLE();
    }
}

// Dots per inch rounded to the nearest whole number, from dots per unit where an inch holds `unitsPerInch` units;
// 0, which states none, for a value that is not a resolution.
int RoundedResolution(double dotsPerUnit, double unitsPerInch);

// What the TIFF structure of EXIF data states of the image: how it is shown, and its resolution where it states one
// with a unit.
struct CExif {
    // Numbered as EXIF and the TIFF tag number it; 1 shows the pixels as stored.
    int Orientation = 1;
    int XResolution = 0;
    int YResolution = 0;
};
CExif ReadExif(std::span<const uint8_t> tiff);

// A colour sample of a pixel of inks on white paper, from the ink that takes that colour away and the black ink. The
// one rule by which every format turns CMYK into colours, as the TIFF library turns 8-bit CMYK into RGB, rounded down.
// Inline, as readers call it for every sample.
inline uint8_t ColourOfInks(uint8_t ink, uint8_t black)
{
    // The paper shows through what the black ink leaves, and of that through what the colour's own ink leaves.
    const int paper = FullSample - black;
    return static_cast<uint8_t>(paper * (FullSample - ink) / FullSample);
}

// How a file's opacity applies to its colours: unassociated, or associated, the colours multiplied by it already.
enum class TAlpha { Unassociated, Associated };
// A grey level or a colour sample seen on white paper through its opacity, rounded to the nearest level: white stays
// white at every opacity. The one rule by which every format lays opacity on white.
uint8_t OnWhite(uint8_t sample, uint8_t opacity, TAlpha alpha);
// The word of a pixel of depth 32 of the three colours, the fourth byte clear. Inline, as readers make every pixel so.
inline l_uint32 PixelOf(uint8_t red, uint8_t green, uint8_t blue)
{
    return l_uint32{ red } << L_RED_SHIFT | l_uint32{ green } << L_GREEN_SHIFT | l_uint32{ blue } << L_BLUE_SHIFT;
}
// The pixel of a colour seen on white paper through its opacity, each sample as OnWhite lays it.
inline l_uint32 ColourOnWhite(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity, TAlpha alpha)
{
    return PixelOf(OnWhite(red, opacity, alpha), OnWhite(green, opacity, alpha), OnWhite(blue, opacity, alpha));
}
// Whether each colour, a pixel of depth 32, is a grey: its three samples equal. A palette of greys alone makes a grey
// page, whatever kind the file states, with or without opacity once that is laid on white.
bool AreGreys(std::span<const l_uint32> colours);
// Lays a band of pixels of depth 32 and four samples, the opacity in the fourth, on white paper, in place; the band
// then has three samples. A reader lays each band of rows as it decodes them, so that no second image is held.
void LayOnWhite(PIX* band, TAlpha alpha);

// The pixels as the orientation, numbered as EXIF and the TIFF tag number it, shows them, the two resolutions
// swapped with the axes; any other number shows them as they are stored.
CPix ShowOriented(CPix pix, int number);

// What a header states of the first image before any of its pixels is decoded.
struct CStatedImage {
    int64_t Width = 0;
    int64_t Height = 0;
    // Dots per inch, 0 where the file states none.
    int XResolution = 0;
    int YResolution = 0;
    // Numbered as EXIF and the TIFF tag number it; 1 shows the pixels as stored.
    int Orientation = 1;
};

// The page of a read, made as its reader decodes the rows in the order that the file stores them, and shown as the
// file's orientation says with no second page. The reader asks for a band of stored rows at a time, each band after
// the last, and writes its rows whole; a band is taken when the next one is asked for or the page is finished.
//
// An upright, mirrored or half-turned page takes its memory as its rows arrive, from a first room of a bounded size
// on, doubling as it must, so that a file that states far more rows than its data hold is refused holding little more
// than that room or twice the rows that it holds; the page is mirrored in its own place at the end. A page turned by a
// quarter is taken whole at once, as its first stored row lands across every one of its rows; its stored rows are
// turned into their places a band of them at a time, so that they need no more than the band asked for and a few words
// of rows beside the page. A reader that must come back to rows that it has written, as across the passes of an
// interlaced image, asks for all of them at once; where the page is turned by a quarter, it puts each stored row's
// pixels straight into their turned places instead, so that no stored rows are held beside the page.
class CPageRows {
public:
    // Stored rows, `WordsPerRow` words apart, each 0 until the reader writes it.
    struct CBand {
        l_uint32* First = nullptr;
        int WordsPerRow = 0;
        int Top = 0;

        // The first word of stored row y of the band.
        l_uint32* Line(int y) const { return First + static_cast<ptrdiff_t>(y - Top) * WordsPerRow; }
    };

    // A page of the size, the resolution and the orientation stated, of depth 1, 2, 4, 8 or 32. The size lies within
    // the limits of a page. Throws std::bad_alloc where a turned page does not fit.
    CPageRows(const CStatedImage& stated, int depth);

    // What the page states beside its pixels, such as its colour map and its samples a pixel; its size is the shown
    // one.
    PIX* Pix() const { return pix.get(); }
    // Stored rows top to top + count - 1, which lie after every row asked for so far; the rows passed over stay 0.
    // Throws std::bad_alloc where they do not fit.
    CBand Rows(int top, int count);
    // The page shown upright at its resolution, the two swapped with the axes by a quarter turn; rows never asked for
    // are 0.
    CPix Finish();

    // Whether the page is turned by a quarter; such a page may be given its pixels by PutTurnedPixels.
    bool IsQuarterTurned() const { return isQuarterTurned; }
    // Of a page turned by a quarter whose rows are never asked for: puts stored pixels into their turned places, those
    // of `rows` stored rows from `firstRow` on and `rowStep` apart, which `lines` holds as rows of the page's depth,
    // each after the last, and in each `columns` of them from column `firstColumn` on and `columnStep` apart. The
    // pixels put before stay as they are.
    void PutTurnedPixels(
        int firstRow, int rowStep, int rows, const l_uint32* lines, int firstColumn, int columnStep, int columns);

private:
    CStatedImage stated;
    int depth;
    bool isQuarterTurned;
    // The page as stored, or as turned by a quarter.
    CPix pix;
    int storedWordsPerRow;
    // The end of the rows asked for so far.
    int rowsAsked = 0;
    // The stored rows that the page has room for as stored, and those of them that are 0 still as the first room came.
    int rowsWithRoom = 0;
    int rowsOfZeros = 0;
    // Of a quarter turn: the stored rows held from `firstHeld` to the end of those asked for; those from `firstPending`
    // on are not in their places yet.
    std::vector<l_uint32> pending;
    int firstHeld = 0;
    int firstPending = 0;

    void makeRoom(int rows);
    void clearRows(int end);
    int bandEnd(int storedRow) const;
    void turnBand();
    void turnCompleteBands();
    void dropTurnedRows();
};

// What a library's report during a read says of the page. The one rule of refusal of every format: a file is
// refused where some pixel would be unknown, guessed or made up, and read where it only breaks a rule of form.
enum class TReport {
    // A rule of form broken, every pixel still decoded as written: the file is read.
    Form,
    // The header cannot be taken as it stands: refused as a damaged header.
    Header,
    // Some pixel would be unknown, guessed or made up: refused as damaged.
    Pixels,
};

// One read of one file, the same steps for every format: the header, the size that it states held against the limits
// of a page, the pixels, then the page at its resolution shown upright. A format gives the header and the pixels and
// classes the reports of its library; the refusal that the reports call for is decided here.
class CPageRead {
public:
    CPageRead(const CPageRead&) = delete;
    CPageRead& operator=(const CPageRead&) = delete;

    CPix Read();

protected:
    CPageRead(std::FILE* file, const std::filesystem::path& path)
        : file(file)
        , path(path)
    {
    }
    virtual ~CPageRead() = default;

    // What the header states; throws the reason where it cannot be read or states a kind that is not read.
    virtual CStatedImage readHeader() = 0;
    // The pixels that the header states, of depth 1, 8 or 32, or with a colour map, transparent parts laid on white.
    virtual CPix decode(const CStatedImage& stated) = 0;

    // The page that the pixels are decoded into, which the read then takes as shown upright at its resolution.
    CPageRows pageRows(const CStatedImage& stated, int depth)
    {
        isShownUpright = true;
        return { stated, depth };
    }

    // Notes a report of the library; the worst so far refuses the file at the next check.
    void take(TReport report) { worst = std::max(worst, report); }
    // Throws the refusal that the reports so far call for.
    void check() const;
    [[noreturn]] void refuse(std::string_view reason) const;

    std::FILE* const file;
    const std::filesystem::path& path;

private:
    TReport worst = TReport::Form;
    // Whether the decoded pixels are shown upright already, as the page rows show them.
    bool isShownUpright = false;
};

// The first image of a file of the format, shown upright as the file states it, transparent parts laid on white, at
// the resolution that the file states (0 where it states none), of depth 1, 8 or 32, or with a colour map. Throws the
// reason when the file is damaged, too large or of a kind that is not read.
CPix ReadPng(std::FILE* file, const std::filesystem::path& path);
CPix ReadJpeg(std::FILE* file, const std::filesystem::path& path);
CPix ReadTiff(std::FILE* file, const std::filesystem::path& path);
CPix ReadPnm(std::FILE* file, const std::filesystem::path& path);

// The bytes of a row of a pix of depth 1, 8 or 32 as the formats store them: a bit a pixel, 1 for black, the first
// pixel in the highest bit and the bits after the last one clear; a byte a pixel; or red, green and blue bytes.
size_t RowBytes(int width, int depth);
void PutRowBytes(PIX* pix, int y, std::span<uint8_t> bytes);

// The extension of the path in small letters, by which a write chooses its format.
std::string ExtensionOf(const std::filesystem::path& path);

// Refuses a pix that no format writes: one of a depth other than 1, 8 or 32, or with a colour map.
void CheckEncodable(PIX* pix, const std::filesystem::path& path);

// The bytes of a file of the format that holds the pix, of depth 1, 8 or 32, at its resolutions. TIFF files are of
// G4 for one bit and Deflate for the rest. Throws the reason when it cannot be encoded.
std::vector<uint8_t> EncodePng(PIX* pix, const std::filesystem::path& path);
std::vector<uint8_t> EncodeJpeg(PIX* pix, const std::filesystem::path& path);
std::vector<uint8_t> EncodeTiff(PIX* pix, const std::filesystem::path& path);
std::vector<uint8_t> EncodePnm(PIX* pix, const std::filesystem::path& path);

} // namespace Image
