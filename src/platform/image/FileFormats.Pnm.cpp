#include "platform/image/FileFormats.h"

#include <paginax/platform/image/ImageFile.h>

#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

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
// No line of a tuple header, nor the tuple type that its lines make together, needs more; a longer one is no header.
// Comment lines are skipped unread and may be of any length.
constexpr size_t maxTupleHeaderLine = 1024;
// What separates the name of a tuple header's line from its value.
constexpr std::string_view headerBlanks = " \t\r\v\f";
// Tuples with opacity are laid on white this many rows at a time, so that only this band is held beside the page.
constexpr int alphaBandRows = 64;

// The kind of page that a file holds, the opacity, where it has one, in the last sample of each pixel.
enum class TPnmKind { Bitmap, Gray, GrayAlpha, Color, ColorAlpha };

// How the samples are written: decimal numbers between blanks (P1 to P3), eight pixels a byte (P4), or bytes, two
// for a maximum above 255 (P5 to P7).
enum class TSampleForm { Text, Bits, Bytes };

struct CPnmHeader {
    TPnmKind Kind = TPnmKind::Bitmap;
    TSampleForm Form = TSampleForm::Text;
    int Width = 0;
    int Height = 0;
    int MaxValue = 1;
    // The sample of a black pixel of a bitmap: 1 in the bitmaps of P1 and P4, 0 in the black and white tuples of P7.
    int BlackSample = 1;

    int Channels() const
    {
        switch (Kind) {
        case TPnmKind::Bitmap:
        case TPnmKind::Gray:
            return 1;
        case TPnmKind::GrayAlpha:
            return 2;
        case TPnmKind::Color:
            return colorChannels;
        case TPnmKind::ColorAlpha:
            return colorChannels + 1;
        }
        return 1;
    }

    int SampleBytes() const { return MaxValue > byteMax ? 2 : 1; }

    // The bytes of the samples of a row in a binary form; for the text kinds, the fewest bytes that they can take.
    uint64_t RowBytes() const
    {
        const uint64_t samples = static_cast<uint64_t>(Width) * Channels();
        if (Form == TSampleForm::Bits)
            return (samples + bitsPerByte - 1) / bitsPerByte;
        return Form == TSampleForm::Text ? samples : samples * SampleBytes();
    }
};

// The header's numbers of the kinds P1 to P6, read the way the format states it: blanks and comments between them,
// and exactly one blank byte after the last, where the samples begin: a reader that skipped every blank there would
// take samples that look blank for the header's.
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

CPnmHeader readNumbersHeader(std::FILE* file, int number, const fs::path& path)
{
    constexpr std::array kinds{ TPnmKind::Bitmap, TPnmKind::Gray, TPnmKind::Color };
    const int kindCount = static_cast<int>(kinds.size());
    const TPnmKind kind = kinds.at((number - 1) % kindCount);
    const TSampleForm binaryForm = kind == TPnmKind::Bitmap ? TSampleForm::Bits : TSampleForm::Bytes;
    CPnmHeader header{ .Kind = kind, .Form = number <= kindCount ? TSampleForm::Text : binaryForm };

    CHeaderNumbers numbers(file);
    const auto width = numbers.Next();
    const auto height = width ? numbers.Next() : std::nullopt;
    const auto maxValue = kind == TPnmKind::Bitmap ? std::optional(1) : height ? numbers.Next() : std::nullopt;
    if (!width || !height || !maxValue || *maxValue <= 0 || *maxValue > wordMax)
        Refuse(path, DamagedHeader);
    header.Width = *width;
    header.Height = *height;
    header.MaxValue = *maxValue;
    return header;
}

// The lines of a tuple header (P7) that say something, without their surrounding blanks; comment lines and blank
// lines say nothing.
class CTupleHeaderLines {
public:
    CTupleHeaderLines(std::FILE* file, const fs::path& path)
        : file(file)
        , path(path)
    {
    }

    // Nothing at the end of the file.
    std::optional<std::string> Next()
    {
        for (int next = std::fgetc(file); next != EOF; next = std::fgetc(file)) {
            while (next != EOF && next != '\n' && std::isspace(next) != 0)
                next = std::fgetc(file);
            if (next == '#')
                next = skipLine();
            if (next == '\n' || next == EOF)
                continue;
            return readLine(next);
        }
        return std::nullopt;
    }

    // The rest of the line that has been begun, which must be blank.
    void SkipBlankRest()
    {
        const std::string rest = readLine(std::fgetc(file));
        if (!rest.empty())
            Refuse(path, DamagedHeader);
    }

private:
    std::FILE* const file;
    const fs::path& path;

    int skipLine()
    {
        int next = std::fgetc(file);
        while (next != EOF && next != '\n')
            next = std::fgetc(file);
        return next;
    }

    std::string readLine(int next)
    {
        std::string line;
        for (; next != EOF && next != '\n'; next = std::fgetc(file)) {
            if (line.size() == maxTupleHeaderLine)
                Refuse(path, DamagedHeader);
            line += static_cast<char>(next);
        }
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())) != 0)
            line.pop_back();
        return line;
    }
};

// The number that a whole value states; nothing for anything else.
std::optional<int> numberOf(std::string_view value)
{
    if (value.empty() || value.size() > maxDigits || !std::ranges::all_of(value, [](char letter) {
            return std::isdigit(static_cast<unsigned char>(letter)) != 0;
        }))
        return std::nullopt;
    int number = 0;
    for (const char digit : value)
        number = number * 10 + (digit - '0');
    return number;
}

// The kind that a tuple type names, at the depth that it has. A type that the file leaves out, or that names none of
// these kinds, is taken by the depth alone.
std::optional<TPnmKind> kindOf(const std::string& tupleType, int depth, int maxValue)
{
    struct CTupleType {
        std::string_view Name;
        TPnmKind Kind;
        int Depth;
    };
    constexpr std::array<CTupleType, 5> tupleTypes{ {
        { "BLACKANDWHITE", TPnmKind::Bitmap, 1 },
        { "GRAYSCALE", TPnmKind::Gray, 1 },
        { "GRAYSCALE_ALPHA", TPnmKind::GrayAlpha, 2 },
        { "RGB", TPnmKind::Color, colorChannels },
        { "RGB_ALPHA", TPnmKind::ColorAlpha, colorChannels + 1 },
    } };
    const auto named = std::ranges::find(tupleTypes, tupleType, &CTupleType::Name);
    if (named != tupleTypes.end()) {
        if (named->Depth != depth || (named->Kind == TPnmKind::Bitmap && maxValue != 1))
            return std::nullopt;
        return named->Kind;
    }
    // By the depth alone, one sample a pixel is grey: black and white is grey of two levels, written as any grey.
    const auto byDepth = std::span(tupleTypes).subspan(1);
    const auto kind = std::ranges::find(byDepth, depth, &CTupleType::Depth);
    if (kind == byDepth.end())
        return std::nullopt;
    return kind->Kind;
}

// A header of named lines, in any order and number, up to the line ENDHDR, after whose line break the samples begin.
CPnmHeader readTupleHeader(std::FILE* file, const fs::path& path)
{
    CTupleHeaderLines lines(file, path);
    lines.SkipBlankRest();
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> depth;
    std::optional<int> maxValue;
    std::string tupleType;
    for (auto line = lines.Next(); line != "ENDHDR"; line = lines.Next()) {
        if (!line)
            Refuse(path, DamagedHeader);
        const size_t nameEnd = std::min(line->find_first_of(headerBlanks), line->size());
        const std::string_view name = std::string_view(*line).substr(0, nameEnd);
        std::string_view value = std::string_view(*line).substr(nameEnd);
        value.remove_prefix(std::min(value.find_first_not_of(headerBlanks), value.size()));
        if (name == "WIDTH")
            width = numberOf(value);
        else if (name == "HEIGHT")
            height = numberOf(value);
        else if (name == "DEPTH")
            depth = numberOf(value);
        else if (name == "MAXVAL")
            maxValue = numberOf(value);
        else if (name == "TUPLTYPE" && tupleType.size() + value.size() < maxTupleHeaderLine) {
            // A type written over several lines is their values, a blank between them.
            if (!value.empty())
                tupleType += (tupleType.empty() ? "" : " ") + std::string(value);
        } else
            Refuse(path, DamagedHeader);
    }
    if (!width || !height || !depth || !maxValue || *maxValue <= 0 || *maxValue > wordMax)
        Refuse(path, DamagedHeader);
    const std::optional<TPnmKind> kind = kindOf(tupleType, *depth, *maxValue);
    if (!kind)
        Refuse(path, DamagedHeader);
    return { .Kind = *kind,
        .Form = TSampleForm::Bytes,
        .Width = *width,
        .Height = *height,
        .MaxValue = *maxValue,
        .BlackSample = 0 };
}

// The file is left where its samples begin.
CPnmHeader readHeader(std::FILE* file, const fs::path& path)
{
    std::array<char, 2> magic{};
    if (std::fread(magic.data(), 1, magic.size(), file) != magic.size() || magic[0] != 'P' || magic[1] < '1'
        || magic[1] > '7')
        Refuse(path, NotAnImage);
    const int number = magic[1] - '0';
    return number == 7 ? readTupleHeader(file, path) : readNumbersHeader(file, number, path);
}

// The bytes that the file holds after its current place; nothing for a stream that cannot tell, such as a pipe.
std::optional<uint64_t> bytesLeft(std::FILE* file)
{
    struct stat status { };
    const long at = std::ftell(file);
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || at < 0)
        return std::nullopt;
    return status.st_size > at ? static_cast<uint64_t>(status.st_size - at) : 0;
}

// A file that cannot hold the samples that its header states is refused before the page is made for them: a few
// bytes must not take the memory of the image that they only state.
void checkTheFileHoldsTheSamples(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::optional<uint64_t> left = bytesLeft(file);
    if (left && header.RowBytes() * static_cast<uint64_t>(header.Height) > *left)
        Refuse(path, DamagedData);
}

// What may follow the image: blanks, then nothing or another image, which is not read. Anything else is samples
// beyond the size that the header states, and the size is then wrong.
template<class TNextByte>
void checkTheRest(TNextByte nextByte, const fs::path& path)
{
    int next = nextByte();
    while (next != EOF && std::isspace(next) != 0)
        next = nextByte();
    if (next == EOF)
        return;
    const int kind = nextByte();
    if (next != 'P' || kind < '1' || kind > '7')
        Refuse(path, DamagedData);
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
        if (header.Form == TSampleForm::Text)
            block.resize(textBlockBytes);
        else
            bytes.resize(row.size() * header.SampleBytes());
    }

    std::span<const int> Next()
    {
        if (header.Form == TSampleForm::Text)
            std::ranges::generate(row, [&] { return checked(textSample()); });
        else
            readBinaryRow();
        return row;
    }

    // After the last row.
    void CheckTheRest()
    {
        if (header.Form == TSampleForm::Text)
            checkTheRest([&] { return nextByte(); }, path);
        else
            checkTheRest([&] { return std::fgetc(file); }, path);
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

    [[noreturn]] void refuse(const std::string& reason) const { Refuse(path, reason); }

    int checked(int sample) const
    {
        if (sample > header.MaxValue)
            refuse("the image is damaged: a sample exceeds its maximum of " + std::to_string(header.MaxValue));
        return sample;
    }

    void readBinaryRow()
    {
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            refuse(std::string(DamagedData));
        if (header.SampleBytes() == 1) {
            std::ranges::transform(bytes, row.begin(), [&](uint8_t sample) { return checked(sample); });
            return;
        }
        // Two-byte samples come with the higher byte first.
        for (size_t index = 0; index < row.size(); ++index)
            row[index] = checked(static_cast<int>(NumberOf(std::span(bytes).subspan(2 * index, 2), true)));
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
            refuse(std::string(DamagedData));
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

l_uint32* lineOf(PIX* pix, int y)
{
    return pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
}

// The bits of a row are the file's bytes as they stand.
CPix readPackedBitmap(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    CPix pix = CreatePix(header.Width, header.Height, 1);
    std::vector<uint8_t> row(header.RowBytes());
    for (int y = 0; y < header.Height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size())
            Refuse(path, DamagedData);
        l_uint32* line = lineOf(pix.get(), y);
        for (size_t x = 0; x < row.size(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    // The bits after the last pixel of a row are the file's padding, not the image's.
    pixSetPadBits(pix.get(), 0);
    checkTheRest([&] { return std::fgetc(file); }, path);
    return pix;
}

CPix readBitmap(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    if (header.Form == TSampleForm::Bits)
        return readPackedBitmap(file, header, path);
    CSampleRows rows(file, header, path);
    CPix pix = CreatePix(header.Width, header.Height, 1);
    for (int y = 0; y < header.Height; ++y) {
        l_uint32* line = lineOf(pix.get(), y);
        const std::span<const int> samples = rows.Next();
        for (int x = 0; x < header.Width; ++x) {
            if (samples[x] == header.BlackSample)
                SET_DATA_BIT(line, x);
        }
    }
    rows.CheckTheRest();
    return pix;
}

CPix readGray(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::vector<uint8_t> scale = scaleOf(header.MaxValue);
    CSampleRows rows(file, header, path);
    CPix pix = CreatePix(header.Width, header.Height, bitsPerByte);
    for (int y = 0; y < header.Height; ++y) {
        l_uint32* line = lineOf(pix.get(), y);
        const std::span<const int> samples = rows.Next();
        for (int x = 0; x < header.Width; ++x)
            SET_DATA_BYTE(line, x, scale[samples[x]]);
    }
    rows.CheckTheRest();
    return pix;
}

CPix readColor(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::vector<uint8_t> scale = scaleOf(header.MaxValue);
    CSampleRows rows(file, header, path);
    CPix pix = CreatePix(header.Width, header.Height, 32);
    pixSetSpp(pix.get(), colorChannels);
    for (int y = 0; y < header.Height; ++y) {
        l_uint32* line = lineOf(pix.get(), y);
        const std::span<const int> samples = rows.Next();
        for (int x = 0; x < header.Width; ++x) {
            const std::span<const int> pixel = samples.subspan(static_cast<size_t>(x) * colorChannels, colorChannels);
            composeRGBPixel(scale[pixel[0]], scale[pixel[1]], scale[pixel[2]], &line[x]);
        }
    }
    rows.CheckTheRest();
    return pix;
}

// Grey pixels are colours of three equal samples, so that grey with opacity is laid on white as a colour is.
void composeRowWithAlpha(
    std::span<const int> samples, const CPnmHeader& header, const std::vector<uint8_t>& scale, l_uint32* line)
{
    const size_t channels = header.Channels();
    const bool isGray = header.Kind == TPnmKind::GrayAlpha;
    for (int x = 0; x < header.Width; ++x) {
        const std::span<const int> pixel = samples.subspan(x * channels, channels);
        const uint8_t red = scale[pixel[0]];
        const uint8_t green = isGray ? red : scale[pixel[1]];
        const uint8_t blue = isGray ? red : scale[pixel[2]];
        composeRGBAPixel(red, green, blue, scale[pixel.back()], &line[x]);
    }
}

// Each band of rows is laid on white before it is copied into the page.
CPix readWithAlpha(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    const std::vector<uint8_t> scale = scaleOf(header.MaxValue);
    CSampleRows rows(file, header, path);
    CPix pix = CreatePix(header.Width, header.Height, 32);
    pixSetSpp(pix.get(), colorChannels);
    const CPix band = CreatePix(header.Width, std::min(header.Height, alphaBandRows), 32);
    const int wordsPerLine = pixGetWpl(pix.get());
    for (int top = 0; top < header.Height; top += alphaBandRows) {
        const int bandRows = std::min(alphaBandRows, header.Height - top);
        for (int y = 0; y < bandRows; ++y)
            composeRowWithAlpha(rows.Next(), header, scale, lineOf(band.get(), y));
        pixSetSpp(band.get(), colorChannels + 1);
        LayOnWhite(band.get(), TAlpha::Unassociated);
        std::copy_n(pixGetData(band.get()), static_cast<ptrdiff_t>(bandRows) * wordsPerLine, lineOf(pix.get(), top));
    }
    rows.CheckTheRest();
    return pix;
}

} // namespace

CPix ReadPnm(std::FILE* file, const fs::path& path)
{
    const CPnmHeader header = readHeader(file, path);
    CheckStatedSize(path, header.Width, header.Height);
    checkTheFileHoldsTheSamples(file, header, path);
    switch (header.Kind) {
    case TPnmKind::Bitmap:
        return readBitmap(file, header, path);
    case TPnmKind::Gray:
        return readGray(file, header, path);
    case TPnmKind::Color:
        return readColor(file, header, path);
    case TPnmKind::GrayAlpha:
    case TPnmKind::ColorAlpha:
        return readWithAlpha(file, header, path);
    }
    Refuse(path, DamagedHeader);
}

// A bitmap as bits (P4), grey as bytes (P5) and colour as three bytes a pixel (P6), each row as it stands.
std::vector<uint8_t> EncodePnm(PIX* pix, const fs::path& path)
{
    const int depth = pixGetDepth(pix);
    if ((depth != 1 && depth != bitsPerByte && depth != 32) || pixGetColormap(pix) != nullptr)
        Refuse(path, NotEncoded);
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const std::string_view magic = depth == 1 ? "P4\n" : depth == bitsPerByte ? "P5\n" : "P6\n";
    std::string header = std::string(magic) + std::to_string(width) + " " + std::to_string(height) + "\n";
    if (depth != 1)
        header += std::to_string(byteMax) + "\n";
    const size_t rowBytes = RowBytes(width, depth);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.resize(header.size() + rowBytes * height);
    for (int y = 0; y < height; ++y)
        PutRowBytes(pix, y, std::span(bytes).subspan(header.size() + rowBytes * y, rowBytes));
    return bytes;
}

} // namespace Image
