#include <paginax/platform/image/ImageFile.h>

#include "platform/image/FileFormats.h"
#include "platform/image/Pix.h"
#include "platform/image/Resolution.h"
#include "platform/image/Rows.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The two resolutions of a fax differ twice. A file that claims much more is wrong about them.
constexpr int maxResolutionRatio = 4;
// The bytes at the start of a file by which Leptonica tells its format.
constexpr size_t signatureSize = 12;

// Points the standard error at nothing while it lives.
class CStandardErrorMute {
public:
    CStandardErrorMute()
    {
        std::fflush(stderr);
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nothing < 0)
            return;
        if (original >= 0)
            dup2(nothing, STDERR_FILENO);
        close(nothing);
    }

    ~CStandardErrorMute()
    {
        if (original < 0)
            return;
        std::fflush(stderr);
        dup2(original, STDERR_FILENO);
        close(original);
    }

private:
    static inline std::mutex mutex;
    const std::lock_guard<std::mutex> lock{ mutex };
    const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
};

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using CFile = std::unique_ptr<std::FILE, CFileCloser>;

CFile openFile(const fs::path& path, const char* mode)
{
    CFile file(std::fopen(path.c_str(), mode));
    if (file == nullptr)
        throw CImageFileError(path, std::strerror(errno));
    return file;
}

bool isSupported(int fileFormat)
{
    return fileFormat == IFF_PNG || fileFormat == IFF_JFIF_JPEG || fileFormat == IFF_PNM
        || L_FORMAT_IS_TIFF(fileFormat);
}

// The size that the file's header announces; nothing when the header is damaged.
std::optional<CSize> readSize(std::FILE* file, int fileFormat, const fs::path& path)
{
    // Leptonica's reader of PNM headers takes comments only before the width; ours reads every kind but P7.
    if (fileFormat == IFF_PNM) {
        if (auto size = PnmSize(file, path))
            return size;
    }
    CSize size;
    int failed = 0;
    if (fileFormat == IFF_PNG)
        failed = freadHeaderPng(file, &size.cx, &size.cy, nullptr, nullptr, nullptr);
    else if (fileFormat == IFF_JFIF_JPEG)
        failed = freadHeaderJpeg(file, &size.cx, &size.cy, nullptr, nullptr, nullptr);
    else if (fileFormat == IFF_PNM)
        failed = freadHeaderPnm(file, &size.cx, &size.cy, nullptr, nullptr, nullptr, nullptr);
    else
        failed = freadHeaderTiff(file, 0, &size.cx, &size.cy, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::rewind(file);
    if (failed != 0 || size.cx <= 0 || size.cy <= 0)
        return std::nullopt;
    return size;
}

void checkHeader(std::FILE* file, const fs::path& path)
{
    int fileFormat = IFF_UNKNOWN;
    std::array<l_uint8, signatureSize> signature{};
    if (std::fread(signature.data(), 1, signature.size(), file) == 0
        || findFileFormatBuffer(signature.data(), &fileFormat) != 0 || !isSupported(fileFormat))
        throw CImageFileError(path, "not a PNG, JPEG, TIFF or PNM image");
    std::rewind(file);
    if (L_FORMAT_IS_TIFF(fileFormat)) {
        if (const auto refusal = TiffRefusal(file))
            throw CImageFileError(path, *refusal);
    }

    const std::optional<CSize> size = readSize(file, fileFormat, path);
    if (!size)
        throw CImageFileError(path, "the image's header is damaged");
    if (std::max(size->cx, size->cy) > MaxImageDimension || size->Area() > MaxFilePixels) {
        throw CImageFileError(
            path, "the image is too large (" + std::to_string(size->cx) + " x " + std::to_string(size->cy) + ")");
    }
}

// Leptonica decodes the file, but for the TIFF kinds that it does not read; what the TIFF and JPEG decoders report of
// damaged data refuses it, and so do PNG data beyond the size that the header states.
CPix decodeStream(std::FILE* file, const fs::path& path)
{
    int fileFormat = IFF_UNKNOWN;
    findFileFormatStream(file, &fileFormat);
    std::rewind(file);
    if (L_FORMAT_IS_TIFF(fileFormat))
        return ReadTiff(file, path);
    const auto refusal = fileFormat == IFF_JFIF_JPEG ? JpegRefusal(file)
        : fileFormat == IFF_PNG                      ? PngRefusal(file)
                                                     : std::nullopt;
    if (refusal)
        throw CImageFileError(path, *refusal);
    CPix pix(pixReadStream(file, 0));
    if (pix == nullptr)
        throw CImageFileError(path, "the image is truncated or damaged");
    return pix;
}

CPix decode(const fs::path& path)
{
    std::error_code ignored;
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored))
        throw CImageFileError(path, "not a regular file");

    const CStandardErrorMute mute;
    const CFile file = openFile(path, "rb");
    checkHeader(file.get(), path);
    if (auto pnm = ReadPnm(file.get(), path))
        return std::move(*pnm);
    return ShowAsStated(decodeStream(file.get(), path), file.get());
}

// Depth 1, 8 or 32, without a colour map or transparency.
CPix normalize(CPix pix)
{
    if (pixGetColormap(pix.get()) != nullptr)
        pix = OwnPix(pixRemoveColormap(pix.get(), REMOVE_CMAP_BASED_ON_SRC));
    const int depth = pixGetDepth(pix.get());
    if (depth == 32)
        return pixGetSpp(pix.get()) == 4 ? OwnPix(pixRemoveAlpha(pix.get())) : std::move(pix);
    if (depth == 1 || depth == 8)
        return pix;
    return OwnPix(depth == 24 ? pixConvert24To32(pix.get()) : pixConvertTo8(pix.get(), false));
}

CImageFormat formatOf(PIX* pix, std::optional<int> resolution)
{
    CImageFormat format(pixGetWidth(pix), pixGetHeight(pix), resolution.value_or(DefaultResolution));
    const auto [coarser, finer] = std::minmax({ pixGetXRes(pix), pixGetYRes(pix) });
    if (!resolution && IsPlausibleResolution(finer) && coarser > 0 && finer <= maxResolutionRatio * coarser) {
        format.XResolution = pixGetXRes(pix);
        format.YResolution = pixGetYRes(pix);
    }
    return format;
}

int fileFormatFor(const fs::path& path, bool isBlackWhite)
{
    std::string extension = path.extension();
    for (char& letter : extension)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (extension == ".jpg" || extension == ".jpeg")
        return IFF_JFIF_JPEG;
    if (extension == ".tif" || extension == ".tiff")
        return isBlackWhite ? IFF_TIFF_G4 : IFF_TIFF_ZIP;
    if (extension == ".pnm" || extension == ".pbm" || extension == ".pgm" || extension == ".ppm")
        return IFF_PNM;
    return IFF_PNG;
}

std::vector<uint8_t> encode(const IImage& image, const fs::path& path)
{
    if (RectOf(image).IsEmpty())
        throw CImageFileError(path, "the image has no pixels");
    const CPix pix = ToPix(image);
    l_uint8* data = nullptr;
    size_t size = 0;
    const CStandardErrorMute mute;
    const int failed = pixWriteMem(&data, &size, pix.get(), fileFormatFor(path, image.IsBlackWhite()));
    const std::unique_ptr<l_uint8, decltype(&lept_free)> owner(data, &lept_free);
    if (failed != 0)
        throw CImageFileError(path, "the image cannot be encoded");
    return { data, data + size };
}

} // namespace

CImageFileError::CImageFileError(const fs::path& path, const std::string& reason)
    : std::runtime_error(path.string() + ": " + reason)
{
}

CPtr<IImage> ReadImageFile(const fs::path& path, std::optional<int> resolution)
{
    CPix pix = decode(path);
    const CImageFormat format = formatOf(pix.get(), resolution);
    pix = normalize(std::move(pix));
    return TakeOverPix(std::move(pix), format);
}

void WriteImageFile(const IImage& image, const fs::path& path)
{
    const std::vector<uint8_t> bytes = encode(image, path);
    CFile file = openFile(path, "wb");
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() && std::fclose(file.release()) == 0)
        return;

    const std::string reason = std::strerror(errno);
    std::error_code ignored;
    if (fs::is_regular_file(path, ignored))
        fs::remove(path, ignored);
    throw CImageFileError(path, reason);
}

} // namespace Image
