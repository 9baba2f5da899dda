#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string_view>
#include <utility>

namespace Image {
namespace {

// A longer report of the TIFF library is cut, and then taken for damage: no report that is not is that long.
constexpr size_t maxReportSize = 512;

// The name of every handle, a text that ends in a null. It appears in no report that is shown.
constexpr std::string_view handleName = "page";

// What a tag on which pixels depend states, which tells what a report of the directory about it means.
enum class TTagRole {
    // What the samples are and how they are coded. The library drops a value that it cannot take, or guesses one
    // that the directory leaves out or states against the others: the header is damaged.
    Samples,
    // Where the pieces lie: what they hold is unknown.
    Places,
    // How many bytes each piece holds. Of compressed data the library can only guess them. Of data that are not
    // compressed it computes them from the rows where the directory leaves them out or where its checks find them
    // wrong, and says so; the pieces are then held to the sizes that it keeps.
    Sizes,
};

struct CPixelTag {
    std::string_view Name;
    TTagRole Role;
};

// The tags on which pixels depend, by the names that the library's reports give them: its own names of the tags, and
// the shorter ones by which the reports of its guesses name two of them. The JPEG tables are those of both kinds of
// JPEG. Every other tag says nothing of the pixels, or, as the orientation and the resolution do, how they are shown
// and what size they stand for: the library drops a value of those that it cannot take, so that the page is shown as
// stored, or at the resolution of the tags that it keeps.
constexpr std::array<CPixelTag, 26> pixelTags{ {
    { "ImageWidth", TTagRole::Samples },
    { "ImageLength", TTagRole::Samples },
    { "SamplesPerPixel", TTagRole::Samples },
    { "BitsPerSample", TTagRole::Samples },
    { "SampleFormat", TTagRole::Samples },
    { "PhotometricInterpretation", TTagRole::Samples },
    { "Photometric", TTagRole::Samples },
    { "Compression", TTagRole::Samples },
    { "PlanarConfiguration", TTagRole::Samples },
    { "Planarconfig", TTagRole::Samples },
    { "RowsPerStrip", TTagRole::Samples },
    { "StripOffsets", TTagRole::Places },
    { "StripByteCounts", TTagRole::Sizes },
    { "TileWidth", TTagRole::Samples },
    { "TileLength", TTagRole::Samples },
    { "TileOffsets", TTagRole::Places },
    { "TileByteCounts", TTagRole::Sizes },
    { "ExtraSamples", TTagRole::Samples },
    { "ColorMap", TTagRole::Samples },
    { "FillOrder", TTagRole::Samples },
    { "Predictor", TTagRole::Samples },
    { "YCbCrSubsampling", TTagRole::Samples },
    { "JPEGTables", TTagRole::Samples },
    { "JpegQTables", TTagRole::Samples },
    { "JpegDcTables", TTagRole::Samples },
    { "JpegAcTables", TTagRole::Samples },
} };
static_assert(pixelTags.size() <= 32, "a bit for each pixel tag in a word");

// The parts of the library that set up the decoders of the old kinds of LZW and of JPEG. Their warnings say only
// that the data are of that kind, which the library still decodes right.
constexpr std::array<std::string_view, 2> oldDecoderSetUps{ "LZWPreDecode", "OJPEGSetupDecode" };

bool isNameLetter(char letter)
{
    return std::isalnum(static_cast<unsigned char>(letter)) != 0;
}

// The tags on which pixels depend that a report names, a bit for each: the library names a tag by a word of its own,
// in quotes or not.
uint32_t pixelTagsNamedIn(std::string_view text)
{
    uint32_t named = 0;
    size_t end = 0;
    while (end < text.size()) {
        const auto start =
            static_cast<size_t>(std::find_if(text.begin() + end, text.end(), isNameLetter) - text.begin());
        end = static_cast<size_t>(std::find_if_not(text.begin() + start, text.end(), isNameLetter) - text.begin());
        const std::string_view word = text.substr(start, end - start);
        const auto* tag = std::ranges::find(pixelTags, word, &CPixelTag::Name);
        if (tag != pixelTags.end())
            named |= uint32_t{ 1 } << (tag - pixelTags.begin());
    }
    return named;
}

TReport reportOn(const CPixelTag& tag, uint16_t compression)
{
    switch (tag.Role) {
    case TTagRole::Samples:
        return TReport::Header;
    case TTagRole::Places:
        return TReport::Pixels;
    case TTagRole::Sizes:
        return compression == COMPRESSION_NONE ? TReport::Form : TReport::Pixels;
    }
    VEXO_UNREACHABLE();
}

bool isOldDecoderSetUp(const char* module)
{
    return module != nullptr && std::ranges::find(oldDecoderSetUps, std::string_view(module)) != oldDecoderSetUps.end();
}

template<bool isWarning>
int takeReport(TIFF* /*tiff*/, void* reports, const char* module, const char* format, va_list arguments)
{
    static_cast<CTiffReports*>(reports)->Take(isWarning, module, format, arguments);
    // Handled: the library's process-wide handlers are not called.
    return 1;
}

struct COptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

CTiffReports::CTiffReports(CTake take, TTiffStage stage)
    : take(std::move(take))
    , stage(stage)
{
}

void CTiffReports::EndDirectory(uint16_t compression)
{
    for (size_t index = 0; index < pixelTags.size(); ++index) {
        if ((namedPixelTags >> index & 1U) != 0)
            take(reportOn(pixelTags[index], compression));
    }
    stage = TTiffStage::Pieces;
}

void CTiffReports::Take(bool isWarning, const char* module, const char* format, va_list arguments) noexcept
{
    if (stage == TTiffStage::Rereading)
        return;
    std::array<char, maxReportSize> text{};
    const int size = std::vsnprintf(text.data(), text.size(), format, arguments);
    if (size < 0 || static_cast<size_t>(size) >= text.size()) {
        take(TReport::Pixels);
        return;
    }
    if (stage == TTiffStage::Directory) {
        namedPixelTags |= pixelTagsNamedIn(text.data());
        return;
    }
    if (!isWarning || !isOldDecoderSetUp(module))
        take(TReport::Pixels);
}

CTiff OpenTiff(const char* mode, thandle_t client, const CTiffAccess& access, CTiffReports& reports)
{
    const std::unique_ptr<TIFFOpenOptions, COptionsFree> options(TIFFOpenOptionsAlloc());
    if (options == nullptr)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &takeReport<false>, &reports);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &takeReport<true>, &reports);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxBlockBytes);
    return CTiff(TIFFClientOpenExt(handleName.data(), mode, client, access.Read, access.Write, access.Seek,
        access.Close, access.Size, access.Map, access.Unmap, options.get()));
}

} // namespace Image
