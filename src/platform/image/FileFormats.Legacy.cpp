#include "platform/image/FileFormats.Legacy.h"

#include "platform/image/FileFormats.h"

#include <paginax/platform/image/ImageFile.h>

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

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

    CStandardErrorMute(const CStandardErrorMute&) = delete;
    CStandardErrorMute& operator=(const CStandardErrorMute&) = delete;

private:
    static inline std::mutex mutex;
    const std::lock_guard<std::mutex> lock{ mutex };
    const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
};

// The size that the file's header announces; nothing when the header is damaged.
std::optional<CSize> readSize(std::FILE* file)
{
    CSize size;
    const int failed = freadHeaderTiff(file, 0, &size.cx, &size.cy, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::rewind(file);
    if (failed != 0 || size.cx <= 0 || size.cy <= 0)
        return std::nullopt;
    return size;
}

void checkHeader(std::FILE* file, int fileFormat, const fs::path& path)
{
    if (L_FORMAT_IS_TIFF(fileFormat)) {
        if (const auto refusal = TiffRefusal(file))
            Refuse(path, *refusal);
    }
    const std::optional<CSize> size = readSize(file);
    if (!size)
        Refuse(path, DamagedHeader);
    CheckStatedSize(path, size->cx, size->cy);
}

// What the TIFF decoder reports of damaged data refuses the file.
CPix decodeStream(std::FILE* file, int fileFormat, const fs::path& path)
{
    if (L_FORMAT_IS_TIFF(fileFormat))
        return LegacyReadTiff(file, path);
    CPix pix(pixReadStream(file, 0));
    if (pix == nullptr)
        Refuse(path, DamagedData);
    return ShowAsStated(std::move(pix), file);
}

} // namespace

CPix ReadThroughLeptonica(std::FILE* file, const fs::path& path, int fileFormat)
{
    const CStandardErrorMute mute;
    std::rewind(file);
    checkHeader(file, fileFormat, path);
    return decodeStream(file, fileFormat, path);
}

std::vector<uint8_t> EncodeThroughLeptonica(PIX* pix, int fileFormat, const fs::path& path)
{
    l_uint8* data = nullptr;
    size_t size = 0;
    const CStandardErrorMute mute;
    const int failed = pixWriteMem(&data, &size, pix, fileFormat);
    const std::unique_ptr<l_uint8, decltype(&lept_free)> owner(data, &lept_free);
    if (failed != 0)
        Refuse(path, NotEncoded);
    return { data, data + size };
}

} // namespace Image
