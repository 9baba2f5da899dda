/*
 * Builds PNG files as byte strings, from samples up to whole files. A callback supplies the
 * samples of a pixel, which are packed into rows, compressed with zlib and then wrapped as chunks
 * with lengths and check sums. The steps are separate functions and don't check one another, so a
 * test can combine parts that disagree.
 */
#include "support/PngFiles.h"

#include <array>
#include <stdexcept>

#include <zlib.h>

namespace Image {
namespace {

constexpr int bitsPerByte = 8;

// The first column and row of each pass of an interlaced image, and the steps between its columns and rows, as the
// format lists them.
struct CPass {
    int Column;
    int Row;
    int ColumnStep;
    int RowStep;
};
constexpr std::array<CPass, 7> interlacePasses{ {
    { 0, 0, 8, 8 },
    { 4, 0, 8, 8 },
    { 0, 4, 4, 8 },
    { 2, 0, 4, 4 },
    { 0, 2, 2, 4 },
    { 1, 0, 2, 2 },
    { 0, 1, 1, 2 },
} };

// The samples of one row, from the highest bits of each byte, or of two bytes with the higher first.
std::string packed(const std::vector<int>& samples, int bitDepth)
{
    std::string bytes;
    if (bitDepth >= bitsPerByte) {
        // At 16 bits a sample takes two bytes: 258 becomes 1, 2.
        for (const int sample : samples)
            bytes += bitDepth == bitsPerByte ? std::string(1, static_cast<char>(sample)) : PngBigEndian(sample, 2);
        return bytes;
    }
    int bits = 0;
    unsigned byte = 0;
    for (const int sample : samples) {
        // A sample must fit the bit depth, or its upper bits would spill into the samples before
        // it. Depths of 1, 2 and 4 fill the byte exactly, which the test for 8 bits relies on.
        byte = byte << bitDepth | static_cast<unsigned>(sample);
        bits += bitDepth;
        if (bits == bitsPerByte) {
            bytes += static_cast<char>(byte);
            bits = 0;
            byte = 0;
        }
    }
    // A last byte that is not full is padded with zeros at its low end: the samples 1, 0, 1 at
    // depth 1 give binary 101, shifted by 5 to 0xA0.
    if (bits > 0)
        bytes += static_cast<char>(byte << (bitsPerByte - bits));
    return bytes;
}

} // namespace

std::string PngBigEndian(uint32_t value, int size)
{
    std::string bytes;
    // Goes from the highest of the wanted bytes to the lowest. A size below 4 drops the bytes
    // above it.
    for (int i = size - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (bitsPerByte * i) & 0xFF);
    return bytes;
}

std::string PngFile(const std::vector<CPngChunk>& chunks)
{
    std::string file("\x89PNG\r\n\x1A\n", 8);
    for (const CPngChunk& chunk : chunks) {
        // The check sum covers the type and the data but not the length, so a false stated length
        // leaves it right.
        const std::string checked = chunk.Type + chunk.Data;
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(checked.data()), checked.size());
        file += PngBigEndian(chunk.StatedLength.value_or(chunk.Data.size())) + checked
            + PngBigEndian(chunk.IsCrcRight ? crc : ~crc);
    }
    return file;
}

std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType, bool isInterlaced)
{
    return PngBigEndian(width) + PngBigEndian(height)
        + std::string{ static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0,
              static_cast<char>(isInterlaced) };
}

std::string PngRows(int width, int height, int bitDepth, bool isInterlaced, const CPngSamplesOf& samplesOf)
{
    const std::vector<CPass> whole{ { 0, 0, 1, 1 } };
    std::string rows;
    for (const CPass& pass : isInterlaced ? std::vector(interlacePasses.begin(), interlacePasses.end()) : whole) {
        // The test of the column skips a pass that has no pixels in a narrow image. With a width
        // of 4, the pass that starts at column 4 would otherwise add filter bytes without samples.
        for (int y = pass.Row; y < height && pass.Column < width; y += pass.RowStep) {
            std::vector<int> samples;
            for (int x = pass.Column; x < width; x += pass.ColumnStep)
                std::ranges::copy(samplesOf(x, y), std::back_inserter(samples));
            rows += '\0' + packed(samples, bitDepth);
        }
    }
    return rows;
}

std::string PngImageData(int width, int height, int bitDepth, bool isInterlaced, const CPngSamplesOf& samplesOf)
{
    return PngCompressed(PngRows(width, height, bitDepth, isInterlaced, samplesOf));
}

std::string PngCompressed(const std::string& bytes)
{
    // The bound covers the worst case, so the output fits; the string is then cut to the size that
    // zlib reports.
    std::string result(compressBound(bytes.size()), '\0');
    uLongf size = result.size();
    if (compress(
            reinterpret_cast<Bytef*>(result.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())
        != Z_OK)
        throw std::runtime_error("the rows cannot be compressed");
    result.resize(size);
    return result;
}

std::string PngZeroImageData(size_t rowSize, int height)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("the rows cannot be compressed");
    // One byte more than the row, for its filter byte. The buffer stays zero throughout, so it
    // serves for all rows.
    std::vector<Bytef> row(rowSize + 1);
    std::vector<Bytef> output(row.size());
    std::string result;
    // Runs one round more than there are rows: the last gives no input and only finishes the
    // stream.
    for (int y = 0; y <= height; ++y) {
        const bool isLast = y == height;
        stream.next_in = row.data();
        stream.avail_in = isLast ? 0 : static_cast<uInt>(row.size());
        int status = Z_OK;
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            status = deflate(&stream, isLast ? Z_FINISH : Z_NO_FLUSH);
            // A full output buffer may mean that more is waiting, so deflate is called again; the
            // last round goes on until the stream has ended.
            result.append(reinterpret_cast<const char*>(output.data()), output.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (isLast && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return result;
}

} // namespace Image
