#include "HostileEdits.h"

#include "support/ExifBytes.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace Paginax {
namespace {

constexpr int byteBits = 8;

// A classic TIFF: the byte order, 42, and where the first directory lies.
constexpr size_t tiffHeaderSize = 8;
constexpr size_t entrySize = 12;
constexpr uint16_t byteType = 1;
constexpr uint16_t asciiType = 2;
constexpr uint16_t shortType = 3;
constexpr uint16_t longType = 4;
constexpr uint16_t rationalType = 5;
constexpr int entryValueSize = 4;

int typeSize(uint16_t type)
{
    switch (type) {
    case byteType:
    case asciiType:
        return 1;
    case shortType:
        return 2;
    case longType:
        return 4;
    case rationalType:
        return 8;
    default:
        throw std::runtime_error("a TIFF entry of an unexpected type");
    }
}

uint32_t bigEndianAt(const std::vector<char>& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t index = at; index < at + 4; ++index)
        value = value << byteBits | static_cast<uint8_t>(bytes.at(index));
    return value;
}

std::string bigEndian32(uint32_t value)
{
    std::string bytes;
    for (const int shift : { 24, 16, 8, 0 })
        bytes += static_cast<char>(value >> shift & FullByte);
    return bytes;
}

// A PNG: the signature, then chunks of a length, a type, the data and a check sum.
constexpr size_t pngSignatureSize = 8;
constexpr size_t chunkFrame = 12;

// JPEG markers.
constexpr int markerByte = 0xFF;
constexpr int startOfScan = 0xDA;
constexpr int firstRestart = 0xD0;
constexpr int lastRestart = 0xD7;
constexpr int startOfImage = 0xD8;
constexpr int endOfImage = 0xD9;
constexpr int jfifMarker = 0xE0;

int byteAt(const std::vector<char>& bytes, size_t at)
{
    return static_cast<uint8_t>(bytes.at(at));
}

// Where the marker that ends the entropy-coded data from `at` on lies: a marker byte followed by neither a stuffed
// zero nor a restart.
size_t endOfEntropyData(const std::vector<char>& bytes, size_t at)
{
    for (; at + 1 < bytes.size(); ++at) {
        if (byteAt(bytes, at) != markerByte)
            continue;
        const int next = byteAt(bytes, at + 1);
        if (next != 0 && (next < firstRestart || next > lastRestart))
            return at;
    }
    return bytes.size();
}

size_t segmentLength(const std::vector<char>& bytes, size_t at)
{
    return static_cast<size_t>(byteAt(bytes, at + 2) << byteBits | byteAt(bytes, at + 3));
}

} // namespace

std::vector<char> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
        throw std::runtime_error(path.string() + ": cannot be written");
}

CTiffDirectory::CTiffDirectory(std::vector<char>& bytes)
    : bytes(bytes)
{
    if (bytes.size() < tiffHeaderSize || (bytes[0] != bytes[1]) || (bytes[0] != 'I' && bytes[0] != 'M'))
        throw std::runtime_error("not a classic TIFF");
    isBigEndian = bytes[0] == 'M';
    at = number(4, 4);
    if (number(2, 2) != 42 || at + 2 > bytes.size() || at + 2 + count() * entrySize + 4 > bytes.size())
        throw std::runtime_error("not a classic TIFF");
}

uint32_t CTiffDirectory::number(size_t offset, int size) const
{
    if (offset + size > bytes.size())
        throw std::runtime_error("a TIFF value beyond the file");
    uint32_t value = 0;
    for (int index = 0; index < size; ++index) {
        const auto byte = static_cast<uint8_t>(bytes[offset + (isBigEndian ? index : size - 1 - index)]);
        value = value << byteBits | byte;
    }
    return value;
}

void CTiffDirectory::putNumber(size_t offset, uint32_t value, int size)
{
    for (int index = 0; index < size; ++index) {
        const int shift = byteBits * (isBigEndian ? size - 1 - index : index);
        bytes.at(offset + index) = static_cast<char>(value >> shift & FullByte);
    }
}

uint16_t CTiffDirectory::count() const
{
    return static_cast<uint16_t>(number(at, 2));
}

size_t CTiffDirectory::entryOf(uint16_t tag) const
{
    for (size_t index = 0; index < count(); ++index) {
        const size_t entry = at + 2 + index * entrySize;
        if (number(entry, 2) == tag)
            return entry;
    }
    throw std::runtime_error("the TIFF has no tag " + std::to_string(tag));
}

bool CTiffDirectory::Has(uint16_t tag) const
{
    for (size_t index = 0; index < count(); ++index) {
        if (number(at + 2 + index * entrySize, 2) == tag)
            return true;
    }
    return false;
}

std::vector<uint32_t> CTiffDirectory::Values(uint16_t tag) const
{
    const size_t entry = entryOf(tag);
    const auto type = static_cast<uint16_t>(number(entry + 2, 2));
    const int size = typeSize(type);
    const uint32_t valueCount = number(entry + 4, 4);
    const size_t first = valueCount * size <= entryValueSize ? entry + 8 : number(entry + 8, 4);
    std::vector<uint32_t> values;
    values.reserve(valueCount);
    for (uint32_t index = 0; index < valueCount; ++index)
        values.push_back(number(first + index * size, std::min(size, entryValueSize)));
    return values;
}

void CTiffDirectory::SetValue(uint16_t tag, uint16_t type, uint32_t value)
{
    SetValues(tag, type, { value });
}

void CTiffDirectory::SetValues(uint16_t tag, uint16_t type, const std::vector<uint32_t>& values)
{
    const size_t entry = entryOf(tag);
    const int size = typeSize(type);
    if (values.empty() || values.size() * size > entryValueSize)
        throw std::runtime_error("TIFF values that do not fit in their entry");
    putNumber(entry + 2, type, 2);
    putNumber(entry + 4, static_cast<uint32_t>(values.size()), 4);
    putNumber(entry + 8, 0, entryValueSize);
    for (size_t index = 0; index < values.size(); ++index)
        putNumber(entry + 8 + index * size, values[index], size);
}

void CTiffDirectory::KeepValues(uint16_t tag, uint32_t kept)
{
    const std::vector<uint32_t> values = Values(tag);
    if (kept == 0 || kept >= values.size())
        throw std::runtime_error("a TIFF tag keeps fewer values than it has, and one at least");
    const size_t entry = entryOf(tag);
    const int size = typeSize(static_cast<uint16_t>(number(entry + 2, 2)));
    putNumber(entry + 4, kept, 4);
    if (kept * size <= entryValueSize) {
        putNumber(entry + 8, 0, entryValueSize);
        for (uint32_t index = 0; index < kept; ++index)
            putNumber(entry + 8 + index * size, values[index], size);
    }
}

void CTiffDirectory::SetRational(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    const size_t entry = entryOf(tag);
    if (number(entry + 2, 2) != rationalType)
        throw std::runtime_error("the TIFF tag " + std::to_string(tag) + " holds no rational");
    const size_t value = number(entry + 8, 4);
    putNumber(value, numerator, 4);
    putNumber(value + 4, denominator, 4);
}

// The entries after it move up, and so does the offset of the next directory; the freed place is left zero.
void CTiffDirectory::Remove(uint16_t tag)
{
    const size_t entry = entryOf(tag);
    const size_t end = at + 2 + count() * entrySize + 4;
    std::copy(bytes.begin() + static_cast<ptrdiff_t>(entry + entrySize), bytes.begin() + static_cast<ptrdiff_t>(end),
        bytes.begin() + static_cast<ptrdiff_t>(entry));
    std::fill(bytes.begin() + static_cast<ptrdiff_t>(end - entrySize), bytes.begin() + static_cast<ptrdiff_t>(end), 0);
    putNumber(at, count() - 1, 2);
}

void CTiffDirectory::SwapFirstEntries()
{
    if (count() < 2)
        throw std::runtime_error("a TIFF directory of fewer than two entries");
    const auto first = bytes.begin() + static_cast<ptrdiff_t>(at + 2);
    std::swap_ranges(first, first + entrySize, first + entrySize);
}

void CTiffDirectory::UnterminateText(uint16_t tag)
{
    const size_t entry = entryOf(tag);
    const uint32_t length = number(entry + 4, 4);
    if (number(entry + 2, 2) != asciiType || length <= entryValueSize)
        throw std::runtime_error("the TIFF tag " + std::to_string(tag) + " holds no text beyond its entry");
    bytes.at(number(entry + 8, 4) + length - 1) = ' ';
}

void CTiffDirectory::SplitText(uint16_t tag)
{
    const size_t entry = entryOf(tag);
    const uint32_t length = number(entry + 4, 4);
    if (number(entry + 2, 2) != asciiType || length <= entryValueSize)
        throw std::runtime_error("the TIFF tag " + std::to_string(tag) + " holds no text beyond its entry");
    const auto text = bytes.begin() + number(entry + 8, 4);
    const auto blank = std::find(text, text + length, ' ');
    if (blank == text + length)
        throw std::runtime_error("the TIFF tag " + std::to_string(tag) + " holds no blank");
    *blank = '\0';
}

void CTiffDirectory::SetCount(uint16_t tag, uint32_t count)
{
    putNumber(entryOf(tag) + 4, count, 4);
}

void CTiffDirectory::Retag(uint16_t tag, uint16_t newTag, uint16_t newType)
{
    const size_t entry = entryOf(tag);
    putNumber(entry, newTag, 2);
    putNumber(entry + 2, newType, 2);
}

void InsertPngChunk(std::vector<char>& bytes, const std::string& type, const std::string& data)
{
    size_t at = pngSignatureSize;
    while (at + chunkFrame <= bytes.size() && std::string_view(bytes.data() + at + 4, 4) != "IDAT")
        at += chunkFrame + bigEndianAt(bytes, at);
    if (at + chunkFrame > bytes.size())
        throw std::runtime_error("a PNG without image data was written");
    const std::string chunk = type + data;
    const uLong checkSum = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    const std::string framed =
        bigEndian32(static_cast<uint32_t>(data.size())) + chunk + bigEndian32(static_cast<uint32_t>(checkSum));
    bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), framed.begin(), framed.end());
}

bool PngHoldsEveryRow(const std::vector<char>& bytes)
{
    constexpr size_t interlaceAt = 28;
    // A file cut within its image header holds no row.
    if (bytes.size() <= interlaceAt || bytes[interlaceAt] != 0)
        return false;
    const CPngHeader header = PngHeaderOf(bytes);
    std::string data;
    for (size_t at = pngSignatureSize; at + 8 <= bytes.size();) {
        const size_t length = bigEndianAt(bytes, at);
        const size_t begin = at + 8;
        if (std::string_view(bytes.data() + at + 4, 4) == "IDAT")
            data.append(bytes.data() + begin, std::min(length, bytes.size() - begin));
        at = begin + length + 4;
    }
    // The samples of a pixel of each colour type: colour, grey with opacity and colour with opacity; one for the rest.
    constexpr int colourType = 2;
    constexpr int greyOpacityType = 4;
    constexpr int colourOpacityType = 6;
    const int channels = header.ColourType == colourType ? 3
        : header.ColourType == greyOpacityType           ? 2
        : header.ColourType == colourOpacityType         ? 4
                                                         : 1;
    // Each row after its filter byte.
    const size_t rowBytes =
        1 + (static_cast<size_t>(header.Width) * channels * header.BitDepth + byteBits - 1) / byteBits;
    const size_t imageBytes = rowBytes * header.Height;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::runtime_error("zlib cannot inflate");
    std::vector<Bytef> rows(imageBytes + 1);
    stream.next_in = reinterpret_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = rows.data();
    stream.avail_out = static_cast<uInt>(rows.size());
    inflate(&stream, Z_SYNC_FLUSH);
    const size_t inflated = stream.total_out;
    inflateEnd(&stream);
    return inflated >= imageBytes;
}

CPngHeader PngHeaderOf(const std::vector<char>& bytes)
{
    constexpr size_t typeAt = 12;
    constexpr size_t widthAt = 16;
    constexpr size_t heightAt = 20;
    constexpr size_t depthAt = 24;
    constexpr size_t colourTypeAt = 25;
    if (bytes.size() < colourTypeAt + 1 || std::string_view(bytes.data() + typeAt, 4) != "IHDR")
        throw std::runtime_error("a PNG without an image header was written");
    return { static_cast<int>(bigEndianAt(bytes, widthAt)), static_cast<int>(bigEndianAt(bytes, heightAt)),
        byteAt(bytes, depthAt), byteAt(bytes, colourTypeAt) };
}

std::vector<CJpegScan> JpegScans(const std::vector<char>& bytes)
{
    std::vector<CJpegScan> scans;
    size_t at = 2;
    while (at + 4 <= bytes.size() && byteAt(bytes, at) == markerByte) {
        const int marker = byteAt(bytes, at + 1);
        if (marker == endOfImage)
            break;
        if (marker == markerByte) {
            ++at;
            continue;
        }
        const size_t afterSegment = at + 2 + segmentLength(bytes, at);
        if (marker != startOfScan) {
            at = afterSegment;
            continue;
        }
        const size_t end = endOfEntropyData(bytes, afterSegment);
        scans.push_back({ at, end });
        at = end;
    }
    return scans;
}

std::optional<CJpegScan> FirstJpegScan(const std::vector<char>& bytes)
{
    const std::vector<CJpegScan> scans = JpegScans(bytes);
    if (scans.empty())
        return std::nullopt;
    const size_t dataBegin = scans.front().Begin + 2 + segmentLength(bytes, scans.front().Begin);
    return CJpegScan{ dataBegin, scans.front().End };
}

bool DropJfifDensity(std::vector<char>& bytes)
{
    return StateJfifDensity(bytes, 0, 1);
}

bool StateJfifDensity(std::vector<char>& bytes, int unit, int density)
{
    // After the start of the image: the marker, the length, "JFIF\0", the version, the unit and the two densities.
    constexpr size_t unitAt = 13;
    constexpr size_t densitiesAt = 14;
    if (bytes.size() < densitiesAt + 4 || byteAt(bytes, 0) != markerByte || byteAt(bytes, 1) != startOfImage
        || byteAt(bytes, 3) != jfifMarker || std::string_view(bytes.data() + 6, 5) != std::string_view("JFIF\0", 5))
        return false;
    bytes[unitAt] = static_cast<char>(unit);
    for (const size_t at : { densitiesAt, densitiesAt + 2 }) {
        bytes[at] = static_cast<char>(density >> byteBits);
        bytes[at + 1] = static_cast<char>(density & FullByte);
    }
    return true;
}

size_t EndOfFirstJpegSegment(const std::vector<char>& bytes)
{
    constexpr size_t firstSegment = 2;
    if (bytes.size() < firstSegment + 4 || byteAt(bytes, firstSegment) != markerByte)
        throw std::runtime_error("a JPEG without a segment after its start was written");
    return firstSegment + 2 + segmentLength(bytes, firstSegment);
}

std::string ExifStatingDensity(int orientation, int resolution)
{
    constexpr uint16_t orientationTag = 0x0112;
    constexpr uint16_t xResolutionTag = 0x011A;
    constexpr uint16_t yResolutionTag = 0x011B;
    constexpr uint16_t unitTag = 0x0128;
    constexpr uint32_t inch = 2;
    constexpr uint16_t entries = 4;
    // The header, the count of entries, the entries and the offset of no next directory; the two rationals follow.
    constexpr uint32_t rationalsAt = tiffHeaderSize + 2 + entries * entrySize + 4;
    Image::CTiffWriter exif(false);
    exif.Put(tiffHeaderSize, 4).Put(entries, 2);
    exif.Entry(orientationTag, shortType, 1, orientation);
    exif.Entry(xResolutionTag, rationalType, 1, rationalsAt);
    exif.Entry(yResolutionTag, rationalType, 1, rationalsAt + 8);
    exif.Entry(unitTag, shortType, 1, inch);
    exif.Put(0, 4);
    for (int axis = 0; axis < 2; ++axis)
        exif.Put(resolution, 4).Put(1, 4);
    return exif.Bytes;
}

} // namespace Paginax
