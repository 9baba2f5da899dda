#include "platform/image/FileFormats.Tiff.h"

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The bytes of a pixel of depth 32: three colours, or four inks, then the opacity.
constexpr int pixelBytes = 4;
constexpr int alphaByte = L_ALPHA_CHANNEL;
// The RGBA interface of the library gives one bit as black and white only; grey in between cannot come out.
constexpr uint32_t whiteFrom = 128;
// The RGBA interface gives colours multiplied by their opacity.
constexpr TAlpha rgbaAlpha = TAlpha::Associated;

// The most bytes that a codec makes of one byte of its data. PackBits makes at most 128 bytes of 2: a count and the
// byte repeated.
constexpr uint64_t packBitsBytesPerByte = 64;
// An LZW code, of 9 bits at least, stands for a string of at most as many bytes as the decoder's table has entries:
// 4096 codes and 1024 more that the TIFF library keeps for writers that grow it late.
constexpr uint64_t lzwLongestString = 4096 + 1024 - 1;
constexpr uint64_t lzwShortestCodeBits = 9;
constexpr uint64_t lzwBytesPerByte = (lzwLongestString * BitsPerByte + lzwShortestCodeBits - 1) / lzwShortestCodeBits;

// ZSTD codes a run of up to 128 KiB of one byte in a block of four bytes: three of header, then the byte.
constexpr uint64_t zstdBytesPerByte = (uint64_t{ 128 } << 10) / 4;
// An LZMA2 chunk makes at most 2 MiB, of a header of five bytes and at least one byte of data.
constexpr uint64_t lzmaChunkBytes = uint64_t{ 2 } << 20;
constexpr uint64_t lzmaLeastChunk = 6;
constexpr uint64_t lzmaBytesPerByte = (lzmaChunkBytes + lzmaLeastChunk - 1) / lzmaLeastChunk;
// Huffman-coded JPEG data give every block of 8 x 8 samples of a component a code of at least one bit for its first
// coefficient, as the JPEG reader holds them.
constexpr uint64_t jpegBlocksPerByte = BitsPerByte;
constexpr uint64_t jpegBlockSide = 8;
// The markers of JPEG data that tell how they are coded, and the headers read to find them: the tables come before
// the frame, and a few kilobytes hold the largest of them.
constexpr uint8_t jpegMarkerStart = 0xFF;
constexpr uint8_t jpegStartOfImage = 0xD8;
constexpr uint8_t jpegStartOfScan = 0xDA;
constexpr uint8_t jpegEndOfImage = 0xD9;
// The frames of Huffman codes: baseline, extended, progressive and lossless, and their hierarchical kinds.
constexpr std::array<uint8_t, 7> huffmanFrames{ 0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7 };
// The frames of arithmetic codes, and the conditioning of arithmetic codes, which only they use.
constexpr std::array<uint8_t, 7> arithmeticMarkers{ 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF };
constexpr size_t jpegHeadBytes = size_t{ 8 } << 10;

// JBIG data begin with a header of 20 bytes that states the image they code: its planes, then its width and height,
// big-endian. The decoder takes all the memory of the image that it states, whatever the directory says, and ends the
// process where it cannot have it.
constexpr size_t jbigHeaderBytes = 20;
constexpr size_t jbigPlanesAt = 2;
constexpr size_t jbigWidthAt = 4;
constexpr size_t jbigHeightAt = 8;
// WebP data state their image in the first bytes: after a RIFF header of 12 bytes, an extended header or the chunk of
// the image, each of 8 bytes and their data; the extended header's data hold the canvas's sides less one, of 3 bytes
// each, after 4 bytes of flags. The bitstream may also come bare.
constexpr size_t webpHeadBytes = 32;
constexpr size_t riffHeaderBytes = 12;
constexpr size_t riffChunkHeaderBytes = 8;
constexpr size_t webpCanvasAt = 4;
constexpr size_t webpCanvasSideBytes = 3;
// A lossless bitstream: a signature byte, then the sides less one, 14 bits each, little-endian.
constexpr uint8_t webpLosslessSignature = 0x2F;
constexpr uint32_t webpSideBits = 14;
constexpr uint32_t webpSideMask = (uint32_t{ 1 } << webpSideBits) - 1;
// A lossy key frame: 3 bytes of frame tag, a start code, then the sides, 14 bits each in two bytes, little-endian.
constexpr std::array<uint8_t, 3> webpStartCode{ 0x9D, 0x01, 0x2A };
constexpr size_t webpStartCodeAt = 3;
constexpr size_t webpLossySidesAt = 6;
constexpr size_t webpLossyHeaderBytes = 10;

// The header's checks ask the RGBA interface for each kind that comes through it and name the kinds that it does not
// take; one that it takes there and not here is named by this, in our words rather than the library's.
constexpr std::string_view unreadKind = "TIFF images of this kind are not read";

// The bytes before the first directory of a file, classic or BigTIFF: no piece lies among them.
constexpr uint64_t classicHeaderBytes = 8;
constexpr uint64_t bigHeaderBytes = 16;

// A strip that decodes to more than this is read a few rows at a time, so that the rows held beside the page stay
// few; a smaller one is decoded whole, in one call of its codec.
constexpr tmsize_t maxBandBytes = tmsize_t{ 16 } << 20;

// The library gives samples of 16 bits in the host's order.
constexpr bool isHigherByteFirst = std::endian::native == std::endian::big;

// The byte of every value of a sample of the bits, a level of grey turned over where 0 stands for white.
std::vector<uint8_t> bytesOfSamples(int bits, bool isInverted = false)
{
    std::vector<uint8_t> bytes(size_t{ 1 } << bits);
    for (uint32_t value = 0; value < bytes.size(); ++value) {
        const uint8_t byte = ByteOfSample(value, bits);
        bytes[value] = isInverted ? static_cast<uint8_t>(FullSample - byte) : byte;
    }
    return bytes;
}

// Which samples of a row make one kind of sample: those of each pixel, `stride` apart, at `offset` among them.
struct CSamplePick {
    size_t Offset;
    size_t Stride;
};

// Gives `take(x, byte)` the byte of the picked sample of each of `count` pixels of the row, through `bytes`.
template<int bits, class TTake>
void takeSamples(const uint8_t* row, uint32_t count, CSamplePick pick, const uint8_t* bytes, TTake take)
{
    for (uint32_t x = 0; x < count; ++x)
        take(x, bytes[SampleAt<bits>(row, x * pick.Stride + pick.Offset, isHigherByteFirst)]);
}

template<class TTake>
void takeSamples(int bits, const uint8_t* row, uint32_t count, CSamplePick pick, const uint8_t* bytes, TTake take)
{
    WithSampleBits(bits, [&](auto constantBits) { takeSamples<constantBits>(row, count, pick, bytes, take); });
}

// Rows of samples as stored, one plane's or all of a pixel's, of a part of the image.
struct CPiece {
    const uint8_t* Bytes = nullptr;
    size_t RowBytes = 0;
    uint32_t Left = 0;
    uint32_t Top = 0;
    uint32_t Width = 0;
    uint32_t Rows = 0;
    uint16_t Plane = 0;

    const uint8_t* Row(uint32_t y) const { return Bytes + y * RowBytes; }
};

// The rows of the page that one band of pieces fills, each addressed by its stored row, and what they hold.
struct CBand {
    CPageRows::CBand Rows;
    uint32_t Top = 0;
    uint32_t Count = 0;
    uint32_t Width = 0;
    int Depth = 0;

    l_uint32* Line(uint32_t y) const { return Rows.Line(static_cast<int>(y)); }
};

// The page, which takes its rows a band at a time, in the order in which the file stores them.
class CBandedPage {
public:
    CBandedPage(CPageRows page, uint32_t width, int depth)
        : page(std::move(page))
        , width(width)
        , depth(depth)
    {
    }

    // The stored rows from `top` on, every pixel 0; all of them are filled before the next band is asked for.
    CBand Band(uint32_t top, uint32_t rows)
    {
        return { page.Rows(static_cast<int>(top), static_cast<int>(rows)), top, rows, width, depth };
    }

    CPix Finish() { return page.Finish(); }

private:
    CPageRows page;
    uint32_t width;
    int depth;
};

// What becomes of the pieces of a band: each is put into the page as it is decoded, then the band is made whole.
struct CBandUse {
    std::function<void(const CBand&, const CPiece&)> Put;
    std::function<void(const CBand&)> End;
};

// The room that the library decodes a strip or tile into, whole, before it is put into the page. It is not filled
// before: the library writes every byte of it or the read fails, WebP data too, whose image is held to the piece's
// size before.
struct CPieceRoom {
    std::unique_ptr<uint8_t[]> Bytes;
    size_t Size = 0;
};

// Refuses, before anything is allocated for it, a piece of the stated size in bytes, `width` x `height` pixels, that
// is empty or too large.
void checkPieceSize(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    if (size <= 0)
        Refuse(path, DamagedHeader);
    if (size > MaxBlockBytes)
        Refuse(path, TooLarge(width, height));
}

CPieceRoom pieceRoom(tmsize_t size, uint32_t width, uint32_t height, const fs::path& path)
{
    checkPieceSize(size, width, height, path);
    return { std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size)), static_cast<size_t>(size) };
}

std::pair<uint32_t, uint32_t> tileSizeOf(TIFF* tiff, const fs::path& path)
{
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height);
    if (width == 0 || height == 0)
        Refuse(path, DamagedHeader);
    return { width, height };
}

// The rows of a strip, at most the page's.
uint32_t stripRowsOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint32_t rows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    if (rows == 0)
        Refuse(path, DamagedHeader);
    return std::min(rows, kind.Height);
}

// JBIG's codec decodes whole strips only; the others decode any run of rows from the start of a strip.
bool decodesWholeStripsOnly(const CTiffKind& kind)
{
    return kind.Compression == COMPRESSION_JBIG;
}

// Whether strips are decoded whole, one call of the codec each, rather than row by row in bands of a few rows.
bool readsWholeStrips(TIFF* tiff, const CTiffKind& kind)
{
    return decodesWholeStripsOnly(kind) || TIFFStripSize64(tiff) <= static_cast<uint64_t>(maxBandBytes);
}

// Refuses a piece too large to be held at once, before the image's memory is taken.
void checkPieces(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    } else if (readsWholeStrips(tiff, kind)) {
        checkPieceSize(TIFFStripSize(tiff), kind.Width, stripRowsOf(tiff, kind, path), path);
    } else {
        checkPieceSize(TIFFScanlineSize(tiff), kind.Width, 1, path);
    }
}

// Where the codec has one, the most bytes that its data can make of each of their bytes; 0 where none holds.
uint64_t bytesPerHeldByteOf(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return DeflatedBytesPerByte;
    case COMPRESSION_PACKBITS:
        return packBitsBytesPerByte;
    case COMPRESSION_LZW:
        return lzwBytesPerByte;
    case COMPRESSION_ZSTD:
        return zstdBytesPerByte;
    case COMPRESSION_LZMA:
        return lzmaBytesPerByte;
    default:
        return 0;
    }
}

// The bytes of the rows of an uncompressed piece, the `index`th of its plane: a whole tile, or the rows of a strip,
// fewer in the last.
uint64_t uncompressedBytesOf(TIFF* tiff, const CTiffKind& kind, uint32_t stripRows, uint32_t index)
{
    if (kind.IsTiled)
        return TIFFTileSize64(tiff);
    const uint64_t top = uint64_t{ index } * stripRows;
    if (top >= kind.Height)
        return 0;
    return TIFFVStripSize64(tiff, static_cast<uint32_t>(std::min<uint64_t>(stripRows, kind.Height - top)));
}

// Whether an uncompressed piece holds what its stated size says: the bytes of its rows at least, all within the file.
// The library decodes such a piece whole by reading the bytes of its rows, whatever size it states, and so tells of
// neither fault; its other reads of the piece take the stated bytes and fail on both. Where its own checks find the
// sizes wrong, those of a single strip or of several whose first two differ, it computes them from the rows, as for
// sizes missing, and those are the sizes held here.
bool holdsStatedSize(uint64_t offset, uint64_t stated, uint64_t rowBytes, uint64_t fileBytes)
{
    return stated >= rowBytes && offset <= fileBytes && stated <= fileBytes - offset;
}

// What the pieces of the planes read hold of the file, each piece no more than the bytes after its offset. A piece
// whose offset lies in the file's header, as an offset of 0 does, holds the header and the directory rather than
// pixels: it refuses the file, which no codec would tell, and so does an uncompressed piece that does not hold what
// it states.
uint64_t heldBytesOf(TIFF* tiff, const CTiffKind& kind, int planes, const fs::path& path)
{
    const uint32_t pieces = kind.IsTiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const uint32_t piecesPerPlane = pieces / (kind.HasSamplesTogether() ? 1U : kind.Samples);
    const uint64_t fileBytes = TIFFGetSizeProc(tiff)(TIFFClientdata(tiff));
    const uint64_t headerBytes = TIFFIsBigTIFF(tiff) != 0 ? bigHeaderBytes : classicHeaderBytes;
    const bool isUncompressed = kind.Compression == COMPRESSION_NONE;
    const uint32_t stripRows = kind.IsTiled ? 0 : stripRowsOf(tiff, kind, path);
    uint64_t held = 0;
    for (uint32_t piece = 0; piece < piecesPerPlane * static_cast<uint32_t>(planes); ++piece) {
        const uint64_t offset = TIFFGetStrileOffset(tiff, piece);
        const uint64_t stated = TIFFGetStrileByteCount(tiff, piece);
        if (offset < headerBytes)
            Refuse(path, DamagedData);
        if (isUncompressed
            && !holdsStatedSize(
                offset, stated, uncompressedBytesOf(tiff, kind, stripRows, piece % piecesPerPlane), fileBytes))
            Refuse(path, DamagedData);
        if (offset < fileBytes)
            held += std::min(stated, fileBytes - offset);
    }
    return held;
}

// Whether the JPEG data of the first piece are coded by Huffman codes, as their frame marker tells; false where it
// cannot be told. Only the headers before the frame are read.
bool isHuffmanCoded(TIFF* tiff, const CTiffKind& kind)
{
    std::array<uint8_t, jpegHeadBytes> head{};
    const tmsize_t size = kind.IsTiled ? TIFFReadRawTile(tiff, 0, head.data(), static_cast<tmsize_t>(head.size()))
                                       : TIFFReadRawStrip(tiff, 0, head.data(), static_cast<tmsize_t>(head.size()));
    if (size < 2 || head[0] != jpegMarkerStart || head[1] != jpegStartOfImage)
        return false;
    const auto isAmong = [](const auto& markers, uint8_t marker) {
        return std::ranges::find(markers, marker) != markers.end();
    };
    size_t at = 2;
    while (at + 4 <= static_cast<size_t>(size) && head[at] == jpegMarkerStart) {
        const uint8_t marker = head[at + 1];
        // A marker may follow bytes that fill.
        if (marker == jpegMarkerStart) {
            ++at;
            continue;
        }
        if (isAmong(huffmanFrames, marker))
            return true;
        if (isAmong(arithmeticMarkers, marker) || marker == jpegStartOfScan || marker == jpegEndOfImage)
            return false;
        at += 2 + (size_t{ head[at + 2] } << BitsPerByte | head[at + 3]);
    }
    return false;
}

// The image that the data of a piece state of themselves, where their codec states one.
struct CStatedImage {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Planes = 1;
};

// The number of `count` bytes from `at`, the first byte the highest or the lowest.
uint32_t numberAt(std::span<const uint8_t> bytes, size_t at, size_t count, bool isHigherFirst)
{
    uint32_t number = 0;
    for (size_t index = 0; index < count; ++index) {
        const uint32_t byte = bytes[at + index];
        number |= byte << (BitsPerByte * (isHigherFirst ? count - 1 - index : index));
    }
    return number;
}

// The library's JBIG codec hands the decoder the data turned over bit by bit where the file's fill order is the one
// that the handle reads in, as it writes them.
bool isJbigTurnedOver(TIFF* tiff)
{
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    return (fillOrder == FILLORDER_MSB2LSB) == (TIFFIsMSB2LSB(tiff) != 0);
}

std::optional<CStatedImage> jbigImageOf(std::span<uint8_t> head, bool isTurnedOver)
{
    if (head.size() < jbigHeaderBytes)
        return std::nullopt;
    if (isTurnedOver)
        TIFFReverseBits(head.data(), static_cast<tmsize_t>(jbigHeaderBytes));
    return CStatedImage{ numberAt(head, jbigWidthAt, 4, true), numberAt(head, jbigHeightAt, 4, true),
        head[jbigPlanesAt] };
}

bool isTagAt(std::span<const uint8_t> bytes, size_t at, std::string_view tag)
{
    return bytes.size() >= at + tag.size()
        && std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
            [](char letter, uint8_t byte) { return static_cast<uint8_t>(letter) == byte; });
}

// As the WebP decoder finds them: a RIFF container, and in it the extended header's canvas, which the image must fill,
// or the chunk of the image; or the bitstream bare. None where the data are of no form that it decodes.
std::optional<CStatedImage> webpImageOf(std::span<const uint8_t> head)
{
    size_t at = 0;
    if (isTagAt(head, 0, "RIFF")) {
        if (!isTagAt(head, riffChunkHeaderBytes, "WEBP"))
            return std::nullopt;
        at = riffHeaderBytes;
        if (isTagAt(head, at, "VP8X")) {
            const size_t canvas = at + riffChunkHeaderBytes + webpCanvasAt;
            if (head.size() < canvas + 2 * webpCanvasSideBytes)
                return std::nullopt;
            return CStatedImage{ numberAt(head, canvas, webpCanvasSideBytes, false) + 1,
                numberAt(head, canvas + webpCanvasSideBytes, webpCanvasSideBytes, false) + 1 };
        }
    }
    const bool isLossyChunk = isTagAt(head, at, "VP8 ");
    const bool isLosslessChunk = isTagAt(head, at, "VP8L");
    if (isLossyChunk || isLosslessChunk)
        at += riffChunkHeaderBytes;
    if (!isLossyChunk && head.size() >= at + 5 && head[at] == webpLosslessSignature) {
        const uint32_t sides = numberAt(head, at + 1, 4, false);
        return CStatedImage{ (sides & webpSideMask) + 1, (sides >> webpSideBits & webpSideMask) + 1 };
    }
    if (!isLosslessChunk && head.size() >= at + webpLossyHeaderBytes
        && std::equal(
            webpStartCode.begin(), webpStartCode.end(), head.begin() + static_cast<ptrdiff_t>(at + webpStartCodeAt))) {
        return CStatedImage{ numberAt(head, at + webpLossySidesAt, 2, false) & webpSideMask,
            numberAt(head, at + webpLossySidesAt + 2, 2, false) & webpSideMask };
    }
    return std::nullopt;
}

// Each piece of JBIG or WebP data is an image of its own that states its size, and their decoders decode the image
// that it states: JBIG's takes its memory however large, and WebP's writes only the pixels of its image into the
// piece. So a piece whose data state another image than the piece is damaged, refused before anything is decoded:
// JBIG data of another width, more rows or more planes (fewer rows the codec itself tells of), WebP data of any other
// size. A piece too short to state its image is damaged too, as the codecs find it.
void checkStatedImages(TIFF* tiff, const CTiffKind& kind, int planes, const fs::path& path)
{
    const bool isJbig = kind.Compression == COMPRESSION_JBIG;
    if (!isJbig && kind.Compression != COMPRESSION_WEBP)
        return;
    const bool isTurnedOver = isJbig && isJbigTurnedOver(tiff);
    const uint32_t pieces = kind.IsTiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const uint32_t piecesPerPlane = pieces / (kind.HasSamplesTogether() ? 1U : kind.Samples);
    const auto [width, pieceRows] =
        kind.IsTiled ? tileSizeOf(tiff, path) : std::pair{ kind.Width, stripRowsOf(tiff, kind, path) };
    for (uint32_t piece = 0; piece < piecesPerPlane * static_cast<uint32_t>(planes); ++piece) {
        const uint64_t top = uint64_t{ piece % piecesPerPlane } * pieceRows;
        const uint32_t rows =
            kind.IsTiled ? pieceRows : static_cast<uint32_t>(std::min<uint64_t>(pieceRows, kind.Height - top));
        std::array<uint8_t, webpHeadBytes> head{};
        const tmsize_t size = kind.IsTiled
            ? TIFFReadRawTile(tiff, piece, head.data(), static_cast<tmsize_t>(head.size()))
            : TIFFReadRawStrip(tiff, piece, head.data(), static_cast<tmsize_t>(head.size()));
        const std::span<uint8_t> read(head.data(), static_cast<size_t>(std::max<tmsize_t>(size, 0)));
        const std::optional<CStatedImage> image = isJbig ? jbigImageOf(read, isTurnedOver) : webpImageOf(read);
        const bool isOfPiece = image && image->Width == width && image->Planes == 1
            && (isJbig ? image->Height <= rows : image->Height == rows);
        if (!isOfPiece)
            Refuse(path, DamagedData);
    }
}

// The blocks of 8 x 8 samples that a side of so many samples spans.
uint64_t blocksAcross(uint32_t side)
{
    return (uint64_t{ side } + jpegBlockSide - 1) / jpegBlockSide;
}

// The blocks of 8 x 8 samples of the first component of the page in the planes read.
uint64_t pageBlocksOf(const CTiffKind& kind, int planes)
{
    return blocksAcross(kind.Width) * blocksAcross(kind.Height) * static_cast<uint64_t>(planes);
}

// The blocks of 8 x 8 samples of the first component that the JPEG data of the planes read code at least. Each piece
// is an image of its own, as large as the piece that it decodes to: a whole tile, those at the edges of the page too,
// or the rows of a strip, fewer in the last, which writers code as its rows alone.
uint64_t jpegBlocksOf(TIFF* tiff, const CTiffKind& kind, int planes, const fs::path& path)
{
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        const uint64_t tilesPerPlane = TIFFNumberOfTiles(tiff) / (kind.HasSamplesTogether() ? 1U : kind.Samples);
        return tilesPerPlane * blocksAcross(tileWidth) * blocksAcross(tileHeight) * static_cast<uint64_t>(planes);
    }
    const uint32_t stripRows = stripRowsOf(tiff, kind, path);
    const uint64_t blockRows =
        uint64_t{ kind.Height / stripRows } * blocksAcross(stripRows) + blocksAcross(kind.Height % stripRows);
    return blockRows * blocksAcross(kind.Width) * static_cast<uint64_t>(planes);
}

// Every strip or tile is decoded whole or the read fails, so the planes that are read need the bytes of all their
// pieces, and those can come only of the bytes that the pieces state and that lie within the file: no more than the
// codec makes of them, and for JPEG no more blocks than a bit a block codes. Checked before the image's memory and
// any piece's room are taken, so that a few bytes that state a large page or a large piece take nothing of them.
void checkBacked(TIFF* tiff, const CTiffKind& kind, int planes, const fs::path& path)
{
    const uint64_t held = heldBytesOf(tiff, kind, planes, path);
    if (kind.Compression == COMPRESSION_JPEG) {
        if (isHuffmanCoded(tiff, kind))
            CheckBacked(path, held, jpegBlocksPerByte, jpegBlocksOf(tiff, kind, planes, path));
        return;
    }
    // Old-style JPEG data may lie anywhere in the file, outside the pieces too, and code the page as one image rather
    // than each piece as its own; they are Huffman-coded, as TIFF's two processes of them are.
    if (kind.Compression == COMPRESSION_OJPEG) {
        CheckBacked(path, TIFFGetSizeProc(tiff)(TIFFClientdata(tiff)), jpegBlocksPerByte, pageBlocksOf(kind, planes));
        return;
    }
    const uint64_t planeBytes = kind.IsTiled
        ? uint64_t{ TIFFNumberOfTiles(tiff) } / (kind.HasSamplesTogether() ? 1U : kind.Samples) * TIFFTileSize64(tiff)
        : TIFFVStripSize64(tiff, kind.Height);
    CheckBacked(path, held, bytesPerHeldByteOf(kind.Compression), planeBytes * static_cast<uint64_t>(planes));
}

// libdeflate, through which the library decodes a whole piece of Deflate data, takes data that hold more than the
// piece needs for a success and leaves the piece unwritten. zlib decodes them as the file holds them.
void decodeDeflateThroughZlib(TIFF* tiff, const CTiffKind& kind)
{
    const bool isDeflate = kind.Compression == COMPRESSION_ADOBE_DEFLATE || kind.Compression == COMPRESSION_DEFLATE;
    if (isDeflate && TIFFIsCODECConfigured(kind.Compression) != 0)
        VEXO_ASSUME(TIFFSetField(tiff, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB) != 0);
}

// The strips of the band's rows of every plane read, each decoded whole.
void readWholeStrips(TIFF* tiff, const CTiffKind& kind, int planes, CBandedPage& page, const CBandUse& use,
    const std::function<void()>& checkPiece, const fs::path& path)
{
    const uint32_t stripRows = stripRowsOf(tiff, kind, path);
    const CPieceRoom strip = pieceRoom(TIFFStripSize(tiff), kind.Width, stripRows, path);
    const auto rowBytes = static_cast<size_t>(TIFFScanlineSize(tiff));
    for (uint32_t top = 0; top < kind.Height; top += stripRows) {
        const CBand band = page.Band(top, std::min(stripRows, kind.Height - top));
        for (int plane = 0; plane < planes; ++plane) {
            const auto sample = static_cast<uint16_t>(plane);
            const tmsize_t decoded = TIFFReadEncodedStrip(
                tiff, TIFFComputeStrip(tiff, top, sample), strip.Bytes.get(), static_cast<tmsize_t>(strip.Size));
            checkPiece();
            if (decoded < 0 || static_cast<uint64_t>(decoded) < uint64_t{ band.Count } * rowBytes)
                Refuse(path, DamagedData);
            use.Put(band, { strip.Bytes.get(), rowBytes, 0, top, kind.Width, band.Count, sample });
        }
        use.End(band);
    }
}

// Strips too large to be held beside the page, a few rows at a time: a band of them across the planes where the
// samples of a pixel lie together. The codecs decode the rows of a strip only in their order, so that separate planes
// are read one after the other over the whole page, which is then taken as one band.
void readStripRows(TIFF* tiff, const CTiffKind& kind, int planes, CBandedPage& page, const CBandUse& use,
    const std::function<void()>& checkPiece, const fs::path& path)
{
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    const auto chunkRows = static_cast<uint32_t>(std::clamp<tmsize_t>(maxBandBytes / rowBytes, 1, kind.Height));
    const CPieceRoom rows = pieceRoom(rowBytes * chunkRows, kind.Width, chunkRows, path);
    const uint32_t bandRows = planes == 1 ? chunkRows : kind.Height;
    for (uint32_t top = 0; top < kind.Height; top += bandRows) {
        const CBand band = page.Band(top, std::min(bandRows, kind.Height - top));
        for (int plane = 0; plane < planes; ++plane) {
            const auto sample = static_cast<uint16_t>(plane);
            for (uint32_t first = top; first < top + band.Count; first += chunkRows) {
                const uint32_t count = std::min(chunkRows, top + band.Count - first);
                for (uint32_t y = 0; y < count; ++y) {
                    if (TIFFReadScanline(tiff, rows.Bytes.get() + y * rowBytes, first + y, sample) < 0) {
                        checkPiece();
                        Refuse(path, DamagedData);
                    }
                }
                checkPiece();
                use.Put(band, { rows.Bytes.get(), static_cast<size_t>(rowBytes), 0, first, kind.Width, count, sample });
            }
        }
        use.End(band);
    }
}

// A row of tiles of every plane read at a time, each tile decoded whole.
void readTiles(TIFF* tiff, const CTiffKind& kind, int planes, CBandedPage& page, const CBandUse& use,
    const std::function<void()>& checkPiece, const fs::path& path)
{
    const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
    const CPieceRoom tile = pieceRoom(TIFFTileSize(tiff), tileWidth, tileHeight, path);
    const auto rowBytes = static_cast<size_t>(TIFFTileRowSize(tiff));
    for (uint32_t top = 0; top < kind.Height; top += tileHeight) {
        const CBand band = page.Band(top, std::min(tileHeight, kind.Height - top));
        for (int plane = 0; plane < planes; ++plane) {
            const auto sample = static_cast<uint16_t>(plane);
            for (uint32_t left = 0; left < kind.Width; left += tileWidth) {
                const uint32_t index = TIFFComputeTile(tiff, left, top, 0, sample);
                const tmsize_t decoded =
                    TIFFReadEncodedTile(tiff, index, tile.Bytes.get(), static_cast<tmsize_t>(tile.Size));
                checkPiece();
                if (decoded < 0)
                    Refuse(path, DamagedData);
                use.Put(band,
                    { tile.Bytes.get(), rowBytes, left, top, std::min(tileWidth, kind.Width - left), band.Count,
                        sample });
            }
        }
        use.End(band);
    }
}

void readPieces(TIFF* tiff, const CTiffKind& kind, int planes, CBandedPage& page, const CBandUse& use,
    const std::function<void()>& checkPiece, const fs::path& path)
{
    if (kind.IsTiled)
        readTiles(tiff, kind, planes, page, use, checkPiece, path);
    else if (readsWholeStrips(tiff, kind))
        readWholeStrips(tiff, kind, planes, page, use, checkPiece, path);
    else
        readStripRows(tiff, kind, planes, page, use, checkPiece, path);
}

bool isGrey(const CTiffKind& kind)
{
    return kind.Photometric == PHOTOMETRIC_MINISWHITE || kind.Photometric == PHOTOMETRIC_MINISBLACK;
}

// The colours of a palette's indices, as bytes.
using CColourMap = std::array<std::vector<uint8_t>, ColourSamples>;

CColourMap colourMapOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    std::array<uint16_t*, ColourSamples> map{};
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &map[0], &map[1], &map[2]) == 0)
        Refuse(path, DamagedHeader);
    const size_t count = size_t{ 1 } << kind.Bits;
    // Some writers put bytes where 16-bit values belong; as the TIFF library does, a map whose values all lie below
    // 256 is taken for one of bytes.
    const bool isOfBytes = std::ranges::all_of(map, [&](const uint16_t* values) {
        return std::all_of(values, values + count, [](uint16_t value) { return value <= FullSample; });
    });
    const int shift = isOfBytes ? 0 : BitsPerByte;
    CColourMap colours;
    for (size_t sample = 0; sample < colours.size(); ++sample) {
        for (size_t index = 0; index < count; ++index)
            colours[sample].push_back(static_cast<uint8_t>(map[sample][index] >> shift));
    }
    return colours;
}

// How the samples of a kind become the pixels of a pix.
enum class TLayout {
    // One bit or a byte of grey alone in its pixels, or indices of one bit into black and white: copied as they lie.
    Packed,
    // A byte a pixel: levels of grey, of any bits, with opacity or beside other samples.
    Levels,
    // Pixels of depth 32: colours or inks, and the opacity.
    Channels,
};

// The bytes of a sample for each of its values, and which byte of a pixel they go to.
struct CChannel {
    int Sample;
    int Byte;
    std::vector<uint8_t> Bytes;
};

// How the directory's samples become the pixels of the page.
struct CSampleMap {
    TLayout Layout = TLayout::Packed;
    // Packed samples that Leptonica keeps the other way round: a bit of white, or a byte of ink.
    bool IsInverted = false;
    bool IsInks = false;
    std::vector<CChannel> Channels;
    std::optional<CChannel> Opacity;

    int Depth(const CTiffKind& kind) const
    {
        return Layout == TLayout::Channels ? 32 : Layout == TLayout::Levels ? BitsPerByte : kind.Bits;
    }
    int UsedSamples() const
    {
        int used = 1;
        for (const CChannel& channel : Channels)
            used = std::max(used, channel.Sample + 1);
        return Opacity ? std::max(used, Opacity->Sample + 1) : used;
    }
};

// Leptonica keeps one bit as ink, a byte as light: samples whose highest value is white are turned over in a bit, those
// whose highest value is black in a byte.
CSampleMap packedOf(const CTiffKind& kind, bool isHighWhite)
{
    return { .Layout = TLayout::Packed, .IsInverted = kind.Bits == 1 ? isHighWhite : !isHighWhite };
}

// A palette of greys is a grey page, one of black and white in a bit a page of black and white: a palette is never
// kept, so that no colour map has to be taken off the page later.
CSampleMap paletteOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    CColourMap colours = colourMapOf(tiff, kind, path);
    // The palette has no opacities of its own: laid on white, its entries are as they stand.
    std::vector<l_uint32> entries;
    for (size_t index = 0; index < colours[0].size(); ++index)
        entries.push_back(PixelOf(colours[0][index], colours[1][index], colours[2][index]));
    const bool isGreyMap = AreGreys(entries);
    const bool isBlackAndWhite = kind.Bits == 1 && isGreyMap && std::ranges::minmax(colours[0]).min == 0
        && std::ranges::minmax(colours[0]).max == FullSample;
    const bool isAlone = !kind.Alpha && (!kind.HasSamplesTogether() || kind.Samples == 1);
    if (isBlackAndWhite && isAlone)
        return packedOf(kind, colours[0][1] == FullSample);
    if (isGreyMap)
        return { .Layout = TLayout::Levels, .Channels = { { 0, 0, std::move(colours[0]) } } };
    return { .Layout = TLayout::Channels,
        .Channels = { { 0, COLOR_RED, std::move(colours[0]) }, { 0, COLOR_GREEN, std::move(colours[1]) },
            { 0, COLOR_BLUE, std::move(colours[2]) } } };
}

CSampleMap coloursOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    const bool isInverted = kind.Photometric == PHOTOMETRIC_MINISWHITE;
    const bool isAlone = !kind.HasSamplesTogether() || kind.Samples == 1;
    if (kind.Photometric == PHOTOMETRIC_PALETTE)
        return paletteOf(tiff, kind, path);
    if (isGrey(kind) && !kind.Alpha && isAlone && (kind.Bits == 1 || kind.Bits == BitsPerByte))
        return packedOf(kind, kind.Photometric == PHOTOMETRIC_MINISBLACK);
    if (isGrey(kind))
        return { .Layout = TLayout::Levels, .Channels = { { 0, 0, bytesOfSamples(kind.Bits, isInverted) } } };
    CSampleMap map{ .Layout = TLayout::Channels };
    const std::vector<uint8_t> bytes = bytesOfSamples(kind.Bits);
    if (kind.Photometric == PHOTOMETRIC_SEPARATED) {
        map.IsInks = true;
        for (int ink = 0; ink < InkSamples; ++ink)
            map.Channels.push_back({ ink, ink, bytes });
    } else {
        map.Channels = { { 0, COLOR_RED, bytes }, { 1, COLOR_GREEN, bytes }, { 2, COLOR_BLUE, bytes } };
    }
    return map;
}

// The opacity is the first sample after the colours, the inks, the level or the palette index.
CSampleMap sampleMapOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    CSampleMap map = coloursOf(tiff, kind, path);
    if (kind.Alpha && map.Layout != TLayout::Packed) {
        const int colours = map.IsInks ? InkSamples : map.Channels.back().Sample + 1;
        map.Opacity = CChannel{ colours, alphaByte, bytesOfSamples(kind.Bits) };
    }
    return map;
}

// Samples alone in their pixels are copied as they lie, in the byte order of the file until the band is whole: a
// tile starts on a byte of the row, for its width is a multiple of 16.
void putPacked(const CBand& band, const CTiffKind& kind, const CPiece& piece)
{
    const size_t firstByte = size_t{ piece.Left } * kind.Bits / BitsPerByte;
    const size_t bytes = (size_t{ piece.Width } * kind.Bits + BitsPerByte - 1) / BitsPerByte;
    for (uint32_t y = 0; y < piece.Rows; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(band.Line(piece.Top + y)) + firstByte, piece.Row(y), bytes);
}

bool holds(const CTiffKind& kind, const CPiece& piece, int sample)
{
    return kind.HasSamplesTogether() || piece.Plane == sample;
}

CSamplePick pickOf(const CTiffKind& kind, const CChannel& channel)
{
    const bool isTogether = kind.HasSamplesTogether();
    return { isTogether ? static_cast<size_t>(channel.Sample) : 0, isTogether ? kind.Samples : size_t{ 1 } };
}

// Gives `take(line, x, byte)` the byte of the channel's sample of every pixel of the piece, x from the piece's left.
template<class TTake>
void takeChannel(const CBand& band, const CTiffKind& kind, const CChannel& channel, const CPiece& piece, TTake take)
{
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = band.Line(piece.Top + y);
        takeSamples(kind.Bits, piece.Row(y), piece.Width, pickOf(kind, channel), channel.Bytes.data(),
            [&](uint32_t x, uint8_t byte) { take(line, piece.Left + x, byte); });
    }
}

void putChannels(const CBand& band, const CTiffKind& kind, const std::vector<CChannel>& channels, const CPiece& piece)
{
    const size_t pixelStep = band.Depth == BitsPerByte ? 1 : pixelBytes;
    for (const CChannel& channel : channels) {
        if (!holds(kind, piece, channel.Sample))
            continue;
        const size_t byteInPixel = pixelStep == 1 ? 0 : static_cast<size_t>(channel.Byte);
        takeChannel(band, kind, channel, piece,
            [&](l_uint32* line, uint32_t x, uint8_t byte) { SET_DATA_BYTE(line, x * pixelStep + byteInPixel, byte); });
    }
}

// The opacity byte is left clear.
void turnInksIntoColours(l_uint32* line, uint32_t x)
{
    const auto ink = [&](int index) { return static_cast<uint8_t>(GET_DATA_BYTE(line, pixelBytes * x + index)); };
    const uint8_t black = ink(BlackInk);
    composeRGBPixel(ColourOfInks(ink(0), black), ColourOfInks(ink(1), black), ColourOfInks(ink(2), black), line + x);
}

void turnInksIntoColours(const CBand& band, const CPiece& piece)
{
    for (uint32_t y = 0; y < piece.Rows; ++y) {
        l_uint32* line = band.Line(piece.Top + y);
        for (uint32_t x = piece.Left; x < piece.Left + piece.Width; ++x)
            turnInksIntoColours(line, x);
    }
}

// Inks multiplied by their opacity are brought back to the inks themselves, so that their colour is laid on white as
// every colour is; no opacity leaves no ink.
void takeOpacityOffInks(l_uint32* line, uint32_t x, uint8_t opacity)
{
    for (int index = 0; index < InkSamples; ++index) {
        const auto ink = static_cast<int64_t>(GET_DATA_BYTE(line, pixelBytes * x + index));
        const int64_t whole = opacity == 0 ? 0 : Vexo::RoundDivHalfUp(ink * FullSample, int64_t{ opacity });
        SET_DATA_BYTE(line, pixelBytes * x + index, std::min<int64_t>(whole, FullSample));
    }
}

// A level is laid on white as its opacity comes; colours keep it beside them until the band is whole. Inks become
// their colour first, once all the samples of their pixels are in.
void putOpacity(const CBand& band, const CTiffKind& kind, const CSampleMap& map, const CPiece& piece)
{
    const TAlpha alpha = *kind.Alpha;
    takeChannel(band, kind, *map.Opacity, piece, [&](l_uint32* line, uint32_t x, uint8_t opacity) {
        if (map.Layout == TLayout::Levels) {
            SET_DATA_BYTE(line, x, OnWhite(static_cast<uint8_t>(GET_DATA_BYTE(line, x)), opacity, alpha));
            return;
        }
        if (map.IsInks) {
            if (alpha == TAlpha::Associated)
                takeOpacityOffInks(line, x, opacity);
            turnInksIntoColours(line, x);
        }
        SET_DATA_BYTE(line, pixelBytes * x + alphaByte, opacity);
    });
}

void putPiece(const CBand& band, const CTiffKind& kind, const CSampleMap& map, const CPiece& piece)
{
    if (map.Layout == TLayout::Packed)
        return putPacked(band, kind, piece);
    putChannels(band, kind, map.Channels, piece);
    if (map.Opacity && holds(kind, piece, map.Opacity->Sample))
        putOpacity(band, kind, map, piece);
    else if (map.IsInks && !map.Opacity && holds(kind, piece, BlackInk))
        turnInksIntoColours(band, piece);
}

// Samples copied as they lie come to Leptonica's order of bytes and meaning of bits once the band is whole: its words
// in the host's order, the bits after the last pixel clear, then every bit turned over where the file's meaning is
// the other way round.
void endPacked(const CBand& band, const CSampleMap& map)
{
    const auto words = static_cast<size_t>(band.Rows.WordsPerRow);
    const auto bits = band.Width * static_cast<uint32_t>(band.Depth);
    const l_uint32 lastWordBits =
        bits % PixWordBits == 0 ? ~l_uint32{ 0 } : ~l_uint32{ 0 } << (PixWordBits - bits % PixWordBits);
    for (uint32_t y = band.Top; y < band.Top + band.Count; ++y) {
        const std::span<l_uint32> line(band.Line(y), words);
        if constexpr (std::endian::native == std::endian::little)
            std::ranges::transform(line, line.begin(), [](l_uint32 word) { return __builtin_bswap32(word); });
        line[(bits - 1) / PixWordBits] &= lastWordBits;
        if (map.IsInverted)
            std::ranges::transform(line, line.begin(), [](l_uint32 word) { return ~word; });
    }
}

struct CBandViewEnd {
    void operator()(PIX* view) const
    {
        pixSetData(view, nullptr);
        pixDestroy(&view);
    }
};

using CBandView = std::unique_ptr<PIX, CBandViewEnd>;

// A pix over the band's rows, which it does not own, so that a step made for a pix works on them in place.
CBandView viewOf(const CBand& band)
{
    CBandView view(pixCreateHeader(static_cast<int>(band.Width), static_cast<int>(band.Count), band.Depth));
    if (view == nullptr)
        throw std::bad_alloc();
    VEXO_ASSUME(pixGetWpl(view.get()) == band.Rows.WordsPerRow);
    pixSetData(view.get(), band.Line(band.Top));
    return view;
}

// Colours beside their opacity are laid on white in place once the band is whole; inks were turned into colours
// without it.
void layColoursOnWhite(const CBand& band, const CTiffKind& kind, const CSampleMap& map)
{
    const CBandView view = viewOf(band);
    pixSetSpp(view.get(), pixelBytes);
    LayOnWhite(view.get(), map.IsInks ? TAlpha::Unassociated : *kind.Alpha);
}

void endBand(const CBand& band, const CTiffKind& kind, const CSampleMap& map)
{
    if (map.Layout == TLayout::Packed)
        endPacked(band, map);
    if (map.Opacity && map.Layout == TLayout::Channels)
        layColoursOnWhite(band, kind, map);
}

// The kinds that are decoded here; the others go through the library's RGBA interface.
bool isReadAsSamples(const CTiffKind& kind)
{
    const bool isWhole = kind.Bits == BitsPerByte || kind.Bits == WideSampleBits;
    switch (kind.Photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return kind.Compression != COMPRESSION_OJPEG;
    case PHOTOMETRIC_PALETTE:
        return true;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        return isWhole && kind.Compression != COMPRESSION_OJPEG;
    default:
        return false;
    }
}

CPix decodeSamples(TIFF* tiff, const CTiffKind& kind, const fs::path& path, const CTiffDecoding& decoding)
{
    const CSampleMap map = sampleMapOf(tiff, kind, path);
    const int usedSamples = map.UsedSamples();
    if (usedSamples > static_cast<int>(kind.Samples))
        Refuse(path, DamagedHeader);
    const int planes = kind.HasSamplesTogether() ? 1 : usedSamples;
    checkPieces(tiff, kind, path);
    checkBacked(tiff, kind, planes, path);
    checkStatedImages(tiff, kind, planes, path);

    CBandedPage page(decoding.Page(map.Depth(kind)), kind.Width, map.Depth(kind));
    const CBandUse use{ .Put = [&](const CBand& band, const CPiece& piece) { putPiece(band, kind, map, piece); },
        .End = [&](const CBand& band) { endBand(band, kind, map); } };
    readPieces(tiff, kind, planes, page, use, decoding.CheckPiece, path);
    return page.Finish();
}

struct CRgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

void putRgbaRows(const CBand& band, const uint32_t* raster)
{
    const uint32_t width = band.Width;
    const int depth = band.Depth;
    for (uint32_t y = 0; y < band.Count; ++y) {
        l_uint32* line = band.Line(band.Top + y);
        const uint32_t* pixels = raster + size_t{ y } * width;
        for (uint32_t x = 0; x < width; ++x) {
            const auto sample = [&](uint32_t value) { return static_cast<uint8_t>(value); };
            const uint8_t opacity = sample(TIFFGetA(pixels[x]));
            const uint8_t red = OnWhite(sample(TIFFGetR(pixels[x])), opacity, rgbaAlpha);
            if (depth == 1 && red < whiteFrom)
                SET_DATA_BIT(line, x);
            else if (depth == BitsPerByte)
                SET_DATA_BYTE(line, x, red);
            else if (depth == 32)
                line[x] = ColourOnWhite(sample(TIFFGetR(pixels[x])), sample(TIFFGetG(pixels[x])),
                    sample(TIFFGetB(pixels[x])), opacity, rgbaAlpha);
        }
    }
}

// The rows that the RGBA interface decodes at a time: a band of strips or a row of tiles, at most a piece's bytes.
uint32_t rgbaBandOf(TIFF* tiff, const CTiffKind& kind, const fs::path& path)
{
    uint32_t band = kind.Height;
    if (kind.IsTiled) {
        const auto [tileWidth, tileHeight] = tileSizeOf(tiff, path);
        checkPieceSize(TIFFTileSize(tiff), tileWidth, tileHeight, path);
        band = tileHeight;
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    }
    const auto rowBytes = static_cast<tmsize_t>(kind.Width) * static_cast<tmsize_t>(sizeof(uint32_t));
    return static_cast<uint32_t>(std::clamp<tmsize_t>(band, 1, MaxBlockBytes / rowBytes));
}

// Through the RGBA interface of the library, for the kinds that only it decodes (old-style JPEG, YCbCr that is not
// JPEG, the colours of CIE and of LogLuv), a band at a time, in the order in which the pixels are stored. Grey stays
// grey. The raster is not filled before: the interface writes every pixel of the rows that it is asked for.
CPix decodeThroughRgba(TIFF* tiff, const CTiffKind& kind, const fs::path& path, const CTiffDecoding& decoding)
{
    std::array<char, LibraryReasonSize> reason{};
    TIFFRGBAImage image{};
    if (TIFFRGBAImageBegin(&image, tiff, 0, reason.data()) == 0)
        Refuse(path, unreadKind);
    const std::unique_ptr<TIFFRGBAImage, CRgbaImageEnd> end(&image);
    // Asked for the file's own orientation, the interface turns nothing.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    image.req_orientation = orientation;

    const uint32_t band = rgbaBandOf(tiff, kind, path);
    // Its first plane at least is read whole.
    checkBacked(tiff, kind, 1, path);
    // It reads the pieces of every plane that it takes.
    checkStatedImages(tiff, kind, kind.HasSamplesTogether() ? 1 : kind.Samples, path);
    const int depth = isGrey(kind) ? (kind.Bits == 1 ? 1 : BitsPerByte) : 32;
    CBandedPage page(decoding.Page(depth), kind.Width, depth);
    const auto raster = std::make_unique_for_overwrite<uint32_t[]>(size_t{ kind.Width } * std::min(band, kind.Height));
    for (uint32_t top = 0; top < kind.Height; top += band) {
        const CBand rows = page.Band(top, std::min(band, kind.Height - top));
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        const bool isDecoded = TIFFRGBAImageGet(&image, raster.get(), kind.Width, rows.Count) != 0;
        decoding.CheckPiece();
        if (!isDecoded)
            Refuse(path, DamagedData);
        putRgbaRows(rows, raster.get());
    }
    return page.Finish();
}

} // namespace

CPix DecodeTiff(TIFF* tiff, const CTiffKind& kind, const fs::path& path, const CTiffDecoding& decoding)
{
    decodeDeflateThroughZlib(tiff, kind);
    return isReadAsSamples(kind) ? decodeSamples(tiff, kind, path, decoding)
                                 : decodeThroughRgba(tiff, kind, path, decoding);
}

} // namespace Image
