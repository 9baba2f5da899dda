#include "platform/image/FileFormats.h"
#include "platform/image/FileFormats.Legacy.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

namespace Image {
namespace {

// Writers that pad the image's data leave a few bytes before the end marker. A frame header that understates the
// image leaves the rest of the image's data unread there, far more.
constexpr long maxPaddingBeforeEnd = 16;
constexpr int endOfImageMarker = 0xD9;
// The data are decoded at an eighth of the size: every byte is read, but few pixels are made.
constexpr unsigned checkScale = 8;

// The decoder's error manager first, so that the decoder's pointer to it leads to the rest.
struct CJpegCheck {
    jpeg_error_mgr errors{};
    std::jmp_buf failure{};
    bool isReadingData = false;
    bool isDataDamaged = false;
};

CJpegCheck& checkOf(j_common_ptr decoder)
{
    return *reinterpret_cast<CJpegCheck*>(decoder->err);
}

// A level below 0 is a warning of bad data. Those of the headers are left to Leptonica, which reads past them as it
// did before; those of the image's data mean that what comes out is not the image.
void onMessage(j_common_ptr decoder, int level)
{
    CJpegCheck& check = checkOf(decoder);
    if (level >= 0 || !check.isReadingData)
        return;
    const jpeg_error_mgr& errors = check.errors;
    const bool isPadding = errors.msg_code == JWRN_EXTRANEOUS_DATA && errors.msg_parm.i[1] == endOfImageMarker
        && errors.msg_parm.i[0] <= maxPaddingBeforeEnd;
    check.isDataDamaged = check.isDataDamaged || !isPadding;
}

[[noreturn]] void onError(j_common_ptr decoder)
{
    std::longjmp(checkOf(decoder).failure, 1);
}

// The decoder's errors are left to Leptonica, which meets them too when it decodes.
bool isDataDamaged(std::FILE* file)
{
    jpeg_decompress_struct decoder{};
    CJpegCheck check{};
    decoder.err = jpeg_std_error(&check.errors);
    check.errors.error_exit = &onError;
    check.errors.emit_message = &onMessage;
    if (setjmp(check.failure) != 0) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = checkScale;
    decoder.dct_method = JDCT_IFAST;
    decoder.do_fancy_upsampling = FALSE;
    check.isReadingData = true;
    jpeg_start_decompress(&decoder);
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE, decoder.output_width * decoder.output_components, 1);
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, row, 1);
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return check.isDataDamaged;
}

} // namespace

std::optional<std::string> JpegRefusal(std::FILE* file)
{
    std::rewind(file);
    const bool isDamaged = isDataDamaged(file);
    std::rewind(file);
    if (isDamaged)
        return "the image is truncated or damaged";
    return std::nullopt;
}

CPix ReadJpeg(std::FILE* file, const std::filesystem::path& path)
{
    return ReadThroughLeptonica(file, path, IFF_JFIF_JPEG);
}

std::vector<uint8_t> EncodeJpeg(PIX* pix, const std::filesystem::path& path)
{
    return EncodeThroughLeptonica(pix, IFF_JFIF_JPEG, path);
}

} // namespace Image
