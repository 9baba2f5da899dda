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
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The two resolutions of a fax differ twice. A file that claims much more is wrong about them.
constexpr int maxResolutionRatio = 4;
// The bytes at the start of a file by which its format is told.
constexpr size_t signatureSize = 8;

enum class TFileFormat { Png, Jpeg, Tiff, Pnm };

struct CWrittenExtension {
    std::string_view Extension;
    TFileFormat Format;
};

// The extensions of the files that are written, in lower case.
constexpr std::array<CWrittenExtension, 9> writtenExtensions{ { { ".png", TFileFormat::Png },
    { ".jpg", TFileFormat::Jpeg }, { ".jpeg", TFileFormat::Jpeg }, { ".tif", TFileFormat::Tiff },
    { ".tiff", TFileFormat::Tiff }, { ".pnm", TFileFormat::Pnm }, { ".pbm", TFileFormat::Pnm },
    { ".pgm", TFileFormat::Pnm }, { ".ppm", TFileFormat::Pnm } } };

// A new file is made as fopen makes one, for all whom the umask lets read and write it.
constexpr mode_t newFileMode = 0666;
constexpr mode_t permissionBits = 07777;
// Names for the new file beside the target are drawn at random until one is free; so many taken in a row are no
// chance.
constexpr int maxNameAttempts = 100;
// The symbolic links that the system follows in one path before it gives up on a loop.
constexpr int maxLinksFollowed = 40;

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

// The format that the path's extension names, PNG where it has none; nothing where it names none that is written.
std::optional<TFileFormat> writtenFormatOf(const fs::path& path)
{
    const std::string extension = ExtensionOf(path);
    if (extension.empty())
        return TFileFormat::Png;
    const auto found = std::ranges::find(writtenExtensions, extension, &CWrittenExtension::Extension);
    if (found == writtenExtensions.end())
        return std::nullopt;
    return found->Format;
}

std::vector<uint8_t> encode(const IImage& image, const fs::path& path)
{
    const std::optional<TFileFormat> format = writtenFormatOf(path);
    if (!format)
        Refuse(path,
            "the extension " + path.extension().string() + " names no format that is written (PNG, JPEG, TIFF or PNM)");
    if (RectOf(image).IsEmpty())
        throw CImageFileError(path, "the image has no pixels");
    // The pix is a second copy of the image's pixels: one that does not fit refuses the write as the encoders' memory
    // does, and as a read that runs out of memory is refused.
    try {
        const CPix pix = ToPix(image);
        switch (*format) {
        case TFileFormat::Png:
            return EncodePng(pix.get(), path);
        case TFileFormat::Jpeg:
            return EncodeJpeg(pix.get(), path);
        case TFileFormat::Tiff:
            return EncodeTiff(pix.get(), path);
        case TFileFormat::Pnm:
            return EncodePnm(pix.get(), path);
        }
        VEXO_UNREACHABLE();
    } catch (const std::bad_alloc&) {
        Refuse(path, TooLargeToHold);
    }
}

[[noreturn]] void refuseWrite(const fs::path& path, int error)
{
    throw CImageFileError(path, std::strerror(error));
}

// All the bytes, or false with errno set.
bool writeAll(int descriptor, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// A file beside the target under a name of its own, made new, so that nothing that was there is touched; open for
// writing. Where the target exists, the new file takes its permissions, as a write into the target kept them.
std::pair<fs::path, int> createBeside(const fs::path& target)
{
    struct stat old { };
    const bool isReplacing = ::stat(target.c_str(), &old) == 0;
    std::random_device random;
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        std::array<char, 2 * sizeof(uint64_t) + 1> suffix{};
        const uint64_t number = uint64_t{ random() } << 32 | random();
        std::snprintf(suffix.data(), suffix.size(), "%016llx", static_cast<unsigned long long>(number));
        // At -O3, g++ 12 follows the literal joined to a temporary string into the standard library's copy, takes the
        // copy's length for a negative one and reports an overrun that cannot happen.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        fs::path name = target.parent_path() / ("." + target.filename().string() + "." + suffix.data());
#pragma GCC diagnostic pop
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (descriptor < 0 && errno != EEXIST)
            refuseWrite(target, errno);
        if (descriptor < 0)
            continue;
        if (!isReplacing || ::fchmod(descriptor, old.st_mode & permissionBits) == 0)
            return { std::move(name), descriptor };
        const int error = errno;
        ::close(descriptor);
        ::unlink(name.c_str());
        refuseWrite(target, error);
    }
    refuseWrite(target, EEXIST);
}

// The file that a write replaces or makes: the one that a symbolic link names, link after link, so that the link
// stays, and a link that names no file yet has it made, as a plain open follows them.
fs::path replacedBy(const fs::path& path)
{
    fs::path target = path;
    for (int link = 0; link < maxLinksFollowed; ++link) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return target;
        const fs::path named = fs::read_symlink(target, error);
        if (error)
            refuseWrite(path, error.value());
        target = named.is_absolute() ? named : target.parent_path() / named;
    }
    refuseWrite(path, ELOOP);
}

// Whether the bytes fit in a file under the host's limit of file size. A write beyond it would fail after the file
// was made, or end the process by a signal, as the signal's disposition is the host's.
bool isWithinFileSizeLimit(size_t bytes)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || bytes <= limit.rlim_cur;
}

// A device or a pipe cannot be replaced: the bytes go into it.
void writeInto(const fs::path& path, std::span<const uint8_t> bytes)
{
    CFile file = openFile(path, "wb");
    const bool isWhole = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (std::fclose(file.release()) != 0 || !isWhole)
        refuseWrite(path, errno);
}

// The bytes go to a new file in the target's folder, which is renamed over the target once they are all in it: a
// write that fails leaves the file that was there as it was, and nothing beside it.
void writeWhole(const fs::path& path, std::span<const uint8_t> bytes)
{
    const fs::path target = replacedBy(path);
    std::error_code ignored;
    const fs::file_type type = fs::status(target, ignored).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::directory)
        return writeInto(path, bytes);
    if (!isWithinFileSizeLimit(bytes.size()))
        refuseWrite(path, EFBIG);
    const auto [name, descriptor] = createBeside(target);
    int error = writeAll(descriptor, bytes) ? 0 : errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        return;
    ::unlink(name.c_str());
    refuseWrite(path, error);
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
        if (CPtr<IImage> grey = GreyImageOfNarrowIndices(pix.get(), format))
            return grey;
        pix = normalize(std::move(pix));
        return TakeOverPix(std::move(pix), format);
    } catch (const std::bad_alloc&) {
        Refuse(path, TooLargeToHold);
    }
}

void WriteImageFile(const IImage& image, const fs::path& path)
{
    writeWhole(path, encode(image, path));
}

} // namespace Image
