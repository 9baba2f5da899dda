// JPEG files, read and written by the JPEG library on a decoder or encoder of the call's own, a read's bytes coming
// through a source of its own. The library's errors jump back to the call, its warnings are classed by their message
// codes, and it prints nothing.
#include "platform/image/FileFormats.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/ImageFile.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include <jpeglib.h>

#include <jerror.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The scripts of progressive writers make 6 scans of grey, 10 of colour and 18 of inks; a file of more than a hundred
// repeats scans to make its decoding endless, as each scan costs a pass over every block.
constexpr int maxScans = 100;
// Every block of a Huffman-coded file has a code of at least one bit for its first coefficient.
constexpr uint64_t blocksPerHeldByte = BitsPerByte;
// A file of several scans is held as its coefficients until the last. The most that a page within the limits takes:
// four components (inks) at full resolution, each rounded out to whole units of the widest sampling, so that a side
// of a component takes at most (side + roundingPixels) / blockSide blocks; the two sides of such a page add up to at
// most its longest side and the pixels of the largest page over it.
constexpr int64_t blockSide = DCTSIZE;
constexpr int64_t maxReadComponents = 4;
constexpr int64_t roundingPixels = (blockSide - 1) + (MAX_SAMP_FACTOR - 1) * blockSide;
constexpr int64_t longestSides = MaxImageDimension + (MaxFilePixels + MaxImageDimension - 1) / MaxImageDimension;
constexpr int64_t maxComponentBlocks =
    (MaxFilePixels + roundingPixels * longestSides + roundingPixels * roundingPixels) / (blockSide * blockSide) + 1;
constexpr int64_t maxCoefficientBytes = maxReadComponents * maxComponentBlocks * static_cast<int64_t>(sizeof(JBLOCK));
// The file is read in pieces of this many bytes, and the encoder's output gathered in pieces of as many.
constexpr size_t inputChunkSize = size_t{ 1 } << 16;
constexpr size_t outputChunkSize = size_t{ 1 } << 16;
// An EXIF segment fills at most a marker's length.
constexpr unsigned maxExifSegment = 0xFFFF;
// The quality that pages were written with so far.
constexpr int writingQuality = 75;
constexpr JOCTET markerStart = 0xFF;
constexpr int dotsPerInchUnit = 1;
constexpr int dotsPerCentimetreUnit = 2;
constexpr std::array<uint8_t, 6> exifIdentifier{ 'E', 'x', 'i', 'f', 0, 0 };

// A frame of the processes that the library does not decode: lossless, hierarchical, or both.
constexpr std::string_view processNotRead = "JPEG images of lossless or hierarchical coding are not read";

std::string samplesNotRead(int bits)
{
    return "JPEG images of " + std::to_string(bits) + "-bit samples are not read";
}

std::string componentsNotRead(int components)
{
    return "JPEG images of " + std::to_string(components) + " components are not read";
}

std::string scansNotRead()
{
    return "progressive JPEG images of more than " + std::to_string(maxScans) + " scans are not read";
}

class CJpegRead;

// The call's own handling of the library's reports. The error manager comes first, so that the library's pointer to
// it leads to the rest. An error jumps back with its message code left in the error manager.
struct CJpegReports {
    jpeg_error_mgr Errors{};
    std::jmp_buf Failure{};
    // The read that the warnings go to; none while encoding.
    CJpegRead* Read = nullptr;
};

CJpegReports& reportsOf(j_common_ptr codec)
{
    return *reinterpret_cast<CJpegReports*>(codec->err);
}

[[noreturn]] void onError(j_common_ptr codec)
{
    std::longjmp(reportsOf(codec).Failure, 1);
}

void onOutput(j_common_ptr /*codec*/) { }

void onMessageWhileEncoding(j_common_ptr /*codec*/, int /*level*/) { }

void attachReports(jpeg_common_struct& codec, CJpegReports& reports)
{
    codec.err = jpeg_std_error(&reports.Errors);
    reports.Errors.error_exit = &onError;
    reports.Errors.emit_message = &onMessageWhileEncoding;
    reports.Errors.output_message = &onOutput;
}

// Whether the step of the library's work ran to its end; where the library gave up, its error manager holds why. The
// step holds nothing that needs to be destroyed while the library runs, as the library's failure jumps past it.
template<typename TStep>
bool ranToEnd(CJpegReports& reports, TStep&& step)
{
    if (setjmp(reports.Failure) != 0)
        return false;
    step();
    return true;
}

// The read's own source of the file's bytes. It keeps how many zero bytes end what it gave before its chunk, so that
// the bytes that the decoder skips before the end marker can be told to be a writer's padding however many they are.
//
// The decoder takes bytes ahead of the place in the file that it tells the source of: it works on its own copy of the
// source's place and writes it back only where it has taken a piece of the file whole, such as a skipped byte, a
// segment or a block's bits. Where it asks for the next chunk, the place that it has told is what it has taken whole;
// the bytes after it, as of a marker that it is reading, are taken but not told.
struct CJpegSource {
    // First, so that the library's pointer to it leads to the rest.
    jpeg_source_mgr Manager{};
    std::FILE* File = nullptr;
    // On the heap: a read lies on the stack, and the decoder takes its bytes faster from apart.
    std::vector<JOCTET> Chunk = std::vector<JOCTET>(inputChunkSize);
    size_t ChunkBytes = 0;
    // The zero bytes that end all that was given before the chunk.
    uint64_t ZerosBeforeChunk = 0;
    // The zero bytes right before the place that the decoder had told when it asked for the chunk: its place still
    // while it has told none in the chunk.
    uint64_t ZerosBeforeToldPlace = 0;
    uint64_t BytesRead = 0;
};

CJpegSource& sourceOf(j_decompress_ptr decoder)
{
    return *reinterpret_cast<CJpegSource*>(decoder->src);
}

size_t zerosEnding(std::span<const JOCTET> bytes)
{
    const auto last = std::ranges::find_if(bytes.rbegin(), bytes.rend(), [](JOCTET byte) { return byte != 0; });
    return static_cast<size_t>(last - bytes.rbegin());
}

// The zero bytes right before the place in the file that the decoder has told the source of. A place at the chunk's
// start is one told before the chunk, as the decoder tells of a place in a chunk only once it has taken a byte of it.
uint64_t zerosBeforeToldPlace(const CJpegSource& source)
{
    const auto taken = static_cast<size_t>(source.Manager.next_input_byte - source.Chunk.data());
    if (taken == 0)
        return source.ZerosBeforeToldPlace;
    const size_t zeros = zerosEnding(std::span(source.Chunk).first(taken));
    return zeros == taken ? source.ZerosBeforeChunk + zeros : zeros;
}

void onSourceStart(j_decompress_ptr /*decoder*/) { }

void onSourceEnd(j_decompress_ptr /*decoder*/) { }

// Asked for where the decoder has taken every byte of the chunk, the last ones maybe ahead of the place that it told.
boolean onInputNeeded(j_decompress_ptr decoder)
{
    CJpegSource& source = sourceOf(decoder);
    if (source.ChunkBytes > 0)
        source.ZerosBeforeToldPlace = zerosBeforeToldPlace(source);
    const std::span<const JOCTET> given = std::span(source.Chunk).first(source.ChunkBytes);
    const size_t zeros = zerosEnding(given);
    source.ZerosBeforeChunk = zeros == given.size() ? source.ZerosBeforeChunk + zeros : zeros;
    size_t count = std::fread(source.Chunk.data(), 1, source.Chunk.size(), source.File);
    source.BytesRead += count;
    if (count == 0) {
        // As the library's own source does: the end marker in place of the bytes that the file lacks lets the
        // decoder finish what it holds.
        WARNMS(decoder, JWRN_JPEG_EOF);
        source.Chunk[0] = markerStart;
        source.Chunk[1] = JPEG_EOI;
        count = 2;
    }
    source.ChunkBytes = count;
    source.Manager.next_input_byte = source.Chunk.data();
    source.Manager.bytes_in_buffer = count;
    return TRUE;
}

// Asked for at a place that the decoder has told; the bytes skipped are taken whole.
void onSkipNeeded(j_decompress_ptr decoder, long count)
{
    jpeg_source_mgr& manager = sourceOf(decoder).Manager;
    auto remaining = static_cast<size_t>(std::max(count, 0L));
    while (remaining > manager.bytes_in_buffer) {
        remaining -= manager.bytes_in_buffer;
        manager.next_input_byte += manager.bytes_in_buffer;
        manager.bytes_in_buffer = 0;
        onInputNeeded(decoder);
    }
    manager.next_input_byte += remaining;
    manager.bytes_in_buffer -= remaining;
}

void attachSource(j_decompress_ptr decoder, CJpegSource& source, std::FILE* file)
{
    source.File = file;
    source.Manager.init_source = &onSourceStart;
    source.Manager.fill_input_buffer = &onInputNeeded;
    source.Manager.skip_input_data = &onSkipNeeded;
    source.Manager.resync_to_restart = &jpeg_resync_to_restart;
    source.Manager.term_source = &onSourceEnd;
    decoder->src = &source.Manager;
}

enum class TStage { Header, Data };

// What the file's frame states of its coding, as the headers up to the first scan state it once they have been read
// whole. The library's own fields of the frame are no record of it while a report is taken: it sets the coding from a
// frame marker's code before it reads the marker's length, and a second frame after the first writes over the coding,
// the size and the count of the components before the library finds it to be a second, so that a report may come
// upon them half written or another frame's.
struct CJpegFrame {
    bool IsProgressive = false;
    bool IsArithmetic = false;
    // Whether the library holds the coefficients of every scan until the last, as for a progressive file or a
    // sequential one of a scan for each component.
    bool HasSeveralScans = false;
    int Components = 0;
    int64_t Width = 0;
    int64_t Height = 0;
};

// One read of a JPEG file. The library decodes it as a standard decoder does; what it reports is classed here by its
// message code, the kinds that are not read are refused in words of their own, and the memory that the image takes
// is held against what the file can hold.
class CJpegRead : public CPageRead {
public:
    CJpegRead(std::FILE* file, const fs::path& path);
    ~CJpegRead() override;

    CJpegRead(const CJpegRead&) = delete;
    CJpegRead& operator=(const CJpegRead&) = delete;

private:
    jpeg_decompress_struct decoder{};
    CJpegReports reports;
    jpeg_progress_mgr progress{};
    CJpegSource source;
    std::optional<uint64_t> fileBytes;
    TStage stage = TStage::Header;
    // Noted as the stage turns to the data.
    CJpegFrame frame;
    // Whether a report of the library, taken already, ended its step.
    bool isEndedByReport = false;
    // Whether the step ended as the file has more scans than are decoded.
    bool isOverScans = false;
    // The components, by their bits, that a scan has held so far.
    uint32_t scannedComponents = 0;
    bool isCreated = false;

    CStatedImage readHeader() override;
    CPix decode(const CStatedImage& stated) override;

    template<typename TStep>
    void runLibrary(TStep&& step);
    void takeFailure();
    bool isFrameRead() const;
    void noteFrame();
    TReport warningReport();
    bool isPaddingBeforeEnd() const;
    TReport endOfFileReport();
    void noteScan();
    bool isEveryScanPresent() const;
    bool isEveryComponentScanned() const;
    void refuseKindsNotRead() const;
    void checkCoefficients() const;
    void checkBacked() const;
    bool createPage(std::optional<CPageRows>& page, const CStatedImage& stated);
    static l_uint32* lineOf(CPageRows& page, int y);
    void copyRow(JSAMPROW row, l_uint32* line) const;
    std::pair<int, int> resolution(const std::optional<CExif>& exif) const;
    std::optional<CExif> exif() const;

    static void onMessage(j_common_ptr codec, int level);
    static void onProgress(j_common_ptr codec);
};

CJpegRead::CJpegRead(std::FILE* file, const fs::path& path)
    : CPageRead(file, path)
{
    attachReports(*reinterpret_cast<j_common_ptr>(&decoder), reports);
    reports.Errors.emit_message = &onMessage;
    reports.Read = this;
}

CJpegRead::~CJpegRead()
{
    if (isCreated)
        jpeg_destroy_decompress(&decoder);
}

// Runs the step of the library's work; where the library gives up, the file is refused as what stopped it calls for.
template<typename TStep>
void CJpegRead::runLibrary(TStep&& step)
{
    if (ranToEnd(reports, std::forward<TStep>(step)))
        return;
    takeFailure();
    check();
}

// A level below 0 is a warning. One that leaves a pixel unknown or guessed ends the read there. The library fills its
// message code and parameters whole before it calls.
void CJpegRead::onMessage(j_common_ptr codec, int level)
{
    if (level >= 0)
        return;
    CJpegRead& read = *reportsOf(codec).Read;
    const TReport report = read.warningReport();
    read.take(report);
    read.isEndedByReport = report != TReport::Form;
    if (read.isEndedByReport)
        onError(codec);
}

// Called while the scans of a file of several are taken in, at least once in each scan before its data, and only
// between the library's steps, where the header of the scan begun has been read whole: a step takes in a row of a
// scan or the segments up to the next scan's data, and as the source never suspends the library, none ends inside a
// header; the library counts a scan, and fills the entries of its components, as it reads the scan's header. A
// progressive file of more scans than are decoded is a kind that is not read; a sequential file has a scan of each
// component at most, and one of so many repeats them, which is damage.
void CJpegRead::onProgress(j_common_ptr codec)
{
    CJpegRead& read = *reportsOf(codec).Read;
    read.noteScan();
    if (read.decoder.input_scan_number <= maxScans)
        return;
    if (read.frame.IsProgressive)
        read.isOverScans = true;
    else
        read.take(TReport::Pixels);
    read.isEndedByReport = true;
    onError(codec);
}

// What the warning in the error manager says of the page. Bytes between the segments of the headers are no part of
// them; bytes that the decoder skips after the data are data that it did not decode, unless they are zero bytes of
// padding before the end marker; the end of the file may come where the end marker should; a colour transform that
// the header does not name is guessed; the rest say that data are corrupt or missing.
TReport CJpegRead::warningReport()
{
    switch (reports.Errors.msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        return TReport::Form;
    case JWRN_EXTRANEOUS_DATA:
        return stage == TStage::Header || isPaddingBeforeEnd() ? TReport::Form : TReport::Pixels;
    case JWRN_JPEG_EOF:
        return endOfFileReport();
    case JWRN_ADOBE_XFORM:
    case JWRN_NOT_SEQUENTIAL:
        return TReport::Header;
    default:
        return TReport::Pixels;
    }
}

// Whether the bytes that the decoder skipped before the end marker are zero bytes. When it warns of them, it has read
// the marker but told the source of no place since the last byte skipped, which it tells as it skips each: the place
// told is right after them, wherever the marker's bytes lie.
bool CJpegRead::isPaddingBeforeEnd() const
{
    const jpeg_error_mgr& errors = reports.Errors;
    return errors.msg_parm.i[1] == JPEG_EOI && errors.msg_parm.i[0] >= 0
        && zerosBeforeToldPlace(source) >= static_cast<uint64_t>(errors.msg_parm.i[0]);
}

// The end of the file, met where the decoder wants more bytes. Files that lack no more than their end marker are met
// in practice: after the last block of the last scan, the end of the file stands for the marker. Before it, pixels
// are missing. The Huffman decoder reports those of its scan itself, as it reports reaching the marker where it needs
// bits, and it may meet the end as it reads ahead of blocks whose bits it holds; an arithmetic decoder takes the zero
// bits that it lacks without a word. Whether the scan is the last, only the scans taken in so far tell. The end may
// come inside the header of a scan, or of any other segment after the data, which counts for nothing then.
//
// The rows of the scan are whole wherever the end is met in the data: the library counts them all from the first
// scan's header on, and sets the count of those taken in to 0 once a scan's header has been read whole, and advances
// it after each row; no marker changes either.
TReport CJpegRead::endOfFileReport()
{
    if (stage == TStage::Header)
        return TReport::Pixels;
    const bool isScanDecoded = decoder.input_iMCU_row >= decoder.total_iMCU_rows;
    if (!isScanDecoded && frame.IsArithmetic)
        return TReport::Pixels;
    return isEveryScanPresent() ? TReport::Form : TReport::Pixels;
}

// Notes the components of the scan begun. The library fills their entries as it reads the scan's header, having
// cleared them first, so they are asked only where no header is being read.
void CJpegRead::noteScan()
{
    for (const jpeg_component_info* info : std::span(decoder.cur_comp_info).first(decoder.comps_in_scan))
        scannedComponents |= uint32_t{ 1 } << info->component_index;
}

// Whether no scan can follow those taken in so far: a file of one scan has it, a sequential file of several has had a
// scan of every component, and a progressive file has had every bit of every coefficient of every component.
//
// The bits left of each coefficient are a table that the library makes for a progressive frame alone, as the decoding
// starts, one row for each of the frame's components; it writes a scan's bits into it once the scan's header has
// been read whole, before its data. Until the decoding starts there is no table, and no scan has been taken in.
bool CJpegRead::isEveryScanPresent() const
{
    if (!frame.IsProgressive)
        return isEveryComponentScanned();
    if (decoder.coef_bits == nullptr)
        return false;
    return std::ranges::all_of(std::span(decoder.coef_bits, frame.Components),
        [](const int(&bits)[DCTSIZE2]) { return std::ranges::all_of(bits, [](int bit) { return bit == 0; }); });
}

// Whether every component has had a scan so far, as a file of one scan has. The library takes the coefficients of a
// component that has had none as zero, and its samples would be made up.
bool CJpegRead::isEveryComponentScanned() const
{
    if (!frame.HasSeveralScans)
        return true;
    return scannedComponents == (uint32_t{ 1 } << frame.Components) - 1;
}

// Classes the error that stopped the library; a kind that is not read, or memory that ran out, is refused at once.
// The library fills the message code and parameters whole before it gives up. The file is of the coding of its first
// frame: a frame after it is damage, of whatever coding, as a second frame of a coding that is read is.
void CJpegRead::takeFailure()
{
    if (isOverScans)
        refuse(scansNotRead());
    if (isEndedByReport)
        return;
    const jpeg_error_mgr& errors = reports.Errors;
    switch (errors.msg_code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        if (stage == TStage::Data)
            refuse(TooLarge(frame.Width, frame.Height));
        throw std::bad_alloc();
    case JERR_BAD_PRECISION:
        refuse(samplesNotRead(errors.msg_parm.i[0]));
    case JERR_COMPONENT_COUNT:
        refuse(componentsNotRead(errors.msg_parm.i[0]));
    case JERR_SOF_UNSUPPORTED:
        if (!isFrameRead())
            refuse(processNotRead);
        [[fallthrough]];
    default:
        take(stage == TStage::Header ? TReport::Header : TReport::Pixels);
    }
}

// Whether the file's first frame has been read. The library makes the entries of the frame's components once, as it
// reads the first frame's header, past its size and the count of its components; where that header ends or breaks
// after them, the read has ended already, so a later error finds the frame whole.
bool CJpegRead::isFrameRead() const
{
    return stage == TStage::Data || decoder.comp_info != nullptr;
}

// Notes the frame once the headers up to the first scan have been read whole, before the decoding starts. In the
// library's step, which it asks about.
void CJpegRead::noteFrame()
{
    frame = { .IsProgressive = decoder.progressive_mode != FALSE,
        .IsArithmetic = decoder.arith_code != FALSE,
        .HasSeveralScans = jpeg_has_multiple_scans(&decoder) != FALSE,
        .Components = decoder.num_components,
        .Width = decoder.image_width,
        .Height = decoder.image_height };
}

// The headers up to the first scan, with the EXIF segments among them.
CStatedImage CJpegRead::readHeader()
{
    std::rewind(file);
    fileBytes = FileBytes(file);
    runLibrary([&] {
        jpeg_create_decompress(&decoder);
        isCreated = true;
        // Creating the decoder clears all but its error manager.
        progress.progress_monitor = &onProgress;
        decoder.progress = &progress;
        attachSource(&decoder, source, file);
        jpeg_save_markers(&decoder, JPEG_APP0 + 1, maxExifSegment);
        jpeg_read_header(&decoder, TRUE);
        noteFrame();
    });
    stage = TStage::Data;
    refuseKindsNotRead();
    // The saved segments go with the decoder's memory for the image when it finishes.
    const std::optional<CExif> stated = exif();
    const auto [xResolution, yResolution] = resolution(stated);
    return { .Width = decoder.image_width,
        .Height = decoder.image_height,
        .XResolution = xResolution,
        .YResolution = yResolution,
        .Orientation = stated ? stated->Orientation : 1 };
}

// Grey, colour and inks are read, as one, three and four components.
void CJpegRead::refuseKindsNotRead() const
{
    const int components = decoder.num_components;
    const J_COLOR_SPACE space = decoder.out_color_space;
    const bool isRead = (components == 1 && space == JCS_GRAYSCALE) || (components == ColourSamples && space == JCS_RGB)
        || (components == InkSamples && space == JCS_CMYK);
    if (!isRead)
        refuse(componentsNotRead(components));
}

// What the coefficients of every block take where they are all held until the last scan.
void CJpegRead::checkCoefficients() const
{
    if (!frame.HasSeveralScans)
        return;
    int64_t bytes = 0;
    for (const jpeg_component_info& info : std::span(decoder.comp_info, frame.Components)) {
        const auto roundedUp = [](int64_t blocks, int64_t factor) { return (blocks + factor - 1) / factor * factor; };
        bytes += roundedUp(info.width_in_blocks, info.h_samp_factor)
            * roundedUp(info.height_in_blocks, info.v_samp_factor) * static_cast<int64_t>(sizeof(JBLOCK));
    }
    if (bytes > maxCoefficientBytes)
        refuse(TooLarge(frame.Width, frame.Height));
}

// A Huffman-coded file holds at least a bit for every block after the headers that it has been read up to. An
// arithmetic-coded one may hold none for a run of blocks, so its data bound nothing.
void CJpegRead::checkBacked() const
{
    if (frame.IsArithmetic || !fileBytes)
        return;
    uint64_t blocks = 0;
    for (const jpeg_component_info& info : std::span(decoder.comp_info, frame.Components))
        blocks += uint64_t{ info.width_in_blocks } * info.height_in_blocks;
    const uint64_t taken = source.BytesRead - std::min<uint64_t>(source.BytesRead, source.Manager.bytes_in_buffer);
    CheckBacked(path, *fileBytes - std::min(*fileBytes, taken), blocksPerHeldByte, blocks);
}

// The pixels, decoded row by row into the page as shown, of depth 8 for one component and 32 for three or for inks.
CPix CJpegRead::decode(const CStatedImage& stated)
{
    checkCoefficients();
    checkBacked();
    runLibrary([&] { jpeg_start_decompress(&decoder); });
    // A file of several scans has been taken in up to its end marker, which says that no scan follows: a progressive
    // one is decoded from the coefficients coded so far, as the library decodes it, where each component has some.
    if (!isEveryComponentScanned()) {
        take(TReport::Pixels);
        check();
    }
    std::optional<CPageRows> page;
    runLibrary([&] {
        if (!createPage(page, stated))
            ERREXIT(&decoder, JERR_OUT_OF_MEMORY);
        JSAMPARRAY row = (*decoder.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE, decoder.output_width * decoder.output_components, 1);
        while (decoder.output_scanline < decoder.output_height) {
            const auto y = static_cast<int>(decoder.output_scanline);
            // The source never suspends the decoder, so that every call gives a row.
            if (jpeg_read_scanlines(&decoder, row, 1) != 1)
                ERREXIT(&decoder, JERR_CANT_SUSPEND);
            l_uint32* line = lineOf(*page, y);
            if (line == nullptr)
                ERREXIT(&decoder, JERR_OUT_OF_MEMORY);
            copyRow(row[0], line);
        }
        jpeg_finish_decompress(&decoder);
    });
    return page->Finish();
}

// False where the page does not fit in memory. The library's failure is raised outside the handler, as it jumps.
bool CJpegRead::createPage(std::optional<CPageRows>& page, const CStatedImage& stated)
{
    try {
        page.emplace(pageRows(stated, decoder.output_components == 1 ? BitsPerByte : 32));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The line of the stored row, null where there is no room for it.
l_uint32* CJpegRead::lineOf(CPageRows& page, int y)
{
    try {
        return page.Rows(y, 1).Line(y);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A row of samples as the page's line, inks as the colours that they leave of white paper.
void CJpegRead::copyRow(JSAMPROW row, l_uint32* line) const
{
    const auto width = static_cast<l_int32>(decoder.output_width);
    switch (decoder.output_components) {
    case 1:
        for (l_int32 x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, row[x]);
        break;
    case ColourSamples:
        for (l_int32 x = 0; x < width; ++x, row += ColourSamples)
            line[x] = PixelOf(row[0], row[1], row[2]);
        break;
    default:
        // The library gives each ink as it is stored, as the share of paper that it leaves.
        for (l_int32 x = 0; x < width; ++x, row += InkSamples) {
            const auto inkOf = [&](int index) { return static_cast<uint8_t>(FullSample - row[index]); };
            const auto colour = [&](int index) { return ColourOfInks(inkOf(index), inkOf(BlackInk)); };
            line[x] = PixelOf(colour(0), colour(1), colour(2));
        }
    }
}

// The density of the JFIF segment where it states one in a unit, else the resolution of the EXIF data where they
// state one. A density of 0 states none.
std::pair<int, int> CJpegRead::resolution(const std::optional<CExif>& exif) const
{
    const bool isJfifStated = decoder.saw_JFIF_marker && decoder.X_density != 0 && decoder.Y_density != 0;
    if (isJfifStated && decoder.density_unit == dotsPerInchUnit)
        return { decoder.X_density, decoder.Y_density };
    if (isJfifStated && decoder.density_unit == dotsPerCentimetreUnit)
        return { RoundedResolution(decoder.X_density, CentimetresPerInch),
            RoundedResolution(decoder.Y_density, CentimetresPerInch) };
    if (exif)
        return { exif->XResolution, exif->YResolution };
    return { 0, 0 };
}

// What the first EXIF segment states.
std::optional<CExif> CJpegRead::exif() const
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
        ERREXIT(encoder, JERR_OUT_OF_MEMORY);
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
    // Whether it gave up for want of memory, its own or that of the bytes that it wrote.
    bool RanOutOfMemory() const
    {
        return reports.Errors.msg_code == JERR_OUT_OF_MEMORY || reports.Errors.msg_code == JERR_NO_BACKING_STORE;
    }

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
    const bool isGray = pixGetDepth(pix) == BitsPerByte;
    return ranToEnd(reports, [&] {
        jpeg_create_compress(&encoder);
        isCreated = true;
        encoder.dest = &output.Destination;
        encoder.image_width = static_cast<JDIMENSION>(pixGetWidth(pix));
        encoder.image_height = static_cast<JDIMENSION>(pixGetHeight(pix));
        encoder.input_components = isGray ? 1 : ColourSamples;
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
    CPix gray = CreatePix(width, height, BitsPerByte);
    for (int y = 0; y < height; ++y) {
        const l_uint32* bits = LineOf(bitmap, y);
        l_uint32* line = LineOf(gray.get(), y);
        for (int x = 0; x < width; ++x)
            SET_DATA_BYTE(line, x, GET_DATA_BIT(bits, x) != 0 ? 0 : FullSample);
    }
    pixSetResolution(gray.get(), pixGetXRes(bitmap), pixGetYRes(bitmap));
    return gray;
}

} // namespace

CPix ReadJpeg(std::FILE* file, const fs::path& path)
{
    return CJpegRead(file, path).Read();
}

std::vector<uint8_t> EncodeJpeg(PIX* pix, const fs::path& path)
{
    const CPix gray = pixGetDepth(pix) == 1 ? grayOf(pix) : nullptr;
    CJpegEncoder encoder;
    if (!encoder.Encode(gray != nullptr ? gray.get() : pix)) {
        if (encoder.RanOutOfMemory())
            throw std::bad_alloc();
        Refuse(path, NotEncoded);
    }
    return encoder.Bytes();
}

} // namespace Image
