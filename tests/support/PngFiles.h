// PNG files written chunk by chunk, so that a test may state in them whatever it needs, also what a file should not.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Image {

struct CPngChunk {
    std::string Type;
    std::string Data;
    bool IsCrcRight = true;
    // The length that the chunk states, where it is not that of its data.
    std::optional<uint32_t> StatedLength;
};

// The signature, then each chunk with its length and check sum.
std::string PngFile(const std::vector<CPngChunk>& chunks);

std::string PngBigEndian(uint32_t value, int size = 4);

// The data of a header chunk, of compression, filter method and interlacing as the format defines them.
std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType, bool isInterlaced = false);

// The samples of a pixel, each a value of the bit depth.
using CPngSamplesOf = std::function<std::vector<int>(int x, int y)>;

// The image's rows, pass by pass where it is interlaced, each after a filter byte of none, packed as the bit depth
// packs them; and those rows compressed.
std::string PngRows(int width, int height, int bitDepth, bool isInterlaced, const CPngSamplesOf& samplesOf);
std::string PngImageData(int width, int height, int bitDepth, bool isInterlaced, const CPngSamplesOf& samplesOf);

// The bytes compressed as the format compresses its data and its compressed chunks.
std::string PngCompressed(const std::string& bytes);

// The compressed rows of an image whose samples are all 0, made a row at a time, for large images.
std::string PngZeroImageData(size_t rowSize, int height);

} // namespace Image
