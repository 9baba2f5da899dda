/*
 * Passes requests for new images and for transformations on to the image library, adding the
 * argument checks and the fixed choices that callers should not have to make: the row alignment,
 * the black threshold, the smooth stretching mode. No state is kept between calls; a creation
 * function makes its own services object, uses it once and lets it go. The transformations call
 * the library's free functions directly and hand back their result. Where there is nothing to do,
 * rotation and stepwise stretching return the source itself, which is why their results are
 * constant.
 */
#include "toolset/imaging/ImageWrapper.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

namespace ImageWrapper {

using Image::CColorValue;
using Image::IImage;
using Image::IImageInfo;
using Image::IRegion;
using Vexo::CPtr;
using Vexo::CreateObject;

namespace {

// In bytes, for grey and colour images.
constexpr int rowAlignment = 4;
// Middle grey: the lightest level that becomes black.
constexpr unsigned char blackWhiteThreshold = 127;

} // namespace

CPtr<Image::IRLEImageData> CreateRleImageData()
{
    return CreateObject<Image::IRLEImageData>(L"Image.RLEImageData");
}

CPtr<Image::IImageServices> CreateImageServices()
{
    return CreateObject<Image::IImageServices>(L"Image.ImageServices");
}

CPtr<Image::IImageTransformationServices> CreateImageTransformationServices()
{
    return CreateObject<Image::IImageTransformationServices>(L"Image.ImageTransformationServices");
}

int GetMaxImageDimension()
{
    return Image::MaxImageDimension;
}

// A fixed file name without a directory; nothing is looked up at run time, so it must be kept in
// step with the library by hand.
std::wstring GetImageModuleFileName()
{
    return L"libpaginax_platform.so";
}

CPtr<IImage> CreateRgbMemoryImage(int width, int height, int resolution)
{
    return CreateImageServices()->CreateRgbMemoryImage(width, height, resolution, rowAlignment);
}

CPtr<IImage> CreateRgbMemoryImage(const IImageInfo* info)
{
    VEXO_ASSUME(info != nullptr);
    return CreateImageServices()->CreateRgbMemoryImage(info, rowAlignment);
}

CPtr<IImage> CreateGrayMemoryImage(int width, int height, int resolution)
{
    return CreateImageServices()->CreateGrayMemoryImage(width, height, resolution, rowAlignment);
}

CPtr<IImage> CreateGrayMemoryImage(const IImageInfo* info)
{
    VEXO_ASSUME(info != nullptr);
    return CreateImageServices()->CreateGrayMemoryImage(info, rowAlignment);
}

CPtr<IImage> CreateMemoryRleImage(int width, int height, int resolution)
{
    // Lines of strokes have no rows of bytes to align, so no alignment is passed here, unlike for
    // grey and colour images.
    return CreateImageServices()->CreateMemoryRleImage(width, height, resolution);
}

CPtr<IImage> CreateMemoryRleImage(const IImageInfo* info)
{
    VEXO_ASSUME(info != nullptr);
    return CreateImageServices()->CreateMemoryRleImage(info);
}

CPtr<IImage> CreateMemoryImage(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    return CreateImageServices()->CreateMemoryImage(image, rowAlignment);
}

CPtr<IImage> Binarize(const IImage* image, const Image::IBinarizationParams* params)
{
    VEXO_ASSUME(image != nullptr);
    return Image::Binarize(image, params, nullptr);
}

CPtr<IImage> ConvertToBlackWhite(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    // Level 127 still becomes black and level 128 becomes white, whatever the background of the
    // image.
    return Image::ConvertToBWImage(image, blackWhiteThreshold, nullptr);
}

CPtr<IImage> ConvertToGray(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    return Image::ConvertToGrayImage(image, nullptr);
}

CPtr<IImage> ConvertToColor(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    return Image::ConvertToColorImage(image, nullptr);
}

CPtr<IImage> RemoveRleImageGarbage(const IImage* image, const IRegion* region, int maxSize)
{
    // The region is left out of the check because null is a valid request for the whole image.
    VEXO_ASSUME(image != nullptr && image->IsBlackWhite());
    return Image::RemoveGarbage(image, region, maxSize, nullptr);
}

void RemoveRleImageGarbage(const IRegion*, int, IImage*)
{
    VEXO_UNREACHABLE();
}

CPtr<IImage> PaintImage(const IImage* image, const IRegion* region, const CColorValue& color)
{
    VEXO_ASSUME(image != nullptr && region != nullptr);
    // The library paints a list of regions, each with its colour, so the one pair is wrapped in a
    // list of its own.
    const auto regions = CreateObject<Image::IPaintRegions>(L"Image.PaintRegions");
    regions->Add(region, color);
    return Image::PaintImage(image, regions, nullptr);
}

CPtr<IImage> InvertImage(const IImage* image, const IRegion* region)
{
    VEXO_ASSUME(image != nullptr);
    return Image::InvertImage(image, region, nullptr);
}

CPtr<IImage> CutImage(const IImage* image, const IRegion* region, const CColorValue& color)
{
    VEXO_ASSUME(image != nullptr && region != nullptr);
    return Image::CutImage(image, region, color, nullptr);
}

CPtr<IImage> CutImage(const IImage* image, const CSRect& rect)
{
    VEXO_ASSUME(image != nullptr);
    // A rectangle fills its own bounds, so there are no pixels outside it to colour and no colour
    // to pass.
    return Image::CutImage(image, rect.CreateRect(), nullptr);
}

CPtr<const IImage> RotateImage(const IImage* image, Vexo::rational angle, const CColorValue& color)
{
    VEXO_ASSUME(image != nullptr);
    // Skips the library call for an angle of 0. The caller then shares the source and must not
    // count on having a separate image.
    if (angle == 0)
        return image;
    return Image::RotateImage(image, angle, color, nullptr);
}

CPtr<IImage> MirrorImage(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    return Image::MirrorImage(image, Image::MT_LeftRight, nullptr);
}

CPtr<IImage> StretchImage(const IImage* image, const Vexo::CSize& size, int resolution)
{
    VEXO_ASSUME(image != nullptr);
    // The size alone decides the scaling. The resolution is only stated in the result, the same
    // value for both of the library's arguments.
    return Image::StretchImage(image, size, resolution, resolution, Image::SM_Smooth, nullptr);
}

CPtr<const IImage> StretchImage(const IImage* image, int step)
{
    VEXO_ASSUME(image != nullptr);
    CPtr<const IImage> current = image;
    // Only one of the two loops ever runs: this one counts a negative step up to 0, after which
    // the test for a positive step fails. A step of -2 doubles twice, so a width of 100 becomes
    // 400; a step of 3 halves three times, so 800 becomes 100.
    for (; step < 0; step++)
        current = Image::StretchImageTwice(current, nullptr);
    if (step > 0) {
        // Made only when something is to be halved, and shared by all the halvings.
        const auto params = CreateObject<Image::IScaleDownTwiceParams>(L"Image.ScaleDownTwiceParams");
        for (; step > 0; step--)
            current = Image::ScaleDownImageTwice(current, params, nullptr);
    }
    return current;
}

} // namespace ImageWrapper
