#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string_view>

namespace Image {
namespace {

// A longer report of the TIFF library is cut, and then taken for damage: no report that is not is that long.
constexpr size_t maxReportSize = 512;

// The name of every handle, a text that ends in a null. It appears in no report that is shown; some reports begin
// with it.
constexpr std::string_view handleName = "page";

// What a report of the library says of the page: a text that starts and ends so.
struct CReportKind {
    std::string_view Start;
    std::string_view End;
    TReport Report;
};

// The library computes the sizes of strips that the directory leaves out from the rows that they hold: exactly for
// data that are not compressed, a guess for any other.
constexpr std::string_view computedStripSizes =
    "TIFF directory is missing required \"StripByteCounts\" field, calculating from imagelength";

// What the reports that are known say of the page. Any other report tells of data that the library could not decode
// as written.
constexpr std::array<CReportKind, 15> reportKinds{ {
    // Told whatever the data: the library still decodes the old kinds of JPEG and LZW right.
    { "Deprecated and troublesome old-style JPEG compression mode", "", TReport::Form },
    { "Old-style LZW codes", "", TReport::Form },
    // Writers that put bytes where the colour map has 16-bit values; the library takes them as bytes.
    { "Assuming 8-bit colormap", "", TReport::Form },
    // A writer's private tag, which the page does not need.
    { "Unknown field with tag", "", TReport::Form },
    // Rules of form that a writer broke and that leave every pixel as written: tags out of order, text without its
    // closing null, tiles of a side that is no multiple of 16, an orientation out of range, which is dropped so that
    // the pixels are shown as stored, and strips whose sizes the directory leaves out, which the read refuses where
    // they are compressed.
    { "Invalid TIFF directory; tags are not sorted in ascending order", "", TReport::Form },
    { "ASCII value for tag \"", "\" does not end in null byte", TReport::Form },
    { "ASCII value for tag \"", "\" does not end in null byte. Forcing it to be null", TReport::Form },
    { "Nonstandard tile width ", ", convert file", TReport::Form },
    { "Nonstandard tile length ", ", convert file", TReport::Form },
    { "Bad value ", " for \"Orientation\" tag", TReport::Form },
    { computedStripSizes, "", TReport::Form },
    // The library guesses what samples mean that the directory leaves unstated or states against their number.
    { "Sum of Photometric type-related color channels and ExtraSamples doesn't match SamplesPerPixel", "",
        TReport::Header },
    { "SamplesPerPixel tag is missing", "", TReport::Header },
    { "Photometric tag is missing", "", TReport::Header },
    { "Photometric tag value assumed incorrect", "", TReport::Header },
} };

TReport reportOf(std::string_view text)
{
    constexpr std::string_view separator = ": ";
    if (text.starts_with(handleName) && text.substr(handleName.size()).starts_with(separator))
        text.remove_prefix(handleName.size() + separator.size());
    const auto kind = std::ranges::find_if(reportKinds, [&](const CReportKind& known) {
        return text.starts_with(known.Start) && text.size() >= known.Start.size() + known.End.size()
            && text.ends_with(known.End);
    });
    return kind == reportKinds.end() ? TReport::Pixels : kind->Report;
}

int takeReport(TIFF* /*tiff*/, void* reports, const char* /*module*/, const char* format, va_list arguments)
{
    static_cast<CTiffReports*>(reports)->Take(format, arguments);
    // Handled: the library's process-wide handlers are not called.
    return 1;
}

struct COptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

void CTiffReports::Take(const char* format, va_list arguments) noexcept
{
    std::array<char, maxReportSize> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    const std::string_view report(text.data());
    worst = std::max(worst, reportOf(report));
    hasComputedStripSizes = hasComputedStripSizes || report == computedStripSizes;
}

CTiff OpenTiff(const char* mode, thandle_t client, const CTiffAccess& access, CTiffReports& reports)
{
    const std::unique_ptr<TIFFOpenOptions, COptionsFree> options(TIFFOpenOptionsAlloc());
    if (options == nullptr)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &takeReport, &reports);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &takeReport, &reports);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxBlockBytes);
    return CTiff(TIFFClientOpenExt(handleName.data(), mode, client, access.Read, access.Write, access.Seek,
        access.Close, access.Size, access.Map, access.Unmap, options.get()));
}

} // namespace Image
