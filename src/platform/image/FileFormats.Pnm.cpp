#include "platform/image/FileFormats.h"

#include <paginax/platform/image/ImageFile.h>

#include <array>
#include <cctype>
#include <vector>

namespace Image {
namespace {

// The largest sample of each depth that a grey PNM may have, as Leptonica keeps them.
constexpr std::array<std::pair<int, int>, 4> grayDepths{ { { 3, 2 }, { 15, 4 }, { 255, 8 }, { 65535, 16 } } };
constexpr int byteMax = 255;
constexpr int wordMax = 65535;
constexpr int bitsPerByte = 8;
constexpr int colorChannels = 3;
// More digits than any size or sample that the files may state.
constexpr int maxDigits = 9;

// The header's numbers, read the way the format states it: blanks and comments between them, and exactly one blank
// byte after the last, where the samples begin. Leptonica skips every blank there, also samples that look blank.
class CPnmHeader {
public:
    explicit CPnmHeader(std::FILE* file)
        : file(file)
    {
    }

    // Nothing at the end of the file or at anything but a number.
    std::optional<int> Number()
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
        if (next == '#') {
            while (next != EOF && next != '\n' && next != '\r')
                next = std::fgetc(file);
        }
        // The one blank that ends the number; the samples may follow it at once.
        if (next == EOF || std::isspace(next) == 0)
            return std::nullopt;
        return value;
    }

private:
    std::FILE* const file;

    int skipBlanksAndComments()
    {
        int next = std::fgetc(file);
        while (next != EOF && (std::isspace(next) != 0 || next == '#')) {
            if (next == '#') {
                while (next != EOF && next != '\n' && next != '\r')
                    next = std::fgetc(file);
            }
            if (next != EOF)
                next = std::fgetc(file);
        }
        return next;
    }
};

struct CPnmSamples {
    int Width = 0;
    int Height = 0;
    int MaxValue = 0;
};

// The samples are read a row at a time, so that the file's bytes are never held whole beside the pixels.
class CRowReader {
public:
    CRowReader(std::FILE* file, size_t rowBytes, const std::filesystem::path& path)
        : file(file)
        , path(path)
        , row(rowBytes)
    {
    }

    const uint8_t* Next()
    {
        if (std::fread(row.data(), 1, row.size(), file) != row.size())
            throw CImageFileError(path, "the image is truncated or damaged");
        return row.data();
    }

private:
    std::FILE* const file;
    const std::filesystem::path& path;
    std::vector<uint8_t> row;
};

CPix readBitmap(std::FILE* file, const CPnmSamples& samples, const std::filesystem::path& path)
{
    const size_t rowBytes = (static_cast<size_t>(samples.Width) + bitsPerByte - 1) / bitsPerByte;
    CRowReader rows(file, rowBytes, path);
    CPix pix = OwnPix(pixCreate(samples.Width, samples.Height, 1));
    for (int y = 0; y < samples.Height; ++y) {
        l_uint32* line = pixGetData(pix.get()) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix.get());
        const uint8_t* row = rows.Next();
        for (size_t x = 0; x < rowBytes; ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    // The bits after the last pixel of a row are the file's padding, not the image's.
    pixSetPadBits(pix.get(), 0);
    return pix;
}

CPix readGray(std::FILE* file, const CPnmSamples& samples, int depth, const std::filesystem::path& path)
{
    const int sampleBytes = samples.MaxValue > byteMax ? 2 : 1;
    const size_t rowBytes = static_cast<size_t>(samples.Width) * sampleBytes;
    CRowReader rows(file, rowBytes, path);
    CPix pix = OwnPix(pixCreate(samples.Width, samples.Height, depth));
    for (int y = 0; y < samples.Height; ++y) {
        l_uint32* line = pixGetData(pix.get()) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix.get());
        const uint8_t* row = rows.Next();
        for (int x = 0; x < samples.Width; ++x) {
            // Two-byte samples come with the higher byte first.
            const int value = sampleBytes == 2 ? row[2 * x] << bitsPerByte | row[2 * x + 1] : row[x];
            if (depth == 2)
                SET_DATA_DIBIT(line, x, value);
            else if (depth == 4)
                SET_DATA_QBIT(line, x, value);
            else if (depth == bitsPerByte)
                SET_DATA_BYTE(line, x, value);
            else
                SET_DATA_TWO_BYTES(line, x, value);
        }
    }
    return pix;
}

CPix readColor(std::FILE* file, const CPnmSamples& samples, const std::filesystem::path& path)
{
    // Of two-byte samples only the higher byte is kept.
    const int sampleBytes = samples.MaxValue > byteMax ? 2 : 1;
    const size_t rowBytes = static_cast<size_t>(samples.Width) * colorChannels * sampleBytes;
    CRowReader rows(file, rowBytes, path);
    CPix pix = OwnPix(pixCreate(samples.Width, samples.Height, 32));
    pixSetSpp(pix.get(), colorChannels);
    for (int y = 0; y < samples.Height; ++y) {
        l_uint32* line = pixGetData(pix.get()) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix.get());
        const uint8_t* row = rows.Next();
        for (int x = 0; x < samples.Width; ++x) {
            const uint8_t* sample = row + static_cast<ptrdiff_t>(x) * colorChannels * sampleBytes;
            l_uint32 pixel = 0;
            composeRGBPixel(sample[0], sample[sampleBytes], sample[2 * sampleBytes], &pixel);
            line[x] = pixel;
        }
    }
    return pix;
}

std::optional<CPix> readBinaryPnm(std::FILE* file, const std::filesystem::path& path)
{
    std::array<char, 2> magic{};
    if (std::fread(magic.data(), 1, magic.size(), file) != magic.size() || magic[0] != 'P')
        return std::nullopt;
    const char kind = magic[1];
    if (kind != '4' && kind != '5' && kind != '6')
        return std::nullopt;

    CPnmHeader header(file);
    CPnmSamples samples;
    const auto width = header.Number();
    const auto height = width ? header.Number() : std::nullopt;
    const auto maxValue = kind == '4' ? std::optional(1) : height ? header.Number() : std::nullopt;
    if (!width || !height || !maxValue || *width <= 0 || *height <= 0)
        throw CImageFileError(path, "the image's header is damaged");
    samples = { .Width = *width, .Height = *height, .MaxValue = *maxValue };

    if (kind == '4')
        return readBitmap(file, samples, path);
    if (kind == '6') {
        if (samples.MaxValue != byteMax && samples.MaxValue != wordMax)
            return std::nullopt;
        return readColor(file, samples, path);
    }
    for (const auto& [maxSample, depth] : grayDepths) {
        if (samples.MaxValue == maxSample)
            return readGray(file, samples, depth, path);
    }
    return std::nullopt;
}

} // namespace

std::optional<CPix> ReadBinaryPnm(std::FILE* file, const std::filesystem::path& path)
{
    std::optional<CPix> pix = readBinaryPnm(file, path);
    std::rewind(file);
    return pix;
}

} // namespace Image
