#include <paginax/platform/image/ImageFile.h>

#include "platform/image/FileFormats.h"
#include "platform/image/Pix.h"
#include "platform/image/Resolution.h"
#include "platform/image/Rows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The two resolutions of a fax differ twice. A file that claims much more is wrong about them.
constexpr int maxResolutionRatio = 4;
// The bytes at the start of a file by which its format is told.
constexpr size_t signatureSize = 8;

enum class TFileFormat { Png, Jpeg, Tiff, Pnm };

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

std::optional<TFileFormat> fileFormatOf(std::span<const uint8_t, signatureSize> signature)
{
    const auto startsWith = [&](std::initializer_list<uint8_t> bytes) {
        return std::ranges::equal(bytes, signature.first(bytes.size()));
    };
    if (std::ranges::equal(signature, PngSignature))
        return TFileFormat::Png;
    if (startsWith({ 0xFF, 0xD8 }))
        return TFileFormat::Jpeg;
    // A TIFF file is told by its byte order; one whose number after it is wrong is a damaged TIFF file.
    if (startsWith({ 'I', 'I' }) || startsWith({ 'M', 'M' }))
        return TFileFormat::Tiff;
    if (signature[0] == 'P' && signature[1] >= '1' && signature[1] <= '7')
        return TFileFormat::Pnm;
    return std::nullopt;
}

CPix readStream(std::FILE* file, const fs::path& path)
{
    std::array<uint8_t, signatureSize> signature{};
    const size_t size = std::fread(signature.data(), 1, signature.size(), file);
    std::rewind(file);
    const std::optional<TFileFormat> format = size == 0 ? std::nullopt : fileFormatOf(signature);
    if (!format)
        Refuse(path, NotAnImage);
    switch (*format) {
    case TFileFormat::Png:
        return ReadPng(file, path);
    case TFileFormat::Jpeg:
        return ReadJpeg(file, path);
    case TFileFormat::Tiff:
        return ReadTiff(file, path);
    case TFileFormat::Pnm:
        return ReadPnm(file, path);
    }
    Refuse(path, NotAnImage);
}

CPix decode(const fs::path& path)
{
    std::error_code ignored;
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored))
        throw CImageFileError(path, "not a regular file");

    const CFile file = openFile(path, "rb");
    return readStream(file.get(), path);
}

// The readers give depth 1, 8 or 32, opacity laid on white, or a colour map, which goes here.
CPix normalize(CPix pix)
{
    if (pixGetColormap(pix.get()) != nullptr)
        pix = WithoutColourMap(std::move(pix));
    const int depth = pixGetDepth(pix.get());
    VEXO_ASSUME((depth == 1 || depth == 8 || depth == 32) && pixGetSpp(pix.get()) != 4);
    return pix;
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

std::vector<uint8_t> encode(const IImage& image, const fs::path& path)
{
    if (RectOf(image).IsEmpty())
        throw CImageFileError(path, "the image has no pixels");
    std::string extension = path.extension();
    for (char& letter : extension)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // The pix is a second copy of the image's pixels: one that does not fit refuses the write as the encoders' do.
    try {
        const CPix pix = ToPix(image);
        if (extension == ".jpg" || extension == ".jpeg")
            return EncodeJpeg(pix.get(), path);
        if (extension == ".tif" || extension == ".tiff")
            return EncodeTiff(pix.get(), path);
        if (extension == ".pnm" || extension == ".pbm" || extension == ".pgm" || extension == ".ppm")
            return EncodePnm(pix.get(), path);
        return EncodePng(pix.get(), path);
    } catch (const std::bad_alloc&) {
        Refuse(path, NotEncoded);
    }
}

} // namespace

CImageFileError::CImageFileError(const fs::path& path, const std::string& reason)
    : std::runtime_error(path.string() + ": " + reason)
{
}

// A read that runs out of memory, in its decoder or in the transforms after it, is refused as too large for this
// process, whatever the file states.
CPtr<IImage> ReadImageFile(const fs::path& path, std::optional<int> resolution)
{
    try {
        CPix pix = decode(path);
        const CImageFormat format = formatOf(pix.get(), resolution);
        pix = normalize(std::move(pix));
        return TakeOverPix(std::move(pix), format);
    } catch (const std::bad_alloc&) {
        Refuse(path, "the image is too large");
    }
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
