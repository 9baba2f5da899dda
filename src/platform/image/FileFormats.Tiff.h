// The TIFF library on a handle of one read or one write. Its reports go to the handle's own callbacks, never to the
// library's process-wide handlers, which stay the host's.
#pragma once

#include "platform/image/FileFormats.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Image {

// Where a report of the TIFF library comes in a read or a write, which tells what it concerns.
enum class TTiffStage {
    // The directory is read and its tags are taken: a report concerns the tags that it names.
    Directory,
    // The directory is read once more for a value that the first reading does not keep: its reports are on that
    // reading, not on the file.
    Rereading,
    // Pieces, strips or tiles, are decoded or encoded: a report refuses at the piece that gives it.
    Pieces,
};

// What the TIFF library reports on one handle, errors and warnings alike, each classed by where it comes and what it
// concerns and handed to the read or the write that owns the handle. The library gives its reports as texts only.
class CTiffReports {
public:
    // Takes a classed report. Called from within the library, so it must not throw.
    using CTake = std::function<void(TReport)>;

    explicit CTiffReports(CTake take, TTiffStage stage = TTiffStage::Directory);

    void SetStage(TTiffStage next) { stage = next; }
    // Hands on the reports of the directory, classed now that the data's compression is known, and goes on to the
    // pieces.
    void EndDirectory(uint16_t compression);

    // Takes a report of the library. Never throws: it is called from within the library.
    void Take(bool isWarning, const char* module, const char* format, va_list arguments) noexcept;

private:
    CTake take;
    TTiffStage stage;
    // The tags on which pixels depend that reports of the directory named, a bit for each by its place in their list.
    uint32_t namedPixelTags = 0;
};

struct CTiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

using CTiff = std::unique_ptr<TIFF, CTiffCloser>;

// How the TIFF library reaches the bytes behind a handle.
struct CTiffAccess {
    TIFFReadWriteProc Read = nullptr;
    TIFFReadWriteProc Write = nullptr;
    TIFFSeekProc Seek = nullptr;
    TIFFCloseProc Close = nullptr;
    TIFFSizeProc Size = nullptr;
    TIFFMapFileProc Map = nullptr;
    TIFFUnmapFileProc Unmap = nullptr;
};

// A handle on the client's bytes, opened in `mode`, whose every report goes to `reports`; null when the library
// cannot open it. The library holds no single block of memory beyond a cap.
CTiff OpenTiff(const char* mode, thandle_t client, const CTiffAccess& access, CTiffReports& reports);

// The largest block of memory that a read takes at once, the library's own or a strip or tile decoded whole: a file
// that asks for more states sizes that no page has. The largest that writers use are a few megabytes.
inline constexpr tmsize_t MaxBlockBytes = tmsize_t{ 256 } << 20;

// The room that the library asks for where it gives its reason for not decoding a kind.
inline constexpr size_t LibraryReasonSize = 1024;

// What the first directory states of the image, as it is read.
struct CTiffKind {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint16_t Samples = 1;
    uint16_t Bits = 1;
    // As the pixels are taken: RGB for JPEG data of YCbCr that the library turns into RGB.
    uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t Planes = PLANARCONFIG_CONTIG;
    uint16_t Compression = COMPRESSION_NONE;
    bool IsTiled = false;
    // The first extra sample, where the file says that it is the opacity.
    std::optional<TAlpha> Alpha;

    bool HasSamplesTogether() const { return Planes == PLANARCONFIG_CONTIG || Samples == 1; }
};

// What the read gives the decoding of its pixels.
struct CTiffDecoding {
    // The page that the pixels go into, of the depth that the decoding chooses.
    std::function<CPageRows(int depth)> Page;
    // Called after each piece, strip or tile, that the library decodes: throws the refusal that the reports so far
    // call for, so that a read is refused at the piece that gives the first report that refuses it.
    std::function<void()> CheckPiece;
};

// The pixels of the directory, of depth 1, 8 or 32, transparent parts laid on white, decoded a band of strips or
// tiles at a time into the page, which takes its rows as the bands arrive, and then shown upright as it states.
// Throws the reason when the data are damaged or too large to be held.
CPix DecodeTiff(TIFF* tiff, const CTiffKind& kind, const std::filesystem::path& path, const CTiffDecoding& decoding);

} // namespace Image
