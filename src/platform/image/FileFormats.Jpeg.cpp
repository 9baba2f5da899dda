// JPEG files, read and written by the JPEG library on a decoder or encoder of the call's own. The library's errors
// jump back to the call, its warnings are kept in the call's state, and it prints nothing.
#include "platform/image/FileFormats.h"

#include <paginax/platform/image/ImageFile.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

#include <jerror.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// Writers that pad the image's data leave a few zero bytes before the end marker. Any other bytes that the decoder
// skips there, or more of them, are data that it did not need: it decoded something else than what was written, as
// after a frame header that understates the image or data that were zeroed and taken for short codes. The decoder
// reads a few bytes ahead of what it decodes and skips those unseen, so this tells damage of the last bytes only
// where they are more.
constexpr int maxPaddingBeforeEnd = 16;
// The scripts of progressive writers make 6 scans of grey, 10 of colour and 18 of inks; a file of more than a hundred
// repeats scans to make its decoding endless, as each scan costs a pass over every block.
constexpr int maxScans = 100;
// A file of several scans is held as its coefficients until the last: at most as much as the pixels of the largest
// page.
constexpr int64_t maxCoefficientBytes = MaxFilePixels * 4;
// The encoder's output is gathered in pieces of this many bytes.
constexpr size_t outputChunkSize = size_t{ 1 } << 16;
// An EXIF segment fills at most a marker's length.
constexpr unsigned maxExifSegment = 0xFFFF;
// The quality that pages were written with so far.
constexpr int writingQuality = 75;
constexpr int endOfImageMarker = 0xD9;
constexpr int dotsPerInchUnit = 1;
constexpr int dotsPerCentimetreUnit = 2;
constexpr double centimetresPerInch = 2.54;
constexpr int fullSample = 255;
constexpr std::array<uint8_t, 6> exifIdentifier{ 'E', 'x', 'i', 'f', 0, 0 };

enum class TStage { Header, Data };
enum class TFailure { None, Failed, Warned, TooManyScans, OutOfMemory };

// The call's own handling of the library's reports. The error manager comes first, so that the library's pointer to
// it leads to the rest.
struct CJpegReports {
    jpeg_error_mgr Errors{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Failure{};
    TStage Stage = TStage::Header;
    TFailure Reason = TFailure::None;
    // Whether the headers drew a warning; the size that they state is checked first.
    bool IsHeaderWarned = false;
    // The file being decoded; none while encoding.
    std::FILE* File = nullptr;
};

CJpegReports& reportsOf(j_common_ptr codec)
{
    return *reinterpret_cast<CJpegReports*>(codec->err);
}

[[noreturn]] void fail(j_common_ptr codec, TFailure reason)
{
    CJpegReports& reports = reportsOf(codec);
    reports.Reason = reason;
    std::longjmp(reports.Failure, 1);
}

[[noreturn]] void onError(j_common_ptr codec)
{
    const int code = reportsOf(codec).Errors.msg_code;
    fail(codec, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? TFailure::OutOfMemory : TFailure::Failed);
}

void onOutput(j_common_ptr /*codec*/) { }

// Whether the bytes that the decoder skipped before the end marker are zero bytes of padding. When it warns of them,
// the stream stands right after them, the marker and any fill bytes ahead of it read but not yet taken.
bool isPadding(const jpeg_decompress_struct& decoder, std::FILE* file, int skipped)
{
    const long position = std::ftell(file);
    const long skippedEnd = position - static_cast<long>(decoder.src->bytes_in_buffer);
    if (position < 0 || skippedEnd < skipped)
        return false;
    std::array<uint8_t, maxPaddingBeforeEnd> bytes{};
    const auto padding = std::span(bytes).first(skipped);
    const bool isRead = std::fseek(file, skippedEnd - skipped, SEEK_SET) == 0
        && std::fread(padding.data(), 1, padding.size(), file) == padding.size();
    const bool isBack = std::fseek(file, position, SEEK_SET) == 0;
    return isRead && isBack && std::ranges::all_of(padding, [](uint8_t byte) { return byte == 0; });
}

// A level below 0 is a warning of bad data: any but a padding before the end marker means that what comes out is not
// the image as it was written, and the read ends there. Files whose headers draw a warning were always refused too.
void onMessage(j_common_ptr codec, int level)
{
    CJpegReports& reports = reportsOf(codec);
    if (level >= 0)
        return;
    ++reports.Errors.num_warnings;
    if (reports.Stage == TStage::Header) {
        reports.IsHeaderWarned = true;
        return;
    }
    const jpeg_error_mgr& errors = reports.Errors;
    const bool isBeforeEnd = errors.msg_code == JWRN_EXTRANEOUS_DATA && errors.msg_parm.i[1] == endOfImageMarker
        && errors.msg_parm.i[0] <= maxPaddingBeforeEnd;
    if (isBeforeEnd && codec->is_decompressor
        && isPadding(*reinterpret_cast<j_decompress_ptr>(codec), reports.File, errors.msg_parm.i[0]))
        return;
    fail(codec, TFailure::Warned);
}

void onProgress(j_common_ptr codec)
{
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > maxScans)
        fail(codec, TFailure::TooManyScans);
}

void attachReports(jpeg_common_struct& codec, CJpegReports& reports)
{
    codec.err = jpeg_std_error(&reports.Errors);
    reports.Errors.error_exit = &onError;
    reports.Errors.emit_message = &onMessage;
    reports.Errors.output_message = &onOutput;
}

// Runs the step of the library's work; false where the library gave up, the reason in the reports. The step holds
// nothing that needs to be destroyed while the library runs, as the library's failure jumps past it.
template<typename TStep>
bool guarded(CJpegReports& reports, TStep&& step)
{
    if (setjmp(reports.Failure) != 0)
        return false;
    step();
    return true;
}

class CJpegDecoder {
public:
    CJpegDecoder(std::FILE* file, const fs::path& path)
        : path(path)
    {
        reports.File = file;
        attachReports(*reinterpret_cast<j_common_ptr>(&decoder), reports);
    }

    ~CJpegDecoder()
    {
        if (isCreated)
            jpeg_destroy_decompress(&decoder);
    }

    CJpegDecoder(const CJpegDecoder&) = delete;
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    CPix Read();

private:
    jpeg_decompress_struct decoder{};
    CJpegReports reports;
    const fs::path& path;
    bool isCreated = false;

    void check(bool isDone) const;
    void readHeader();
    void checkCoefficients() const;
    CPix decode();
    bool createPage(CPix& pix, int depth) const;
    void copyRow(JSAMPROW row, PIX* pix) const;
    void setResolution(PIX* pix, const std::optional<CExif>& stated) const;
    std::optional<CExif> exif() const;
};

// Refuses the file where the library gave up on it.
void CJpegDecoder::check(bool isDone) const
{
    if (isDone)
        return;
    switch (reports.Reason) {
    case TFailure::OutOfMemory:
        if (reports.Stage == TStage::Data)
            Refuse(path, TooLarge(decoder.image_width, decoder.image_height));
        throw std::bad_alloc();
    case TFailure::Failed:
    case TFailure::None:
        Refuse(path, reports.Stage == TStage::Header ? DamagedHeader : DamagedData);
    case TFailure::Warned:
    case TFailure::TooManyScans:
        Refuse(path, DamagedData);
    }
}

// What the coefficients of every block take where they are all held until the last scan.
void CJpegDecoder::checkCoefficients() const
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&decoder)))
        return;
    int64_t bytes = 0;
    for (int component = 0; component < decoder.num_components; ++component) {
        const jpeg_component_info& info = decoder.comp_info[component];
        const auto roundedUp = [](int64_t blocks, int64_t factor) { return (blocks + factor - 1) / factor * factor; };
        bytes += roundedUp(info.width_in_blocks, info.h_samp_factor)
            * roundedUp(info.height_in_blocks, info.v_samp_factor) * static_cast<int64_t>(sizeof(JBLOCK));
    }
    if (bytes > maxCoefficientBytes)
        Refuse(path, TooLarge(decoder.image_width, decoder.image_height));
}

// The headers up to the first scan, with the EXIF segments among them.
void CJpegDecoder::readHeader()
{
    check(guarded(reports, [&] {
        jpeg_create_decompress(&decoder);
        isCreated = true;
        // Creating the decoder clears all but its error manager.
        reports.Progress.progress_monitor = &onProgress;
        decoder.progress = &reports.Progress;
        jpeg_stdio_src(&decoder, reports.File);
        jpeg_save_markers(&decoder, JPEG_APP0 + 1, maxExifSegment);
        jpeg_read_header(&decoder, TRUE);
    }));
}

CPix CJpegDecoder::Read()
{
    readHeader();
    CheckStatedSize(path, decoder.image_width, decoder.image_height);
    checkCoefficients();
    if (reports.IsHeaderWarned)
        Refuse(path, DamagedData);
    // The saved segments go with the decoder's memory for the image when it finishes.
    const std::optional<CExif> stated = exif();
    CPix pix = decode();
    setResolution(pix.get(), stated);
    return ShowOriented(std::move(pix), stated ? stated->Orientation : 1);
}

// The pixels, decoded row by row, of depth 8 for one component and 32 for three or for inks.
CPix CJpegDecoder::decode()
{
    reports.Stage = TStage::Data;
    CPix pix;
    bool isKnownKind = true;
    check(guarded(reports, [&] {
        jpeg_start_decompress(&decoder);
        const int components = decoder.output_components;
        const bool isInks = components == 4 && decoder.out_color_space == JCS_CMYK;
        isKnownKind = components == 1 || (components == 3 && decoder.out_color_space == JCS_RGB) || isInks;
        if (!isKnownKind)
            return;
        if (!createPage(pix, components == 1 ? 8 : 32))
            fail(reinterpret_cast<j_common_ptr>(&decoder), TFailure::OutOfMemory);
        JSAMPARRAY row = (*decoder.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE, decoder.output_width * components, 1);
        while (decoder.output_scanline < decoder.output_height) {
            if (jpeg_read_scanlines(&decoder, row, 1) != 1)
                fail(reinterpret_cast<j_common_ptr>(&decoder), TFailure::Failed);
            copyRow(row[0], pix.get());
        }
        jpeg_finish_decompress(&decoder);
    }));
    if (!isKnownKind)
        Refuse(path, DamagedData);
    return pix;
}

// False where the page does not fit in memory. The library's failure is raised outside the handler, as it jumps.
bool CJpegDecoder::createPage(CPix& pix, int depth) const
{
    try {
        pix = CreatePix(static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height), depth);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A row of samples as the pix's row, inks as the colours that they leave of white paper.
void CJpegDecoder::copyRow(JSAMPROW row, PIX* pix) const
{
    const auto width = static_cast<l_int32>(decoder.output_width);
    l_uint32* line = pixGetData(pix) + static_cast<ptrdiff_t>(decoder.output_scanline - 1) * pixGetWpl(pix);
    switch (decoder.output_components) {
    case 1:
        for (l_int32 x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, row[x]);
        break;
    case 3:
        for (l_int32 x = 0; x < width; ++x, row += 3)
            line[x] = l_uint32{ row[0] } << L_RED_SHIFT | l_uint32{ row[1] } << L_GREEN_SHIFT
                | l_uint32{ row[2] } << L_BLUE_SHIFT;
        break;
    default:
        // The library gives each ink as it is stored, as the share of paper that it leaves: a colour is the share
        // that both its ink and the black leave, rounded down as the pages read before were.
        for (l_int32 x = 0; x < width; ++x, row += 4) {
            const l_int32 black = row[3];
            const auto colour = [&](l_int32 stored) { return stored * black / fullSample; };
            line[x] = l_uint32(colour(row[0])) << L_RED_SHIFT | l_uint32(colour(row[1])) << L_GREEN_SHIFT
                | l_uint32(colour(row[2])) << L_BLUE_SHIFT;
        }
    }
}

// The density of the JFIF segment where it states a unit, else the resolution of the EXIF data where they state one.
void CJpegDecoder::setResolution(PIX* pix, const std::optional<CExif>& stated) const
{
    if (decoder.saw_JFIF_marker && decoder.density_unit == dotsPerInchUnit) {
        pixSetResolution(pix, decoder.X_density, decoder.Y_density);
    } else if (decoder.saw_JFIF_marker && decoder.density_unit == dotsPerCentimetreUnit) {
        pixSetResolution(pix, RoundedResolution(decoder.X_density, centimetresPerInch),
            RoundedResolution(decoder.Y_density, centimetresPerInch));
    } else if (stated) {
        pixSetResolution(pix, stated->XResolution, stated->YResolution);
    }
}

// What the first EXIF segment states.
std::optional<CExif> CJpegDecoder::exif() const
{
    for (jpeg_saved_marker_ptr marker = decoder.marker_list; marker != nullptr; marker = marker->next) {
        const std::span<const uint8_t> bytes(marker->data, marker->data_length);
        if (marker->marker == JPEG_APP0 + 1 && bytes.size() >= exifIdentifier.size()
            && std::ranges::equal(bytes.first(exifIdentifier.size()), exifIdentifier))
            return ReadExif(bytes.subspan(exifIdentifier.size()));
    }
    return std::nullopt;
}

// The encoder's output, gathered in memory of the call's own: where the library gives up, the buffer of its own
// memory destination is left behind.
struct CJpegOutput {
    jpeg_destination_mgr Destination{};
    std::array<JOCTET, outputChunkSize> Chunk{};
    std::vector<uint8_t> Bytes;
};

CJpegOutput& outputOf(j_compress_ptr encoder)
{
    return *reinterpret_cast<CJpegOutput*>(encoder->dest);
}

void keep(j_compress_ptr encoder, size_t size)
{
    CJpegOutput& output = outputOf(encoder);
    bool isKept = true;
    try {
        output.Bytes.insert(output.Bytes.end(), output.Chunk.begin(), output.Chunk.begin() + size);
    } catch (const std::bad_alloc&) {
        isKept = false;
    }
    // The library's frames are left by its own way out, never by an exception.
    if (!isKept)
        fail(reinterpret_cast<j_common_ptr>(encoder), TFailure::OutOfMemory);
    output.Destination.next_output_byte = output.Chunk.data();
    output.Destination.free_in_buffer = output.Chunk.size();
}

void startOutput(j_compress_ptr encoder)
{
    outputOf(encoder).Destination.next_output_byte = outputOf(encoder).Chunk.data();
    outputOf(encoder).Destination.free_in_buffer = outputOf(encoder).Chunk.size();
}

boolean onChunkFull(j_compress_ptr encoder)
{
    keep(encoder, outputOf(encoder).Chunk.size());
    return TRUE;
}

void finishOutput(j_compress_ptr encoder)
{
    keep(encoder, outputOf(encoder).Chunk.size() - outputOf(encoder).Destination.free_in_buffer);
}

class CJpegEncoder {
public:
    CJpegEncoder()
    {
        attachReports(*reinterpret_cast<j_common_ptr>(&encoder), reports);
        output.Destination.init_destination = &startOutput;
        output.Destination.empty_output_buffer = &onChunkFull;
        output.Destination.term_destination = &finishOutput;
    }

    ~CJpegEncoder()
    {
        if (isCreated)
            jpeg_destroy_compress(&encoder);
    }

    CJpegEncoder(const CJpegEncoder&) = delete;
    CJpegEncoder& operator=(const CJpegEncoder&) = delete;

    // False where the library gave up.
    bool Encode(PIX* pix);

    std::vector<uint8_t> Bytes() { return std::move(output.Bytes); }

private:
    jpeg_compress_struct encoder{};
    CJpegReports reports;
    CJpegOutput output;
    bool isCreated = false;
};

// Grey of depth 8 as one component, colour of depth 32 as three.
bool CJpegEncoder::Encode(PIX* pix)
{
    const bool isGray = pixGetDepth(pix) == 8;
    return guarded(reports, [&] {
        jpeg_create_compress(&encoder);
        isCreated = true;
        encoder.dest = &output.Destination;
        encoder.image_width = static_cast<JDIMENSION>(pixGetWidth(pix));
        encoder.image_height = static_cast<JDIMENSION>(pixGetHeight(pix));
        encoder.input_components = isGray ? 1 : 3;
        encoder.in_color_space = isGray ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults(&encoder);
        if (pixGetXRes(pix) != 0 && pixGetYRes(pix) != 0) {
            encoder.density_unit = dotsPerInchUnit;
            encoder.X_density = static_cast<UINT16>(pixGetXRes(pix));
            encoder.Y_density = static_cast<UINT16>(pixGetYRes(pix));
        }
        jpeg_set_quality(&encoder, writingQuality, TRUE);
        jpeg_start_compress(&encoder, TRUE);
        JSAMPARRAY row = (*encoder.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&encoder), JPOOL_IMAGE, encoder.image_width * encoder.input_components, 1);
        for (l_int32 y = 0; y < pixGetHeight(pix); ++y) {
            PutRowBytes(pix, y, std::span(row[0], RowBytes(pixGetWidth(pix), pixGetDepth(pix))));
            jpeg_write_scanlines(&encoder, row, 1);
        }
        jpeg_finish_compress(&encoder);
    });
}

// A page of one bit as grey, black and white, at its resolutions; its pixels through our own allocation, so that one
// that does not fit refuses the write rather than make Leptonica print.
CPix grayOf(PIX* bitmap)
{
    const int width = pixGetWidth(bitmap);
    const int height = pixGetHeight(bitmap);
    CPix gray = CreatePix(width, height, 8);
    for (int y = 0; y < height; ++y) {
        const l_uint32* bits = pixGetData(bitmap) + static_cast<ptrdiff_t>(y) * pixGetWpl(bitmap);
        l_uint32* line = pixGetData(gray.get()) + static_cast<ptrdiff_t>(y) * pixGetWpl(gray.get());
        for (int x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, GET_DATA_BIT(bits, x) != 0 ? 0 : fullSample);
    }
    pixSetResolution(gray.get(), pixGetXRes(bitmap), pixGetYRes(bitmap));
    return gray;
}

} // namespace

CPix ReadJpeg(std::FILE* file, const fs::path& path)
{
    std::rewind(file);
    return CJpegDecoder(file, path).Read();
}

std::vector<uint8_t> EncodeJpeg(PIX* pix, const fs::path& path)
{
    const CPix gray = pixGetDepth(pix) == 1 ? grayOf(pix) : nullptr;
    CJpegEncoder encoder;
    if (!encoder.Encode(gray != nullptr ? gray.get() : pix))
        Refuse(path, NotEncoded);
    return encoder.Bytes();
}

} // namespace Image
