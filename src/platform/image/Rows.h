// What the operations of this folder share for reading and making images row by row.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/image/MemoryImage.h>

#include <cstdlib>
#include <memory>

namespace Image {

inline constexpr uint8_t WhiteLevel = 255;
// The lightest grey that counts as black where nothing else is said.
inline constexpr uint8_t MiddleLevel = 127;

inline bool IsDark(const CColorValue& color)
{
    return Brightness(color) <= MiddleLevel;
}

inline CImageFormat FormatOf(const IImage& image)
{
    return CImageFormat(*image.GetInfo());
}

inline CRect RectOf(const IImage& image)
{
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

// The pixels of a grey or colour image, with the reader or writer that keeps them valid.
template<class TAccess, class TPixels>
class CHeldPixels : public TPixels {
protected:
    explicit CHeldPixels(const CPtr<TAccess>& access)
        : TPixels(access->GetPixels())
        , access(access)
    {
    }

private:
    CPtr<TAccess> access;
};

class CSourcePixels : public CHeldPixels<IPixelImageReader, CConstPixels> {
public:
    explicit CSourcePixels(const IImage& image)
        : CHeldPixels(image.GetImageReader<IPixelImageReader>())
    {
    }
};

class CTargetPixels : public CHeldPixels<IPixelImageWriter, CPixels> {
public:
    explicit CTargetPixels(IImage& image)
        : CHeldPixels(image.GetImageWriter<IPixelImageWriter>())
    {
    }
};

struct CMallocDeleter {
    void operator()(uint8_t* block) const { std::free(block); }
};

// A block of memory from malloc.
using CMallocBlock = std::unique_ptr<uint8_t, CMallocDeleter>;

// A grey or colour image that takes over its rows, `stride` bytes apart in the block, as they are.
CPtr<IImage> CreatePixelImage(TColorType type, const CImageFormat& format, std::ptrdiff_t stride, CMallocBlock block);

// `fillLine(y, line)` writes row y and returns the position after its sentinel.
template<class TFill>
CPtr<IImage> BuildRleImage(const CImageFormat& format, TFill fillLine)
{
    const CPtr<IImage> image = CreateImage(CT_BlackWhite, format);
    const auto writer = image->GetImageWriter<IRLEImageWriter>();
    for (int y = 0; y < format.Height; y++)
        writer->WriteLine(y, [&](CRleStroke* line) { return fillLine(y, line); });
    return image;
}

// `fillRow(y, row)` writes row y, which is white to begin with.
template<class TFill>
CPtr<IImage> BuildPixelImage(TColorType type, const CImageFormat& format, TFill fillRow)
{
    const CPtr<IImage> image = CreateImage(type, format);
    const CTargetPixels pixels(*image);
    for (int y = 0; y < format.Height; y++)
        fillRow(y, pixels.Row(y));
    return image;
}

} // namespace Image
