// PNG, JPEG, TIFF and PNM files.
#pragma once

#include <paginax/platform/image/Image.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace Image {

// Says in one line which file could not be read or written, and why.
class CImageFileError : public std::runtime_error {
public:
    CImageFileError(const std::filesystem::path& path, const std::string& reason);
};

// Taken for a file that states no plausible resolution.
inline constexpr int DefaultResolution = 300;
// Files that announce more pixels are refused before they are decoded. A0 at 300 dpi has 140 million.
inline constexpr int64_t MaxFilePixels = 200'000'000;

// The first page of a file, as a black-and-white, grey or colour image; transparent parts come out white.
// `resolution` replaces the file's. The file's two resolutions may differ: see EvenOutResolution.
// Reads and writes of different files may run at once on several threads. None of them touches what belongs to the
// whole process: the standard error, and the handlers that a host gives the codecs' libraries, stay the host's.
Vexo::CPtr<IImage> ReadImageFile(const std::filesystem::path& path, std::optional<int> resolution = std::nullopt);

// The extension chooses the format, PNG where the path has none; one that names no format that is written refuses the
// write. The file is replaced only once the new one is whole: a failed write leaves the file that was there as it was.
void WriteImageFile(const IImage& image, const std::filesystem::path& path);

} // namespace Image
