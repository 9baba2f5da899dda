/*
 * Builds EXIF bytes that state an orientation and inserts them into the bytes of a PNG or JPEG
 * file. ExifStating chains CTiffWriter calls, each of which appends to Bytes, so the order of
 * calls is the layout. WithExif tells the formats apart by the PNG signature and treats whatever
 * else it gets as a JPEG.
 */
#include "support/ExifBytes.h"

#include <array>

namespace Image {
namespace {

constexpr uint16_t shortType = 3;
// The signature's 8 bytes, then the header chunk: 4 of length, 4 of type, 13 of data, 4 of check
// sum.
constexpr size_t pngHeaderChunkEnd = 8 + 25;

std::string bigEndian32(uint32_t value)
{
    std::string bytes;
    for (const int shift : { 24, 16, 8, 0 })
        bytes += static_cast<char>(value >> shift & 0xFF);
    return bytes;
}

uint32_t pngCrc(const std::string& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < entries.size(); ++n) {
            uint32_t value = n;
            for (int k = 0; k < 8; ++k)
                value = (value & 1) != 0 ? 0xEDB88320 ^ (value >> 1) : value >> 1;
            entries[n] = value;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFF;
}

} // namespace

CTiffWriter::CTiffWriter(bool isBigEndian)
    : Bytes(isBigEndian ? "MM" : "II")
    , isBigEndian(isBigEndian)
{
    Put(42, 2);
}

CTiffWriter& CTiffWriter::Put(uint32_t value, int size)
{
    // In two bytes, 42 becomes 00 2A big-endian and 2A 00 little-endian.
    for (int i = 0; i < size; ++i)
        Bytes += static_cast<char>(value >> (8 * (isBigEndian ? size - 1 - i : i)) & 0xFF);
    return *this;
}

CTiffWriter& CTiffWriter::Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    Put(tag, 2).Put(type, 2).Put(count, 4);
    return type == shortType && count == 1 ? Put(value, 2).Put(0, 2) : Put(value, 4);
}

std::string ExifStating(int orientation, bool isBigEndian)
{
    CTiffWriter exif(isBigEndian);
    exif.Put(8, 4).Put(3, 2);
    exif.Entry(0x010F, 2, 4, 0x00414141); // the maker, "AAA"
    exif.Entry(0x0112, shortType, 1, orientation);
    // Offset 50 is 8 for the header, 2 for the count, 36 for three entries and 4 for the next
    // directory's offset.
    exif.Entry(0x011A, 5, 1, 50); // the resolution, a rational that lies after the directory
    return exif.Put(0, 4).Put(300, 4).Put(1, 4).Bytes;
}

std::string WithExif(std::string file, const std::string& exif, bool isCrcRight)
{
    if (file.starts_with("\x89PNG")) {
        const std::string chunk = "eXIf" + exif;
        const uint32_t crc = pngCrc(chunk) ^ (isCrcRight ? 0 : 1);
        return file.insert(pngHeaderChunkEnd, bigEndian32(exif.size()) + chunk + bigEndian32(crc));
    }
    const bool hasJfif = file.compare(2, 2, "\xFF\xE0") == 0;
    // A segment's length counts its own two bytes but not the marker: a JFIF length of 16 ends at
    // 4 + 16 = 20.
    const size_t afterJfif = hasJfif ? 4 + (static_cast<uint8_t>(file[4]) << 8 | static_cast<uint8_t>(file[5])) : 2;
    const std::string payload = std::string("Exif\0\0", 6) + exif;
    const std::string length = bigEndian32(payload.size() + 2).substr(2);
    return file.insert(afterJfif, "\xFF\xE1" + length + payload);
}

} // namespace Image
