#include "platform/image/FileFormats.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace Image {
namespace {

// How the stored pixels are shown, as EXIF numbers it (the numbers of the TIFF orientation tag): a turn clockwise
// by so many quarters, then a mirror image left to right. Numbered from 1; 1 shows the pixels as stored.
struct COrientation {
    int QuarterTurns;
    bool IsMirrored;
};

constexpr std::array<COrientation, 8> orientations{ {
    { 0, false }, // row 0 at the top, column 0 at the left
    { 0, true }, // row 0 at the top, column 0 at the right
    { 2, false }, // row 0 at the bottom, column 0 at the right
    { 2, true }, // row 0 at the bottom, column 0 at the left
    { 1, true }, // row 0 at the left, column 0 at the top
    { 1, false }, // row 0 at the right, column 0 at the top
    { 3, true }, // row 0 at the right, column 0 at the bottom
    { 3, false }, // row 0 at the left, column 0 at the bottom
} };

constexpr int asStored = 1;
// The rows of a quarter turn made at a time: their words stay in the cache while a stored row is read across them.
constexpr int turnBandRows = 64;
constexpr uint16_t orientationTag = 0x0112;
constexpr uint16_t xResolutionTag = 0x011A;
constexpr uint16_t yResolutionTag = 0x011B;
constexpr uint16_t resolutionUnitTag = 0x0128;
constexpr uint16_t shortType = 3;
constexpr uint16_t rationalType = 5;
constexpr uint16_t tiffMagic = 42;
constexpr size_t tiffHeaderSize = 8;
constexpr size_t directoryEntrySize = 12;

// The units of the resolution tags; a structure that names none states inches.
enum TResolutionUnit : uint32_t { RU_None = 1, RU_Inch = 2, RU_Centimetre = 3 };

// A TIFF structure in memory; every read is checked against its end.
class CTiffBytes {
public:
    explicit CTiffBytes(std::span<const uint8_t> bytes)
        : bytes(bytes)
    {
    }

    // False when the bytes do not start as a TIFF structure.
    bool ReadByteOrder()
    {
        if (bytes.size() < tiffHeaderSize || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
            return false;
        isBigEndian = bytes[0] == 'M';
        return Number(2, 2) == tiffMagic;
    }

    // The number of so many bytes at the offset, in the structure's byte order; nothing beyond its end.
    std::optional<uint32_t> Number(size_t offset, size_t size) const
    {
        if (offset > bytes.size() || size > bytes.size() - offset)
            return std::nullopt;
        return static_cast<uint32_t>(NumberOf(bytes.subspan(offset, size), isBigEndian));
    }

    size_t Size() const { return bytes.size(); }

private:
    std::span<const uint8_t> bytes;
    bool isBigEndian = false;
};

// An entry of the first directory that holds one value.
struct CTiffEntry {
    uint16_t Type = 0;
    // Where the value lies: in the entry itself for a short, at the offset that the entry holds for a rational.
    size_t ValueAt = 0;
};

// The entries of a directory with their tags, in its order.
using CDirectory = std::vector<std::pair<uint16_t, CTiffEntry>>;

// The entries of the first directory; nothing where the directory is damaged, as then all that it says is.
std::optional<CDirectory> firstDirectory(const CTiffBytes& reader)
{
    const std::optional<uint32_t> directory = reader.Number(4, 4);
    const std::optional<uint32_t> count = directory ? reader.Number(*directory, 2) : std::nullopt;
    // A directory that claims more entries than the bytes hold is damaged.
    if (!count || *count > (reader.Size() - *directory - 2) / directoryEntrySize)
        return std::nullopt;
    CDirectory entries;
    for (uint32_t i = 0; i < *count; ++i) {
        const size_t entry = *directory + 2 + i * directoryEntrySize;
        const auto tag = static_cast<uint16_t>(reader.Number(entry, 2).value_or(0));
        const auto type = static_cast<uint16_t>(reader.Number(entry + 2, 2).value_or(0));
        // A tag of several values is none of those read here: they are all of one value.
        if (reader.Number(entry + 4, 4) != 1) {
            entries.emplace_back(tag, CTiffEntry{});
            continue;
        }
        const size_t valueAt = type == rationalType ? reader.Number(entry + 8, 4).value_or(0) : entry + 8;
        entries.emplace_back(tag, CTiffEntry{ type, valueAt });
    }
    return entries;
}

// The first entry of the tag; an entry of another type is none.
std::optional<CTiffEntry> entryOf(const CDirectory& entries, uint16_t tag, uint16_t type)
{
    const auto found = std::ranges::find(entries, tag, &CDirectory::value_type::first);
    if (found == entries.end() || found->second.Type != type)
        return std::nullopt;
    return found->second;
}

// The orientation that the directory states: its one short value, 1 to 8. Anything else shows as stored.
int orientationIn(const CTiffBytes& reader, const CDirectory& entries)
{
    const std::optional<CTiffEntry> entry = entryOf(entries, orientationTag, shortType);
    const uint32_t value = entry ? reader.Number(entry->ValueAt, 2).value_or(asStored) : asStored;
    return value >= 1 && value <= orientations.size() ? static_cast<int>(value) : asStored;
}

// The dots per inch of a rational resolution tag in the unit; 0 where it states none.
int resolutionIn(const CTiffBytes& reader, const CDirectory& entries, uint16_t tag, double unitsPerInch)
{
    const std::optional<CTiffEntry> entry = entryOf(entries, tag, rationalType);
    if (!entry)
        return 0;
    const std::optional<uint32_t> numerator = reader.Number(entry->ValueAt, 4);
    const std::optional<uint32_t> denominator = reader.Number(entry->ValueAt + 4, 4);
    if (!numerator || !denominator || *denominator == 0)
        return 0;
    return RoundedResolution(static_cast<double>(*numerator) / *denominator, unitsPerInch);
}

// Inches or centimetres per inch as the directory's unit states; nothing for a resolution without a unit.
std::optional<double> unitsPerInchIn(const CTiffBytes& reader, const CDirectory& entries)
{
    const auto found = std::ranges::find(entries, resolutionUnitTag, &CDirectory::value_type::first);
    if (found == entries.end())
        return 1.0;
    const CTiffEntry& entry = found->second;
    const uint32_t unit = entry.Type == shortType ? reader.Number(entry.ValueAt, 2).value_or(RU_None) : RU_None;
    if (unit == RU_Inch)
        return 1.0;
    if (unit == RU_Centimetre)
        return CentimetresPerInch;
    return std::nullopt;
}

enum class TTurn { Clockwise, Anticlockwise };

// Mirrors the pixels top to bottom, left to right, or both, which is a half turn, in the pix's own place: each pair of
// pixels that trade places is swapped.
template<int depth>
void flipInPlace(PIX* pix, bool isTopToBottom, bool isLeftToRight)
{
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const auto wordsPerRow = static_cast<size_t>(pixGetWpl(pix));
    const auto mirror = [&](l_uint32* line, l_uint32* otherLine, int count) {
        for (int x = 0; x < count; ++x) {
            const l_uint32 pixel = PixelAt<depth>(line, x);
            PutPixel<depth>(line, x, PixelAt<depth>(otherLine, width - 1 - x));
            PutPixel<depth>(otherLine, width - 1 - x, pixel);
        }
    };
    if (!isTopToBottom) {
        for (int y = 0; y < height; ++y)
            mirror(PixLine(pix, y), PixLine(pix, y), width / 2);
        return;
    }
    for (int y = 0; y < height / 2; ++y) {
        l_uint32* line = PixLine(pix, y);
        l_uint32* otherLine = PixLine(pix, height - 1 - y);
        if (isLeftToRight)
            mirror(line, otherLine, width);
        else
            std::swap_ranges(line, line + wordsPerRow, otherLine);
    }
    if (height % 2 != 0 && isLeftToRight)
        mirror(PixLine(pix, height / 2), PixLine(pix, height / 2), width / 2);
}

// The pixels turned by a quarter, then mirrored left to right where `isMirrored`, in a new pix. The turned rows are
// made a band at a time, so that the rows of the band stay at hand while the stored rows are read across once.
template<int depth>
CPix turnedQuarter(const PIX* pix, TTurn turn, bool isMirrored)
{
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    CPix turned = CreatePix(height, width, depth);
    // Row y of the turned pixels is stored column y, or the last but y; its column x is stored row x, or the last
    // but x.
    const bool isColumnReversed = turn == TTurn::Anticlockwise;
    const bool isRowReversed = (turn == TTurn::Clockwise) != isMirrored;
    for (int top = 0; top < width; top += turnBandRows) {
        const int bottom = std::min(width, top + turnBandRows);
        for (int x = 0; x < height; ++x) {
            const l_uint32* storedLine = PixLine(pix, isRowReversed ? height - 1 - x : x);
            for (int y = top; y < bottom; ++y)
                PutPixel<depth>(
                    PixLine(turned.get(), y), x, PixelAt<depth>(storedLine, isColumnReversed ? width - 1 - y : y));
        }
    }
    return turned;
}

// The pix takes the pixels and the size of the other, and keeps all else that it states, its colour map too: the
// map is not copied, which would take memory of Leptonica's own.
void takePixels(PIX* pix, CPix from)
{
    const int width = pixGetWidth(from.get());
    const int height = pixGetHeight(from.get());
    const int wordsPerRow = pixGetWpl(from.get());
    // The other pix is ours alone: its pixels are handed over, not copied.
    l_uint32* pixels = pixExtractData(from.get());
    VEXO_ASSUME(pixels != nullptr);
    pixFreeData(pix);
    pixSetData(pix, pixels);
    pixSetWidth(pix, width);
    pixSetHeight(pix, height);
    pixSetWpl(pix, wordsPerRow);
}

} // namespace

CExif ReadExif(std::span<const uint8_t> tiff)
{
    CTiffBytes reader(tiff);
    if (!reader.ReadByteOrder())
        return {};
    const auto entries = firstDirectory(reader);
    if (!entries)
        return {};
    CExif exif{ .Orientation = orientationIn(reader, *entries) };
    if (const std::optional<double> unitsPerInch = unitsPerInchIn(reader, *entries)) {
        exif.XResolution = resolutionIn(reader, *entries, xResolutionTag, *unitsPerInch);
        exif.YResolution = resolutionIn(reader, *entries, yResolutionTag, *unitsPerInch);
    }
    return exif;
}

CPix ShowOriented(CPix pix, int number)
{
    if (number < 1 || number > static_cast<int>(orientations.size()) || number == asStored)
        return pix;
    const COrientation orientation = orientations[number - 1];
    const int xResolution = pixGetXRes(pix.get());
    const int yResolution = pixGetYRes(pix.get());
    const bool isQuarterTurned = orientation.QuarterTurns % 2 != 0;
    const bool isUpsideDown = orientation.QuarterTurns == 2;
    WithDepth(pix.get(), [&](auto depth) {
        constexpr int bits = decltype(depth)::value;
        if (!isQuarterTurned) {
            // A half turn mirrors both ways; a mirror image left to right after it undoes one of them.
            flipInPlace<bits>(pix.get(), isUpsideDown, isUpsideDown != orientation.IsMirrored);
            return;
        }
        const TTurn turn = orientation.QuarterTurns == 1 ? TTurn::Clockwise : TTurn::Anticlockwise;
        takePixels(pix.get(), turnedQuarter<bits>(pix.get(), turn, orientation.IsMirrored));
    });
    if (!isQuarterTurned)
        pixSetResolution(pix.get(), xResolution, yResolution);
    else
        pixSetResolution(pix.get(), yResolution, xResolution);
    return pix;
}

} // namespace Image
