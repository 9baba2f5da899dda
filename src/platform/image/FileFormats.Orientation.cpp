#include "platform/image/FileFormats.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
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
// A page that grows with its rows makes room for this many bytes of them first, or for all of them where they take
// less, then for twice as many rows as it has room for. The C library serves a block of this size or more by a
// mapping of its own, whatever the blocks freed before have taught it, and grows such a block by remapping its
// pages: the rows are never copied, so that growing costs no second page. A smaller block may lie amid others and
// be copied to grow, holding the old block beside the new one.
constexpr size_t firstRoomBytes = size_t{ 32 } << 20;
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

// Where a quarter turn, then a mirror image left to right where it is mirrored, takes the stored pixels: row y of the
// turned pixels is stored column y, or the last but y; its column x is stored row x, or the last but x.
struct CQuarterTurn {
    int Width = 0;
    int Height = 0;
    bool IsColumnReversed = false;
    bool IsRowReversed = false;

    CQuarterTurn(int width, int height, TTurn turn, bool isMirrored)
        : Width(width)
        , Height(height)
        , IsColumnReversed(turn == TTurn::Anticlockwise)
        , IsRowReversed((turn == TTurn::Clockwise) != isMirrored)
    {
    }

    // The stored row of turned column x, which is also the turned column of stored row x.
    int StoredRow(int x) const { return IsRowReversed ? Height - 1 - x : x; }
};

// Makes the words from `firstWord` to before `endWord` of every turned row. Each word is a column of a square of
// stored pixels, transposed; `storedLine(x)` gives the stored row of turned column x, or null where there is none,
// which makes 0. The words of a band are made together, so that its stored rows stay at hand while they are read
// across once.
template<int depth, class TStoredLine>
void turnWords(const CQuarterTurn& quarter, int storedWords, PIX* turned, int firstWord, int endWord,
    const TStoredLine& storedLine)
{
    constexpr int pixelsPerWord = PixWordBits / depth;
    std::array<l_uint32, pixelsPerWord> block{};
    for (int storedWord = 0; storedWord < storedWords; ++storedWord) {
        const int firstColumn = storedWord * pixelsPerWord;
        const int columns = std::min(pixelsPerWord, quarter.Width - firstColumn);
        for (int word = firstWord; word < endWord; ++word) {
            for (int row = 0; row < pixelsPerWord; ++row) {
                const l_uint32* line = storedLine(word * pixelsPerWord + row);
                block[row] = line != nullptr ? line[storedWord] : 0;
            }
            transposeBlock<depth>(block);
            for (int column = 0; column < columns; ++column) {
                const int stored = firstColumn + column;
                PixLine(turned, quarter.IsColumnReversed ? quarter.Width - 1 - stored : stored)[word] = block[column];
            }
        }
    }
}

// The pixels turned by a quarter, then mirrored left to right where `isMirrored`, in a new pix, a band of turned
// words at a time.
template<int depth>
CPix turnedQuarter(const PIX* pix, TTurn turn, bool isMirrored)
{
    const CQuarterTurn quarter(pixGetWidth(pix), pixGetHeight(pix), turn, isMirrored);
    CPix turned = CreatePix(quarter.Height, quarter.Width, depth);
    const auto storedLine = [&](int x) { return x < quarter.Height ? PixLine(pix, quarter.StoredRow(x)) : nullptr; };
    const int turnedWords = pixGetWpl(turned.get());
    for (int firstWord = 0; firstWord < turnedWords; firstWord += turnBandWords) {
        const int endWord = std::min(turnedWords, firstWord + turnBandWords);
        turnWords<depth>(quarter, pixGetWpl(pix), turned.get(), firstWord, endWord, storedLine);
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

// How the orientation of the number shows the stored pixels; any number but 1 to 8 shows them as stored.
COrientation orientationOf(int number)
{
    if (number < 1 || number > static_cast<int>(orientations.size()))
        return orientations[asStored - 1];
    return orientations[number - 1];
}

TTurn turnOf(const COrientation& orientation)
{
    return orientation.QuarterTurns == 1 ? TTurn::Clockwise : TTurn::Anticlockwise;
}

// Mirrors the pixels in their own place as an orientation without a quarter turn shows them: a half turn mirrors both
// ways, and a mirror image left to right after it undoes one of them.
void flipAsShown(PIX* pix, const COrientation& orientation)
{
    const bool isUpsideDown = orientation.QuarterTurns == 2;
    const bool isLeftToRight = isUpsideDown != orientation.IsMirrored;
    if (!isUpsideDown && !isLeftToRight)
        return;
    WithDepth(pix, [&](auto depth) { flipInPlace<decltype(depth)::value>(pix, isUpsideDown, isLeftToRight); });
}

CQuarterTurn quarterTurnOf(const CStatedImage& stated)
{
    const COrientation orientation = orientationOf(stated.Orientation);
    return { static_cast<int>(stated.Width), static_cast<int>(stated.Height), turnOf(orientation),
        orientation.IsMirrored };
}

// A pix of the size and depth without room for its pixels yet.
CPix pixHeader(int width, int height, int depth)
{
    PIX* pix = pixCreateHeader(width, height, depth);
    if (pix == nullptr)
        throw std::bad_alloc();
    return CPix(pix);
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
    const COrientation orientation = orientationOf(number);
    const int xResolution = pixGetXRes(pix.get());
    const int yResolution = pixGetYRes(pix.get());
    if (orientation.QuarterTurns % 2 == 0) {
        flipAsShown(pix.get(), orientation);
        pixSetResolution(pix.get(), xResolution, yResolution);
        return pix;
    }
    WithDepth(pix.get(), [&](auto depth) {
        constexpr int bits = decltype(depth)::value;
        takePixels(pix.get(), turnedQuarter<bits>(pix.get(), turnOf(orientation), orientation.IsMirrored));
    });
    pixSetResolution(pix.get(), yResolution, xResolution);
    return pix;
}

CPageRows::CPageRows(const CStatedImage& stated, int depth)
    : stated(stated)
    , depth(depth)
    , isQuarterTurned(orientationOf(stated.Orientation).QuarterTurns % 2 != 0)
{
    const auto width = static_cast<int>(stated.Width);
    const auto height = static_cast<int>(stated.Height);
    pix = isQuarterTurned ? CreatePix(height, width, depth) : pixHeader(width, height, depth);
    storedWordsPerRow = static_cast<int>((int64_t{ width } * depth + PixWordBits - 1) / PixWordBits);
}

CPageRows::CBand CPageRows::Rows(int top, int count)
{
    const int end = top + count;
    VEXO_ASSUME(top >= rowsAsked && count >= 0 && end <= stated.Height);
    if (!isQuarterTurned) {
        makeRoom(end);
        clearRows(end);
        return { PixLine(pix.get(), top), storedWordsPerRow, top };
    }
    turnCompleteBands();
    dropTurnedRows();
    const auto wordsTo = [&](int row) { return static_cast<size_t>(row - firstHeld) * storedWordsPerRow; };
    if (pending.size() < wordsTo(end))
        pending.resize(wordsTo(end));
    // The rows that the band moved down hold what they held before.
    std::fill(pending.begin() + static_cast<ptrdiff_t>(wordsTo(rowsAsked)),
        pending.begin() + static_cast<ptrdiff_t>(wordsTo(end)), 0);
    rowsAsked = end;
    return { pending.data() + wordsTo(top), storedWordsPerRow, top };
}

CPix CPageRows::Finish()
{
    if (isQuarterTurned) {
        while (firstPending < rowsAsked)
            turnBand();
        pending = {};
        pixSetResolution(pix.get(), stated.YResolution, stated.XResolution);
        return std::move(pix);
    }
    makeRoom(static_cast<int>(stated.Height));
    clearRows(static_cast<int>(stated.Height));
    flipAsShown(pix.get(), orientationOf(stated.Orientation));
    pixSetResolution(pix.get(), stated.XResolution, stated.YResolution);
    return std::move(pix);
}

// Room for the stored rows up to `rows`, and for twice as many as there is room for already. The first room comes 0
// from the C library, which maps a large block to pages that are 0 without a pass over them; the rows that growing
// adds are made 0 as they are asked for, right before the reader writes them, rather than in a pass of their own.
void CPageRows::makeRoom(int rows)
{
    if (rows <= rowsWithRoom)
        return;
    const int height = static_cast<int>(stated.Height);
    const size_t rowBytes = static_cast<size_t>(storedWordsPerRow) * sizeof(l_uint32);
    const auto firstRows = static_cast<int>(std::min<size_t>(height, std::max<size_t>(1, firstRoomBytes / rowBytes)));
    const int reached = std::min(height, std::max({ rows, 2 * rowsWithRoom, firstRows }));
    // Leptonica frees the pixels with free, as it allocates them with malloc.
    const bool isFirst = pixGetData(pix.get()) == nullptr;
    void* data = isFirst ? std::calloc(reached, rowBytes) : std::realloc(pixGetData(pix.get()), reached * rowBytes);
    if (data == nullptr)
        throw std::bad_alloc();
    pixSetData(pix.get(), static_cast<l_uint32*>(data));
    if (isFirst)
        rowsOfZeros = reached;
    rowsWithRoom = reached;
}

// The rows of the page as stored from the end of those asked for to `end` are 0, as a new pix's are, and asked for.
void CPageRows::clearRows(int end)
{
    const int first = std::max(rowsAsked, rowsOfZeros);
    if (first < end)
        std::fill(PixLine(pix.get(), first), PixLine(pix.get(), end), 0);
    rowsAsked = end;
}

// The end of the stored rows of the band of turned words that the stored row lies in.
int CPageRows::bandEnd(int storedRow) const
{
    const CQuarterTurn quarter = quarterTurnOf(stated);
    const int bandRows = turnBandWords * (PixWordBits / depth);
    const int band = quarter.StoredRow(storedRow) / bandRows;
    return quarter.IsRowReversed ? quarter.Height - band * bandRows : std::min(quarter.Height, (band + 1) * bandRows);
}

// Turns the band of the first pending row into its place; its rows not asked for yet are 0.
void CPageRows::turnBand()
{
    const CQuarterTurn quarter = quarterTurnOf(stated);
    const int bandRows = turnBandWords * (PixWordBits / depth);
    const int firstWord = quarter.StoredRow(firstPending) / bandRows * turnBandWords;
    const int endWord = std::min(pixGetWpl(pix.get()), firstWord + turnBandWords);
    const auto storedLine = [&](int x) -> const l_uint32* {
        const int row = x < quarter.Height ? quarter.StoredRow(x) : -1;
        if (row < firstPending || row >= rowsAsked)
            return nullptr;
        return pending.data() + static_cast<ptrdiff_t>(row - firstHeld) * storedWordsPerRow;
    };
    WithDepth(pix.get(), [&](auto constantDepth) {
        turnWords<decltype(constantDepth)::value>(
            quarter, storedWordsPerRow, pix.get(), firstWord, endWord, storedLine);
    });
    firstPending = bandEnd(firstPending);
}

// Turns every band whose rows have all been asked for: the last band asked for is written by now.
void CPageRows::turnCompleteBands()
{
    while (firstPending < rowsAsked && bandEnd(firstPending) <= rowsAsked)
        turnBand();
}

// The rows held that are turned already make way for those to come.
void CPageRows::dropTurnedRows()
{
    if (firstPending == firstHeld)
        return;
    const auto wordsTo = [&](int row) { return static_cast<ptrdiff_t>(row - firstHeld) * storedWordsPerRow; };
    std::copy(pending.begin() + wordsTo(firstPending), pending.begin() + wordsTo(rowsAsked), pending.begin());
    firstHeld = firstPending;
}

namespace {

// Pixel x of a row of pixels of fewer bits than a byte, in the lowest bits.
template<int depth>
l_uint32 pixelAt(const l_uint32* line, int x)
{
    if constexpr (depth == 1)
        return GET_DATA_BIT(line, x);
    else if constexpr (depth == 2)
        return GET_DATA_DIBIT(line, x);
    else
        return GET_DATA_QBIT(line, x);
}

// Stored rows that land in one word of every turned row: the rows from `FirstRow` to before `EndRow` of those put,
// and the bits of the word that they take.
struct CTurnedWord {
    int Word = 0;
    int FirstRow = 0;
    int EndRow = 0;
    l_uint32 Mask = 0;
};

// The words of the turned rows that the stored rows land in, and the shift of each row's pixel in its word. The rows
// land in turned columns in order, so that those of a word follow each other.
template<int depth>
std::vector<CTurnedWord> turnedWordsOf(
    const CQuarterTurn& quarter, int firstRow, int rowStep, int rows, std::vector<int>& shifts)
{
    constexpr int pixelsPerWord = PixWordBits / depth;
    constexpr l_uint32 pixelMask = (l_uint32{ 1 } << depth) - 1;
    std::vector<CTurnedWord> words;
    shifts.assign(static_cast<size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
        const int column = quarter.StoredRow(firstRow + row * rowStep);
        const int word = column / pixelsPerWord;
        shifts[row] = PixWordBits - depth * (column % pixelsPerWord + 1);
        if (words.empty() || words.back().Word != word)
            words.push_back({ word, row, row, 0 });
        words.back().EndRow = row + 1;
        words.back().Mask |= pixelMask << shifts[row];
    }
    return words;
}

} // namespace

// Stored row y lands in one turned column, and its column x in turned row x, or the last but x, as the band turn
// places them. Pixels of a byte or more are stored straight; those of fewer bits, of the rows that land in one word of
// a turned row, are put into it together.
void CPageRows::PutTurnedPixels(
    int firstRow, int rowStep, int rows, const l_uint32* lines, int firstColumn, int columnStep, int columns)
{
    VEXO_ASSUME(isQuarterTurned && rowsAsked == 0);
    VEXO_ASSUME(firstRow >= 0 && rowStep > 0 && rows >= 0 && firstColumn >= 0 && columnStep > 0 && columns >= 0);
    VEXO_ASSUME(rows == 0 || firstRow + int64_t{ rows - 1 } * rowStep < stated.Height);
    VEXO_ASSUME(columns == 0 || firstColumn + int64_t{ columns - 1 } * columnStep < stated.Width);
    const CQuarterTurn quarter = quarterTurnOf(stated);
    const CPixRows turnedRows(pix.get());
    const auto line = [&](int row) { return lines + static_cast<ptrdiff_t>(row) * storedWordsPerRow; };
    const auto turnedRow = [&](int x) { return turnedRows[quarter.IsColumnReversed ? quarter.Width - 1 - x : x]; };
    WithDepth(pix.get(), [&](auto constantDepth) {
        constexpr int bits = decltype(constantDepth)::value;
        if constexpr (bits >= BitsPerByte) {
            for (int i = 0; i < columns; ++i) {
                const int x = firstColumn + i * columnStep;
                l_uint32* turned = turnedRow(x);
                for (int row = 0; row < rows; ++row) {
                    const int column = quarter.StoredRow(firstRow + row * rowStep);
                    if constexpr (bits == BitsPerByte)
                        SET_DATA_BYTE(turned, column, GET_DATA_BYTE(line(row), x));
                    else
                        turned[column] = line(row)[x];
                }
            }
        } else {
            std::vector<int> shifts;
            const std::vector<CTurnedWord> words = turnedWordsOf<bits>(quarter, firstRow, rowStep, rows, shifts);
            for (int i = 0; i < columns; ++i) {
                const int x = firstColumn + i * columnStep;
                l_uint32* turned = turnedRow(x);
                for (const CTurnedWord& word : words) {
                    l_uint32 pixels = 0;
                    for (int row = word.FirstRow; row < word.EndRow; ++row)
                        pixels |= pixelAt<bits>(line(row), x) << shifts[row];
                    turned[word.Word] = (turned[word.Word] & ~word.Mask) | pixels;
                }
            }
        }
    });
}

} // namespace Image
