#include "platform/image/FileFormats.Tiff.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The bytes of a file being written, which the TIFF library writes, reads back and seeks in as in a file.
struct CTiffOutput {
    std::vector<uint8_t> Bytes;
    size_t At = 0;
    // Whether a write found no memory for its bytes.
    bool IsOutOfMemory = false;
};

CTiffOutput& bytesOf(thandle_t handle)
{
    return *static_cast<CTiffOutput*>(handle);
}

tmsize_t readBytes(thandle_t handle, void* bytes, tmsize_t size)
{
    CTiffOutput& file = bytesOf(handle);
    const size_t count = std::min(static_cast<size_t>(size), file.Bytes.size() - std::min(file.At, file.Bytes.size()));
    std::memcpy(bytes, file.Bytes.data() + file.At, count);
    file.At += count;
    return static_cast<tmsize_t>(count);
}

// Never throws into the library: a write that finds no memory writes nothing, which the library reports.
tmsize_t writeBytes(thandle_t handle, void* bytes, tmsize_t size)
{
    CTiffOutput& file = bytesOf(handle);
    const auto count = static_cast<size_t>(size);
    try {
        if (file.Bytes.size() < file.At + count)
            file.Bytes.resize(file.At + count);
    } catch (const std::bad_alloc&) {
        file.IsOutOfMemory = true;
        return 0;
    }
    std::memcpy(file.Bytes.data() + file.At, bytes, count);
    file.At += count;
    return size;
}

toff_t seekBytes(thandle_t handle, toff_t offset, int whence)
{
    CTiffOutput& file = bytesOf(handle);
    const toff_t base = whence == SEEK_CUR ? file.At : whence == SEEK_END ? file.Bytes.size() : 0;
    file.At = static_cast<size_t>(base + offset);
    return file.At;
}

int closeBytes(thandle_t /*handle*/)
{
    return 0;
}

toff_t sizeOfBytes(thandle_t handle)
{
    return bytesOf(handle).Bytes.size();
}

constexpr CTiffAccess bytesAccess{
    .Read = &readBytes, .Write = &writeBytes, .Seek = &seekBytes, .Close = &closeBytes, .Size = &sizeOfBytes
};

// One bit as black ink on white in G4, grey and colour in Deflate, at the pix's resolutions in inches.
void setTags(TIFF* tiff, PIX* pix)
{
    const int depth = pixGetDepth(pix);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pixGetWidth(pix)));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pixGetHeight(pix)));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, depth == 1 ? 1 : BitsPerByte);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, depth == 32 ? 3 : 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
        depth == 1        ? PHOTOMETRIC_MINISWHITE
            : depth == 32 ? PHOTOMETRIC_RGB
                          : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, depth == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (pixGetXRes(pix) > 0 && pixGetYRes(pix) > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(pixGetXRes(pix)));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(pixGetYRes(pix)));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
}

// A write that fails for want of memory for its bytes runs out of memory as the other steps of a write do.
[[noreturn]] void refuseEncoding(const CTiffOutput& file, const fs::path& path)
{
    if (file.IsOutOfMemory)
        throw std::bad_alloc();
    Refuse(path, NotEncoded);
}

} // namespace

std::vector<uint8_t> EncodeTiff(PIX* pix, const fs::path& path)
{
    CTiffOutput file;
    // Any report of the library while it writes leaves the file other than asked.
    TReport worst = TReport::Form;
    CTiffReports reports([&](TReport report) { worst = std::max(worst, report); }, TTiffStage::Pieces);
    {
        const CTiff tiff = OpenTiff("w", &file, bytesAccess, reports);
        if (tiff == nullptr)
            refuseEncoding(file, path);
        setTags(tiff.get(), pix);
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tiff.get())));
        for (l_int32 y = 0; y < pixGetHeight(pix); ++y) {
            PutRowBytes(pix, y, row);
            if (TIFFWriteScanline(tiff.get(), row.data(), static_cast<uint32_t>(y), 0) < 0)
                refuseEncoding(file, path);
        }
        if (TIFFFlush(tiff.get()) == 0)
            refuseEncoding(file, path);
    }
    if (worst != TReport::Form)
        refuseEncoding(file, path);
    return std::move(file.Bytes);
}

} // namespace Image
