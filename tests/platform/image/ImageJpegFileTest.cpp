#include "support/ChildProcess.h"
#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string_view>

#include <jpeglib.h>
#include <unistd.h>

#include <jerror.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr uint8_t startOfImage = 0xD8;
constexpr uint8_t endOfImage = 0xD9;
constexpr uint8_t baselineFrame = 0xC0;
constexpr uint8_t progressiveFrame = 0xC2;
constexpr uint8_t startOfScan = 0xDA;

std::string number16(uint32_t value)
{
    return { static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF) };
}

std::string segment(uint8_t marker, const std::string& body)
{
    return std::string{ '\xFF', static_cast<char>(marker) } + number16(body.size() + 2) + body;
}

// Entropy-coded bits, a byte of 0xFF followed by a zero byte as the format stuffs it.
class CBitWriter {
public:
    void Put(uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            byte = static_cast<uint8_t>(byte << 1 | (value >> bit & 1));
            if (++filled == 8)
                flush();
        }
    }

    // The bits, the last byte filled with ones.
    std::string Bytes()
    {
        if (filled > 0)
            Put((1u << (8 - filled)) - 1, 8 - filled);
        return bytes;
    }

private:
    std::string bytes;
    uint8_t byte = 0;
    int filled = 0;

    void flush()
    {
        bytes += static_cast<char>(byte);
        if (byte == 0xFF)
            bytes += '\0';
        byte = 0;
        filled = 0;
    }
};

// The headers of a grey or colour file of the size, every component at full resolution, with tables of one code
// each: a DC difference of 0, and for progressive files a run of ends of blocks of 2^14 and more.
std::string headersStating(uint8_t frame, int width, int height, int components)
{
    std::string frameBody = std::string(1, 8) + number16(height) + number16(width) + static_cast<char>(components);
    for (int component = 1; component <= components; ++component)
        frameBody += std::string{ static_cast<char>(component), 0x11, 0 };
    const std::string oneCode = std::string(1, 1) + std::string(15, '\0');
    return std::string{ '\xFF', static_cast<char>(startOfImage) }
    + segment(0xDB, std::string(1, 0) + std::string(64, 1)) + segment(frame, frameBody)
        + segment(0xC4, std::string(1, 0x00) + oneCode + std::string(1, 0))
        + segment(0xC4, std::string(1, 0x10) + oneCode + std::string(1, '\xE0'));
}

// A progressive grey file whose first scan of the DC coefficients is followed by the same scan of all the others,
// over and over, each a few bytes of runs of ends of blocks.
std::string repeatingProgressive(int side, int repeats)
{
    const int64_t blocks = static_cast<int64_t>((side + 7) / 8) * ((side + 7) / 8);
    std::string file = headersStating(progressiveFrame, side, side, 1);
    file += segment(0xDA, std::string{ 1, 1, 0, 0, 0, 0 }) + std::string((blocks + 7) / 8, '\0');
    constexpr int64_t longestRun = (1 << 15) - 1;
    CBitWriter runs;
    for (int64_t run = 0; run < blocks; run += longestRun) {
        runs.Put(0, 1);
        runs.Put((1 << 14) - 1, 14);
    }
    const std::string scan = segment(0xDA, std::string{ 1, 1, 0, 1, 63, 0 }) + runs.Bytes();
    for (int repeat = 0; repeat < repeats; ++repeat)
        file += scan;
    return file + std::string{ '\xFF', static_cast<char>(endOfImage) };
}

// A file that states its size and holds zero bytes of its first scan, one where no count is given: a DC difference
// of 0 for each of eight blocks a byte, and in a baseline file the end of each block as well.
std::string statingOnly(uint8_t frame, int width, int height, int components, size_t dataBytes = 1)
{
    // A scan holds at most four components.
    const int scanned = std::min(components, 4);
    std::string scanHeader = std::string(1, static_cast<char>(scanned));
    for (int component = 1; component <= scanned; ++component)
        scanHeader += std::string{ static_cast<char>(component), 0 };
    scanHeader += std::string{ 0, static_cast<char>(frame == progressiveFrame ? 0 : 63), 0 };
    return headersStating(frame, width, height, components) + segment(0xDA, scanHeader) + std::string(dataBytes, '\0')
        + std::string{ '\xFF', static_cast<char>(endOfImage) };
}

// What a read in a child process says: the error's text or "accepted", with what it wrote to standard error and how
// long it took, under the limit where one is given.
Paginax::CChildRun readInChild(const fs::path& path, std::optional<Paginax::CAddressSpaceLimit> limit)
{
    return Paginax::RunInChild(
        [&] {
            ReadImageFile(path);
            return std::string("accepted");
        },
        limit);
}

// A decode of the file by the JPEG library on its own: the warnings as they are printed, "failed" where it gave up,
// and the samples of every row, one after the other.
struct CLibraryDecode {
    std::vector<std::string> Warnings;
    std::vector<uint8_t> Samples;
};

// The data come from a stream, as a file's do: how far the decoder reads ahead of what it decodes depends on it.
CLibraryDecode decodedByLibrary(std::string file)
{
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> stream(
        fmemopen(file.data(), file.size(), "rb"), &std::fclose);
    struct CErrors {
        jpeg_error_mgr Manager{};
        std::jmp_buf Failure{};
        CLibraryDecode Decode;
    } errors;
    jpeg_decompress_struct decoder{};
    decoder.err = jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = [](j_common_ptr codec) {
        std::longjmp(reinterpret_cast<CErrors*>(codec->err)->Failure, 1);
    };
    errors.Manager.emit_message = [](j_common_ptr codec, int level) {
        if (level >= 0)
            return;
        std::array<char, JMSG_LENGTH_MAX> text{};
        (*codec->err->format_message)(codec, text.data());
        reinterpret_cast<CErrors*>(codec->err)->Decode.Warnings.emplace_back(text.data());
    };
    jpeg_create_decompress(&decoder);
    if (setjmp(errors.Failure) != 0) {
        jpeg_destroy_decompress(&decoder);
        errors.Decode.Warnings.emplace_back("failed");
        return errors.Decode;
    }
    jpeg_stdio_src(&decoder, stream.get());
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    // In the decoder's own memory: a jump back to the start passes by whatever the frame made since.
    const JDIMENSION rowSamples = decoder.output_width * decoder.output_components;
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE, rowSamples, 1);
    while (decoder.output_scanline < decoder.output_height) {
        jpeg_read_scanlines(&decoder, row, 1);
        errors.Decode.Samples.insert(errors.Decode.Samples.end(), row[0], row[0] + rowSamples);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return errors.Decode;
}

std::vector<std::string> warningsOf(std::string file)
{
    return decodedByLibrary(std::move(file)).Warnings;
}

// What the JPEG library writes of the rows, its defaults for the colour space of the input changed by `configure`.
std::string encodedByLibrary(const std::vector<std::vector<JSAMPLE>>& rows, int components, J_COLOR_SPACE space,
    const std::function<void(jpeg_compress_struct&)>& configure)
{
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &bytes, &size);
    encoder.image_width = static_cast<JDIMENSION>(rows[0].size() / components);
    encoder.image_height = static_cast<JDIMENSION>(rows.size());
    encoder.input_components = components;
    encoder.in_color_space = space;
    jpeg_set_defaults(&encoder);
    configure(encoder);
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        auto row = const_cast<JSAMPROW>(rows[encoder.next_scanline].data());
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::string file(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return file;
}

// A file of inks, every pixel of the same four samples, at the finest quality, as the JPEG library writes it.
std::string inksOf(std::array<JSAMPLE, 4> samples, J_COLOR_SPACE space)
{
    std::vector<JSAMPLE> row;
    for (int x = 0; x < 16; ++x)
        row.insert(row.end(), samples.begin(), samples.end());
    return encodedByLibrary(std::vector(16, row), 4, JCS_CMYK, [&](jpeg_compress_struct& encoder) {
        jpeg_set_colorspace(&encoder, space);
        jpeg_set_quality(&encoder, 100, TRUE);
    });
}

// The file without its first segment, a JFIF segment.
std::string withoutJfif(const std::string& file)
{
    return file.substr(0, 2) + file.substr(4 + (uint8_t(file[4]) << 8 | uint8_t(file[5])));
}

// The rows of the art as black and white samples of so many components.
std::vector<std::vector<JSAMPLE>> samplesOf(const CArt& art, int components)
{
    std::vector<std::vector<JSAMPLE>> rows;
    for (const std::string& line : art) {
        rows.emplace_back();
        for (const char pixel : line)
            rows.back().insert(rows.back().end(), components, pixel == '#' ? 0 : 255);
    }
    return rows;
}

// A grey file of the art coded arithmetically, as the JPEG library writes it.
std::string arithmeticOf(const CArt& art)
{
    return encodedByLibrary(
        samplesOf(art, 1), 1, JCS_GRAYSCALE, [](jpeg_compress_struct& encoder) { encoder.arith_code = TRUE; });
}

// Every sample of the image, row after row.
std::vector<uint8_t> bytesOf(const IImage& image)
{
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    std::vector<uint8_t> samples;
    for (int y = 0; y < pixels.Height; ++y)
        samples.insert(samples.end(), pixels.Row(y), pixels.Row(y) + ptrdiff_t{ pixels.Width } * pixels.BytesPerPixel);
    return samples;
}

// The rows that the JPEG library decodes after it has reached the marker that ends the data.
int rowsAfterTheDataEnd(std::string file)
{
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<unsigned char*>(file.data()), file.size());
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    std::vector<JSAMPLE> row(decoder.output_width);
    int rows = 0;
    while (decoder.output_scanline < decoder.output_height) {
        rows += decoder.unread_marker != 0 ? 1 : 0;
        JSAMPROW rowStart = row.data();
        jpeg_read_scanlines(&decoder, &rowStart, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return rows;
}

// One scan for each component, of all its coefficients: a sequential file of several scans.
constexpr std::array<jpeg_scan_info, 3> scanOfEachComponent{ {
    { 1, { 0 }, 0, DCTSIZE2 - 1, 0, 0 },
    { 1, { 1 }, 0, DCTSIZE2 - 1, 0, 0 },
    { 1, { 2 }, 0, DCTSIZE2 - 1, 0, 0 },
} };
// A progressive script whose first scans give the DC coefficients of one component each.
constexpr std::array<jpeg_scan_info, 6> firstCoefficientOfEachComponentAlone{ {
    { 1, { 0 }, 0, 0, 0, 0 },
    { 1, { 1 }, 0, 0, 0, 0 },
    { 1, { 2 }, 0, 0, 0, 0 },
    { 1, { 0 }, 1, DCTSIZE2 - 1, 0, 0 },
    { 1, { 1 }, 1, DCTSIZE2 - 1, 0, 0 },
    { 1, { 2 }, 1, DCTSIZE2 - 1, 0, 0 },
} };

void progression(jpeg_compress_struct& encoder)
{
    jpeg_simple_progression(&encoder);
}

std::function<void(jpeg_compress_struct&)> scripted(std::span<const jpeg_scan_info> script)
{
    return [script](jpeg_compress_struct& encoder) {
        encoder.scan_info = script.data();
        encoder.num_scans = static_cast<int>(script.size());
    };
}

// A grey or colour picture whose every component varies across it, so that a component made up shows, as the JPEG
// library writes it.
std::string pictureOf(int components, const std::function<void(jpeg_compress_struct&)>& configure)
{
    std::vector<std::vector<JSAMPLE>> rows(48);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < 64; ++x) {
            if (components == 1)
                rows[y].push_back(static_cast<JSAMPLE>((x * 9 + y * 7) & 0xFF));
            else
                rows[y].insert(rows[y].end(),
                    { static_cast<JSAMPLE>(x * 9 & 0xFF), static_cast<JSAMPLE>(y * 7 & 0xFF),
                        static_cast<JSAMPLE>(x * y & 0xFF) });
        }
    }
    return encodedByLibrary(rows, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB, configure);
}

// Where each scan's header starts, found by walking the segments, and past each scan header its data up to the next
// marker: a byte of 0xFF followed by one that is neither a stuffed zero, a fill byte nor a restart marker.
std::vector<size_t> scanHeadersOf(const std::string& file)
{
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
    const auto isMarkerAfterData = [](uint8_t code) { return code != 0 && code != 0xFF && (code & 0xF8) != 0xD0; };
    std::vector<size_t> headers;
    size_t at = 2;
    while (at + 4 <= file.size() && byte(at) == 0xFF && byte(at + 1) != endOfImage) {
        const bool isScan = byte(at + 1) == startOfScan;
        if (isScan)
            headers.push_back(at);
        at += 2 + (size_t{ byte(at + 2) } << 8 | byte(at + 3));
        while (isScan && at + 1 < file.size() && !(byte(at) == 0xFF && isMarkerAfterData(byte(at + 1))))
            ++at;
    }
    return headers;
}

// Whether the marker code begins a frame: every code from C0 to CF but those of the Huffman tables, of the
// arithmetic coding's conditions and the one kept for extensions.
bool isFrameCode(int code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Where the frame's segment starts, found by walking the segments before it.
size_t frameOf(const std::string& file)
{
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
    size_t at = 2;
    while (at + 4 <= file.size() && byte(at) == 0xFF && !isFrameCode(byte(at + 1)))
        at += 2 + (size_t{ byte(at + 2) } << 8 | byte(at + 3));
    return at;
}

// EXIF data that state the two resolutions as rationals over the denominator, in the unit where one is given, and
// the orientation.
std::string exifStating(uint32_t x, uint32_t y, uint32_t denominator, std::optional<int> unit, int orientation = 1)
{
    const int entries = unit ? 4 : 3;
    const uint32_t rationalsAt = 8 + 2 + entries * 12 + 4;
    CTiffWriter exif(false);
    exif.Put(8, 4).Put(entries, 2);
    exif.Entry(0x0112, 3, 1, orientation).Entry(0x011A, 5, 1, rationalsAt).Entry(0x011B, 5, 1, rationalsAt + 8);
    if (unit)
        exif.Entry(0x0128, 3, 1, *unit);
    return exif.Put(0, 4).Put(x, 4).Put(denominator, 4).Put(y, 4).Put(denominator, 4).Bytes;
}

class ImageJpegFile : public CFileTest {
protected:
    std::string written(const CArt& art, TColorType type, int resolution = 300) const
    {
        WriteImageFile(*FromArt(art, type, resolution), folder / "written.jpg");
        std::ifstream file(folder / "written.jpg", std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // Specks over a white bottom margin.
    static CArt page()
    {
        std::mt19937 random(5);
        CArt art(240, std::string(320, '.'));
        for (size_t y = 0; y < art.size(); ++y) {
            for (size_t x = 0; x < art[y].size(); ++x)
                art[y][x] = y < 160 && random() % 3 == 0 ? '#' : '.';
        }
        return art;
    }
};

// Zero bytes in the scan decode as codes of their own, and the decoder ends a few bytes before the end marker, as
// though they were padding. A writer's padding is zero bytes, however many; what else the decoder skips there is data.
TEST_F(ImageJpegFile, ReadsZeroPaddingBeforeTheEndMarkerAndRefusesOtherSkippedData)
{
    for (const TColorType type : { CT_Gray, CT_Color }) {
        SCOPED_TRACE(type);
        const std::string sound = written(page(), type);
        const size_t scan = sound.find("\xFF\xDA");
        ASSERT_NE(scan, std::string::npos);
        std::optional<std::string> zeroed;
        for (size_t at = scan + 20; !zeroed && at + 64 < sound.size() - 2; at += 7) {
            std::string damaged = sound;
            damaged.replace(at, 64, std::string(64, '\0'));
            const std::vector<std::string> warnings = warningsOf(damaged);
            if (warnings.size() == 1 && warnings[0].find("extraneous bytes before marker 0xd9") != std::string::npos
                && std::stoi(warnings[0].substr(warnings[0].find(": ") + 2)) <= 16)
                zeroed = damaged;
        }
        ASSERT_TRUE(zeroed) << "no 64 zeroed bytes that the decoder takes for a few before the end marker";
        EXPECT_THAT(VerdictOf(fileWith(*zeroed)), HasSubstr("truncated or damaged"));

        const auto padded = [&](const std::string& padding) {
            return std::string(sound).insert(sound.size() - 2, padding);
        };
        // Beyond the bytes that the file is read in at a time, too, and with the marker, or a fill byte before it,
        // the last byte of such a piece: the reader takes the file 64 KiB at a time.
        const std::string longPadding(100'000, '\0');
        const size_t piece = size_t{ 1 } << 16;
        ASSERT_LT(sound.size(), piece);
        const std::string toPieceEnd(piece - 1 - (sound.size() - 2), '\0');
        for (const std::string& padding : { std::string(16, '\0'), std::string(12, '\0') + "\xFF\xFF",
                 std::string(40, '\0'), longPadding, toPieceEnd, toPieceEnd.substr(1) + "\xFF" })
            EXPECT_TRUE(ToArt(ReadImageFile(fileWith(padded(padding)))) == page()) << padding.size();
        for (const std::string& skipped : { std::string(12, '\x37'), std::string(11, '\0') + "\x01",
                 std::string(40, '\0') + "\x01" + std::string(11, '\0'), std::string(20, '\0') + "\x01" + longPadding,
                 toPieceEnd.substr(1) + "\x01" })
            EXPECT_THAT(VerdictOf(fileWith(padded(skipped))), HasSubstr("truncated or damaged")) << skipped.size();
    }
}

// What the decoder warns of in the headers: bytes between two segments and a later JFIF version break only a rule of
// form, and every pixel is decoded as written; a colour transform that the header does not name, and the coefficients
// of a scan that does not state them all, are guessed.
TEST_F(ImageJpegFile, ReadsHeadersThatBreakOnlyARuleOfForm)
{
    for (const TColorType type : { CT_Gray, CT_Color }) {
        SCOPED_TRACE(type);
        const std::string sound = written(page(), type);
        ASSERT_EQ(sound.substr(6, 5), std::string("JFIF\0", 5));
        std::string laterVersion = sound;
        laterVersion[11] = 2;
        const auto between = [&](const std::string& bytes) {
            return std::string(sound).insert(sound.find("\xFF\xDB"), bytes);
        };
        for (const std::string& file :
            { between("\x01"), between("\x01\x02\x03"), between(std::string(1, '\0')), laterVersion }) {
            ASSERT_EQ(warningsOf(file).size(), 1U) << file.substr(0, 24);
            EXPECT_TRUE(ToArt(ReadImageFile(fileWith(file))) == page());
        }
    }

    // A JFIF segment would state the transform.
    const std::string colour = withoutJfif(written(page(), CT_Color));
    const std::string unknownTransform =
        std::string(colour).insert(2, segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\x07", 12)));
    // A scan of a sequential file that states less than every coefficient is decoded as one of all of them.
    std::string partScan = colour;
    const size_t scan = partScan.find("\xFF\xDA");
    ASSERT_EQ(partScan[scan + 4], 3);
    partScan[scan + 12] = 62;
    for (const std::string& file : { unknownTransform, partScan }) {
        ASSERT_EQ(warningsOf(file).size(), 1U);
        EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("header is damaged"));
    }
}

// Samples of 12 bits, two or more than four components, and lossless or hierarchical frames are kinds that are not
// read, and are refused as such.
TEST_F(ImageJpegFile, RefusesKindsThatAreNotReadInWordsOfTheirOwn)
{
    const std::string grey = statingOnly(baselineFrame, 64, 64, 1, 200);
    const size_t frame = grey.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string twelveBits = grey;
    twelveBits[frame + 4] = 12;
    std::string lossless = grey;
    lossless[frame + 1] = '\xC3';
    const std::vector<std::pair<std::string, std::string>> cases{
        { twelveBits, "JPEG images of 12-bit samples are not read" },
        { statingOnly(baselineFrame, 64, 64, 2, 200), "JPEG images of 2 components are not read" },
        { statingOnly(baselineFrame, 64, 64, 5, 200), "JPEG images of 5 components are not read" },
        { statingOnly(baselineFrame, 64, 64, 11, 200), "JPEG images of 11 components are not read" },
        { lossless, "JPEG images of lossless or hierarchical coding are not read" },
    };
    for (const auto& [file, verdict] : cases)
        EXPECT_THAT(VerdictOf(fileWith(file)), testing::EndsWith(verdict));
}

// A file is of the coding of its first frame. A frame after it in the headers breaks them, whatever its coding, as a
// second frame of a coding that is read does; a file whose first frame is of a coding that is not read is that kind.
TEST_F(ImageJpegFile, TakesTheCodingOfTheFirstFrame)
{
    const std::string grey = statingOnly(baselineFrame, 64, 64, 1, 200);
    const size_t frame = frameOf(grey);
    const size_t frameEnd =
        frame + 2 + (size_t{ static_cast<uint8_t>(grey[frame + 2]) } << 8) + static_cast<uint8_t>(grey[frame + 3]);
    const auto framesOf = [&](uint8_t first, uint8_t second) {
        std::string file = grey;
        file[frame + 1] = static_cast<char>(first);
        std::string another = grey.substr(frame, frameEnd - frame);
        another[1] = static_cast<char>(second);
        return file.insert(frameEnd, another);
    };
    const std::string_view damagedHeader = "the image's header is damaged";
    const std::vector<std::tuple<uint8_t, uint8_t, std::string_view>> cases{
        { baselineFrame, baselineFrame, damagedHeader },
        { baselineFrame, progressiveFrame, damagedHeader },
        { baselineFrame, 0xC3, damagedHeader },
        { baselineFrame, 0xCF, damagedHeader },
        { progressiveFrame, 0xC5, damagedHeader },
        { 0xC3, baselineFrame, "JPEG images of lossless or hierarchical coding are not read" },
    };
    for (const auto& [first, second, verdict] : cases)
        EXPECT_THAT(VerdictOf(fileWith(framesOf(first, second))), testing::EndsWith(verdict))
            << std::hex << int{ first } << " then " << int{ second };
}

// Each scan of a progressive file is a pass over every block; a file that repeats one is a kind that is not read, and
// is refused before it has made them all.
TEST_F(ImageJpegFile, RefusesAProgressiveFileOfEndlessScansQuickly)
{
    const std::string file = repeatingProgressive(14000, 2500);
    ASSERT_LT(file.size(), 1'100'000U);
    const Paginax::CChildRun read = readInChild(fileWith(file),
        Paginax::CanLimitAddressSpace ? std::optional(Paginax::CAddressSpaceLimit{ 2048 }) : std::nullopt);
    EXPECT_THAT(read.Verdict, testing::EndsWith("progressive JPEG images of more than 100 scans are not read"));
    EXPECT_LT(read.Seconds, 30);

    // The first scan and a hundred more exceed the limit by one; the first and 99 more are a white page.
    EXPECT_THAT(VerdictOf(fileWith(repeatingProgressive(64, 100))), testing::EndsWith("scans are not read"));
    const auto image = ReadImageFile(fileWith(repeatingProgressive(64, 99)));
    EXPECT_EQ(image->GetWidth(), 64);
}

// A file that lacks its end marker, the data of every scan whole, decodes to the pixels of the sound file, as the
// JPEG library's own tools decode it with a warning. One whose data end before the last block of its last scan lacks
// pixels, though the library may warn of no more than the end, as where a file of several scans ends between two.
TEST_F(ImageJpegFile, ReadsAFileThatLacksOnlyItsEndMarkerAndRefusesOneThatEndsBefore)
{
    const std::vector<std::string> premature{ "Premature end of JPEG file" };
    const auto colour = [&](const std::function<void(jpeg_compress_struct&)>& configure) {
        return encodedByLibrary(samplesOf(page(), 3), 3, JCS_RGB, configure);
    };
    const std::string progressive = colour(progression);
    const std::string sequentialScans = colour(scripted(scanOfEachComponent));
    const std::vector<std::pair<std::string, std::string>> sound{
        { "grey", written(page(), CT_Gray) },
        { "colour", written(page(), CT_Color) },
        { "restart intervals", colour([](jpeg_compress_struct& encoder) { encoder.restart_in_rows = 1; }) },
        { "progressive", progressive },
        { "a scan of each component", sequentialScans },
    };
    for (const auto& [what, file] : sound) {
        SCOPED_TRACE(what);
        ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
        const std::string withoutEnd = file.substr(0, file.size() - 2);
        ASSERT_EQ(warningsOf(withoutEnd), premature);
        EXPECT_EQ(bytesOf(*ReadImageFile(fileWith(withoutEnd))), bytesOf(*ReadImageFile(fileWith(file))));
    }

    const auto beforeLastScan = [](const std::string& file) { return file.substr(0, file.rfind("\xFF\xDA")); };
    const std::string grey = written(page(), CT_Gray);
    const std::vector<std::pair<std::string, std::string>> cut{
        { "progressive before its last scan", beforeLastScan(progressive) },
        { "sequential before the scan of its last component", beforeLastScan(sequentialScans) },
        { "in its only scan", grey.substr(0, grey.size() / 2) },
        { "arithmetic in its only scan", arithmeticOf(page()).substr(0, arithmeticOf(page()).size() / 2) },
    };
    for (const auto& [what, file] : cut) {
        SCOPED_TRACE(what);
        ASSERT_THAT(warningsOf(file), testing::Contains(premature[0]));
        EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("truncated or damaged"));
    }
    for (const std::string& file : { beforeLastScan(progressive), beforeLastScan(sequentialScans) })
        EXPECT_EQ(warningsOf(file), premature);
}

// A scan is counted once its header has been read whole. A file of several scans that ends inside the header of a
// later scan lacks that scan, and is refused, as the JPEG library warns of the end or gives up there; so is a file of
// one scan followed by the start of another's header, of which the library expects none.
TEST_F(ImageJpegFile, RefusesAFileThatEndsInsideTheHeaderOfALaterScan)
{
    const std::string baseline = pictureOf(3, [](jpeg_compress_struct& /*encoder*/) {});
    const size_t baselineScan = scanHeadersOf(baseline).at(0);
    const std::string secondHeader = baseline.substr(0, baseline.size() - 2) + baseline.substr(baselineScan, 14);
    // Where each cut starts in a header: one byte of 0xFF after a whole file's scan is no header yet, and the file
    // lacks no more than its end marker.
    const std::vector<std::tuple<std::string, std::string, size_t, size_t>> sources{
        { "progressive colour", pictureOf(3, progression), 10, 1 },
        { "progressive grey", pictureOf(1, progression), 6, 1 },
        { "a scan of each component", pictureOf(3, scripted(scanOfEachComponent)), 3, 1 },
        { "one scan and the header of another", secondHeader, 2, 2 },
    };
    std::vector<std::pair<std::string, fs::path>> cuts;
    for (const auto& [what, file, scans, firstCut] : sources) {
        const std::vector<size_t> headers = scanHeadersOf(file);
        ASSERT_EQ(headers.size(), scans) << what;
        for (const size_t scan : std::set{ size_t{ 1 }, scans / 2, scans - 1 }) {
            const size_t header = headers[scan];
            const size_t data = header + 2 + (size_t{ static_cast<uint8_t>(file[header + 2]) } << 8)
                + static_cast<uint8_t>(file[header + 3]);
            for (size_t end = header + firstCut; end <= data; ++end) {
                const std::string cut = file.substr(0, end);
                ASSERT_FALSE(warningsOf(cut).empty()) << what << " cut at " << end;
                const std::string name = what + " cut at " + std::to_string(end);
                cuts.emplace_back(name, fileWith(cut, std::to_string(cuts.size()) + ".jpg"));
            }
        }
    }
    // In a child, as a read that ends the process must fail the test alone.
    const Paginax::CChildRun reads = Paginax::RunInChild([&] {
        std::string notRefused;
        for (const auto& [name, path] : cuts) {
            try {
                ReadImageFile(path);
                notRefused += name + ": accepted\n";
            } catch (const CImageFileError& error) {
                if (std::string_view(error.what()).find("truncated or damaged") == std::string_view::npos)
                    notRefused += name + ": " + error.what() + "\n";
            }
        }
        return "refused " + std::to_string(cuts.size()) + " cuts\n" + notRefused;
    });
    EXPECT_EQ(reads.Verdict, "refused " + std::to_string(cuts.size()) + " cuts\n");
    EXPECT_EQ(reads.StandardError, "");
}

// Whatever marker stands where the end marker of a whole file should, followed by any start of a segment, the file is
// read as the whole file is or refused in one line. Another frame after the file's own is damage, of whatever coding,
// even one that is not read: the file's coding is that of its first frame. The cases of each marker run in a child of
// their own, so that a read that ends the process fails them alone.
TEST_F(ImageJpegFile, ReadsOrRefusesInOneLineAWholeFileWhoseEndMarkerIsAnother)
{
    const auto sequential = [](jpeg_compress_struct& /*encoder*/) {};
    const auto arithmetic = [](jpeg_compress_struct& encoder) { encoder.arith_code = TRUE; };
    const std::vector<std::pair<std::string, std::string>> kinds{
        { "baseline grey", pictureOf(1, sequential) },
        { "baseline colour", pictureOf(3, sequential) },
        { "restart intervals", pictureOf(3, [](jpeg_compress_struct& encoder) { encoder.restart_in_rows = 1; }) },
        { "a scan of each component", pictureOf(3, scripted(scanOfEachComponent)) },
        { "progressive grey", pictureOf(1, progression) },
        { "progressive colour", pictureOf(3, progression) },
        { "arithmetic", pictureOf(3, arithmetic) },
        { "arithmetic progressive",
            pictureOf(3,
                [&](jpeg_compress_struct& encoder) {
                    arithmetic(encoder);
                    progression(encoder);
                }) },
    };
    // The longest frame segment of these files, that of three components.
    constexpr size_t longestPart = 17;
    const std::string_view damaged = "the image is truncated or damaged";
    const std::string_view damagedHeader = "the image's header is damaged";
    for (const auto& [kind, file] : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
        const std::vector<uint8_t> whole = bytesOf(*ReadImageFile(fileWith(file)));
        const std::string data = file.substr(0, file.size() - 2);
        // The file's own frame, and what follows it where that is shorter.
        const std::string segmentStart = file.substr(frameOf(file) + 2, longestPart);
        ASSERT_EQ(segmentStart.size(), longestPart);
        for (int code = 0xC0; code <= 0xFE; ++code) {
            const Paginax::CChildRun reads = Paginax::RunInChild([&] {
                // The wrong verdicts, each with the lengths of the segment's part that gave it.
                std::map<std::string, std::string> faults;
                for (size_t bytes = 0; bytes <= longestPart; ++bytes) {
                    const fs::path path =
                        fileWith(data + std::string{ '\xFF', static_cast<char>(code) } + segmentStart.substr(0, bytes),
                            "end.jpg");
                    std::string verdict = "accepted";
                    try {
                        if (bytesOf(*ReadImageFile(path)) != whole)
                            verdict = "pixels other than the whole file's";
                    } catch (const CImageFileError& error) {
                        verdict = std::string(error.what()).substr(path.string().size() + 2);
                    }
                    const bool isDamaged = verdict == damaged;
                    const bool isSound =
                        isFrameCode(code) ? isDamaged : verdict == "accepted" || isDamaged || verdict == damagedHeader;
                    if (!isSound)
                        faults[verdict] += " " + std::to_string(bytes);
                }
                std::string text;
                for (const auto& [verdict, lengths] : faults)
                    text += "after" + lengths + " bytes: " + verdict + "\n";
                return text;
            });
            EXPECT_TRUE(reads.IsFinished) << std::hex << "FF " << code << ": " << reads.Verdict;
            EXPECT_EQ(reads.Verdict, "") << std::hex << "FF " << code;
            EXPECT_EQ(reads.StandardError, "") << std::hex << "FF " << code;
        }
    }
}

// The end marker says that the file holds no more scans. Where a component has had none, its samples would be made
// up, and the file is refused, though the JPEG library decodes it without a word. A progressive file whose scans have
// given every component its first coefficients is read as the library decodes it: the pixels of the coefficients
// coded so far.
TEST_F(ImageJpegFile, RefusesAFileWhoseEndMarkerComesBeforeAComponentHasAScan)
{
    const std::string sequential = pictureOf(3, scripted(scanOfEachComponent));
    const std::string progressive = pictureOf(3, progression);
    const std::string oneByOne = pictureOf(3, scripted(firstCoefficientOfEachComponentAlone));
    const std::string grey = pictureOf(1, progression);
    const auto endedAfter = [](const std::string& file, size_t scans) {
        return file.substr(0, scanHeadersOf(file).at(scans)) + std::string{ '\xFF', static_cast<char>(endOfImage) };
    };
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        { "a scan of each component", sequential, true },
        { "the scan of the first component alone", endedAfter(sequential, 1), false },
        { "the scans of two components", endedAfter(sequential, 2), false },
        { "progressive whole", progressive, true },
        { "progressive, the first coefficients of every component", endedAfter(progressive, 1), true },
        { "progressive before its last scan", endedAfter(progressive, 9), true },
        { "progressive, the first coefficients of one component", endedAfter(oneByOne, 1), false },
        { "progressive, the first coefficients of two components", endedAfter(oneByOne, 2), false },
        { "progressive, the first coefficients of each component", endedAfter(oneByOne, 3), true },
        { "progressive grey, the first coefficients", endedAfter(grey, 1), true },
    };
    const std::vector<uint8_t> whole = decodedByLibrary(sequential).Samples;
    for (const auto& [what, file, isRead] : cases) {
        SCOPED_TRACE(what);
        const CLibraryDecode library = decodedByLibrary(file);
        ASSERT_THAT(library.Warnings, testing::IsEmpty());
        if (isRead) {
            EXPECT_EQ(bytesOf(*ReadImageFile(fileWith(file))), library.Samples);
            continue;
        }
        EXPECT_NE(library.Samples, whole);
        EXPECT_THAT(VerdictOf(fileWith(file)), HasSubstr("truncated or damaged"));
    }
}

// A header states any size in a few bytes: the size is refused before anything is made for it. A Huffman-coded file
// that holds less than a bit a block is refused before the page or the coefficients that a progressive file holds
// until its last scan are made for it.
TEST_F(ImageJpegFile, RefusesStatedSizesBeyondTheLimitsBeforeDecoding)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        { "60000 x 60000", statingOnly(baselineFrame, 60000, 60000, 1), "too large (60000 x 60000)" },
        { "30000 x 30000", statingOnly(progressiveFrame, 30000, 30000, 3), "too large (30000 x 30000)" },
        { "progressive colour", statingOnly(progressiveFrame, 14000, 14000, 3), "truncated or damaged" },
        { "baseline colour", statingOnly(baselineFrame, 14000, 14000, 3), "truncated or damaged" },
        { "progressive grey", statingOnly(progressiveFrame, 14000, 14000, 1), "truncated or damaged" },
    };
    for (const auto& [what, file, verdict] : cases) {
        SCOPED_TRACE(what);
        const Paginax::CChildRun read = readInChild(fileWith(file),
            Paginax::CanLimitAddressSpace ? std::optional(Paginax::CAddressSpaceLimit{ 3072 }) : std::nullopt);
        EXPECT_THAT(read.Verdict, HasSubstr(verdict));
    }
}

// A page that its file may well hold but that does not fit in memory is refused as too large, and nothing is printed
// of it. A file that holds less than a bit a block cannot hold its page, and is refused as damaged before the page's
// memory is taken. Here a baseline file holds two bits a block, a progressive one a bit.
TEST_F(ImageJpegFile, RefusesAPageThatDoesNotFitInMemoryAsTooLargeAndOneThatTheFileCannotHoldAsDamaged)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const int side = 12000;
    const size_t blocks = size_t{ side / 8 } * (side / 8);
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        { "baseline held", statingOnly(baselineFrame, side, side, 1, blocks / 4), "too large (12000 x 12000)" },
        { "progressive held", statingOnly(progressiveFrame, side, side, 1, blocks / 8), "too large (12000 x 12000)" },
        { "baseline short", statingOnly(baselineFrame, side, side, 1, blocks / 16), "truncated or damaged" },
        { "progressive short", statingOnly(progressiveFrame, side, side, 1, blocks / 8 - 4), "truncated or damaged" },
    };
    for (const auto& [what, file, verdict] : cases) {
        SCOPED_TRACE(what);
        const Paginax::CChildRun read =
            readInChild(fileWith(file), Paginax::CAddressSpaceLimit{ 64, size_t{ side } * side });
        EXPECT_TRUE(read.IsLimited);
        EXPECT_THAT(read.Verdict, testing::EndsWith(verdict));
        EXPECT_EQ(read.StandardError, "");
    }
}

// The coefficients that a progressive file holds until its last scan are held for every page within the limits: an
// A0 page at 300 dpi in colour of full resolution, here of its first scan alone, mid-grey.
TEST_F(ImageJpegFile, ReadsAProgressiveColourPageOfTheLargestSize)
{
    const int width = 9933;
    const int height = 14043;
    const size_t blocks = size_t{ (width + 7) / 8 } * ((height + 7) / 8) * 3;
    const fs::path path = fileWith(statingOnly(progressiveFrame, width, height, 3, (blocks + 7) / 8));
    const Paginax::CChildRun read = Paginax::RunInChild(
        [&] {
            const auto image = ReadImageFile(path);
            const CConstPixels pixels = image->GetImageReader<IPixelImageReader>()->GetPixels();
            const uint8_t* last = pixels.Row(height - 1) + (width - 1) * 3;
            return std::to_string(image->GetWidth()) + " x " + std::to_string(image->GetHeight()) + " "
                + std::to_string(last[0]) + " " + std::to_string(last[1]) + " " + std::to_string(last[2]);
        },
        Paginax::CanLimitAddressSpace ? std::optional(Paginax::CAddressSpaceLimit{ 3072 }) : std::nullopt);
    EXPECT_EQ(read.Verdict, "9933 x 14043 128 128 128");
}

// Arithmetic coding leaves out the zero bytes that end its data, and a decoder supplies them: a page whose white
// bottom margin costs no byte at all is read whole. A file cut short ends before its end marker, and is refused.
TEST_F(ImageJpegFile, ReadsAnArithmeticCodedPageWhoseDataEndBeforeItsMargin)
{
    const std::string file = arithmeticOf(page());
    ASSERT_GT(rowsAfterTheDataEnd(file), 16);
    EXPECT_TRUE(ToArt(ReadImageFile(fileWith(file))) == page());
    EXPECT_THAT(VerdictOf(fileWith(file.substr(0, file.size() * 2 / 3))), HasSubstr("truncated or damaged"));
}

// The samples of inks are stored as the share of paper that each leaves, and a colour is the share that both its ink
// and the black leave, rounded down.
TEST_F(ImageJpegFile, ReadsInksAsTheColoursThatTheyLeave)
{
    for (const J_COLOR_SPACE space : { JCS_CMYK, JCS_YCCK }) {
        SCOPED_TRACE(space);
        const auto image = ReadImageFile(fileWith(inksOf({ 100, 200, 50, 150 }, space)));
        ASSERT_EQ(image->GetColorType(), CT_Color);
        const CConstPixels pixels = image->GetImageReader<IPixelImageReader>()->GetPixels();
        EXPECT_THAT(std::vector<int>(pixels.Row(0), pixels.Row(0) + 3), testing::ElementsAre(58, 117, 29));
    }
}

// The JFIF segment states the density where it names a unit and the density is not 0; else the EXIF data, where they
// name one.
TEST_F(ImageJpegFile, TakesTheResolutionFromExifWhereJfifStatesNone)
{
    const std::string sound = written(page(), CT_Gray, 200);
    ASSERT_EQ(sound.substr(6, 5), std::string("JFIF\0", 5));
    const auto withJfif = [&](int unit, int density) {
        std::string file = sound;
        file[13] = static_cast<char>(unit);
        file.replace(14, 4, number16(density) + number16(density));
        return file;
    };
    const std::string withoutJfifSegment = withoutJfif(sound);
    constexpr std::optional<int> noUnit;
    const std::vector<std::tuple<std::string, std::string, int>> cases{
        { "JFIF in inches over EXIF", WithExif(sound, exifStating(150, 150, 1, 2)), 200 },
        { "JFIF in centimetres", withJfif(2, 59), 150 },
        { "JFIF without a unit", WithExif(withJfif(0, 1), exifStating(150, 150, 1, 2)), 150 },
        { "JFIF in inches of density 0", WithExif(withJfif(1, 0), exifStating(150, 150, 1, 2)), 150 },
        { "JFIF in centimetres of density 0", WithExif(withJfif(2, 0), exifStating(150, 150, 1, 2)), 150 },
        { "JFIF of density 0 alone", withJfif(1, 0), 300 },
        { "EXIF alone", WithExif(withoutJfifSegment, exifStating(150, 150, 1, 2)), 150 },
        { "EXIF of the default unit", WithExif(withoutJfifSegment, exifStating(150, 150, 1, noUnit)), 150 },
        { "EXIF in centimetres", WithExif(withoutJfifSegment, exifStating(59055, 59055, 1000, 3)), 150 },
        { "EXIF rounded to the nearest", WithExif(withoutJfifSegment, exifStating(2999994, 2999994, 10000, 2)), 300 },
        { "EXIF without a unit", WithExif(withoutJfifSegment, exifStating(150, 150, 1, 1)), 300 },
        { "EXIF of a zero denominator", WithExif(withoutJfifSegment, exifStating(150, 150, 0, 2)), 300 },
        { "nothing", withoutJfifSegment, 300 },
    };
    for (const auto& [what, file, resolution] : cases) {
        SCOPED_TRACE(what);
        const auto image = ReadImageFile(fileWith(file));
        EXPECT_EQ(image->GetInfo()->GetXResolution(), resolution);
        EXPECT_EQ(image->GetInfo()->GetYResolution(), resolution);
        EXPECT_TRUE(ToArt(image) == page());
    }
}

// The two resolutions of EXIF data turn with the page that they state.
TEST_F(ImageJpegFile, TurnsTheExifResolutionsWithThePage)
{
    const std::string sound = written(page(), CT_Color, 200);
    const std::string withoutJfifSegment = withoutJfif(sound);
    const auto image = ReadImageFile(fileWith(WithExif(withoutJfifSegment, exifStating(200, 100, 1, 2, 6))));
    EXPECT_EQ(image->GetWidth(), 240);
    EXPECT_EQ(image->GetInfo()->GetXResolution(), 100);
    EXPECT_EQ(image->GetInfo()->GetYResolution(), 200);
}

// A page is written as grey or colour, one bit as grey, its two resolutions as the density of a JFIF segment.
TEST_F(ImageJpegFile, WritesThePageAndItsResolutionsAsJfif)
{
    CImageFormat format(40, 24, 200);
    format.YResolution = 100;
    for (const auto& [type, components] :
        { std::pair(CT_BlackWhite, 1), std::pair(CT_Gray, 1), std::pair(CT_Color, 3) }) {
        SCOPED_TRACE(type);
        WriteImageFile(*CreateImage(type, format), folder / "written.jpg");
        std::ifstream written(folder / "written.jpg", std::ios::binary);
        const std::string file{ std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>() };
        ASSERT_EQ(file.substr(6, 5), std::string("JFIF\0", 5));
        EXPECT_EQ(file.substr(13, 5), std::string("\x01\x00\xC8\x00\x64", 5));
        const size_t frame = file.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos);
        EXPECT_EQ(file[frame + 9], components);

        const auto image = ReadImageFile(folder / "written.jpg");
        EXPECT_EQ(image->GetColorType(), type == CT_Color ? CT_Color : CT_Gray);
        EXPECT_EQ(image->GetInfo()->GetXResolution(), 200);
        EXPECT_EQ(image->GetInfo()->GetYResolution(), 100);
        EXPECT_TRUE(ToArt(image) == CArt(24, std::string(40, '.')));
    }
}

// The decoder's warnings and errors go to the read, not to the process's standard error.
TEST_F(ImageJpegFile, WritesNothingToStandardErrorOnDamagedFiles)
{
    const std::string sound = written(page(), CT_Color);
    std::string header = sound;
    header[11] = 2;
    std::string scan = sound;
    scan.replace(sound.find("\xFF\xDA") + 40, 64, std::string(64, '\x55'));
    for (const std::string& file :
        { sound.substr(0, sound.size() / 2), scan, header, sound.substr(0, 200), repeatingProgressive(256, 200) }) {
        const Paginax::CChildRun read = readInChild(fileWith(file), std::nullopt);
        EXPECT_EQ(read.StandardError, "") << read.Verdict;
    }
}

} // namespace
} // namespace Image
