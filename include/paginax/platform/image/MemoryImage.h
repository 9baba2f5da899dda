// Images kept in memory. A new one is white. Sides run from 0 to MaxImageDimension and resolutions are positive;
// anything else raises the internal error.
#pragma once

#include <paginax/platform/image/Image.h>

#include <vector>

namespace Image {

// What an IImageInfo tells, as a value.
struct CImageFormat {
    int Width = 0;
    int Height = 0;
    int XResolution = 0;
    int YResolution = 0;
    CImageProperties Properties;

    CImageFormat(int width, int height, int resolution);
    explicit CImageFormat(const IImageInfo& info);

    // The same resolutions and properties at another size.
    CImageFormat Resized(int width, int height) const;
    CImageFormat Transposed() const;
};

// Grey and colour rows start at multiples of this many bytes unless another alignment is asked for.
inline constexpr int DefaultRowAlignment = 4;

Vexo::CPtr<IImage> CreateImage(TColorType type, const CImageFormat& format, int rowAlignment = DefaultRowAlignment);
// A black-and-white image that takes over a block of exactly format.Height lines: the fastest way to make one.
Vexo::CPtr<IImage> CreateRleImage(const CImageFormat& format, std::vector<CRleStroke> lines);
Vexo::CPtr<IImage> CopyImage(const IImage& image, int rowAlignment = DefaultRowAlignment);

// The lines of a black-and-white image as one block, apart from any image. Created by the name "Image.RLEImageData".
class IRLEImageData : public virtual Vexo::IObject {
public:
    int Width = 0;
    int Height = 0;
    std::vector<CRleStroke> Lines;
};

} // namespace Image
