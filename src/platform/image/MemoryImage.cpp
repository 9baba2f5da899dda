#include <paginax/platform/image/MemoryImage.h>

#include "platform/image/Rows.h"

#include <paginax/platform/base/Rounding.h>
#include <paginax/platform/raster/RleLine.h>

#include <algorithm>

namespace Image {
namespace {

// Lines are stored in chunks that start small, for the many tiny images, and double up to this many strokes.
constexpr size_t firstChunkSize = 256;
constexpr size_t maxChunkSize = size_t{ 64 } * 1024;

class CMemoryImage : public IImage {
public:
    const IImageInfo* GetInfo() const override { return info; }

protected:
    explicit CMemoryImage(const CImageFormat& format)
        : info(MakeObject<CInfo>(format))
    {
        VEXO_ASSUME(0 <= format.Width && format.Width <= MaxImageDimension);
        VEXO_ASSUME(0 <= format.Height && format.Height <= MaxImageDimension);
        VEXO_ASSUME(format.XResolution > 0 && format.YResolution > 0);
    }

private:
    class CInfo final : public IImageInfo {
    public:
        explicit CInfo(const CImageFormat& format)
            : format(format)
        {
        }

        int GetWidth() const override { return format.Width; }
        int GetHeight() const override { return format.Height; }
        int GetXResolution() const override { return format.XResolution; }
        int GetYResolution() const override { return format.YResolution; }
        const CImageProperties* GetProperties() const override
        {
            return format.Properties.empty() ? nullptr : &format.Properties;
        }

    private:
        const CImageFormat format;
    };

    const CPtr<const IImageInfo> info;
};

// Storing a line never moves another, so lines stay valid while other rows are written.
class CRleMemoryImage final : public CMemoryImage {
public:
    explicit CRleMemoryImage(const CImageFormat& format)
        : CMemoryImage(format)
        , width(format.Width)
    {
        rows.assign(format.Height, { &emptyLine, 0 });
    }

    CRleMemoryImage(const CImageFormat& format, std::vector<CRleStroke> block)
        : CRleMemoryImage(format)
    {
        std::span<CRleStroke> rest = chunks.emplace_back(std::move(block));
        for (CRow& row : rows) {
            const auto sentinel = std::ranges::find(rest, CRleStroke::Sentinel);
            VEXO_ASSUME(sentinel != rest.end());
            row = { rest.data(), static_cast<size_t>(sentinel - rest.begin()) + 1 };
            checkLine(rest.first(row.Capacity));
            rest = rest.subspan(row.Capacity);
        }
        VEXO_ASSUME(rest.empty());
    }

    TColorType GetColorType() const override { return CT_BlackWhite; }
    CPtr<IImageReader> CreateReader() const override;
    CPtr<IImageWriter> CreateWriter() override;

    CRleStroke* Line(int y) const
    {
        VEXO_ASSUME(0 <= y && y < std::ssize(rows));
        return rows[y].Strokes;
    }

    void Store(int y, std::span<const CRleStroke> line)
    {
        VEXO_ASSUME(0 <= y && y < std::ssize(rows));
        checkLine(line);
        CRow& row = rows[y];
        if (row.Capacity < line.size())
            row = { allocate(line.size()), line.size() };
        std::ranges::copy(line, row.Strokes);
    }

private:
    struct CRow {
        CRleStroke* Strokes;
        size_t Capacity;
    };

    const int width;
    CRleStroke emptyLine = CRleStroke::Sentinel; // shared by the rows never written
    std::vector<CRow> rows;
    std::vector<std::vector<CRleStroke>> chunks;
    std::span<CRleStroke> freeRoom;

    void checkLine(std::span<const CRleStroke> line) const
    {
        VEXO_ASSUME(!line.empty() && line.back().IsSentinel());
        VEXO_ASSUME(line.size() == 1 || (line.front().Start >= 0 && line[line.size() - 2].End <= width));
    }

    CRleStroke* allocate(size_t count)
    {
        if (freeRoom.size() < count) {
            const size_t size = chunks.empty() ? firstChunkSize : std::min(2 * chunks.back().size(), maxChunkSize);
            freeRoom = chunks.emplace_back(std::max(size, count));
        }
        return std::exchange(freeRoom, freeRoom.subspan(count)).data();
    }
};

class CRleReader final : public IRLEImageReader {
public:
    explicit CRleReader(const CRleMemoryImage* image)
        : image(image)
    {
    }

    const CRleStroke* GetLine(int y) const override { return image->Line(y); }
    // The lines are the image's own: there is nothing to give back.
    void ReleaseLine(int) const override { }

private:
    const CPtr<const CRleMemoryImage> image;
};

class CRleWriter final : public IRLEImageWriter {
public:
    explicit CRleWriter(CRleMemoryImage* image)
        : image(image)
        , defaultCapacity(MaxLineSize(image->GetWidth()))
    {
    }

    CRleStroke* GetLineBuffer(int y) override { return GetLineBuffer(y, defaultCapacity); }

    CRleStroke* GetLineBuffer(int y, int capacity) override
    {
        VEXO_ASSUME(0 <= y && y < image->GetHeight() && capacity > 0);
        CBuffer* buffer = findBuffer(y);
        if (buffer == nullptr)
            buffer = findBuffer(noRow);
        if (buffer == nullptr)
            buffer = &buffers.emplace_back();
        buffer->Row = y;
        if (std::ssize(buffer->Strokes) < capacity)
            buffer->Strokes.resize(capacity);
        return buffer->Strokes.data();
    }

    void CommitLine(int y, const CRleStroke* end) override
    {
        const CBuffer* buffer = findBuffer(y);
        VEXO_ASSUME(buffer != nullptr);
        const CRleStroke* begin = buffer->Strokes.data();
        VEXO_ASSUME(begin < end && end <= begin + buffer->Strokes.size());
        image->Store(y, { begin, end });
    }

    CRleStroke* AccessLine(int y) override { return image->Line(y); }

    void ReleaseLine(int y) override
    {
        if (CBuffer* buffer = findBuffer(y))
            buffer->Row = noRow;
    }

private:
    static constexpr int noRow = -1;

    struct CBuffer {
        int Row = noRow;
        std::vector<CRleStroke> Strokes;
    };

    const CPtr<CRleMemoryImage> image;
    const int defaultCapacity;
    std::vector<CBuffer> buffers;

    CBuffer* findBuffer(int row)
    {
        const auto buffer = std::ranges::find(buffers, row, &CBuffer::Row);
        return buffer == buffers.end() ? nullptr : &*buffer;
    }
};

CPtr<IImageReader> CRleMemoryImage::CreateReader() const
{
    return MakeObject<CRleReader>(this);
}

CPtr<IImageWriter> CRleMemoryImage::CreateWriter()
{
    return MakeObject<CRleWriter>(this);
}

// A reader or a writer of pixels.
template<class TAccess, class TPixels>
class CPixelAccess final : public TAccess {
public:
    CPixelAccess(const IImage* owner, TPixels pixels)
        : owner(owner)
        , pixels(pixels)
    {
    }

    TPixels GetPixels() const override { return pixels; }

private:
    const CPtr<const IImage> owner;
    const TPixels pixels;
};

class CPixelMemoryImage final : public CMemoryImage {
public:
    CPixelMemoryImage(TColorType type, const CImageFormat& format, int rowAlignment)
        : CMemoryImage(format)
        , type(type)
        , bytesPerPixel(type == CT_Color ? 3 : 1)
    {
        VEXO_ASSUME(rowAlignment > 0);
        stride = std::ptrdiff_t{ CeilDiv(format.Width * bytesPerPixel, rowAlignment) } * rowAlignment;
        bytes.assign(stride * format.Height, WhiteLevel);
        data = bytes.data();
    }

    CPixelMemoryImage(TColorType type, const CImageFormat& format, std::ptrdiff_t stride, CMallocBlock block)
        : CMemoryImage(format)
        , type(type)
        , bytesPerPixel(type == CT_Color ? 3 : 1)
        , stride(stride)
        , block(std::move(block))
        , data(this->block.get())
    {
        VEXO_ASSUME(stride >= std::ptrdiff_t{ format.Width } * bytesPerPixel);
        VEXO_ASSUME(data != nullptr || stride * format.Height == 0);
    }

    TColorType GetColorType() const override { return type; }

    CPtr<IImageReader> CreateReader() const override
    {
        return MakeObject<CPixelAccess<IPixelImageReader, CConstPixels>>(
            this, CConstPixels{ data, stride, GetWidth(), GetHeight(), bytesPerPixel });
    }

    CPtr<IImageWriter> CreateWriter() override
    {
        return MakeObject<CPixelAccess<IPixelImageWriter, CPixels>>(
            this, CPixels{ data, stride, GetWidth(), GetHeight(), bytesPerPixel });
    }

private:
    const TColorType type;
    const int bytesPerPixel;
    std::ptrdiff_t stride = 0;
    // One of the two holds the rows.
    std::vector<uint8_t> bytes;
    CMallocBlock block;
    uint8_t* data = nullptr;
};

} // namespace

CImageFormat::CImageFormat(int width, int height, int resolution)
    : Width(width)
    , Height(height)
    , XResolution(resolution)
    , YResolution(resolution)
{
}

CImageFormat::CImageFormat(const IImageInfo& info)
    : Width(info.GetWidth())
    , Height(info.GetHeight())
    , XResolution(info.GetXResolution())
    , YResolution(info.GetYResolution())
{
    if (const CImageProperties* properties = info.GetProperties())
        Properties = *properties;
}

CImageFormat CImageFormat::Resized(int width, int height) const
{
    CImageFormat result = *this;
    result.Width = width;
    result.Height = height;
    return result;
}

CImageFormat CImageFormat::Transposed() const
{
    CImageFormat result = Resized(Height, Width);
    std::swap(result.XResolution, result.YResolution);
    return result;
}

CPtr<IImage> CreateImage(TColorType type, const CImageFormat& format, int rowAlignment)
{
    if (type == CT_BlackWhite)
        return MakeObject<CRleMemoryImage>(format);
    return MakeObject<CPixelMemoryImage>(type, format, rowAlignment);
}

CPtr<IImage> CreatePixelImage(TColorType type, const CImageFormat& format, std::ptrdiff_t stride, CMallocBlock block)
{
    VEXO_ASSUME(type != CT_BlackWhite);
    return MakeObject<CPixelMemoryImage>(type, format, stride, std::move(block));
}

CPtr<IImage> CreateRleImage(const CImageFormat& format, std::vector<CRleStroke> lines)
{
    return MakeObject<CRleMemoryImage>(format, std::move(lines));
}

CPtr<IImage> CopyImage(const IImage& image, int rowAlignment)
{
    if (image.IsBlackWhite()) {
        const auto reader = image.GetImageReader<IRLEImageReader>();
        return BuildRleImage(
            FormatOf(image), [&](int y, CRleStroke* line) { return RLELine::CopyLine(reader->Line(y), line, 1); });
    }
    const CSourcePixels source(image);
    const CPtr<IImage> copy = CreateImage(image.GetColorType(), FormatOf(image), rowAlignment);
    const CTargetPixels target(*copy);
    for (int y = 0; y < source.Height; y++)
        std::copy_n(source.Row(y), source.Width * source.BytesPerPixel, target.Row(y));
    return copy;
}

} // namespace Image
