#include "platform/image/FileFormats.h"

#include <paginax/platform/base/Rounding.h>
#include <paginax/platform/image/ImageFile.h>

#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The format allows every maximum of a sample from 1 to this; samples above 255 take two bytes.
constexpr int largestMaxValue = 65535;
// More digits than any size that the files may state.
constexpr int maxDigits = 9;
// The samples of the text kinds are read a block of bytes at a time.
constexpr size_t textBlockBytes = size_t{ 1 } << 16;
// No line of a tuple header, nor the tuple type that its lines make together, needs more; a longer one is no header.
// Comment lines are skipped unread and may be of any length.
constexpr size_t maxTupleHeaderLine = 1024;
// What separates the name of a tuple header's line from its value.
constexpr std::string_view headerBlanks = " \t\r\v\f";

// The kind of page that a file holds, the opacity, where it has one, in the last sample of each pixel. Inks are cyan,
// magenta, yellow and black.
enum class TPnmKind { Bitmap, Gray, GrayAlpha, Color, ColorAlpha, Inks };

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
            return ColourSamples;
        case TPnmKind::ColorAlpha:
            return ColourSamples + 1;
        case TPnmKind::Inks:
            return InkSamples;
        }
        return 1;
    }

    int SampleBytes() const { return MaxValue > FullSample ? 2 : 1; }

    // The bytes of the samples of a row in a binary form; for the text kinds, the fewest bytes that they can take.
    uint64_t RowBytes() const
    {
        const uint64_t samples = static_cast<uint64_t>(Width) * Channels();
        if (Form == TSampleForm::Bits)
            return (samples + BitsPerByte - 1) / BitsPerByte;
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
    if (!width || !height || !maxValue || *maxValue <= 0 || *maxValue > largestMaxValue)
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

// The text of the file as a message may show it: bytes that are no printable letters are shown as '?'.
std::string shownText(std::string_view text)
{
    std::string shown(text);
    for (char& letter : shown) {
        if (std::isprint(static_cast<unsigned char>(letter)) == 0)
            letter = '?';
    }
    return shown;
}

// Without a tuple type, the depth tells the kind where only one meaning of it is known: one sample is a level (black
// and white is grey of two levels), two a level and its opacity, three the colours. Four may be colours with opacity
// or inks, and more any of many things: their pixels would be a guess.
TPnmKind kindOfDepth(int depth, const fs::path& path)
{
    constexpr std::array kinds{ TPnmKind::Gray, TPnmKind::GrayAlpha, TPnmKind::Color };
    if (depth <= 0)
        Refuse(path, DamagedHeader);
    if (depth > static_cast<int>(kinds.size()))
        Refuse(path, "PAM images of " + std::to_string(depth) + " samples a pixel without a tuple type are not read");
    return kinds.at(depth - 1);
}

// The kind that a tuple type names, which must have its depth; a type that names none of these kinds is not read.
TPnmKind kindOf(const std::string& tupleType, int depth, int maxValue, const fs::path& path)
{
    struct CTupleType {
        std::string_view Name;
        TPnmKind Kind;
        int Depth;
        bool IsBlackAndWhite = false;
    };
    // Black and white with opacity is grey of two levels with opacity of two.
    constexpr std::array<CTupleType, 7> tupleTypes{ {
        { "BLACKANDWHITE", TPnmKind::Bitmap, 1, true },
        { "BLACKANDWHITE_ALPHA", TPnmKind::GrayAlpha, 2, true },
        { "GRAYSCALE", TPnmKind::Gray, 1 },
        { "GRAYSCALE_ALPHA", TPnmKind::GrayAlpha, 2 },
        { "RGB", TPnmKind::Color, ColourSamples },
        { "RGB_ALPHA", TPnmKind::ColorAlpha, ColourSamples + 1 },
        { "CMYK", TPnmKind::Inks, InkSamples },
    } };
    if (tupleType.empty())
        return kindOfDepth(depth, path);
    const auto named = std::ranges::find(tupleTypes, tupleType, &CTupleType::Name);
    if (named == tupleTypes.end())
        Refuse(path, "PAM images of the tuple type \"" + shownText(tupleType) + "\" are not read");
    if (named->Depth != depth || (named->IsBlackAndWhite && maxValue != 1))
        Refuse(path, DamagedHeader);
    return named->Kind;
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
            if (!value.empty()) {
                // At -O3, g++ 12 follows a literal joined to a temporary string into the standard library's copy,
                // takes the copy's length for a negative one and reports an overrun that cannot happen.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
                tupleType += (tupleType.empty() ? "" : " ") + std::string(value);
#pragma GCC diagnostic pop
            }
        } else
            Refuse(path, DamagedHeader);
    }
    if (!width || !height || !depth || !maxValue || *maxValue <= 0 || *maxValue > largestMaxValue)
        Refuse(path, DamagedHeader);
    return { .Kind = kindOf(tupleType, *depth, *maxValue, path),
        .Form = TSampleForm::Bytes,
        .Width = *width,
        .Height = *height,
        .MaxValue = *maxValue,
        .BlackSample = 0 };
}

// The file is left where its samples begin.
CPnmHeader readPnmHeader(std::FILE* file, const fs::path& path)
{
    std::array<char, 2> magic{};
    if (std::fread(magic.data(), 1, magic.size(), file) != magic.size() || magic[0] != 'P' || magic[1] < '1'
        || magic[1] > '7')
        Refuse(path, NotAnImage);
    const int number = magic[1] - '0';
    return number == 7 ? readTupleHeader(file, path) : readNumbersHeader(file, number, path);
}

// A file that cannot hold the samples that its header states is refused before the page is made for them: a few
// bytes must not take the memory of the image that they only state. A sample takes at least a byte of its own, save
// in the bits of a bitmap, which the row's bytes count.
void checkTheFileHoldsTheSamples(std::FILE* file, const CPnmHeader& header, const fs::path& path)
{
    if (const std::optional<uint64_t> left = BytesLeft(file))
        CheckBacked(path, *left, 1, header.RowBytes() * static_cast<uint64_t>(header.Height));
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

// The byte that the page keeps of each sample, indexed by the sample: the nearest of its 256 levels, halves up, for
// every maximum from 1 to 65535. So the maxima 3, 15 and 255 give the very pixels of 2, 4 and 8-bit images, and 65535
// the bytes of 16-bit samples that every format gives.
std::vector<uint8_t> levelsOf(int maxValue)
{
    std::vector<uint8_t> levels(static_cast<size_t>(maxValue) + 1);
    for (int sample = 0; sample <= maxValue; ++sample)
        levels[sample] = static_cast<uint8_t>(Vexo::MulDivHalfUp(sample, FullSample, maxValue));
    return levels;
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

// Each row of samples put into the page's line by `putRow(samples, line)`.
template<class TPutRow>
void readRows(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page, TPutRow putRow)
{
    CSampleRows rows(file, header, path);
    for (int y = 0; y < header.Height; ++y)
        putRow(rows.Next(), page.Rows(y, 1).Line(y));
    rows.CheckTheRest();
}

// The bits of a row are the file's bytes as they stand, but for those after the last pixel, which are the file's
// padding, not the image's.
void readPackedBitmap(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page)
{
    std::vector<uint8_t> row(header.RowBytes());
    const int lastBits = header.Width % BitsPerByte;
    if (lastBits != 0)
        row.back() = 0;
    for (int y = 0; y < header.Height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size())
            Refuse(path, DamagedData);
        if (lastBits != 0)
            row.back() &= static_cast<uint8_t>(FullSample << (BitsPerByte - lastBits));
        l_uint32* line = page.Rows(y, 1).Line(y);
        for (size_t x = 0; x < row.size(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    checkTheRest([&] { return std::fgetc(file); }, path);
}

void readBitmap(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page)
{
    if (header.Form == TSampleForm::Bits)
        return readPackedBitmap(file, header, path, page);
    readRows(file, header, path, page, [&](std::span<const int> samples, l_uint32* line) {
        for (int x = 0; x < header.Width; ++x) {
            if (samples[x] == header.BlackSample)
                SET_DATA_BIT(line, x);
        }
    });
}

// Grey with opacity is a grey page, each level laid on white.
void readGray(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page)
{
    const std::vector<uint8_t> levels = levelsOf(header.MaxValue);
    const size_t channels = header.Channels();
    const bool hasAlpha = header.Kind == TPnmKind::GrayAlpha;
    readRows(file, header, path, page, [&](std::span<const int> samples, l_uint32* line) {
        for (int x = 0; x < header.Width; ++x) {
            const std::span<const int> pixel = samples.subspan(x * channels, channels);
            const uint8_t level = levels[pixel[0]];
            SET_DATA_BYTE(line, x, hasAlpha ? OnWhite(level, levels[pixel[1]], TAlpha::Unassociated) : level);
        }
    });
}

// `colourOf(levels)` gives the pixel of the colour that the levels of its samples make.
template<class TColourOf>
void readColours(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page, TColourOf colourOf)
{
    const std::vector<uint8_t> levels = levelsOf(header.MaxValue);
    const size_t channels = header.Channels();
    pixSetSpp(page.Pix(), ColourSamples);
    readRows(file, header, path, page, [&](std::span<const int> samples, l_uint32* line) {
        for (int x = 0; x < header.Width; ++x) {
            const std::span<const int> pixel = samples.subspan(x * channels, channels);
            const auto level = [&](size_t channel) { return levels[pixel[channel]]; };
            line[x] = colourOf(level);
        }
    });
}

void readColor(std::FILE* file, const CPnmHeader& header, const fs::path& path, CPageRows& page)
{
    switch (header.Kind) {
    case TPnmKind::ColorAlpha:
        return readColours(file, header, path, page, [](const auto& level) {
            return ColourOnWhite(level(0), level(1), level(2), level(ColourSamples), TAlpha::Unassociated);
        });
    case TPnmKind::Inks:
        return readColours(file, header, path, page, [](const auto& level) {
            const auto colour = [&](size_t ink) { return ColourOfInks(level(ink), level(BlackInk)); };
            return PixelOf(colour(0), colour(1), colour(2));
        });
    default:
        return readColours(
            file, header, path, page, [](const auto& level) { return PixelOf(level(0), level(1), level(2)); });
    }
}

class CPnmRead : public CPageRead {
public:
    CPnmRead(std::FILE* file, const fs::path& path)
        : CPageRead(file, path)
    {
    }

private:
    CPnmHeader header;

    // The size alone: the formats state no resolution and no orientation.
    CStatedImage readHeader() override
    {
        header = readPnmHeader(file, path);
        return { .Width = header.Width, .Height = header.Height };
    }

    // The page takes its memory as the rows arrive, so that a stream that ends early, whose size could not be held
    // against the header's, is refused holding little more than the rows that it holds.
    CPix decode(const CStatedImage& stated) override
    {
        checkTheFileHoldsTheSamples(file, header, path);
        CPageRows page = pageRows(stated, depthOf(header.Kind));
        switch (header.Kind) {
        case TPnmKind::Bitmap:
            readBitmap(file, header, path, page);
            break;
        case TPnmKind::Gray:
        case TPnmKind::GrayAlpha:
            readGray(file, header, path, page);
            break;
        case TPnmKind::Color:
        case TPnmKind::ColorAlpha:
        case TPnmKind::Inks:
            readColor(file, header, path, page);
            break;
        }
        return page.Finish();
    }

    // Black and white as bits, grey with or without opacity as bytes, the rest as colours.
    static int depthOf(TPnmKind kind)
    {
        switch (kind) {
        case TPnmKind::Bitmap:
            return 1;
        case TPnmKind::Gray:
        case TPnmKind::GrayAlpha:
            return BitsPerByte;
        case TPnmKind::Color:
        case TPnmKind::ColorAlpha:
        case TPnmKind::Inks:
            return 32;
        }
        VEXO_UNREACHABLE();
    }
};

// A kind of file that an extension names: the depth of the pixels that it holds, and why a page of more cannot be
// written to it. The extension .pnm names any kind.
struct CPnmExtension {
    std::string_view Extension;
    int Depth;
    // Why a page of greater depth cannot be written to it.
    std::string_view Holds;
};
constexpr std::array<CPnmExtension, 3> pnmExtensions{ {
    { ".pbm", 1, "a PBM file holds black and white only" },
    { ".pgm", BitsPerByte, "a PGM file holds no colour" },
    { ".ppm", 32, "" },
} };

// The depth of the file that the path names: that of the kind that its extension names, or that of the page. A page
// of less depth is widened to it; one of greater depth is refused, as the kind cannot hold it.
int depthWritten(PIX* pix, const fs::path& path)
{
    const int depth = pixGetDepth(pix);
    const auto named = std::ranges::find(pnmExtensions, ExtensionOf(path), &CPnmExtension::Extension);
    if (named == pnmExtensions.end())
        return depth;
    if (depth > named->Depth)
        Refuse(path, std::string(NotEncoded) + ": " + std::string(named->Holds));
    return named->Depth;
}

uint8_t levelAt(const l_uint32* line, int x, int depth)
{
    if (depth == 1)
        return GET_DATA_BIT(line, x) != 0 ? 0 : FullSample;
    return static_cast<uint8_t>(GET_DATA_BYTE(line, x));
}

// The bytes of a row of a pix of less depth, in the samples of the depth written: a level for grey, the same level in
// the three colours.
void putWidenedRow(PIX* pix, int y, int depthWritten, std::span<uint8_t> bytes)
{
    const size_t samples = depthWritten == 32 ? ColourSamples : 1;
    const l_uint32* line = LineOf(pix, y);
    for (int x = 0; x < pixGetWidth(pix); ++x)
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(samples * x), samples, levelAt(line, x, pixGetDepth(pix)));
}

} // namespace

CPix ReadPnm(std::FILE* file, const fs::path& path)
{
    return CPnmRead(file, path).Read();
}

// A bitmap as bits (P4), grey as bytes (P5) and colour as three bytes a pixel (P6), each row as it stands, or widened
// to the kind that the extension names.
std::vector<uint8_t> EncodePnm(PIX* pix, const fs::path& path)
{
    CheckEncodable(pix, path);
    const int depth = pixGetDepth(pix);
    const int written = depthWritten(pix, path);
    const int width = pixGetWidth(pix);
    const int height = pixGetHeight(pix);
    const std::string_view magic = written == 1 ? "P4\n" : written == BitsPerByte ? "P5\n" : "P6\n";
    std::string header = std::string(magic) + std::to_string(width) + " " + std::to_string(height) + "\n";
    if (written != 1)
        header += std::to_string(FullSample) + "\n";
    const size_t rowBytes = RowBytes(width, written);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.resize(header.size() + rowBytes * height);
    for (int y = 0; y < height; ++y) {
        const std::span<uint8_t> row = std::span(bytes).subspan(header.size() + rowBytes * y, rowBytes);
        if (written == depth)
            PutRowBytes(pix, y, row);
        else
            putWidenedRow(pix, y, written, row);
    }
    return bytes;
}

} // namespace Image
