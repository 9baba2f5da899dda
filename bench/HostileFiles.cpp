#include "HostileFiles.h"

#include "HostileEdits.h"
#include "HostileVariants.h"
#include "support/ExifBytes.h"
#include "support/TiffFiles.h"

#include <paginax/platform/image/Transformations.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include <jpeglib.h>

#include <jerror.h>

namespace Paginax {
namespace {

using namespace Image;
namespace fs = std::filesystem;

// As most writers tile.
constexpr int tileSide = 256;
// A 16-bit sample of the same shade as a byte.
constexpr int byteToWord = 257;
constexpr int cmykInks = 4;
constexpr int greyThreshold = 128;
constexpr int colourChannels = 3;
// The opacity of the bottom row; the top row is opaque.
constexpr int lowestOpacity = 128;
constexpr int colourMapSize = 256;
constexpr int jpegQuality = 90;

// The TIFF tags that the variants make lie, as the TIFF library does not write them.
constexpr uint16_t photometricTag = 262;
constexpr uint16_t orientationTag = 274;
constexpr uint16_t stripOffsetsTag = 273;
constexpr uint16_t xResolutionTag = 282;
constexpr uint16_t yResolutionTag = 283;
constexpr uint16_t tileWidthTag = 322;
constexpr uint16_t tileLengthTag = 323;
constexpr uint16_t tileOffsetsTag = 324;
constexpr uint16_t tileByteCountsTag = 325;
constexpr uint16_t subsamplingTag = 530;
// The subsampling that a planar YCbCr JPEG TIFF states, which the TIFF library does not turn into RGB.
constexpr uint32_t statedPlanarSubsampling = 2;
constexpr uint16_t shortType = 3;
constexpr uint16_t longType = 4;

bool isColourLayout(const CTiffVariant& variant)
{
    return variant.IsColour || variant.IsRgb16 || variant.Compression != 0 || variant.Label != TPhotometricLabel::Right;
}

bool isGreyLayout(const CTiffVariant& variant)
{
    return variant.IsGrey16 || variant.ColourMap != TColourMap::None;
}

// The image whose samples the file holds: black and white is written as grey but where it keeps its one bit.
Vexo::CPtr<const IImage> samplesImage(const IImage& image, const CTiffVariant& variant)
{
    if (isColourLayout(variant))
        return image.GetColorType() == CT_Color ? &image : ConvertToColorImage(&image);
    if (isGreyLayout(variant))
        return image.GetColorType() == CT_Gray ? &image : ConvertToGrayImage(&image);
    return image.IsBlackWhite() ? ConvertToGrayImage(&image) : &image;
}

void setColourMap(TIFF* tiff)
{
    // Each grey level is its own index; the values of a byte are what some writers put in a map of 16-bit values.
    std::array<uint16_t, colourMapSize> levels{};
    for (int index = 0; index < colourMapSize; ++index)
        levels[index] = static_cast<uint16_t>(index);
    TIFFSetField(tiff, TIFFTAG_COLORMAP, levels.data(), levels.data(), levels.data());
}

void setCompressionTags(TIFF* tiff, const CTiffVariant& variant)
{
    if (variant.Compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, jpegQuality);
        // The library turns RGB into YCbCr only where the samples of a pixel lie together; planes of their own are
        // written as the samples are given, at full resolution.
        if (variant.IsPlanar)
            TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        else
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else if (variant.Compression == COMPRESSION_WEBP) {
        TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
    }
}

// The orientation that the TIFF library writes, where the variant's names none: the directory is made to state it
// after.
int writtenOrientation(int orientation)
{
    return orientation >= ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT ? orientation : ORIENTATION_BOTLEFT;
}

// As Leptonica writes a TIFF, with G4 for one bit and Deflate for the rest.
CTiffLayout layoutOf(const IImage& image, const IImage& samples, const CTiffVariant& variant)
{
    CTiffLayout layout{ .IsTiled = variant.IsTiled,
        .IsPlanar = variant.IsPlanar,
        .Compression = variant.Compression != 0 ? variant.Compression : COMPRESSION_ADOBE_DEFLATE,
        .TileSide = tileSide,
        .XResolution = image.GetInfo()->GetXResolution(),
        .YResolution = image.GetInfo()->GetYResolution(),
        .Orientation = writtenOrientation(variant.Orientation) };
    if (variant.CmykBits != 0) {
        layout.Samples = cmykInks;
        layout.Bits = variant.CmykBits;
        layout.Photometric = PHOTOMETRIC_SEPARATED;
    } else if (image.IsBlackWhite() && samples.GetColorType() == CT_Gray && variant.Opacity == TOpacity::None
        && !isGreyLayout(variant)) {
        layout.Bits = 1;
        layout.Photometric = PHOTOMETRIC_MINISWHITE;
        layout.Compression = COMPRESSION_CCITTFAX4;
    } else if (samples.GetColorType() == CT_Color) {
        layout.Samples = colourChannels;
        layout.Photometric = variant.Compression == COMPRESSION_JPEG ? PHOTOMETRIC_YCBCR
            : variant.Label == TPhotometricLabel::Grey               ? PHOTOMETRIC_MINISBLACK
                                                                     : PHOTOMETRIC_RGB;
    } else if (variant.ColourMap != TColourMap::None) {
        layout.Photometric = PHOTOMETRIC_PALETTE;
    }
    // Strips without offsets are read from wherever a reader takes them to lie; without compression nothing tells.
    if (variant.HasFewerStrips)
        layout.Compression = COMPRESSION_NONE;
    if (variant.IsGrey16 || variant.IsRgb16)
        layout.Bits = 16;
    if (variant.Opacity != TOpacity::None)
        ++layout.Samples;
    layout.SetTags = [variant](TIFF* tiff) {
        if (variant.Opacity != TOpacity::None) {
            const uint16_t extra =
                variant.Opacity == TOpacity::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (variant.ColourMap == TColourMap::OfBytes)
            setColourMap(tiff);
        setCompressionTags(tiff, variant);
    };
    return layout;
}

void appendSamples(const CConstPixels& pixels, int y, const CTiffLayout& layout, const CTiffVariant& variant,
    std::vector<int>& samples)
{
    samples.reserve(static_cast<size_t>(pixels.Width) * layout.Samples);
    const int opacity = OpacityOfRow(y, pixels.Height);
    const int scale = layout.Bits == 16 ? byteToWord : 1;
    for (int x = 0; x < pixels.Width; ++x) {
        const uint8_t* pixel = pixels.Pixel(x, y);
        const bool isColour = pixels.BytesPerPixel == colourChannels;
        const int red = pixel[0];
        const int green = isColour ? pixel[1] : red;
        const int blue = isColour ? pixel[2] : red;
        if (layout.Photometric == PHOTOMETRIC_SEPARATED) {
            for (const int ink : InksOf(red, green, blue))
                samples.push_back(ink * scale);
            if (variant.Opacity != TOpacity::None)
                samples.push_back(opacity * scale);
        } else if (layout.Bits == 1) {
            samples.push_back(red < greyThreshold ? 1 : 0);
        } else {
            for (int channel = 0; channel < pixels.BytesPerPixel; ++channel) {
                const int value = variant.Opacity == TOpacity::Associated
                    ? (pixel[channel] * opacity + FullByte / 2) / FullByte
                    : pixel[channel];
                samples.push_back(
                    variant.IsRgb16 ? std::min(value * scale + FullByte / 2 + 1, FullWord) : value * scale);
            }
            if (variant.Opacity != TOpacity::None)
                samples.push_back(opacity * scale);
        }
    }
}

int byteAt(const std::vector<char>& bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]);
}

uint32_t piecesOf(int length, int side)
{
    return static_cast<uint32_t>((length + side - 1) / side);
}

// What the TIFF library does not write: a directory that lies about the file's strips, tiles, kind or resolution.
void editDirectory(const fs::path& path, const IImage& image, const CTiffLayout& layout, const CTiffVariant& variant)
{
    std::vector<char> bytes = ReadFileBytes(path);
    CTiffDirectory directory(bytes);
    if (variant.Label == TPhotometricLabel::Missing)
        directory.Remove(photometricTag);
    if (variant.HasFewerStrips) {
        const auto strips = static_cast<uint32_t>(directory.Values(stripOffsetsTag).size());
        if (strips < 2)
            throw CUnmadeVariant(path.filename().string() + ": a TIFF of one strip cannot list fewer");
        directory.KeepValues(stripOffsetsTag, strips / 2);
    }
    if (variant.StatedTileSide != 0) {
        const uint32_t planes = layout.IsPlanar ? layout.Samples : 1;
        const uint32_t tiles = piecesOf(image.GetWidth(), variant.StatedTileSide)
            * piecesOf(image.GetHeight(), variant.StatedTileSide) * planes;
        directory.SetValue(tileWidthTag, longType, variant.StatedTileSide);
        directory.SetValue(tileLengthTag, longType, variant.StatedTileSide);
        // A page of one usual tile is one stated tile as well.
        if (tiles < directory.Values(tileOffsetsTag).size()) {
            directory.KeepValues(tileOffsetsTag, tiles);
            directory.KeepValues(tileByteCountsTag, tiles);
        }
    }
    if (variant.IsPlanar && variant.Compression == COMPRESSION_JPEG)
        directory.SetValues(subsamplingTag, shortType, { statedPlanarSubsampling, statedPlanarSubsampling });
    if (variant.Orientation != writtenOrientation(variant.Orientation))
        directory.SetValue(orientationTag, shortType, static_cast<uint32_t>(variant.Orientation));
    if (variant.Resolution) {
        for (const uint16_t tag : { xResolutionTag, yResolutionTag })
            directory.SetRational(tag, variant.Resolution->first, variant.Resolution->second);
    }
    WriteFileBytes(path, bytes);
}

// A JPEG in memory, read or written through libjpeg; any error of the library ends the making.
[[noreturn]] void throwJpegError(j_common_ptr info)
{
    std::array<char, JMSG_LENGTH_MAX> message{};
    (*info->err->format_message)(info, message.data());
    throw std::runtime_error(std::string("a JPEG cannot be made: ") + message.data());
}

struct CJpegTranscoder {
    jpeg_error_mgr sourceErrors{};
    jpeg_error_mgr targetErrors{};
    jpeg_decompress_struct source{};
    jpeg_compress_struct target{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    CJpegTranscoder()
    {
        source.err = jpeg_std_error(&sourceErrors);
        sourceErrors.error_exit = throwJpegError;
        target.err = jpeg_std_error(&targetErrors);
        targetErrors.error_exit = throwJpegError;
        jpeg_create_decompress(&source);
        jpeg_create_compress(&target);
    }
    CJpegTranscoder(const CJpegTranscoder&) = delete;
    CJpegTranscoder& operator=(const CJpegTranscoder&) = delete;
    ~CJpegTranscoder()
    {
        jpeg_destroy_compress(&target);
        jpeg_destroy_decompress(&source);
        std::free(output);
    }
};

// A decoding that libjpeg gives up: its error jumps back to the call, its warnings are counted and not printed.
struct CLibjpegReports {
    jpeg_error_mgr Manager{};
    std::jmp_buf Exit{};
    // The warnings of the headers, once they are read.
    std::optional<long> HeaderWarnings;
};

[[noreturn]] void leaveDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<CLibjpegReports*>(info->err)->Exit, 1);
}

void printNothing(j_common_ptr /*info*/) { }

// The bytes of a JPEG in memory, given to libjpeg in pieces of at most a size, as a source reading a file gives them;
// past the end, the end marker, with the warning of libjpeg's own sources.
struct CPiecedSource {
    // First, so that libjpeg's pointer to it leads to the rest.
    jpeg_source_mgr Manager{};
    std::span<const JOCTET> Bytes;
    size_t PieceBytes = 0;
    size_t Given = 0;
};

constexpr std::array<JOCTET, 2> endMarker{ 0xFF, JPEG_EOI };

void startPieces(j_decompress_ptr /*info*/) { }

boolean givePiece(j_decompress_ptr info)
{
    auto& source = *reinterpret_cast<CPiecedSource*>(info->src);
    const std::span<const JOCTET> piece =
        source.Bytes.subspan(source.Given).first(std::min(source.PieceBytes, source.Bytes.size() - source.Given));
    source.Given += piece.size();
    if (piece.empty()) {
        WARNMS(info, JWRN_JPEG_EOF);
        source.Manager.next_input_byte = endMarker.data();
        source.Manager.bytes_in_buffer = endMarker.size();
        return TRUE;
    }
    source.Manager.next_input_byte = piece.data();
    source.Manager.bytes_in_buffer = piece.size();
    return TRUE;
}

void skipInPieces(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& manager = *info->src;
    auto remaining = static_cast<size_t>(std::max(count, 0L));
    while (remaining > manager.bytes_in_buffer) {
        remaining -= manager.bytes_in_buffer;
        manager.bytes_in_buffer = 0;
        givePiece(info);
    }
    manager.next_input_byte += remaining;
    manager.bytes_in_buffer -= remaining;
}

void endPieces(j_decompress_ptr /*info*/) { }

void attachPieces(jpeg_decompress_struct& info, CPiecedSource& source)
{
    source.Manager.init_source = startPieces;
    source.Manager.fill_input_buffer = givePiece;
    source.Manager.skip_input_data = skipInPieces;
    source.Manager.resync_to_restart = jpeg_resync_to_restart;
    source.Manager.term_source = endPieces;
    info.src = &source.Manager;
}

// Decodes the rows, keeping their samples where asked; false where libjpeg gives up. Nothing in this frame has a
// destructor that the jump out of the library would skip: the row lies in the decoder's own memory.
bool decodeRows(jpeg_decompress_struct& info, TLibjpegSamples samples, CLibjpegDecoding& decoding)
{
    auto& reports = *reinterpret_cast<CLibjpegReports*>(info.err);
    if (setjmp(reports.Exit) != 0)
        return false;
    jpeg_read_header(&info, TRUE);
    reports.HeaderWarnings = reports.Manager.num_warnings;
    jpeg_start_decompress(&info);
    decoding.Width = static_cast<int>(info.output_width);
    decoding.Height = static_cast<int>(info.output_height);
    decoding.Components = info.output_components;
    const size_t rowSamples = size_t{ info.output_width } * info.output_components;
    if (samples == TLibjpegSamples::Kept)
        decoding.Samples.resize(rowSamples * info.output_height);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, static_cast<JDIMENSION>(rowSamples), 1);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, row, 1);
        if (samples == TLibjpegSamples::Kept)
            std::copy_n(row[0], rowSamples, decoding.Samples.begin() + static_cast<ptrdiff_t>(y * rowSamples));
    }
    jpeg_finish_decompress(&info);
    return true;
}

CLibjpegDecoding decodeInPieces(const std::vector<char>& jpeg, size_t pieceBytes, TLibjpegSamples samples)
{
    CLibjpegReports reports;
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&reports.Manager);
    reports.Manager.error_exit = leaveDecoding;
    reports.Manager.output_message = printNothing;
    jpeg_create_decompress(&info);
    CPiecedSource source{ .Bytes = std::span(reinterpret_cast<const JOCTET*>(jpeg.data()), jpeg.size()),
        .PieceBytes = pieceBytes };
    attachPieces(info, source);
    CLibjpegDecoding decoding;
    decoding.IsDecoded = decodeRows(info, samples, decoding);
    jpeg_destroy_decompress(&info);
    decoding.HasDataReport =
        reports.HeaderWarnings && (!decoding.IsDecoded || reports.Manager.num_warnings > *reports.HeaderWarnings);
    if (!decoding.IsDecoded)
        decoding.Samples.clear();
    return decoding;
}

// The pieces that the reports are asked under: of libjpeg's own source of a file, 4 KB, up to 1 MB, by powers of two.
constexpr size_t fewestPieceBytes = size_t{ 1 } << 12;
constexpr size_t mostPieceBytes = size_t{ 1 } << 20;

// A progression of first scans alone: the DC coefficients of every component, then of each component those up to the
// last and the last alone. The last is near zero on a page, so that its scan takes few bytes.
std::vector<jpeg_scan_info> scanScript(int components)
{
    constexpr int lastCoefficient = DCTSIZE2 - 1;
    std::vector<jpeg_scan_info> script;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int component = 0; component < components; ++component)
        dc.component_index[component] = component;
    script.push_back(dc);
    for (int component = 0; component < components; ++component) {
        for (const auto& [first, last] :
            { std::pair{ 1, lastCoefficient - 1 }, std::pair{ lastCoefficient, lastCoefficient } }) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = component;
            ac.Ss = first;
            ac.Se = last;
            script.push_back(ac);
        }
    }
    return script;
}

// The same coefficients written again, as `setUp` asks, the density and the EXIF data kept.
template<class TSetUp>
std::vector<char> transcoded(const std::vector<char>& jpeg, const TSetUp& setUp)
{
    constexpr int exifMarker = JPEG_APP0 + 1;
    constexpr unsigned int markerLimit = 0xFFFF;
    CJpegTranscoder coder;
    jpeg_mem_src(&coder.source, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_save_markers(&coder.source, exifMarker, markerLimit);
    jpeg_read_header(&coder.source, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&coder.source);
    jpeg_copy_critical_parameters(&coder.source, &coder.target);
    coder.target.density_unit = coder.source.density_unit;
    coder.target.X_density = coder.source.X_density;
    coder.target.Y_density = coder.source.Y_density;
    setUp(coder.target);
    jpeg_mem_dest(&coder.target, &coder.output, &coder.outputSize);
    jpeg_write_coefficients(&coder.target, coefficients);
    for (jpeg_saved_marker_ptr marker = coder.source.marker_list; marker != nullptr; marker = marker->next)
        jpeg_write_marker(&coder.target, marker->marker, marker->data, marker->data_length);
    jpeg_finish_compress(&coder.target);
    jpeg_finish_decompress(&coder.source);
    return { reinterpret_cast<const char*>(coder.output),
        reinterpret_cast<const char*>(coder.output) + coder.outputSize };
}

// The same coefficients in progressive scans.
std::vector<char> progressive(const std::vector<char>& jpeg)
{
    std::vector<jpeg_scan_info> script;
    return transcoded(jpeg, [&script](jpeg_compress_struct& target) {
        script = scanScript(target.num_components);
        target.scan_info = script.data();
        target.num_scans = static_cast<int>(script.size());
    });
}

// A JPEG's frame header: its marker, length, precision, height, width and components.
constexpr int markerByte = 0xFF;
constexpr int firstFrameMarker = 0xC0;
constexpr int extendedFrameMarker = 0xC1;
constexpr int lastFrameMarker = 0xCF;
// The markers within the frame markers' range that start no frame: the Huffman tables, a reserved one and the
// conditions of arithmetic coding.
constexpr int huffmanTablesMarker = 0xC4;
constexpr int reservedFrameMarker = 0xC8;
constexpr int arithmeticConditionsMarker = 0xCC;
constexpr size_t framePrecisionAt = 4;
constexpr size_t frameHeightAt = 5;
constexpr size_t frameWidthAt = 7;
constexpr int twoComponents = 2;

// A frame of any process: sequential, progressive or lossless, coded by Huffman or arithmetically.
bool isFrameMarker(int marker)
{
    return marker >= firstFrameMarker && marker <= lastFrameMarker && marker != huffmanTablesMarker
        && marker != reservedFrameMarker && marker != arithmeticConditionsMarker;
}

// Where the frame header begins, after the segments before it, each a marker and its length.
std::optional<size_t> frameHeaderAt(const std::vector<char>& bytes)
{
    for (size_t at = 2; at + frameWidthAt + 2 <= bytes.size() && byteAt(bytes, at) == markerByte;) {
        const int marker = byteAt(bytes, at + 1);
        if (isFrameMarker(marker))
            return at;
        at += 2 + static_cast<size_t>(byteAt(bytes, at + 2) << 8 | byteAt(bytes, at + 3));
    }
    return std::nullopt;
}

CStatedSize statedFrameSize(const std::vector<char>& bytes, size_t frame)
{
    const auto numberAt = [&](size_t at) { return byteAt(bytes, frame + at) << 8 | byteAt(bytes, frame + at + 1); };
    return { numberAt(frameWidthAt), numberAt(frameHeightAt) };
}

void putFrameNumber(std::vector<char>& bytes, size_t at, int value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & FullByte);
}

} // namespace

std::array<int, cmykInks> InksOf(int red, int green, int blue)
{
    const int brightest = std::max({ red, green, blue });
    if (brightest == 0)
        return { 0, 0, 0, FullByte };
    const auto ink = [&](int channel) { return FullByte - channel * FullByte / brightest; };
    return { ink(red), ink(green), ink(blue), FullByte - brightest };
}

int OpacityOfRow(int y, int height)
{
    return FullByte - (FullByte - lowestOpacity) * y / std::max(1, height - 1);
}

void WriteTiffVariant(const IImage& image, const fs::path& path, const CTiffVariant& variant)
{
    const Vexo::CPtr<const IImage> samples = samplesImage(image, variant);
    const CTiffLayout layout = layoutOf(image, *samples, variant);
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    WriteTiff(path, image.GetWidth(), image.GetHeight(), layout,
        [&](int y, std::vector<int>& row) { appendSamples(pixels, y, layout, variant, row); });
    if (variant.Label == TPhotometricLabel::Missing || variant.HasFewerStrips || variant.StatedTileSide != 0
        || variant.Resolution || variant.Orientation != writtenOrientation(variant.Orientation)
        || (variant.IsPlanar && variant.Compression == COMPRESSION_JPEG))
        editDirectory(path, image, layout, variant);
}

void WriteRowStripsTiff(const IImage& image, const fs::path& path, int strips)
{
    constexpr uint16_t rationalType = 5;
    constexpr uint16_t entries = 12;
    constexpr uint32_t headerSize = 8;
    constexpr uint32_t entrySize = 12;
    // The header, the directory, its two rationals, the strips' offsets and sizes, then the rows.
    constexpr uint32_t rationalsAt = headerSize + 2 + entries * entrySize + 4;
    const Vexo::CPtr<const IImage> grey = image.GetColorType() == CT_Gray ? &image : ConvertToGrayImage(&image);
    const auto reader = grey->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    const auto width = static_cast<uint32_t>(pixels.Width);
    const uint32_t offsetsAt = rationalsAt + 16;
    const uint32_t sizesAt = offsetsAt + 4 * static_cast<uint32_t>(strips);
    const uint32_t rowsAt = sizesAt + 4 * static_cast<uint32_t>(strips);

    CTiffWriter file(false);
    file.Put(headerSize, 4).Put(entries, 2);
    file.Entry(TIFFTAG_IMAGEWIDTH, longType, 1, width);
    file.Entry(TIFFTAG_IMAGELENGTH, longType, 1, strips);
    file.Entry(TIFFTAG_BITSPERSAMPLE, shortType, 1, 8);
    file.Entry(TIFFTAG_COMPRESSION, shortType, 1, COMPRESSION_NONE);
    file.Entry(TIFFTAG_PHOTOMETRIC, shortType, 1, PHOTOMETRIC_MINISBLACK);
    file.Entry(TIFFTAG_STRIPOFFSETS, longType, strips, offsetsAt);
    file.Entry(TIFFTAG_SAMPLESPERPIXEL, shortType, 1, 1);
    file.Entry(TIFFTAG_ROWSPERSTRIP, longType, 1, 1);
    file.Entry(TIFFTAG_STRIPBYTECOUNTS, longType, strips, sizesAt);
    file.Entry(TIFFTAG_XRESOLUTION, rationalType, 1, rationalsAt);
    file.Entry(TIFFTAG_YRESOLUTION, rationalType, 1, rationalsAt + 8);
    file.Entry(TIFFTAG_RESOLUTIONUNIT, shortType, 1, RESUNIT_INCH);
    file.Put(0, 4);
    file.Put(image.GetInfo()->GetXResolution(), 4).Put(1, 4);
    file.Put(image.GetInfo()->GetYResolution(), 4).Put(1, 4);
    file.Bytes.reserve(static_cast<size_t>(rowsAt) + static_cast<size_t>(width) * pixels.Height);
    for (int strip = 0; strip < strips; ++strip)
        file.Put(rowsAt + width * static_cast<uint32_t>(strip % pixels.Height), 4);
    for (int strip = 0; strip < strips; ++strip)
        file.Put(width, 4);
    for (int y = 0; y < pixels.Height; ++y)
        file.Bytes.append(reinterpret_cast<const char*>(pixels.Row(y)), width);
    WriteFileBytes(path, { file.Bytes.begin(), file.Bytes.end() });
}

CLibjpegDecoding DecodeWithLibjpeg(const std::vector<char>& jpeg, TLibjpegSamples samples)
{
    return decodeInPieces(jpeg, jpeg.size(), samples);
}

TLibjpegReports LibjpegReportsOnData(const std::vector<char>& jpeg)
{
    int reported = 0;
    int decodings = 0;
    for (size_t pieceBytes = fewestPieceBytes; pieceBytes <= mostPieceBytes; pieceBytes *= 2, ++decodings)
        reported += decodeInPieces(jpeg, pieceBytes, TLibjpegSamples::Dropped).HasDataReport ? 1 : 0;
    reported += DecodeWithLibjpeg(jpeg, TLibjpegSamples::Dropped).HasDataReport ? 1 : 0;
    ++decodings;
    return reported == 0        ? TLibjpegReports::None
        : reported == decodings ? TLibjpegReports::UnderEveryPiece
                                : TLibjpegReports::UnderSomePieces;
}

std::vector<char> WithRepeatedScan(const std::vector<char>& jpeg, int scans)
{
    std::vector<char> bytes = progressive(jpeg);
    const std::vector<CJpegScan> written = JpegScans(bytes);
    if (written.empty() || static_cast<int>(written.size()) >= scans)
        throw std::runtime_error("a progressive JPEG of more scans than asked was written");
    const CJpegScan smallest =
        *std::ranges::min_element(written, std::less{}, [](const CJpegScan& scan) { return scan.End - scan.Begin; });
    const std::vector<char> scan(
        bytes.begin() + static_cast<ptrdiff_t>(smallest.Begin), bytes.begin() + static_cast<ptrdiff_t>(smallest.End));
    std::vector<char> repeated;
    repeated.reserve(bytes.size() + scan.size() * (scans - written.size()));
    repeated.insert(repeated.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(smallest.End));
    for (size_t copy = written.size(); copy < static_cast<size_t>(scans); ++copy)
        repeated.insert(repeated.end(), scan.begin(), scan.end());
    repeated.insert(repeated.end(), bytes.begin() + static_cast<ptrdiff_t>(smallest.End), bytes.end());
    return repeated;
}

std::optional<CStatedSize> RestateJpegWidth(std::vector<char>& bytes, int width)
{
    const std::optional<size_t> frame = frameHeaderAt(bytes);
    if (!frame)
        return std::nullopt;
    const CStatedSize stated = statedFrameSize(bytes, *frame);
    putFrameNumber(bytes, *frame + frameWidthAt, width);
    return stated;
}

std::optional<CStatedSize> RestateJpegHeight(std::vector<char>& bytes, int height)
{
    const std::optional<size_t> frame = frameHeaderAt(bytes);
    if (!frame)
        return std::nullopt;
    const CStatedSize stated = statedFrameSize(bytes, *frame);
    putFrameNumber(bytes, *frame + frameHeightAt, height);
    return stated;
}

bool RestateJpegPrecision(std::vector<char>& bytes, int bits)
{
    const std::optional<size_t> frame = frameHeaderAt(bytes);
    if (!frame)
        return false;
    bytes[*frame + 1] = static_cast<char>(extendedFrameMarker);
    bytes[*frame + framePrecisionAt] = static_cast<char>(bits);
    return true;
}

bool EndInOtherMarker(std::vector<char>& bytes, int marker, size_t count)
{
    const std::optional<size_t> frame = frameHeaderAt(bytes);
    if (!frame || bytes.size() < endMarker.size() || byteAt(bytes, bytes.size() - 2) != endMarker[0]
        || byteAt(bytes, bytes.size() - 1) != endMarker[1])
        return false;
    const size_t lengthAt = *frame + 2;
    const auto header = static_cast<size_t>(byteAt(bytes, lengthAt) << 8 | byteAt(bytes, lengthAt + 1));
    const size_t keptCount = std::min({ count, header, bytes.size() - lengthAt });
    const std::vector<char> kept(
        bytes.begin() + static_cast<ptrdiff_t>(lengthAt), bytes.begin() + static_cast<ptrdiff_t>(lengthAt + keptCount));
    bytes.back() = static_cast<char>(marker);
    bytes.insert(bytes.end(), kept.begin(), kept.end());
    return true;
}

std::vector<char> ArithmeticCoded(const std::vector<char>& jpeg)
{
    return transcoded(jpeg, [](jpeg_compress_struct& target) { target.arith_code = TRUE; });
}

std::vector<char> JpegOfPixels(const IImage& image, TJpegLayout layout)
{
    const bool isGrey = layout == TJpegLayout::TwoComponents;
    const Vexo::CPtr<const IImage> samples = isGrey
        ? (image.GetColorType() == CT_Gray ? &image : ConvertToGrayImage(&image))
        : (image.GetColorType() == CT_Color ? &image : ConvertToColorImage(&image));
    const auto reader = samples->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    CJpegTranscoder coder;
    jpeg_compress_struct& target = coder.target;
    target.image_width = static_cast<JDIMENSION>(pixels.Width);
    target.image_height = static_cast<JDIMENSION>(pixels.Height);
    target.input_components = isGrey ? twoComponents : colourChannels;
    target.in_color_space = isGrey ? JCS_UNKNOWN : JCS_RGB;
    jpeg_set_defaults(&target);
    jpeg_set_quality(&target, jpegQuality, TRUE);
    for (int component = 0; component < target.num_components; ++component) {
        target.comp_info[component].h_samp_factor = 1;
        target.comp_info[component].v_samp_factor = 1;
    }
    if (layout == TJpegLayout::Progressive444)
        jpeg_simple_progression(&target);
    target.density_unit = 1;
    target.X_density = static_cast<UINT16>(image.GetInfo()->GetXResolution());
    target.Y_density = static_cast<UINT16>(image.GetInfo()->GetYResolution());
    jpeg_mem_dest(&target, &coder.output, &coder.outputSize);
    jpeg_start_compress(&target, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(pixels.Width) * target.input_components);
    for (int y = 0; y < pixels.Height; ++y) {
        JSAMPROW rowPointer = row.data();
        if (isGrey) {
            for (int x = 0; x < pixels.Width; ++x)
                std::fill_n(row.begin() + static_cast<ptrdiff_t>(x) * twoComponents, twoComponents, pixels.Row(y)[x]);
        } else {
            rowPointer = const_cast<JSAMPROW>(pixels.Row(y));
        }
        jpeg_write_scanlines(&target, &rowPointer, 1);
    }
    jpeg_finish_compress(&target);
    return { reinterpret_cast<const char*>(coder.output),
        reinterpret_cast<const char*>(coder.output) + coder.outputSize };
}

std::optional<CStatedSize> RestatePngSize(std::vector<char>& bytes, int width, int height)
{
    // The signature, then the image header's length, type, width and height, and its check sum after its 13 bytes.
    constexpr size_t typeAt = 12;
    constexpr size_t widthAt = 16;
    constexpr size_t heightAt = 20;
    constexpr size_t checkSumAt = 29;
    constexpr int byteBits = 8;
    if (bytes.size() < checkSumAt + 4 || std::string_view(bytes.data() + typeAt, 4) != "IHDR")
        return std::nullopt;
    const auto restate = [&](size_t at, uint32_t value) {
        uint32_t stated = 0;
        for (size_t index = at; index < at + 4; ++index) {
            stated = stated << byteBits | static_cast<uint32_t>(byteAt(bytes, index));
            if (value != 0)
                bytes[index] = static_cast<char>(value >> (byteBits * (at + 3 - index)) & FullByte);
        }
        return static_cast<int>(stated);
    };
    const CStatedSize stated{ restate(widthAt, width), restate(heightAt, height) };
    const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + typeAt);
    const uLong checkSum = crc32(0, checked, static_cast<uInt>(checkSumAt - typeAt));
    for (size_t at = checkSumAt; at < checkSumAt + 4; ++at)
        bytes[at] = static_cast<char>(checkSum >> (byteBits * (checkSumAt + 3 - at)) & FullByte);
    return stated;
}

std::optional<int> RestatePngHeight(std::vector<char>& bytes, int height)
{
    const std::optional<CStatedSize> stated = RestatePngSize(bytes, 0, height);
    return stated ? std::optional(stated->Height) : std::nullopt;
}

} // namespace Paginax
