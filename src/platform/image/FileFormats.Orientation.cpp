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
constexpr uint16_t orientationTag = 0x0112;
constexpr uint16_t xResolutionTag = 0x011A;
constexpr uint16_t yResolutionTag = 0x011B;
constexpr uint16_t resolutionUnitTag = 0x0128;
constexpr uint16_t shortType = 3;
constexpr uint16_t rationalType = 5;
constexpr uint16_t tiffMagic = 42;
constexpr size_t tiffHeaderSize = 8;
constexpr size_t directoryEntrySize = 12;
constexpr double centimetresPerInch = 2.54;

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
        return centimetresPerInch;
    return std::nullopt;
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
    // A half turn and a mirror image are made in place; only a quarter turn needs a second image.
    if (orientation.QuarterTurns == 2)
        pixRotate180(pix.get(), pix.get());
    else if (orientation.QuarterTurns != 0)
        pix = OwnNewPix(pixRotateOrth(pix.get(), orientation.QuarterTurns));
    if (orientation.IsMirrored)
        pixFlipLR(pix.get(), pix.get());
    if (orientation.QuarterTurns % 2 == 0)
        pixSetResolution(pix.get(), xResolution, yResolution);
    else
        pixSetResolution(pix.get(), yResolution, xResolution);
    return pix;
}

} // namespace Image
