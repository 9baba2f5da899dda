// The analysis's way to the image library: its services, new images, and the transformations.
// A null image or region raises the internal error unless it is said to be allowed. Sources are never changed.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/image/Image.h>

namespace Image {
class IBinarizationParams;
class IImageServices;
class IImageTransformationServices;
class IRegion;
class IRLEImageData;
} // namespace Image

namespace ImageWrapper {

// A new object for every call.
Vexo::CPtr<Image::IRLEImageData> CreateRleImageData();
Vexo::CPtr<Image::IImageServices> CreateImageServices();
Vexo::CPtr<Image::IImageTransformationServices> CreateImageTransformationServices();

// The largest width or height of an image.
int GetMaxImageDimension();
// The file of the module that provides the image services.
std::wstring GetImageModuleFileName();

// White images in memory.
Vexo::CPtr<Image::IImage> CreateRgbMemoryImage(int width, int height, int resolution);
Vexo::CPtr<Image::IImage> CreateRgbMemoryImage(const Image::IImageInfo* info);
Vexo::CPtr<Image::IImage> CreateGrayMemoryImage(int width, int height, int resolution);
Vexo::CPtr<Image::IImage> CreateGrayMemoryImage(const Image::IImageInfo* info);
Vexo::CPtr<Image::IImage> CreateMemoryRleImage(int width, int height, int resolution);
Vexo::CPtr<Image::IImage> CreateMemoryRleImage(const Image::IImageInfo* info);
// A copy in memory.
Vexo::CPtr<Image::IImage> CreateMemoryImage(const Image::IImage* image);

// By a threshold that follows the background. The parameters may be null.
Vexo::CPtr<Image::IImage> Binarize(const Image::IImage* image, const Image::IBinarizationParams* params);
// By a fixed threshold at middle grey.
Vexo::CPtr<Image::IImage> ConvertToBlackWhite(const Image::IImage* image);
Vexo::CPtr<Image::IImage> ConvertToGray(const Image::IImage* image);
Vexo::CPtr<Image::IImage> ConvertToColor(const Image::IImage* image);

// A black-and-white image without its specks of up to `maxSize` pixels a side, in the region or, for null, everywhere.
Vexo::CPtr<Image::IImage> RemoveRleImageGarbage(const Image::IImage* image, const Image::IRegion* region, int maxSize);
// There is no in-place form: always the internal error.
[[noreturn]] void RemoveRleImageGarbage(const Image::IRegion* region, int maxSize, Image::IImage* image);

Vexo::CPtr<Image::IImage> PaintImage(
    const Image::IImage* image, const Image::IRegion* region, const Image::CColorValue& color);
// In the region or, for null, everywhere.
Vexo::CPtr<Image::IImage> InvertImage(const Image::IImage* image, const Image::IRegion* region);

// An image of the region's bounding rectangle, its corner at (0, 0); pixels outside the region take the colour.
Vexo::CPtr<Image::IImage> CutImage(
    const Image::IImage* image, const Image::IRegion* region, const Image::CColorValue& color);
Vexo::CPtr<Image::IImage> CutImage(const Image::IImage* image, const CSRect& rect);

// Degrees clockwise. The source itself for the angle 0.
Vexo::CPtr<const Image::IImage> RotateImage(
    const Image::IImage* image, Vexo::rational angle, const Image::CColorValue& color);
// Left to right.
Vexo::CPtr<Image::IImage> MirrorImage(const Image::IImage* image);

// To a size, with the resolution that the result is to state.
Vexo::CPtr<Image::IImage> StretchImage(const Image::IImage* image, const Vexo::CSize& size, int resolution);
// Halved `step` times, or doubled -step times. The source itself for 0. See StretchGeometry.h.
Vexo::CPtr<const Image::IImage> StretchImage(const Image::IImage* image, int step);

} // namespace ImageWrapper
