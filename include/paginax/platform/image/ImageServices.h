// The image library's services, created by the names "Image.ImageServices" and "Image.ImageTransformationServices".
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/image/Image.h>

#include <vector>

namespace Image {

class IRegion;

enum TSkewFlags : unsigned {
    SF_Default = 0, // up to 7 degrees either way
    SF_WideRange = 1, // up to 30 degrees, and slower
};

class ISkewResult : public virtual Vexo::IObject {
public:
    // The degrees by which RotateImage has to turn the image, clockwise, to level its lines; 0 when not reliable.
    virtual Vexo::rational GetAngle() const = 0;
    // False when the image has no lines to judge by.
    virtual bool IsReliable() const = 0;
};

class IImageServices : public virtual Vexo::IObject {
public:
    // New images are white. Grey and colour rows start at multiples of `rowAlignment` bytes.
    virtual Vexo::CPtr<IImage> CreateRgbMemoryImage(int width, int height, int resolution, int rowAlignment) const = 0;
    virtual Vexo::CPtr<IImage> CreateRgbMemoryImage(const IImageInfo* info, int rowAlignment) const = 0;
    virtual Vexo::CPtr<IImage> CreateGrayMemoryImage(int width, int height, int resolution, int rowAlignment) const = 0;
    virtual Vexo::CPtr<IImage> CreateGrayMemoryImage(const IImageInfo* info, int rowAlignment) const = 0;
    virtual Vexo::CPtr<IImage> CreateMemoryRleImage(int width, int height, int resolution) const = 0;
    virtual Vexo::CPtr<IImage> CreateMemoryRleImage(const IImageInfo* info) const = 0;
    virtual Vexo::CPtr<IImage> CreateMemoryImage(const IImage* image, int rowAlignment) const = 0;

    // The prevailing colour of a region, or of the whole image for a null one. Undefined where no colour prevails or
    // the region misses the image. The black-and-white image is measured only when `image` is null.
    virtual CColorValue EstimateBackgroundColor(
        const IImage* image, const IImage* blackWhiteImage, const IRegion* region) const = 0;
    // The same for each region, in order.
    virtual std::vector<CColorValue> EstimateBackgroundColors(const IImage* image, const IImage* blackWhiteImage,
        std::span<const Vexo::CPtr<const IRegion>> regions) const = 0;

    // `blackWhiteImage`, which may be null, is the image already binarised. The flags are TSkewFlags.
    virtual Vexo::CPtr<ISkewResult> DetectSkew(
        const IImage* image, const IImage* blackWhiteImage, unsigned flags) const = 0;

    // True for a value that no page is scanned at, such as the 72 and 96 that programs write when they know none.
    virtual bool IsResolutionSuspicious(int resolution) const = 0;
};

class IImageTransformationServices : public virtual Vexo::IObject {
public:
    // Half, rounded down, but at least 1.
    virtual int GetScaledDownTwiceResolution(int resolution) const = 0;
    virtual int GetStretchedTwiceResolution(int resolution) const = 0;

    // These ask the transformers themselves, so that sizes and images agree. Halving rounds up.
    Vexo::CSize GetScaledDownTwiceImageSize(const Vexo::CSize& size) const;
    Vexo::CSize GetStretchedTwiceImageSize(const Vexo::CSize& size) const;
};

} // namespace Image
