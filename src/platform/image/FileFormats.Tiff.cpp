#include "platform/image/FileFormats.h"

#include <array>
#include <vector>

namespace Image {
namespace {

enum TTiffTag : uint16_t {
    TT_BitsPerSample = 258,
    TT_Photometric = 262,
    TT_StripOffsets = 273,
    TT_StripByteCounts = 279,
    TT_TileOffsets = 324,
    TT_TileByteCounts = 325,
    TT_SampleFormat = 339,
};

enum TTiffType : uint16_t { TT_Short = 3, TT_Long = 4, TT_Long8 = 16 };

enum TSampleFormat { SF_Signed = 2, SF_Float = 3 };

enum TPhotometric { TP_Palette = 3 };

// Leptonica reads samples of up to 16 bits, and only integers without a sign. Neither it nor the TIFF library reads
// palette indices of more than a byte.
constexpr int maxBitsPerSample = 16;
constexpr int maxPaletteBits = 8;
constexpr uint16_t classicMagic = 42;
constexpr uint16_t bigMagic = 43;
// So many entries would not fit in a file of the sizes that are read; a directory that claims more is damaged.
constexpr uint64_t maxEntries = 4096;
constexpr uint64_t maxValues = 1 << 24;

// Reads the first directory of a TIFF file: its byte order, the entries' values, the file's size.
class CTiffReader {
public:
    explicit CTiffReader(std::FILE* file)
        : file(file)
    {
        // A file whose size cannot be told holds nothing that can be checked.
        if (std::fseek(file, 0, SEEK_END) == 0)
            fileSize = std::max<int64_t>(std::ftell(file), 0);
    }

    int64_t FileSize() const { return fileSize; }

    // False when the header is not one of a TIFF file.
    bool ReadHeader()
    {
        std::array<uint8_t, 2> order{};
        if (!readAt(0, order.data(), order.size()) || order[0] != order[1] || (order[0] != 'I' && order[0] != 'M'))
            return false;
        isBigEndian = order[0] == 'M';
        const auto magic = number(2, 2);
        if (magic == classicMagic) {
            const auto first = number(4, 4);
            directory = first.value_or(0);
            return first.has_value();
        }
        if (magic != bigMagic)
            return false;
        isBig = true;
        const auto first = number(8, 8);
        directory = first.value_or(0);
        return first.has_value();
    }

    // The values of the tag in the first directory; nothing when it is absent or cannot be read.
    std::optional<std::vector<uint64_t>> Values(TTiffTag tag) const
    {
        const int countSize = isBig ? 8 : 2;
        const int entrySize = isBig ? 20 : 12;
        const int valueSize = isBig ? 8 : 4;
        const auto count = number(directory, countSize);
        if (!count || *count > maxEntries)
            return std::nullopt;
        for (uint64_t i = 0; i < *count; ++i) {
            const uint64_t entry = directory + countSize + i * entrySize;
            if (number(entry, 2) != tag)
                continue;
            const auto type = number(entry + 2, 2);
            const auto values = number(entry + 4, valueSize);
            const int size = type == TT_Short ? 2 : type == TT_Long ? 4 : type == TT_Long8 ? 8 : 0;
            if (!values || size == 0 || *values > maxValues)
                return std::nullopt;
            // Values that fit into the entry lie in it; the others where it points.
            uint64_t at = entry + 4 + valueSize;
            if (*values * size > static_cast<uint64_t>(valueSize)) {
                const auto pointer = number(at, valueSize);
                if (!pointer)
                    return std::nullopt;
                at = *pointer;
            }
            std::vector<uint64_t> result;
            for (uint64_t k = 0; k < *values; ++k) {
                const auto value = number(at + k * size, size);
                if (!value)
                    return std::nullopt;
                result.push_back(*value);
            }
            return result;
        }
        return std::nullopt;
    }

private:
    std::FILE* const file;
    int64_t fileSize = 0;
    bool isBigEndian = false;
    bool isBig = false;
    uint64_t directory = 0;

    bool readAt(uint64_t offset, uint8_t* bytes, size_t size) const
    {
        const auto end = static_cast<uint64_t>(fileSize);
        if (offset > end || size > end - offset || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        return std::fread(bytes, 1, size, file) == size;
    }

    std::optional<uint64_t> number(uint64_t offset, int size) const
    {
        std::array<uint8_t, 8> bytes{};
        if (!readAt(offset, bytes.data(), size))
            return std::nullopt;
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<uint64_t>(bytes[isBigEndian ? size - 1 - i : i]) << (8 * i);
        return value;
    }
};

// Whether every strip or tile lies inside the file. A directory without them says nothing of it.
bool holdsAllData(const CTiffReader& reader)
{
    for (const auto& [offsetsTag, countsTag] :
        { std::pair(TT_StripOffsets, TT_StripByteCounts), std::pair(TT_TileOffsets, TT_TileByteCounts) }) {
        const auto offsets = reader.Values(offsetsTag);
        const auto counts = reader.Values(countsTag);
        if (!offsets || !counts)
            continue;
        if (offsets->size() != counts->size())
            return false;
        for (size_t i = 0; i < offsets->size(); ++i) {
            if ((*offsets)[i] > static_cast<uint64_t>(reader.FileSize())
                || (*counts)[i] > static_cast<uint64_t>(reader.FileSize()) - (*offsets)[i])
                return false;
        }
    }
    return true;
}

std::optional<std::string> tiffRefusal(std::FILE* file)
{
    CTiffReader reader(file);
    if (!reader.ReadHeader())
        return std::nullopt;
    const auto bits = reader.Values(TT_BitsPerSample);
    const auto formats = reader.Values(TT_SampleFormat);
    const bool isFloat = formats && std::ranges::find(*formats, SF_Float) != formats->end();
    const bool isSigned = formats && std::ranges::find(*formats, SF_Signed) != formats->end();
    const bool isWide = bits && std::ranges::any_of(*bits, [](uint64_t value) { return value > maxBitsPerSample; });
    const std::string size = bits && !bits->empty() ? std::to_string(bits->front()) + "-bit " : "";
    if (isFloat || isSigned || isWide) {
        const std::string kind = isFloat ? "floating-point" : isSigned ? "signed integer" : "integer";
        return "TIFF images of " + size + kind + " samples are not read";
    }
    const auto photometric = reader.Values(TT_Photometric);
    const bool isPalette = photometric && std::ranges::find(*photometric, TP_Palette) != photometric->end();
    if (isPalette && bits && std::ranges::any_of(*bits, [](uint64_t value) { return value > maxPaletteBits; }))
        return "TIFF images of " + size + "palette indices are not read";
    if (!holdsAllData(reader))
        return "the image is truncated or damaged";
    return std::nullopt;
}

} // namespace

std::optional<std::string> TiffRefusal(std::FILE* file)
{
    std::optional<std::string> refusal = tiffRefusal(file);
    std::rewind(file);
    return refusal;
}

} // namespace Image
