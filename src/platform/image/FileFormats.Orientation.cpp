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
// The words of each turned row that a quarter turn makes at a time: a cache line of them, while the stored rows that
// they come from stay in the cache.
constexpr int turnBandWords = 16;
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

// The mask of the lower half of each group of 2 x `bits` bits of a word.
template<int bits>
constexpr l_uint32 lowHalves = [] {
    l_uint32 mask = 0;
    for (int bit = 0; bit < PixWordBits; ++bit)
        mask |= l_uint32{ (bit / bits) % 2 == 0 } << bit;
    return mask;
}();

// The pixels of the depth in a word in the other order: halves trade places, then the quarters of each, down to the
// pixels.
template<int depth, int bits = PixWordBits / 2>
l_uint32 reversedPixels(l_uint32 word)
{
    if constexpr (bits < depth) {
        return word;
    } else {
        word = ((word >> bits) & lowHalves<bits>) | ((word & lowHalves<bits>) << bits);
        return reversedPixels<depth, bits / 2>(word);
    }
}

// Mirrors a row left to right in its own place: its words in the other order, the pixels of each too, then all of
// them moved back over the bits that followed the last pixel.
template<int depth>
void mirrorRow(l_uint32* line, int width, int wordsPerRow)
{
    std::reverse(line, line + wordsPerRow);
    std::transform(line, line + wordsPerRow, line, reversedPixels<depth>);
    const int padBits = wordsPerRow * PixWordBits - width * depth;
    if (padBits == 0)
        return;
    for (int word = 0; word + 1 < wordsPerRow; ++word)
        line[word] = line[word] << padBits | line[word + 1] >> (PixWordBits - padBits);
    line[wordsPerRow - 1] <<= padBits;
}

// Mirrors the pixels top to bottom, left to right, or both, which is a half turn, in the pix's own place.
template<int depth>
void flipInPlace(PIX* pix, bool isTopToBottom, bool isLeftToRight)
{
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const int wordsPerRow = pixGetWpl(pix);
    if (isLeftToRight) {
        for (int y = 0; y < height; ++y)
            mirrorRow<depth>(PixLine(pix, y), width, wordsPerRow);
    }
    if (isTopToBottom) {
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(PixLine(pix, y), PixLine(pix, y) + wordsPerRow, PixLine(pix, height - 1 - y));
    }
}

// Transposes a square of pixels of the depth, a word a row, in place: the pixel of row i and column j trades places
// with that of row j and column i. Quadrants trade places first, then the quadrants of each, down to the pixels.
template<int depth, int bits = PixWordBits / 2>
void transposeBlock(std::array<l_uint32, PixWordBits / depth>& rows)
{
    if constexpr (bits >= depth) {
        constexpr int size = PixWordBits / depth;
        constexpr int rowStep = bits / depth;
        for (int row = 0; row < size; row = (row + rowStep + 1) & ~rowStep) {
            const l_uint32 swapped = (rows[row] ^ (rows[row + rowStep] >> bits)) & lowHalves<bits>;
            rows[row] ^= swapped;
            rows[row + rowStep] ^= swapped << bits;
        }
        transposeBlock<depth, bits / 2>(rows);
    }
}

// The pixels turned by a quarter, then mirrored left to right where `isMirrored`, in a new pix. Each word of the turned
// pixels is a column of a square of stored pixels, transposed; the words are made a band of them at a time, so that
// the stored rows of the band stay at hand while they are read across once.
template<int depth>
CPix turnedQuarter(const PIX* pix, TTurn turn, bool isMirrored)
{
    constexpr int pixelsPerWord = PixWordBits / depth;
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    CPix turned = CreatePix(height, width, depth);
    // Row y of the turned pixels is stored column y, or the last but y; its column x is stored row x, or the last
    // but x.
    const bool isColumnReversed = turn == TTurn::Anticlockwise;
    const bool isRowReversed = (turn == TTurn::Clockwise) != isMirrored;
    const auto storedLine = [&](int x) {
        return x < height ? PixLine(pix, isRowReversed ? height - 1 - x : x) : nullptr;
    };
    const int storedWords = pixGetWpl(pix);
    const int turnedWords = pixGetWpl(turned.get());
    std::array<l_uint32, pixelsPerWord> block{};
    for (int firstWord = 0; firstWord < turnedWords; firstWord += turnBandWords) {
        const int endWord = std::min(turnedWords, firstWord + turnBandWords);
        for (int storedWord = 0; storedWord < storedWords; ++storedWord) {
            const int firstColumn = storedWord * pixelsPerWord;
            const int columns = std::min(pixelsPerWord, width - firstColumn);
            for (int word = firstWord; word < endWord; ++word) {
                for (int row = 0; row < pixelsPerWord; ++row) {
                    const l_uint32* line = storedLine(word * pixelsPerWord + row);
                    block[row] = line != nullptr ? line[storedWord] : 0;
                }
                transposeBlock<depth>(block);
                for (int column = 0; column < columns; ++column) {
                    const int stored = firstColumn + column;
                    PixLine(turned.get(), isColumnReversed ? width - 1 - stored : stored)[word] = block[column];
                }
            }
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
