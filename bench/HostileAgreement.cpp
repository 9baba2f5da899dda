// The readers of page files against each library's own high-level decoder, over the sound kinds that the hostile
// corpus makes: libpng's simplified interface, libtiff's RGBA interface and libjpeg's plain decoding, each composed
// onto white where it gives an opacity. The pixels agree within one level. Where a decoder reads a kind otherwise, the
// case says how, and the test makes up for it where it can.

#include "HostileEdits.h"
#include "HostileFiles.h"
#include "HostileVariants.h"
#include "support/FileTest.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>
#include <png.h>
#include <tiffio.h>

namespace Paginax {
namespace {

using namespace Image;
namespace fs = std::filesystem;

constexpr int rgbChannels = 3;
constexpr int rgbaChannels = 4;
// Two decoders may round a conversion of their own the other way.
constexpr int toleratedLevels = 1;

// How a library's decoder reads the kind otherwise than the platform must.
enum class TDifference {
    None,
    // It leaves out the opacity that the corpus wrote, which the test lays on white itself, row by row.
    OpacityLeftOut,
    // It does not read the kind at all; the platform's read is held to its size alone.
    NotDecoded,
    // It gives up at the file's end, after it has written every row: the rows that it wrote are compared.
    RefusedAtEnd,
};

// The kind of page that the platform must give, where the library's decoder cannot tell it.
enum class TPageKind { Any, Grey };

struct CAgreementCase {
    std::string Variant;
    TDifference Difference = TDifference::None;
    // Why, where the library reads the kind otherwise.
    std::string Reason;
    TPageKind Kind = TPageKind::Any;
};

// Three bytes a pixel, row by row.
struct CRgbPage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Samples;
    // Whether the platform gave a grey page, before it was made colour.
    bool IsGrey = false;

    uint8_t At(int x, int y, int channel) const
    {
        return Samples[(static_cast<size_t>(y) * Width + x) * rgbChannels + channel];
    }
};

int onWhite(int sample, int opacity, int full)
{
    return (sample * opacity + full * (full - opacity) + full / 2) / full;
}

// A byte beside its opacity, multiplied by it or not.
int onWhite(int sample, int opacity, bool isMultiplied)
{
    return isMultiplied ? std::min(sample + FullByte - opacity, FullByte) : onWhite(sample, opacity, FullByte);
}

int nearestByte(int word)
{
    return (word * FullByte + FullWord / 2) / FullWord;
}

CRgbPage platformPage(const fs::path& path)
{
    Vexo::CPtr<const IImage> image;
    testing::internal::CaptureStderr();
    try {
        image = ReadImageFile(path);
    } catch (...) {
        testing::internal::GetCapturedStderr();
        throw;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the read prints";
    const Vexo::CPtr<const IImage> colour =
        image->GetColorType() == CT_Color ? image : Vexo::CPtr<const IImage>(ConvertToColorImage(image.Ptr()));
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    CRgbPage page{ pixels.Width, pixels.Height, {}, image->GetColorType() == CT_Gray };
    page.Samples.reserve(static_cast<size_t>(pixels.Width) * pixels.Height * rgbChannels);
    for (int y = 0; y < pixels.Height; ++y)
        page.Samples.insert(page.Samples.end(), pixels.Row(y), pixels.Row(y) + pixels.Width * rgbChannels);
    return page;
}

// libpng's simplified interface gives bytes of sRGB for a file of 8 bits, and 16-bit values, multiplied by their
// opacity, for one of 16 bits, which it takes to be linear; either is laid on white here.
CRgbPage pngPage(const fs::path& path, bool isRefusalAtEndTaken)
{
    const std::vector<char> bytes = ReadFileBytes(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        throw std::runtime_error(std::string("libpng: ") + image.message);
    const bool isDeep = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
    image.format = isDeep ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
    std::vector<uint16_t> words(isDeep ? PNG_IMAGE_SIZE(image) / sizeof(uint16_t) : 0);
    std::vector<uint8_t> octets(isDeep ? 0 : PNG_IMAGE_SIZE(image));
    void* buffer = isDeep ? static_cast<void*>(words.data()) : static_cast<void*>(octets.data());
    if (png_image_finish_read(&image, nullptr, buffer, 0, nullptr) == 0 && !isRefusalAtEndTaken)
        throw std::runtime_error(std::string("libpng: ") + image.message);
    CRgbPage page{ static_cast<int>(image.width), static_cast<int>(image.height), {} };
    const size_t pixels = size_t{ image.width } * image.height;
    page.Samples.reserve(pixels * rgbChannels);
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        for (int channel = 0; channel < rgbChannels; ++channel) {
            const size_t at = pixel * rgbaChannels;
            page.Samples.push_back(
                static_cast<uint8_t>(isDeep ? nearestByte(words[at + channel] + FullWord - words[at + rgbChannels])
                                            : onWhite(octets[at + channel], octets[at + rgbChannels], FullByte)));
        }
    }
    return page;
}

struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Where the RGBA interface, which flips a page but does not turn it, puts the pixel that shows at (x, y) of a page
// stated in the orientation; its raster is of the stored width and height.
std::pair<uint32_t, uint32_t> rasterPlace(uint32_t x, uint32_t y, uint16_t orientation, uint32_t width, uint32_t height)
{
    switch (orientation) {
    case ORIENTATION_LEFTTOP:
    case ORIENTATION_RIGHTBOT:
        return { y, x };
    case ORIENTATION_RIGHTTOP:
    case ORIENTATION_LEFTBOT:
        return { width - 1 - y, height - 1 - x };
    default:
        return { x, y };
    }
}

// Whether the samples beside the opacity of the TIFF are multiplied by it.
bool isOpacityMultiplied(TIFF* tiff)
{
    uint16_t extraSamples = 0;
    const uint16_t* kinds = nullptr;
    return TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &kinds) != 0 && extraSamples > 0
        && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
}

// libtiff's RGBA interface multiplies colours by an opacity that the file does not, but leaves grey levels as the file
// holds them.
CRgbPage tiffPage(const fs::path& path)
{
    const std::unique_ptr<TIFF, CTiffCloser> tiff(TIFFOpen(path.c_str(), "r"));
    if (tiff == nullptr)
        throw std::runtime_error("libtiff does not open the file");
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    const bool isMultiplied = (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE)
        || isOpacityMultiplied(tiff.get());
    // Deflate through zlib, which writes every byte of a piece whose data hold more than it needs, as the platform
    // decodes it; libdeflate leaves such a piece unwritten.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE)
        TIFFSetField(tiff.get(), TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
    std::vector<uint32_t> raster(size_t{ width } * height);
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 0)
        throw std::runtime_error("libtiff does not decode the file");
    const bool isTurned = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
    CRgbPage page{ static_cast<int>(isTurned ? height : width), static_cast<int>(isTurned ? width : height), {} };
    page.Samples.reserve(raster.size() * rgbChannels);
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            const auto [rasterX, rasterY] = rasterPlace(x, y, orientation, width, height);
            const uint32_t pixel = raster[size_t{ rasterY } * width + rasterX];
            const auto opacity = static_cast<int>(TIFFGetA(pixel));
            for (const uint32_t sample : { TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel) })
                page.Samples.push_back(static_cast<uint8_t>(onWhite(static_cast<int>(sample), opacity, isMultiplied)));
        }
    }
    return page;
}

// A warning, as of a file that lacks its end marker, leaves the pixels decoded. Grey levels are given thrice.
CRgbPage jpegPage(const fs::path& path)
{
    const CLibjpegDecoding decoding = DecodeWithLibjpeg(ReadFileBytes(path), TLibjpegSamples::Kept);
    if (!decoding.IsDecoded)
        throw std::runtime_error("libjpeg does not decode the file");
    CRgbPage page{ decoding.Width, decoding.Height, {} };
    page.Samples.reserve(size_t{ decoding.Samples.size() / decoding.Components } * rgbChannels);
    for (size_t pixel = 0; pixel < decoding.Samples.size() / decoding.Components; ++pixel) {
        for (int channel = 0; channel < rgbChannels; ++channel)
            page.Samples.push_back(
                decoding.Samples[pixel * decoding.Components + (decoding.Components == 1 ? 0 : channel)]);
    }
    return page;
}

CRgbPage libraryPage(const fs::path& path, TDifference difference)
{
    const fs::path extension = path.extension();
    return extension == ".png" ? pngPage(path, difference == TDifference::RefusedAtEnd)
        : extension == ".tif"  ? tiffPage(path)
                               : jpegPage(path);
}

// The page as the library would show it had it laid the corpus's opacity on white.
void layRowOpacity(CRgbPage& page, bool isMultiplied)
{
    for (int y = 0; y < page.Height; ++y) {
        const int opacity = OpacityOfRow(y, page.Height);
        for (int x = 0; x < page.Width * rgbChannels; ++x) {
            uint8_t& sample = page.Samples[static_cast<size_t>(y) * page.Width * rgbChannels + x];
            sample = static_cast<uint8_t>(onWhite(sample, opacity, isMultiplied));
        }
    }
}

// The first pixel that differs by more than the tolerance, or nothing.
std::string firstDifference(const CRgbPage& ours, const CRgbPage& theirs)
{
    for (int y = 0; y < ours.Height; ++y) {
        for (int x = 0; x < ours.Width; ++x) {
            for (int channel = 0; channel < rgbChannels; ++channel) {
                if (std::abs(ours.At(x, y, channel) - theirs.At(x, y, channel)) > toleratedLevels) {
                    const auto pixel = [&](const CRgbPage& page) {
                        return "(" + std::to_string(page.At(x, y, 0)) + "," + std::to_string(page.At(x, y, 1)) + ","
                            + std::to_string(page.At(x, y, 2)) + ")";
                    };
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": read " + pixel(ours)
                        + ", the library " + pixel(theirs);
                }
            }
        }
    }
    return "";
}

// Pages that state an EXIF orientation are left out: neither libpng's simplified interface nor libjpeg turns a page by
// it. So are the kinds of PNM files, which these libraries do not read, and the A0 page, which takes seconds a decoder.
//
// Small pages, so that every decoder is quick: a colour page, a grey one and one of black and white.
const std::string colourPage = "drawn/table+colour+scale25";
const std::string greyPage = "drawn/table+grey+scale25";
const std::string blackWhitePage = "drawn/table+bw+scale25";

const char* const noInkOpacity = "the RGBA interface leaves out the opacity beside inks";
const char* const noPaletteOpacity = "the RGBA interface leaves out the opacity beside palette indices";
const char* const noDeepInks = "the RGBA interface reads inks of 8 bits only";
const char* const noDeepGreyOpacity = "the RGBA interface leaves out the opacity beside grey levels of 16 bits";
const char* const noEndRead = "libpng's simplified interface refuses a file that ends early after its last row";

const std::vector<CAgreementCase> agreementCases{
    { colourPage + ".png" },
    { greyPage + ".png" },
    { blackWhitePage + ".png" },
    { greyPage + "+trns128.png" },
    { greyPage + "+trns0.png" },
    { colourPage + "+greyalpha.png" },
    { colourPage + "+deep.png" },
    { greyPage + "+deep.png" },
    { colourPage + "+exifdensity200.png" },
    { colourPage + "+badcrc.png" },
    { colourPage + ".tif" },
    { greyPage + ".tif" },
    { blackWhitePage + ".tif" },
    { colourPage + "+tiled.tif" },
    { colourPage + "+planar.tif" },
    { colourPage + "+tiled+planar.tif" },
    { colourPage + "+cmyk8.tif" },
    { colourPage + "+cmyk16.tif", TDifference::NotDecoded, noDeepInks },
    { greyPage + "+rgb.tif" },
    { greyPage + "+deepgrey.tif" },
    { colourPage + "+alpha.tif" },
    { colourPage + "+premultiplied.tif" },
    { greyPage + "+rgb+alpha.tif" },
    { greyPage + "+rgb+premultiplied.tif" },
    { greyPage + "+alpha.tif" },
    { greyPage + "+deepgrey+alpha.tif", TDifference::OpacityLeftOut, noDeepGreyOpacity },
    { greyPage + "+deepgrey+premultiplied.tif", TDifference::OpacityLeftOut, noDeepGreyOpacity },
    { colourPage + "+webp.tif" },
    { colourPage + "+ycbcrjpeg.tif" },
    { greyPage + "+tiled+bytemap.tif" },
    { colourPage + "+orient5.tif" },
    { colourPage + "+orient6.tif" },
    { colourPage + "+orient7+rgb.tif" },
    { colourPage + "+orient8.tif" },
    { colourPage + "+orient8+rgb+alpha.tif" },
    { colourPage + "+orient8+ycbcrjpeg.tif" },
    { colourPage + "+orient0.tif" },
    { colourPage + "+orient9.tif" },
    { colourPage + "+fractiondpi2999994.10000.tif" },
    { colourPage + "+bytephotometric.tif" },
    { colourPage + "+unsortedtags.tif" },
    { colourPage + "+opendate.tif" },
    { colourPage + "+nobytecounts.tif" },
    { colourPage + "+smalltiles.tif" },
    { colourPage + "+cmyk8+alpha.tif", TDifference::OpacityLeftOut, noInkOpacity },
    { colourPage + "+cmyk16+alpha.tif", TDifference::NotDecoded, noDeepInks },
    { greyPage + "+bytemap+alpha.tif", TDifference::OpacityLeftOut, noPaletteOpacity },
    { colourPage + "+deeprgb.tif" },
    { colourPage + ".jpg" },
    { greyPage + ".jpg" },
    { colourPage + "+exifdpi200.jpg" },
    { colourPage + "+zerodensity200.jpg" },
    { colourPage + "+straybyte.jpg" },
    { colourPage + "+endpadding.jpg" },
    { colourPage + "+progressive444.jpg" },
    // Files that only the end, or a tag that no pixel depends on, makes the library report on.
    { colourPage + "+noiend.png" },
    { colourPage + "+iendcrc.png" },
    { colourPage + "+noadler.png", TDifference::RefusedAtEnd, noEndRead },
    { colourPage + "+cutdata.png", TDifference::RefusedAtEnd, noEndRead },
    { colourPage + "+rgbatrns.png" },
    { greyPage + "+greypalette.png", TDifference::None, "", TPageKind::Grey },
    { colourPage + "+noeoi.jpg" },
    { colourPage + "+twodescriptions.tif" },
    { colourPage + "+onepagenumber.tif" },
    { colourPage + "+unitfour.tif" },
    { colourPage + "+twoorientations.tif" },
    { colourPage + "+unknowntype.tif" },
    { colourPage + "+zerobytecounts.tif" },
    { colourPage + "+longbytecounts.tif" },
    { greyPage + "+wildcount8.tif" },
    { greyPage + "+wildcount16.tif" },
    { blackWhitePage + "+jbig.tif" },
    { greyPage + "+paddedlaststrip.tif" },
    { greyPage + "+paddedrowstrips.tif" },
    { greyPage + "+paddedtiles.tif" },
};

void PrintTo(const CAgreementCase& agreement, std::ostream* stream)
{
    *stream << agreement.Variant;
}

class HostileAgreement : public CFileTest, public testing::WithParamInterface<CAgreementCase> { };

TEST_P(HostileAgreement, ReadsThePixelsThatTheLibraryDecodes)
{
    const CAgreementCase& agreement = GetParam();
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const CVariantFile file = MakeVariant(agreement.Variant, sources, folder);
    ASSERT_FALSE(file.IsDamaged);
    CRgbPage ours;
    ASSERT_NO_THROW(ours = platformPage(file.Path)) << VerdictOf(file.Path);
    if (agreement.Difference == TDifference::NotDecoded) {
        EXPECT_THROW(libraryPage(file.Path, agreement.Difference), std::runtime_error)
            << "the library decodes it now: " << agreement.Reason;
        return;
    }
    CRgbPage theirs = libraryPage(file.Path, agreement.Difference);
    if (agreement.Difference == TDifference::OpacityLeftOut)
        layRowOpacity(theirs, agreement.Variant.find("premultiplied") != std::string::npos);
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    EXPECT_EQ(firstDifference(ours, theirs), "") << agreement.Reason;
    if (agreement.Kind == TPageKind::Grey) {
        EXPECT_TRUE(ours.IsGrey) << "a page of greys alone read as colour";
    }
}

// Zero bits are codes of the Huffman tables, so that a scan's zeroed bytes may decode as data without a word from
// libjpeg. The corpus holds such a file to be read, one that libjpeg reports on however its bytes come to be refused,
// and one that it reports on under some pieces alone to be either; the read must agree at every share that the corpus
// picks, and give what libjpeg decodes where it reads.
class ZeroedScanAgreement : public CFileTest, public testing::WithParamInterface<std::string> { };

TEST_P(ZeroedScanAgreement, IsReadAsLibjpegDecodesItOrRefusedWhereLibjpegReports)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    int refused = 0;
    int read = 0;
    for (int share = MinZeroedShare; share <= MaxZeroedShare; ++share) {
        const std::string variant = GetParam() + "+scanzeroes" + std::to_string(share) + ".jpg";
        SCOPED_TRACE(variant);
        const CVariantFile file = MakeVariant(variant, sources, folder);
        const std::string verdict = VerdictOf(file.Path);
        if (verdict != "accepted") {
            EXPECT_TRUE(file.IsDamaged) << verdict;
            EXPECT_THAT(verdict, testing::HasSubstr("truncated or damaged"));
            ++refused;
            continue;
        }
        EXPECT_FALSE(file.MustBeRefused);
        const CRgbPage ours = platformPage(file.Path);
        const CRgbPage theirs = jpegPage(file.Path);
        ASSERT_EQ(ours.Width, theirs.Width);
        ASSERT_EQ(ours.Height, theirs.Height);
        EXPECT_EQ(firstDifference(ours, theirs), "");
        ++read;
    }
    // Both verdicts are met on these pages, so that neither goes untried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ZeroedScanAgreement,
    testing::Values("drawn/table+colour+scale10", "drawn/table+grey+scale10"),
    [](const testing::TestParamInfo<std::string>& info) {
        return info.param.substr(info.param.find('+') + 1, info.param.rfind('+') - info.param.find('+') - 1);
    });

// An arithmetic decoder takes zero bits where the data end, so that a frame that states rows past them is decoded to
// its last row without a word from libjpeg, as a sound page whose last rows are blank is: the read gives every row
// that the frame states, as libjpeg decodes it.
class ArithmeticRowsAgreement : public CFileTest, public testing::WithParamInterface<std::string> { };
class ArithmeticRows : public CFileTest { };

// Twice the rows of the pages below, or more.
constexpr int statedArithmeticRows = 2000;

TEST_P(ArithmeticRowsAgreement, ReadsEveryRowThatTheFrameStatesAsLibjpegDecodesIt)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const CVariantFile file =
        MakeVariant(GetParam() + "+arithrows" + std::to_string(statedArithmeticRows) + ".jpg", sources, folder);
    EXPECT_FALSE(file.IsDamaged);
    const CLibjpegDecoding decoding = DecodeWithLibjpeg(ReadFileBytes(file.Path), TLibjpegSamples::Dropped);
    EXPECT_TRUE(decoding.IsDecoded);
    EXPECT_FALSE(decoding.HasDataReport);
    const CRgbPage ours = platformPage(file.Path);
    const CRgbPage theirs = jpegPage(file.Path);
    ASSERT_EQ(ours.Height, statedArithmeticRows);
    ASSERT_EQ(theirs.Height, statedArithmeticRows);
    ASSERT_EQ(ours.Width, theirs.Width);
    EXPECT_EQ(firstDifference(ours, theirs), "");
}

// Past the readers' limits, the page that the frame states is too large, however its rows would decode.
TEST_F(ArithmeticRows, RefusesAFrameThatStatesMoreRowsThanAPageMayHaveAsTooLarge)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const CVariantFile file =
        MakeVariant(colourPage + "+arithrows" + std::to_string(MaxImageDimension + 1) + ".jpg", sources, folder);
    EXPECT_TRUE(file.MustBeRefused);
    EXPECT_THAT(VerdictOf(file.Path), testing::HasSubstr("too large"));
}

INSTANTIATE_TEST_SUITE_P(Pages, ArithmeticRowsAgreement, testing::Values(colourPage, greyPage),
    [](const testing::TestParamInfo<std::string>& info) {
        return info.param.substr(info.param.find('+') + 1, info.param.rfind('+') - info.param.find('+') - 1);
    });

// A file of a kind that is not read, damaged too. A reader that meets the damage before it tells the kind refuses the
// file as damaged, which it is, and the corpus must allow that; a damage that the reader does not meet first leaves it
// to say that the kind is not read, and without a damage it must.
struct CNotReadCase {
    std::string Variant;
    bool MayGiveDamageReason = false;
    std::string Verdict;
};

using HostileNotRead = CFileTest;

TEST_F(HostileNotRead, MayBeRefusedAsDamagedWhereTheDamageMayShowFirst)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    const std::string grey = "drawn/table+grey+scale10";
    const std::string colour = "drawn/table+colour+scale10";
    const std::string scansNotRead = "progressive JPEG images of more than 100 scans are not read";
    const std::string damagedHeader = "the image's header is damaged";
    const std::vector<CNotReadCase> cases{
        { grey + "+scans2500.jpg", false, scansNotRead },
        // The frame no longer fits its data, found before the scans are counted.
        { grey + "+framewidth16+scans2500.jpg", true, "the image is truncated or damaged" },
        // The top bit of the frame's height, and the number of its components, outside the bytes that every reader
        // must tell.
        { grey + "+flip94.7+scans2500.jpg", true, "the image is too large" },
        { grey + "+flip98.3+scans2500.jpg", true, damagedHeader },
        // The first scan's point transform: still a scan that may be decoded.
        { grey + "+flip140.2+scans2500.jpg", true, scansNotRead },
        // Far beyond the hundred and first scan, and half of the scans.
        { grey + "+flip300000.0+scans2500.jpg", true, scansNotRead },
        { grey + "+cut50+scans2500.jpg", true, scansNotRead },
        // A TIFF's directory follows its data; the second byte of a PAM file names its format.
        { colour + "+rgbbits2.tif", false, "TIFF images of 2-bit RGB samples are not read" },
        { colour + "+cut30+rgbbits2.tif", true, damagedHeader },
        { colour + "+cut20+ycbcrjpeg+planar.tif", true, damagedHeader },
        { grey + "+flip1.1+pam+oddtuple.pnm", true, damagedHeader },
        { grey + "+cut50+pam+oddtuple.pnm", true, "are not read" },
    };
    for (const CNotReadCase& notReadCase : cases) {
        SCOPED_TRACE(notReadCase.Variant);
        const CVariantFile file = MakeVariant(notReadCase.Variant, sources, folder);
        EXPECT_TRUE(file.MustSayNotRead);
        EXPECT_EQ(file.MayGiveDamageReason, notReadCase.MayGiveDamageReason);
        EXPECT_THAT(VerdictOf(file.Path), testing::HasSubstr(notReadCase.Verdict));
    }
}

std::string caseName(const testing::TestParamInfo<CAgreementCase>& info)
{
    std::string name = info.param.Variant.substr(std::string("drawn/table+").size());
    std::ranges::replace_if(
        name, [](char letter) { return std::isalnum(static_cast<unsigned char>(letter)) == 0; }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(SoundKinds, HostileAgreement, testing::ValuesIn(agreementCases), caseName);

} // namespace
} // namespace Paginax
