#include "platform/image/FileFormats.h"
#include "platform/image/FileFormats.Legacy.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace Image {
namespace {

constexpr std::array<uint8_t, 8> pngSignature{ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
constexpr size_t chunkHeaderSize = 8;
constexpr size_t imageHeaderSize = 13;
constexpr size_t checkSumSize = 4;
// The image's data are read and inflated through windows of this many bytes: they are counted, not kept.
constexpr size_t windowSize = size_t{ 1 } << 16;
constexpr int bitsPerByte = 8;

enum TPngColorType { PCT_Gray = 0, PCT_Rgb = 2, PCT_Palette = 3, PCT_GrayAlpha = 4, PCT_Rgba = 6 };

// The first column and row of each pass of an interlaced image, and the steps between its columns and rows.
struct CInterlacePass {
    uint32_t Column;
    uint32_t Row;
    uint32_t ColumnStep;
    uint32_t RowStep;
};
constexpr std::array<CInterlacePass, 7> interlacePasses{ {
    { 0, 0, 8, 8 },
    { 4, 0, 8, 8 },
    { 0, 4, 4, 8 },
    { 2, 0, 4, 4 },
    { 0, 2, 2, 4 },
    { 1, 0, 2, 2 },
    { 0, 1, 1, 2 },
} };

struct CPngHeader {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
    bool IsInterlaced = false;
};

uint32_t bigEndian(const uint8_t* bytes)
{
    return uint32_t{ bytes[0] } << 24 | uint32_t{ bytes[1] } << 16 | uint32_t{ bytes[2] } << 8 | bytes[3];
}

int channelsOf(int colorType)
{
    switch (colorType) {
    case PCT_Gray:
    case PCT_Palette:
        return 1;
    case PCT_GrayAlpha:
        return 2;
    case PCT_Rgb:
        return 3;
    case PCT_Rgba:
        return 4;
    default:
        return 0;
    }
}

// The bytes of the rows that the header announces, each a filter byte and its samples, for every pass.
uint64_t announcedDataSize(const CPngHeader& header)
{
    const uint64_t pixelBits = static_cast<uint64_t>(channelsOf(header.ColorType)) * header.BitDepth;
    const auto rowsSize = [&](uint64_t width, uint64_t height) {
        return width == 0 ? 0 : height * (1 + (width * pixelBits + bitsPerByte - 1) / bitsPerByte);
    };
    if (!header.IsInterlaced)
        return rowsSize(header.Width, header.Height);
    const auto passLength = [](uint32_t length, uint32_t first, uint32_t step) -> uint64_t {
        return length > first ? (length - first + step - 1) / step : 0;
    };
    uint64_t size = 0;
    for (const CInterlacePass& pass : interlacePasses) {
        size += rowsSize(
            passLength(header.Width, pass.Column, pass.ColumnStep), passLength(header.Height, pass.Row, pass.RowStep));
    }
    return size;
}

std::optional<CPngHeader> readHeader(std::FILE* file)
{
    std::array<uint8_t, pngSignature.size() + chunkHeaderSize + imageHeaderSize> bytes{};
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()
        || !std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin()))
        return std::nullopt;
    const uint8_t* chunk = bytes.data() + pngSignature.size();
    if (bigEndian(chunk) != imageHeaderSize || std::string_view(reinterpret_cast<const char*>(chunk + 4), 4) != "IHDR")
        return std::nullopt;
    const uint8_t* data = chunk + chunkHeaderSize;
    CPngHeader header{ .Width = bigEndian(data),
        .Height = bigEndian(data + 4),
        .BitDepth = data[8],
        .ColorType = data[9],
        .IsInterlaced = data[12] != 0 };
    if (channelsOf(header.ColorType) == 0 || std::fseek(file, checkSumSize, SEEK_CUR) != 0)
        return std::nullopt;
    return header;
}

// Inflates the image's data, chunk by chunk, and tells whether they hold more than the header announces. Nothing
// where the data cannot be inflated: what is wrong with them then is for the decoder to find.
std::optional<bool> holdsMoreThan(std::FILE* file, uint64_t announced)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::vector<uint8_t> input(windowSize);
    std::vector<uint8_t> output(windowSize);
    uint64_t inflated = 0;
    std::optional<bool> result = false;
    std::array<uint8_t, chunkHeaderSize> chunk{};
    while (result == false && std::fread(chunk.data(), 1, chunk.size(), file) == chunk.size()) {
        const std::string_view type(reinterpret_cast<const char*>(chunk.data() + 4), 4);
        uint64_t left = bigEndian(chunk.data());
        if (type == "IEND")
            break;
        if (type != "IDAT") {
            if (std::fseek(file, static_cast<long>(left + checkSumSize), SEEK_CUR) != 0)
                break;
            continue;
        }
        while (left > 0 && result == false) {
            const size_t size = std::fread(input.data(), 1, std::min<uint64_t>(left, input.size()), file);
            if (size == 0)
                break;
            left -= size;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(size);
            while (stream.avail_in > 0 && result == false) {
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                const int status = inflate(&stream, Z_NO_FLUSH);
                inflated += output.size() - stream.avail_out;
                if (inflated > announced)
                    result = true;
                else if (status == Z_STREAM_END)
                    stream.avail_in = 0;
                else if (status != Z_OK)
                    result = std::nullopt;
            }
        }
        if (std::fseek(file, static_cast<long>(left + checkSumSize), SEEK_CUR) != 0)
            break;
    }
    inflateEnd(&stream);
    return result;
}

} // namespace

// A header that understates the image leaves the decoder rows that it never reads, and it says nothing of them: the
// pixels would be the top of the image, taken for all of it.
std::optional<std::string> PngRefusal(std::FILE* file)
{
    std::optional<std::string> refusal;
    if (const auto header = readHeader(file); header && holdsMoreThan(file, announcedDataSize(*header)) == true)
        refusal = "the image is truncated or damaged";
    std::rewind(file);
    return refusal;
}

CPix ReadPng(std::FILE* file, const std::filesystem::path& path)
{
    return ReadThroughLeptonica(file, path, IFF_PNG);
}

std::vector<uint8_t> EncodePng(PIX* pix, const std::filesystem::path& path)
{
    return EncodeThroughLeptonica(pix, IFF_PNG, path);
}

} // namespace Image
