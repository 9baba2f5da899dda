#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string_view>

namespace Image {
namespace {

// A longer report of the TIFF library is cut; the start tells it apart all the same.
constexpr size_t maxReportSize = 512;
// The largest block that the library may take at once: the strip of a large page that is read whole, or the arrays of
// where its strips lie. A file that asks for more states sizes that no page has.
constexpr tmsize_t maxLibraryAllocation = tmsize_t{ 256 } << 20;

// Reports that tell how a file was written, not that it is damaged: the library gives them whatever the data.
constexpr std::array<std::string_view, 4> notices{
    // Each time that it decodes the old kinds of JPEG and LZW, which it still reads right.
    "Deprecated and troublesome old-style JPEG compression mode",
    "Old-style LZW codes",
    // Writers that put bytes where the colour map has 16-bit values; the library takes them as bytes.
    "Assuming 8-bit colormap",
    // A writer's private tag, which the page does not need.
    "Unknown field with tag",
};

bool isNotice(std::string_view text)
{
    return std::ranges::any_of(notices, [&](std::string_view notice) { return text.starts_with(notice); });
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
    if (isNotice(text.data()))
        return;
    ++damageCount;
}

CTiff OpenTiff(const char* mode, thandle_t client, const CTiffAccess& access, CTiffReports& reports)
{
    const std::unique_ptr<TIFFOpenOptions, COptionsFree> options(TIFFOpenOptionsAlloc());
    if (options == nullptr)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &takeReport, &reports);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &takeReport, &reports);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxLibraryAllocation);
    // The name appears in no report that is shown.
    return CTiff(TIFFClientOpenExt("page", mode, client, access.Read, access.Write, access.Seek, access.Close,
        access.Size, access.Map, access.Unmap, options.get()));
}

} // namespace Image
