#include "platform/image/FileFormats.h"
#include "platform/image/FileFormats.Legacy.h"

#include <paginax/platform/image/ImageFile.h>

#include <array>
#include <cctype>
#include <span>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

constexpr int byteMax = 255;
constexpr int wordMax = 65535;
constexpr int bitsPerByte = 8;
constexpr int colorChannels = 3;
// More digits than any size that the files may state.
constexpr int maxDigits = 9;
// The samples of the text kinds are read a block of bytes at a time.
constexpr size_t textBlockBytes = size_t{ 1 } << 16;

enum class TPnmKind { Bitmap, Gray, Color };

// What the header of a file of the kinds P1 to P6 states.
struct CPnmHeader {
    TPnmKind Kind = TPnmKind::Bitmap;
    // P1, P2 and P3 write their samples as decimal numbers between blanks, P4, P5 and P6 as bits and bytes.
    bool IsText = false;
    int Width = 0;
    int Height = 0;
    int MaxValue = 1;

    int Channels() const { return Kind == TPnmKind::Color ? colorChannels : 1; }
};

// The header's numbers, read the way the format states it: blanks and comments between them, and exactly one blank
// byte after the last, where the samples begin. Leptonica skips every blank there, also samples that look blank.
class CHeaderNumbers {
public:
    explicit CHeaderNumbers(std::FILE* file)
        : file(file)
    {
    }

    // Nothing at the end of the file or at anything but a number.
    std::optional<int> Next()
    {
        int next = skipBlanksAndComments();
        int value = 0;
        int digits = 0;
        for (; next != EOF && std::isdigit(next) != 0; next = std::fgetc(file)) {
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (next - '0');
        }
        if (digits == 0)
            return std::nullopt;
        // A comment may end the number; the line break that ends the comment is then its blank.
        if (next == '#')
            next = skipComment(next);
        // The one blank that ends the number; the samples may follow it at once.
        if (next == EOF || std::isspace(next) == 0)
            return std::nullopt;
        return value;
    }

private:
    std::FILE* const file;

    int skipComment(int next)
    {
        while (next != EOF && next != '\n' && next != '\r')
            next = std::fgetc(file);
        return next;
    }

    int skipBlanksAndComments()
    {
        int next = std::fgetc(file);
        while (next != EOF && (std::isspace(next) != 0 || next == '#')) {
            if (next == '#')
                next = skipComment(next);
            if (next != EOF)
                next = std::fgetc(file);
        }
        return next;
    }
};

// Nothing for a file of another kind. The file is left where its samples begin.
std::optional<CPnmHeader> readHeader(std::FILE* file, const fs::path& path)
{
    std::array<char, 2> magic{};
    if (std::fread(magic.data(), 1, magic.size(), file) != magic.size() || magic[0] != 'P' || magic[1] < '1'
        || magic[1] > '6')
        return std::nullopt;
    constexpr std::array kinds{ TPnmKind::Bitmap, TPnmKind::Gray, TPnmKind::Color };
    const int number = magic[1] - '1';
    CPnmHeader header{ .Kind = kinds.at(number % kinds.size()), .IsText = number < static_cast<int>(kinds.size()) };

    CHeaderNumbers numbers(file);
    const auto width = numbers.Next();
    const auto height = width ? numbers.Next() : std::nullopt;
    const auto maxValue = header.Kind == TPnmKind::Bitmap ? std::optional(1) : height ? numbers.Next() : std::nullopt;
    if (!width || !height || !maxValue || *width <= 0 || *height <= 0 || *maxValue <= 0 || *maxValue > wordMax)
        throw CImageFileError(path, "the image's header is damaged");
    header.Width = *width;
    header.Height = *height;
    header.MaxValue = *maxValue;
    return header;
}

// The 8 bits that the page keeps of each sample, indexed by the sample. Every maximum from 1 to 65535 is legal, and the
// samples are scaled to the page's range and rounded to the nearest, halves up. Samples of maxima up to 255 go
// straight to 8 bits; greater ones first to 16 bits, of which the page keeps the higher byte, as of any 16-bit image.
// So the maxima 3, 15, 255 and 65535 give the very pixels of 2, 4, 8 and 16-bit images.
std::vector<uint8_t> scaleOf(int maxValue)
{
    const int64_t range = maxValue > byteMax ? wordMax : byteMax;
    const int shift = maxValue > byteMax ? bitsPerByte : 0;
    std::vector<uint8_t> scale(static_cast<size_t>(maxValue) + 1);
    for (int sample = 0; sample <= maxValue; ++sample)
        scale[sample] = static_cast<uint8_t>((sample * range + maxValue / 2) / maxValue >> shift);
    return scale;
}

// The samples of a file a row at a time, each checked against the maximum, so that the file's bytes are never held
// whole beside the pixels.
class CSampleRows {
public:
    CSampleRows(std::FILE* file, const CPnmHeader& header, const fs::path& path)
        : file(file)
        , header(header)
        , path(path)
        , row(static_cast<size_t>(header.Width) * header.Channels())
    {
        if (header.IsText)
            block.resize(textBlockBytes);
        else
            bytes.resize(row.size() * sampleBytes());
    }

    std::span<const int> Next()
    {
        if (header.IsText)
            std::ranges::generate(row, [&] { return checked(textSample()); });
        else
            readBinaryRow();
        return row;
    }

private:
    std::FILE* const file;
    const CPnmHeader& header;
    const fs::path& path;
    std::vector<int> row;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block;
    size_t blockAt = 0;
    size_t blockEnd = 0;

    int sampleBytes() const { return header.MaxValue > byteMax ? 2 : 1; }

    [[noreturn]] void refuse(const std::string& reason) const { throw CImageFileError(path, reason); }

    int checked(int sample) const
    {
        if (sample > header.MaxValue)
            refuse("the image is damaged: a sample exceeds its maximum of " + std::to_string(header.MaxValue));
        return sample;
    }

    void readBinaryRow()
    {
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            refuse("the image is truncated or damaged");
        // Two-byte samples come with the higher byte first.
        for (size_t index = 0; index < row.size(); ++index) {
            row[index] =
                checked(sampleBytes() == 2 ? bytes[2 * index] << bitsPerByte | bytes[2 * index + 1] : bytes[index]);
        }
    }

    int nextByte()
    {
        if (blockAt == blockEnd) {
            blockEnd = std::fread(block.data(), 1, block.size(), file);
            blockAt = 0;
            if (blockEnd == 0)
                return EOF;
        }
        return block[blockAt++];
    }

    // A sample of a bitmap is one digit, which needs no blank after it; any other is a number that ends in a blank or
    // at the end of the file. Numbers beyond the maximum are counted no further than one above it.
    int textSample()
    {
        int next = nextByte();
        while (next != EOF && std::isspace(next) != 0)
            next = nextByte();
        if (next == EOF)
            refuse("the image is truncated or damaged");
        if (next == '-')
            refuse("the image is damaged: a sample is negative");
        if (std::isdigit(next) == 0)
            refuse("the image is damaged: a sample is not a number");
        if (header.Kind == TPnmKind::Bitmap)
            return next - '0';
        int sample = 0;
        for (; next != EOF && std::isdigit(next) != 0; next = nextByte())
            sample = std::min(sample * 10 + (next - '0'), header.MaxValue + 1);
        if (next != EOF && std::isspace(next) == 0)
            refuse("the image is damaged: a sample is not a number");
        return sample;
    }
};

l_uint32* lineOf(const CPix& pix, int y)
{
    return pixGetData(pix.get()) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix.get());
}

CPix readBitmap(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    CPix pix = OwnPix(pixCreate(header.Width, header.Height, 1));
    if (header.IsText) {
        CSampleRows rows(file, header, path);
        for (int y = 0; y < header.Height; ++y) {
            l_uint32* line = lineOf(pix, y);
            const std::span<const int> samples = rows.Next();
            for (int x = 0; x < header.Width; ++x) {
                if (samples[x] != 0)
                    SET_DATA_BIT(line, x);
            }
        }
        return pix;
    }
    // The bits of a row are the file's bytes as they stand.
    const size_t rowBytes = (static_cast<size_t>(header.Width) + bitsPerByte - 1) / bitsPerByte;
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < header.Height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size())
            throw CImageFileError(path, "the image is truncated or damaged");
        l_uint32* line = lineOf(pix, y);
        for (size_t x = 0; x < rowBytes; ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    // The bits after the last pixel of a row are the file's padding, not the image's.
    pixSetPadBits(pix.get(), 0);
    return pix;
}

CPix readGray(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::vector<uint8_t> scale = scaleOf(header.MaxValue);
    CSampleRows rows(file, header, path);
    CPix pix = OwnPix(pixCreate(header.Width, header.Height, bitsPerByte));
    for (int y = 0; y < header.Height; ++y) {
        l_uint32* line = lineOf(pix, y);
        const std::span<const int> samples = rows.Next();
        for (int x = 0; x < header.Width; ++x)
            SET_DATA_BYTE(line, x, scale[samples[x]]);
    }
    return pix;
}

CPix readColor(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::vector<uint8_t> scale = scaleOf(header.MaxValue);
    CSampleRows rows(file, header, path);
    CPix pix = OwnPix(pixCreate(header.Width, header.Height, 32));
    pixSetSpp(pix.get(), colorChannels);
    for (int y = 0; y < header.Height; ++y) {
        l_uint32* line = lineOf(pix, y);
        const std::span<const int> samples = rows.Next();
        for (int x = 0; x < header.Width; ++x) {
            const std::span<const int> pixel = samples.subspan(static_cast<size_t>(x) * colorChannels, colorChannels);
            composeRGBPixel(scale[pixel[0]], scale[pixel[1]], scale[pixel[2]], &line[x]);
        }
    }
    return pix;
}

} // namespace

std::optional<Vexo::CSize> PnmSize(std::FILE* file, const fs::path& path)
{
    const std::optional<CPnmHeader> header = readHeader(file, path);
    std::rewind(file);
    if (!header)
        return std::nullopt;
    return Vexo::CSize(header->Width, header->Height);
}

std::optional<CPix> LegacyReadPnm(std::FILE* file, const fs::path& path)
{
    const std::optional<CPnmHeader> header = readHeader(file, path);
    std::optional<CPix> pix;
    if (header && header->Kind == TPnmKind::Bitmap)
        pix = readBitmap(file, *header, path);
    else if (header && header->Kind == TPnmKind::Gray)
        pix = readGray(file, *header, path);
    else if (header)
        pix = readColor(file, *header, path);
    std::rewind(file);
    return pix;
}

CPix ReadPnm(std::FILE* file, const fs::path& path)
{
    return ReadThroughLeptonica(file, path, IFF_PNM);
}

std::vector<uint8_t> EncodePnm(PIX* pix, const fs::path& path)
{
    return EncodeThroughLeptonica(pix, IFF_PNM, path);
}

} // namespace Image
