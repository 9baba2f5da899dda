#include "platform/image/FileFormats.h"

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/image/Image.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

// A chunk type as libpng numbers it: its four letters, the first in the highest byte.
constexpr png_uint_32 chunkType(std::string_view letters)
{
    png_uint_32 type = 0;
    for (const char letter : letters)
        type = type << BitsPerByte | static_cast<uint8_t>(letter);
    return type;
}

// The chunks by which the read classes libpng's reports.
constexpr png_uint_32 paletteChunk = chunkType("PLTE");
constexpr png_uint_32 dataChunk = chunkType("IDAT");
constexpr png_uint_32 transparencyChunk = chunkType("tRNS");
constexpr png_uint_32 resolutionChunk = chunkType("pHYs");
constexpr png_uint_32 exifChunk = chunkType("eXIf");
// The bit of a chunk type, in its first letter, that is set where a decoder may do without the chunk.
constexpr png_uint_32 ancillaryBit = png_uint_32{ 0x20 } << 3 * BitsPerByte;
// The names that libpng is given of the ancillary chunks read, which it would skip with the rest unless told
// otherwise, each ended by 0. The EXIF data are kept as a chunk that libpng does not know, as only then does it hold
// their memory to a bound.
constexpr std::array<png_byte, 5> resolutionChunkName{ 'p', 'H', 'Y', 's', '\0' };
constexpr std::array<png_byte, 5> exifChunkName{ 'e', 'X', 'I', 'f', '\0' };
// libpng counts down from this as it keeps chunks that it does not know, and keeps none once it reaches 2: room for
// the first EXIF chunk.
constexpr png_uint_32 chunkCacheRoom = 3;
// The byte before each row of the data that names its filter.
constexpr uint64_t filterBytes = 1;
// The header chunk follows the signature: its length and type, its data with the width and the height first, and its
// check sum.
constexpr size_t chunkStartSize = 8;
constexpr size_t headerDataSize = 13;
constexpr size_t checkSumSize = 4;
// The format's numbers, and its samples of two bytes, come with the higher byte first.
constexpr bool isHigherByteFirst = true;
// A number of the format has at most 31 bits.
constexpr uint64_t maxNumber = PNG_UINT_31_MAX;
// libpng reads the compressed rows so much at a time. It is told so, though that is its own default, since a read of
// that size past the last row may leave data of the chunk uninflated.
constexpr size_t dataReadSize = PNG_IDAT_READ_SIZE;
// The rows of a pass that an interlaced page turned by a quarter takes into its turned places together: their pixels
// fill a cache line of a turned row of bytes at the last pass's step of two rows, and they are a small working set
// beside the page.
constexpr int passRowsAtATime = 32;
// The compressed rows, where they are inflated once more, are read and inflated through buffers of this size.
constexpr size_t inflationBufferSize = 16384;
constexpr double centimetresPerMetre = 100;
constexpr double metresPerInch = CentimetresPerInch / centimetresPerMetre;

[[noreturn]] void onWriteError(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

// A write has nothing to learn from libpng's warnings.
void onWriteWarning(png_structp /*png*/, png_const_charp /*message*/) { }

// Runs a step of libpng on the struct; false where libpng gave up. An error of libpng jumps back here, past the
// step's frames, so a step holds nothing that needs a destructor.
template<class TStep>
bool libpngCompletes(png_structp png, const TStep& step)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    step();
    return true;
}

// Where a read is when libpng reports: before the rows, among them, or past the last row of the last pass.
enum class TPngStage { Header, Rows, End };

// How the samples of the file's rows become pixels.
enum class TPngKind {
    // One-bit grey, as a pix of one bit.
    Bilevel,
    Grey,
    // Palette indices, as a pix with a colour map of the palette, or of its greys laid on white.
    Indexed,
    // Palette indices with the palette's opacities, as colours on white.
    IndexedOnWhite,
    Colour,
    // Grey with an opacity channel, as greys laid on white.
    GreyOnWhite,
    // Colour with an opacity channel, as colours laid on white.
    ColourOnWhite,
};

// What the chunks before the pixels state.
struct CPngImage {
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
    int Channels = 0;
    bool IsInterlaced = false;
    std::span<const png_color> Palette;
    // The opacities of the first palette entries; the others are opaque.
    std::span<const png_byte> PaletteOpacities;
    // The grey or colour whose pixels are transparent, in samples of the image's depth.
    std::optional<png_color_16> TransparentColour;

    TPngKind Kind() const
    {
        if (ColourType == PNG_COLOR_TYPE_PALETTE)
            return PaletteOpacities.empty() ? TPngKind::Indexed : TPngKind::IndexedOnWhite;
        const bool isColour = (ColourType & PNG_COLOR_MASK_COLOR) != 0;
        if ((ColourType & PNG_COLOR_MASK_ALPHA) != 0)
            return isColour ? TPngKind::ColourOnWhite : TPngKind::GreyOnWhite;
        if (isColour)
            return TPngKind::Colour;
        return BitDepth == 1 ? TPngKind::Bilevel : TPngKind::Grey;
    }
};

// The pixels of the image that a row of the file holds: those of one row from a column on, so many columns apart.
struct CRowPixels {
    int Row = 0;
    int FirstColumn = 0;
    int ColumnStep = 1;
    int Count = 0;
};

// The rows of the image that the file holds one after the other: all of them, or those of one pass of an interlaced
// image.
struct CRowSet {
    int FirstRow = 0;
    int RowStep = 1;
    int Rows = 0;
    int FirstColumn = 0;
    int ColumnStep = 1;
    int Columns = 0;

    CRowPixels Row(int index) const { return { FirstRow + index * RowStep, FirstColumn, ColumnStep, Columns }; }
};

std::vector<CRowSet> rowSetsOf(const CPngImage& image)
{
    if (!image.IsInterlaced)
        return { { .Rows = static_cast<int>(image.Height), .Columns = static_cast<int>(image.Width) } };
    // libpng passes over a pass without rows or columns.
    std::vector<CRowSet> passes;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const CRowSet set{ .FirstRow = PNG_PASS_START_ROW(pass),
            .RowStep = PNG_PASS_ROW_OFFSET(pass),
            .Rows = static_cast<int>(PNG_PASS_ROWS(image.Height, pass)),
            .FirstColumn = PNG_PASS_START_COL(pass),
            .ColumnStep = PNG_PASS_COL_OFFSET(pass),
            .Columns = static_cast<int>(PNG_PASS_COLS(image.Width, pass)) };
        if (set.Rows > 0 && set.Columns > 0)
            passes.push_back(set);
    }
    return passes;
}

// The bytes of the rows as the compressed data hold them, each after its filter byte.
uint64_t filteredBytes(const CPngImage& image)
{
    const uint64_t pixelBits = static_cast<uint64_t>(image.BitDepth) * image.Channels;
    uint64_t bytes = 0;
    for (const CRowSet& set : rowSetsOf(image)) {
        const uint64_t rowBytes = (pixelBits * set.Columns + BitsPerByte - 1) / BitsPerByte;
        bytes += static_cast<uint64_t>(set.Rows) * (filterBytes + rowBytes);
    }
    return bytes;
}

// The words of a row of so many pixels of the depth, as the pix keeps it.
size_t wordsPerRow(png_uint_32 width, int depth)
{
    return (static_cast<size_t>(width) * depth + PixWordBits - 1) / PixWordBits;
}

// A chunk's length and type, as the bytes before its data state them.
struct CChunkStart {
    uint64_t Length = 0;
    png_uint_32 Type = 0;
};

CChunkStart chunkStartOf(std::span<const uint8_t> bytes)
{
    return { NumberOf(bytes.first(4), isHigherByteFirst),
        static_cast<png_uint_32>(NumberOf(bytes.subspan(4, 4), isHigherByteFirst)) };
}

// One inflation of zlib, held for its lifetime.
class CInflation {
public:
    CInflation()
    {
        const int result = inflateInit(&stream);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        VEXO_ASSUME(result == Z_OK);
    }
    ~CInflation() { inflateEnd(&stream); }

    CInflation(const CInflation&) = delete;
    CInflation& operator=(const CInflation&) = delete;

    // Inflates the bytes given, the output counted and dropped; false where the data are damaged or give more than
    // so many bytes in all.
    bool Inflate(std::span<uint8_t> input, uint64_t maxOutput)
    {
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(input.size());
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return false;
            if (stream.total_out > maxOutput)
                return false;
            // zlib gives Z_BUF_ERROR where it needs more input.
            isEnded = result == Z_STREAM_END;
            if (result == Z_BUF_ERROR)
                return true;
        } while (!isEnded && (stream.avail_in > 0 || stream.avail_out == 0));
        return true;
    }

    // Whether the stream ended, its check value matched.
    bool IsEnded() const { return isEnded; }
    uint64_t Output() const { return stream.total_out; }

private:
    z_stream stream{};
    std::array<uint8_t, inflationBufferSize> output{};
    bool isEnded = false;
};

// What the compressed rows say of the page, inflated from the image data chunk at the file's place on through those
// that follow it. Nothing where their stream ends after the rows' bytes, its check value matching, nor where the chunks
// or the file end before it, the check value absent. They refuse where the check value does not match, where they are
// damaged, or where they hold more than the rows' bytes.
TReport inflatedAgain(std::FILE* file, uint64_t rowBytes)
{
    CInflation inflation;
    std::vector<uint8_t> input(inflationBufferSize);
    const auto endOfData = [&] { return std::ferror(file) != 0 ? TReport::Pixels : TReport::Form; };
    for (;;) {
        std::array<uint8_t, chunkStartSize> start{};
        if (std::fread(start.data(), 1, start.size(), file) != start.size())
            return endOfData();
        const CChunkStart chunk = chunkStartOf(start);
        if (chunk.Type != dataChunk || chunk.Length > maxNumber)
            return TReport::Form;
        for (uint64_t left = chunk.Length; left > 0;) {
            const size_t size = std::fread(input.data(), 1, std::min<uint64_t>(left, input.size()), file);
            if (size == 0)
                return endOfData();
            if (!inflation.Inflate({ input.data(), size }, rowBytes))
                return TReport::Pixels;
            if (inflation.IsEnded())
                return inflation.Output() == rowBytes ? TReport::Form : TReport::Pixels;
            left -= size;
        }
        if (std::fseek(file, checkSumSize, SEEK_CUR) != 0)
            return TReport::Pixels;
    }
}

template<int bits>
void setIndex(l_uint32* line, int x, unsigned index)
{
    if constexpr (bits == 1)
        SET_DATA_BIT_VAL(line, x, index);
    else if constexpr (bits == 2)
        SET_DATA_DIBIT(line, x, index);
    else if constexpr (bits == 4)
        SET_DATA_QBIT(line, x, index);
    else
        SET_DATA_BYTE(line, x, index);
}

// Leptonica keeps a row in words of 32 bits, the first pixel in the highest bits, its padding bits 0.
void putPacked(const png_byte* samples, size_t bits, l_uint32* line, bool isInverted)
{
    constexpr size_t wordBits = 32;
    constexpr size_t wordBytes = wordBits / BitsPerByte;
    const l_uint32 flip = isInverted ? ~l_uint32{ 0 } : 0;
    const size_t bytes = (bits + BitsPerByte - 1) / BitsPerByte;
    const size_t wholeWords = bytes / wordBytes;
    // Whole words of four bytes first, the first byte in the highest bits, then the bytes left.
    for (size_t word = 0; word < wholeWords; ++word) {
        const png_byte* from = samples + word * wordBytes;
        const l_uint32 value = l_uint32{ from[0] } << 3 * BitsPerByte | l_uint32{ from[1] } << 2 * BitsPerByte
            | l_uint32{ from[2] } << BitsPerByte | l_uint32{ from[3] };
        line[word] = value ^ flip;
    }
    for (size_t word = wholeWords; word * wordBytes < bytes; ++word) {
        const size_t first = word * wordBytes;
        const size_t size = std::min(wordBytes, bytes - first);
        const auto value = static_cast<l_uint32>(
            NumberOf({ samples + first, size }, isHigherByteFirst) << (BitsPerByte * (wordBytes - size)));
        line[word] = value ^ flip;
    }
    if (const size_t lastBits = bits % wordBits; lastBits != 0)
        line[bits / wordBits] &= ~l_uint32{ 0 } << (wordBits - lastBits);
}

std::vector<l_uint32> paletteColours(const CPngImage& image)
{
    std::vector<l_uint32> colours;
    colours.reserve(image.Palette.size());
    for (const png_color& colour : image.Palette)
        colours.push_back(PixelOf(colour.red, colour.green, colour.blue));
    return colours;
}

// The palette's colours laid on white through their opacities.
std::vector<l_uint32> coloursOnWhite(const CPngImage& image)
{
    std::vector<l_uint32> colours(image.Palette.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        const png_color& colour = image.Palette[i];
        const uint8_t opacity = i < image.PaletteOpacities.size() ? image.PaletteOpacities[i] : FullSample;
        colours[i] = ColourOnWhite(colour.red, colour.green, colour.blue, opacity, TAlpha::Unassociated);
    }
    return colours;
}

// Makes the pixels of the image from the samples of the file's rows.
class CPixelsOfRows {
public:
    explicit CPixelsOfRows(const CPngImage& image)
        : image(image)
        , kind(image.Kind())
    {
        if (kind == TPngKind::Indexed)
            mapColours = paletteColours(image);
        if (kind != TPngKind::IndexedOnWhite)
            return;
        paletteOnWhite = coloursOnWhite(image);
        // Greys on white are kept as the greys of a colour map, which makes a grey page as a palette of greys does.
        if (AreGreys(paletteOnWhite)) {
            kind = TPngKind::Indexed;
            mapColours = paletteOnWhite;
        }
    }

    // The depth of the page's pixels.
    int Depth() const
    {
        switch (kind) {
        case TPngKind::Bilevel:
            return 1;
        case TPngKind::Grey:
        case TPngKind::GreyOnWhite:
            return BitsPerByte;
        case TPngKind::Indexed:
            return image.BitDepth;
        case TPngKind::IndexedOnWhite:
        case TPngKind::Colour:
        case TPngKind::ColourOnWhite:
            return 32;
        }
        VEXO_ASSUME(false);
    }

    // Gives the page what it states beside its pixels: the palette of indices as its colour map.
    void Describe(PIX* pix) const
    {
        if (kind == TPngKind::Indexed)
            setColourMap(pix);
    }

    // False where a palette index lies beyond the palette.
    bool PutRow(const png_byte* samples, const CRowPixels& where, l_uint32* line) const
    {
        if (isPackedAlike() && where.FirstColumn == 0 && where.ColumnStep == 1) {
            putPacked(samples, static_cast<size_t>(where.Count) * image.BitDepth, line, kind == TPngKind::Bilevel);
            return kind != TPngKind::Indexed || image.Palette.size() >= size_t{ 1 } << image.BitDepth
                || indicesWithinPalette(samples, where.Count);
        }
        bool isSound = true;
        WithSampleBits(image.BitDepth, [&](auto bits) {
            if (kind == TPngKind::Indexed || kind == TPngKind::IndexedOnWhite)
                isSound = putIndices<bits>(samples, where, line);
            else if (kind == TPngKind::Bilevel || kind == TPngKind::Grey)
                putGreys<bits>(samples, where, line);
            else if (kind == TPngKind::GreyOnWhite)
                putGreysOnWhite<bits>(samples, where, line);
            else
                putColours<bits>(samples, where, line);
        });
        return isSound;
    }

private:
    const CPngImage& image;
    TPngKind kind;
    std::vector<l_uint32> paletteOnWhite;
    // The colours of the indices as a pix keeps them, where the pix has a colour map.
    std::vector<l_uint32> mapColours;

    // Whether the samples are the pixels as the pix keeps them, packed alike: palette indices, bytes of grey, or the
    // bits of black and white the other way round.
    bool isPackedAlike() const
    {
        switch (kind) {
        case TPngKind::Indexed:
            return true;
        case TPngKind::Grey:
            return image.BitDepth == BitsPerByte && !image.TransparentColour;
        case TPngKind::Bilevel:
            return !image.TransparentColour;
        default:
            return false;
        }
    }

    bool indicesWithinPalette(const png_byte* samples, int count) const
    {
        bool isWithin = true;
        WithSampleBits(image.BitDepth, [&](auto bits) {
            for (int i = 0; i < count && isWithin; ++i)
                isWithin = SampleAt<bits>(samples, i, isHigherByteFirst) < image.Palette.size();
        });
        return isWithin;
    }

    void setColourMap(PIX* pix) const
    {
        PIXCMAP* colourMap = pixcmapCreate(image.BitDepth);
        if (colourMap == nullptr)
            throw std::bad_alloc();
        pixSetColormap(pix, colourMap);
        // libpng keeps no more entries than the indices can reach.
        for (const l_uint32 colour : mapColours) {
            l_int32 red = 0;
            l_int32 green = 0;
            l_int32 blue = 0;
            extractRGBValues(colour, &red, &green, &blue);
            pixcmapAddColor(colourMap, red, green, blue);
        }
    }

    template<int bits>
    bool putIndices(const png_byte* samples, const CRowPixels& where, l_uint32* line) const
    {
        for (int i = 0; i < where.Count; ++i) {
            const unsigned index = SampleAt<bits>(samples, i, isHigherByteFirst);
            if (index >= image.Palette.size())
                return false;
            const int x = where.FirstColumn + i * where.ColumnStep;
            if (kind == TPngKind::Indexed)
                setIndex<bits>(line, x, index);
            else
                line[x] = paletteOnWhite[index];
        }
        return true;
    }

    template<int bits>
    void putGreys(const png_byte* samples, const CRowPixels& where, l_uint32* line) const
    {
        const std::optional<unsigned> transparent =
            image.TransparentColour ? std::optional<unsigned>(image.TransparentColour->gray) : std::nullopt;
        for (int i = 0; i < where.Count; ++i) {
            const unsigned sample = SampleAt<bits>(samples, i, isHigherByteFirst);
            const int x = where.FirstColumn + i * where.ColumnStep;
            const bool isTransparent = sample == transparent;
            if constexpr (bits == 1) {
                // The format's 0 is black, Leptonica's 1.
                if (sample == 0 && !isTransparent)
                    SET_DATA_BIT(line, x);
            } else {
                SET_DATA_BYTE(line, x, isTransparent ? FullSample : ByteOfSample(sample, bits));
            }
        }
    }

    template<int bits>
    void putGreysOnWhite(const png_byte* samples, const CRowPixels& where, l_uint32* line) const
    {
        for (int i = 0; i < where.Count; ++i) {
            const uint8_t grey =
                ByteOfSample(SampleAt<bits>(samples, 2 * static_cast<size_t>(i), isHigherByteFirst), bits);
            const uint8_t opacity =
                ByteOfSample(SampleAt<bits>(samples, 2 * static_cast<size_t>(i) + 1, isHigherByteFirst), bits);
            SET_DATA_BYTE(line, where.FirstColumn + i * where.ColumnStep, OnWhite(grey, opacity, TAlpha::Unassociated));
        }
    }

    template<int bits>
    void putColours(const png_byte* samples, const CRowPixels& where, l_uint32* line) const
    {
        const int channels = image.Channels;
        const std::optional<png_color_16>& transparent = image.TransparentColour;
        for (int i = 0; i < where.Count; ++i) {
            const size_t first = static_cast<size_t>(i) * channels;
            const unsigned red = SampleAt<bits>(samples, first, isHigherByteFirst);
            const unsigned green = SampleAt<bits>(samples, first + 1, isHigherByteFirst);
            const unsigned blue = SampleAt<bits>(samples, first + 2, isHigherByteFirst);
            l_uint32* pixel = line + where.FirstColumn + i * where.ColumnStep;
            if (kind == TPngKind::ColourOnWhite) {
                const uint8_t opacity =
                    ByteOfSample(SampleAt<bits>(samples, first + channels - 1, isHigherByteFirst), bits);
                *pixel = ColourOnWhite(ByteOfSample(red, bits), ByteOfSample(green, bits), ByteOfSample(blue, bits),
                    opacity, TAlpha::Unassociated);
            } else if (transparent && red == transparent->red && green == transparent->green
                && blue == transparent->blue) {
                composeRGBPixel(FullSample, FullSample, FullSample, pixel);
            } else {
                composeRGBPixel(ByteOfSample(red, bits), ByteOfSample(green, bits), ByteOfSample(blue, bits), pixel);
            }
        }
    }
};

// One read of a file: libpng's structs for it and what the chunks before the pixels state.
class CPngRead final : public CPageRead {
public:
    CPngRead(std::FILE* file, const fs::path& path)
        : CPageRead(file, path)
        , png(png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning))
        , info(png == nullptr ? nullptr : png_create_info_struct(png))
        , fileSize(FileBytes(file))
    {
        if (info == nullptr) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw std::bad_alloc();
        }
        // Benign errors reach the warning handler, which classes them with the other reports.
        png_set_benign_errors(png, 1);
        png_set_read_fn(png, this, onRead);
        png_set_compression_buffer_size(png, dataReadSize);
        png_set_user_limits(png, MaxImageDimension, MaxImageDimension);
        skipUnusedChunks();
    }

    ~CPngRead() override { png_destroy_read_struct(&png, &info, nullptr); }

private:
    png_structp png;
    png_infop info;
    std::optional<uint64_t> fileSize;
    CPngImage image;
    bool areRowsBegun = false;
    bool isFileEnded = false;
    // Where the first image data chunk starts in the file.
    std::optional<long> firstDataChunk;
    // Whether libpng reads the chunks after the rows.
    bool isReadingTheEnd = false;
    // Whether libpng, past the last row, read compressed data through without inflating them, or may have.
    bool mayLeaveDataUninflated = false;
    // The type of the chunk whose start libpng read last, taken from its bytes once they are read whole; 0 while it
    // reads a start. libpng's own type of the chunk that it reads is the last one's until it has taken the new
    // chunk's length, on which it may give up first.
    png_uint_32 chunkRead = 0;

    // Every report of libpng, warning, benign error or error, is classed by where the read is and the chunk that
    // libpng is reading; libpng gives its reports as texts only, and the texts are not read. An error ends libpng's
    // read whatever its class. What the handlers take of libpng's state is whole whenever libpng reports or reads:
    // the place of its input, which it sets before each read; the row and the pass, which it moves on only once a row
    // is done; the colour type, which is asked of reports on later chunks only, and libpng takes none before the
    // header chunk has passed its checks; and the transparency, resolution and EXIF chunks that it holds, which it
    // keeps only once each has passed its check sum and its checks. The chunk that it reads is the read's own note,
    // for libpng's is not whole then.
    [[noreturn]] static void onError(png_structp png, png_const_charp /*message*/)
    {
        auto* read = static_cast<CPngRead*>(png_get_error_ptr(png));
        read->take(read->reportHere());
        png_longjmp(png, 1);
    }

    static void onWarning(png_structp png, png_const_charp /*message*/)
    {
        auto* read = static_cast<CPngRead*>(png_get_error_ptr(png));
        read->take(read->reportHere());
    }

    // Reads as libpng's own reading of a file does, and tells the end of the file from a failure to read. libpng
    // reads the start of every chunk, its length and type, in one read.
    static void onRead(png_structp png, png_bytep data, size_t size)
    {
        auto* read = static_cast<CPngRead*>(png_get_io_ptr(png));
        const bool isChunkStart = (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR;
        if (isChunkStart)
            read->chunkRead = 0;
        if (std::fread(data, 1, size, read->file) == size) {
            if (isChunkStart && size == chunkStartSize)
                read->chunkRead = chunkStartOf({ data, size }).Type;
            if (read->areRowsBegun && read->stage() == TPngStage::End)
                read->notePastTheRows({ data, size });
            return;
        }
        read->isFileEnded = std::feof(read->file) != 0;
        png_error(png, "the file cannot be read on");
    }

    // libpng checks the end of the compressed rows with one read of their data past the last row, then reads the rest
    // of that chunk, and every image data chunk after it, through without inflating them: a check value split over
    // those chunks, or left in that rest, would go unchecked. Some may be left where that read was of its full size,
    // and some are where libpng, reading the chunks after the rows, meets an image data chunk that holds data.
    void notePastTheRows(std::span<const uint8_t> bytes)
    {
        const png_uint_32 where = png_get_io_state(png) & PNG_IO_MASK_LOC;
        if (where == PNG_IO_CHUNK_DATA && chunkRead == dataChunk && bytes.size() == dataReadSize)
            mayLeaveDataUninflated = true;
        if (where == PNG_IO_CHUNK_HDR && isReadingTheEnd && bytes.size() == chunkStartSize) {
            const CChunkStart chunk = chunkStartOf(bytes);
            mayLeaveDataUninflated |= chunk.Type == dataChunk && chunk.Length > 0;
        }
    }

    TPngStage stage() const
    {
        if (!areRowsBegun)
            return TPngStage::Header;
        // Once it has the last row, libpng counts the rows of an image that is not interlaced past their end, and
        // moves past the last pass of one that is.
        const bool isPastTheRows = png_get_current_pass_number(png) >= PNG_INTERLACE_ADAM7_PASSES
            || png_get_current_row_number(png) >= image.Height;
        return isPastTheRows ? TPngStage::End : TPngStage::Rows;
    }

    // What a report of libpng says of the page. Among the rows, that they cannot be decoded. Past the last row it says
    // nothing of them but where it is on their compressed data: a check sum or check value that does not match, or
    // data beyond the rows that the header states, where the top of the image would be taken for all of it. The end
    // chunk missing or damaged, the file cut short after the rows or their check value absent leave every row as
    // decoded.
    TReport reportHere() const
    {
        switch (stage()) {
        case TPngStage::Header:
            return headerReport(chunkRead);
        case TPngStage::Rows:
            return TReport::Pixels;
        case TPngStage::End:
            return chunkRead == dataChunk && !isFileEnded ? TReport::Pixels : TReport::Form;
        }
        VEXO_UNREACHABLE();
    }

    // Before the rows, a report on a critical chunk refuses: a palette in a grey image, for one, would be that of a
    // palette image relabelled grey, whose indices would be shown as greys. A report on a chunk that the read does not
    // take is form: the palette that a colour image suggests for display, and every ancillary chunk but the
    // transparency of an image without an opacity channel, the resolution and the EXIF data. libpng drops a chunk of
    // those three that it reports on, and the page would lack what the file states, unless libpng holds an earlier one
    // of its kind.
    TReport headerReport(png_uint_32 chunk) const
    {
        const int colourType = png_get_color_type(png, info);
        const bool isColour = (colourType & PNG_COLOR_MASK_COLOR) != 0;
        const bool hasPalette = (colourType & PNG_COLOR_MASK_PALETTE) != 0;
        if (chunk == paletteChunk && isColour && !hasPalette)
            return TReport::Form;
        if ((chunk & ancillaryBit) == 0)
            return TReport::Pixels;
        switch (chunk) {
        case transparencyChunk:
            if ((colourType & PNG_COLOR_MASK_ALPHA) != 0)
                return TReport::Form;
            return png_get_valid(png, info, PNG_INFO_tRNS) != 0 ? TReport::Form : TReport::Pixels;
        case resolutionChunk:
            return png_get_valid(png, info, PNG_INFO_pHYs) != 0 ? TReport::Form : TReport::Pixels;
        case exifChunk:
            return keptExif() != nullptr ? TReport::Form : TReport::Pixels;
        default:
            return TReport::Form;
        }
    }

    // Text, colour profiles and every other chunk whose contents the read does not take are read through unchecked
    // but for their check sums: neither inflated nor kept.
    void skipUnusedChunks()
    {
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, resolutionChunkName.data(), 1);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, exifChunkName.data(), 1);
        png_set_chunk_cache_max(png, chunkCacheRoom);
        // No chunk holds more than the file: libpng takes no memory for a kept one that states more.
        if (fileSize)
            png_set_chunk_malloc_max(png, std::max<uint64_t>(*fileSize, 1));
    }

    CStatedImage readHeader() override
    {
        if (!libpngCompletes(png, [&] { png_read_info(png, info); }))
            refuseHeader();
        int interlace = PNG_INTERLACE_NONE;
        png_get_IHDR(
            png, info, &image.Width, &image.Height, &image.BitDepth, &image.ColourType, &interlace, nullptr, nullptr);
        image.IsInterlaced = interlace != PNG_INTERLACE_NONE;
        image.Channels = png_get_channels(png, info);
        readColours();
        const CExif exif = exifData();
        CStatedImage stated{ .Width = image.Width, .Height = image.Height, .Orientation = exif.Orientation };
        readResolution(stated, exif);
        return stated;
    }

    // The rows go into the page as shown as they are decoded. The passes of an interlaced image come back to rows
    // that earlier passes wrote, so all of its rows are asked for at once; the first pass reaches the last row within
    // its first rows anyway. Where such a page is turned by a quarter, the rows of a pass are put into stored rows of
    // their own instead, a few at a time, and their pixels from there straight into their turned places.
    CPix decode(const CStatedImage& stated) override
    {
        checkBackedByTheFile();
        // libpng has just read the start of the first image data chunk.
        if (const long at = std::ftell(file); at >= static_cast<long>(chunkStartSize))
            firstDataChunk = at - static_cast<long>(chunkStartSize);
        const CPixelsOfRows pixels(image);
        CPageRows page = pageRows(stated, pixels.Depth());
        pixels.Describe(page.Pix());
        const bool isPutTurned = image.IsInterlaced && page.IsQuarterTurned();
        const std::optional<CPageRows::CBand> allRows = image.IsInterlaced && !isPutTurned
            ? std::optional(page.Rows(0, static_cast<int>(image.Height)))
            : std::nullopt;
        const size_t words = wordsPerRow(image.Width, pixels.Depth());
        std::vector<l_uint32> passRows(isPutTurned ? passRowsAtATime * words : 0);
        std::vector<png_byte> samples(png_get_rowbytes(png, info));
        png_bytep row = samples.data();
        areRowsBegun = true;
        bool isReadOn = true;
        for (const CRowSet& set : rowSetsOf(image)) {
            for (int i = 0; i < set.Rows; ++i) {
                // A report of form that ends libpng's read comes only past the last row, which libpng has put.
                VEXO_ASSUME(isReadOn);
                isReadOn = decodeStep([&] { png_read_row(png, row, nullptr); });
                const CRowPixels where = set.Row(i);
                if (isPutTurned) {
                    const int held = i % passRowsAtATime;
                    l_uint32* line = passRows.data() + held * words;
                    // Some kinds set only the bits of their black pixels.
                    std::fill_n(line, words, 0);
                    if (!pixels.PutRow(row, where, line))
                        refuse(DamagedData);
                    if (held + 1 == passRowsAtATime || i + 1 == set.Rows) {
                        page.PutTurnedPixels(set.Row(i - held).Row, set.RowStep, held + 1, passRows.data(),
                            set.FirstColumn, set.ColumnStep, set.Columns);
                    }
                    continue;
                }
                const CPageRows::CBand rows = allRows ? *allRows : page.Rows(where.Row, 1);
                if (!pixels.PutRow(row, where, rows.Line(where.Row)))
                    refuse(DamagedData);
            }
        }
        if (isReadOn)
            readEnd();
        return page.Finish();
    }

    // The chunks after the pixels are checked too; what they state is not taken. Where libpng left compressed data
    // uninflated past the last row, they are inflated once more from the first, so that their check value is checked
    // wherever it lies.
    void readEnd()
    {
        isReadingTheEnd = true;
        decodeStep([&] { png_read_end(png, nullptr); });
        if (!mayLeaveDataUninflated)
            return;
        if (!firstDataChunk || std::fseek(file, *firstDataChunk, SEEK_SET) != 0)
            refuse(DamagedData);
        take(inflatedAgain(file, filteredBytes(image)));
        check();
    }

    // False where libpng gave up on a report of form, after which it can read nothing more.
    template<class TStep>
    bool decodeStep(const TStep& step) const
    {
        const bool isComplete = libpngCompletes(png, step);
        check();
        return isComplete;
    }

    // libpng gave up before the pixels: on a size beyond the limits, on one that is no size, or on damage. The size is
    // taken from a header chunk that the file holds whole.
    [[noreturn]] void refuseHeader() const
    {
        std::array<uint8_t, chunkStartSize + headerDataSize + checkSumSize> chunk{};
        if (std::fseek(file, static_cast<long>(PngSignature.size()), SEEK_SET) != 0
            || std::fread(chunk.data(), 1, chunk.size(), file) != chunk.size())
            refuse(DamagedHeader);
        const auto number = [&](size_t at) {
            const uint64_t value = NumberOf(std::span(chunk).subspan(chunkStartSize + at, 4), isHigherByteFirst);
            return value > maxNumber ? 0 : static_cast<int64_t>(value);
        };
        CheckStatedSize(path, number(0), number(4));
        refuse(DamagedData);
    }

    // The compressed rows lie in the rest of the file, from the first of their chunks on; libpng has just read the
    // start of that chunk.
    void checkBackedByTheFile() const
    {
        if (const std::optional<uint64_t> heldBytes = BytesLeft(file))
            CheckBacked(path, *heldBytes, DeflatedBytesPerByte, filteredBytes(image));
    }

    void readColours()
    {
        png_colorp palette = nullptr;
        int paletteSize = 0;
        if (png_get_PLTE(png, info, &palette, &paletteSize) != 0 && image.ColourType == PNG_COLOR_TYPE_PALETTE)
            image.Palette = { palette, static_cast<size_t>(paletteSize) };
        png_bytep opacities = nullptr;
        int opacitiesCount = 0;
        png_color_16p transparent = nullptr;
        if (png_get_tRNS(png, info, &opacities, &opacitiesCount, &transparent) == 0)
            return;
        if (image.ColourType == PNG_COLOR_TYPE_PALETTE)
            image.PaletteOpacities = { opacities, static_cast<size_t>(opacitiesCount) };
        else if (transparent != nullptr)
            image.TransparentColour = *transparent;
    }

    // The EXIF chunk that libpng holds, or null.
    const png_unknown_chunk* keptExif() const
    {
        png_unknown_chunkp chunks = nullptr;
        const int count = png_get_unknown_chunks(png, info, &chunks);
        const std::span kept(chunks, static_cast<size_t>(std::max(0, count)));
        const auto exif = std::ranges::find_if(
            kept, [](const png_unknown_chunk& chunk) { return std::ranges::equal(chunk.name, exifChunkName); });
        return exif == kept.end() ? nullptr : &*exif;
    }

    CExif exifData() const
    {
        const png_unknown_chunk* exif = keptExif();
        return exif == nullptr ? CExif{} : ReadExif({ exif->data, exif->size });
    }

    // The pHYs chunk's resolution where it states one in metres, else that of the EXIF data. Without a unit the
    // chunk's numbers give only the pixels' aspect.
    void readResolution(CStatedImage& stated, const CExif& exif) const
    {
        png_uint_32 x = 0;
        png_uint_32 y = 0;
        int unit = PNG_RESOLUTION_UNKNOWN;
        if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
            stated.XResolution = RoundedResolution(x, metresPerInch);
            stated.YResolution = RoundedResolution(y, metresPerInch);
        } else {
            stated.XResolution = exif.XResolution;
            stated.YResolution = exif.YResolution;
        }
    }
};

// One write into memory: libpng's structs and the bytes written.
class CPngWrite {
public:
    explicit CPngWrite(const fs::path& path)
        : path(path)
        , png(png_create_write_struct_2(
              PNG_LIBPNG_VER_STRING, nullptr, onWriteError, onWriteWarning, this, allocate, release))
        , info(png == nullptr ? nullptr : png_create_info_struct(png))
    {
        if (info == nullptr) {
            png_destroy_write_struct(&png, nullptr);
            throw std::bad_alloc();
        }
        png_set_write_fn(png, this, onWrite, onFlush);
    }

    ~CPngWrite() { png_destroy_write_struct(&png, &info); }

    CPngWrite(const CPngWrite&) = delete;
    CPngWrite& operator=(const CPngWrite&) = delete;

    std::vector<uint8_t> Write(PIX* pix)
    {
        const int depth = pixGetDepth(pix);
        const int width = pixGetWidth(pix);
        encodeStep([&] {
            png_set_IHDR(png, info, width, pixGetHeight(pix), depth == 32 ? BitsPerByte : depth,
                depth == 32 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        });
        const auto perMetre = [](int resolution) { return std::llround(resolution / metresPerInch); };
        const long long xPerMetre = perMetre(pixGetXRes(pix));
        const long long yPerMetre = perMetre(pixGetYRes(pix));
        // A resolution that the format's numbers cannot hold is not written, as none is where the pix states none.
        if (std::min(xPerMetre, yPerMetre) > 0 && std::max<uint64_t>(xPerMetre, yPerMetre) <= maxNumber) {
            encodeStep([&] {
                png_set_pHYs(png, info, static_cast<png_uint_32>(xPerMetre), static_cast<png_uint_32>(yPerMetre),
                    PNG_RESOLUTION_METER);
            });
        }
        encodeStep([&] { png_write_info(png, info); });
        std::vector<png_byte> samples(png_get_rowbytes(png, info));
        png_bytep row = samples.data();
        for (int y = 0; y < pixGetHeight(pix); ++y) {
            PutRowBytes(pix, y, samples);
            // The format's bits are 0 for black.
            if (depth == 1)
                std::ranges::transform(
                    samples, samples.begin(), [](png_byte byte) { return static_cast<png_byte>(~byte); });
            encodeStep([&] { png_write_row(png, row); });
        }
        encodeStep([&] { png_write_end(png, nullptr); });
        return std::move(bytes);
    }

private:
    const fs::path& path;
    // Whether libpng or the bytes that it wrote found no memory: set from within libpng, its struct too.
    bool isOutOfMemory = false;
    png_structp png;
    png_infop info;
    std::vector<uint8_t> bytes;

    // A step that libpng gives up for want of memory runs out of memory as the other steps of a write do.
    template<class TStep>
    void encodeStep(const TStep& step)
    {
        if (libpngCompletes(png, step))
            return;
        if (isOutOfMemory)
            throw std::bad_alloc();
        Refuse(path, NotEncoded);
    }

    // False where the memory ran out.
    bool append(std::span<const png_byte> data) noexcept
    {
        try {
            bytes.insert(bytes.end(), data.begin(), data.end());
            return true;
        } catch (const std::bad_alloc&) {
            isOutOfMemory = true;
            return false;
        }
    }

    // libpng's own memory, as it would take it, noting a block that it does not get.
    static png_voidp allocate(png_structp png, png_alloc_size_t size)
    {
        void* block = std::malloc(size);
        if (block == nullptr)
            static_cast<CPngWrite*>(png_get_mem_ptr(png))->isOutOfMemory = true;
        return block;
    }

    static void release(png_structp /*png*/, png_voidp block) { std::free(block); }

    static void onWrite(png_structp png, png_bytep data, size_t size)
    {
        if (!static_cast<CPngWrite*>(png_get_io_ptr(png))->append({ data, size }))
            png_error(png, "out of memory");
    }

    static void onFlush(png_structp /*png*/) { }
};

} // namespace

CPix ReadPng(std::FILE* file, const fs::path& path)
{
    return CPngRead(file, path).Read();
}

std::vector<uint8_t> EncodePng(PIX* pix, const fs::path& path)
{
    CheckEncodable(pix, path);
    return CPngWrite(path).Write(pix);
}

} // namespace Image
