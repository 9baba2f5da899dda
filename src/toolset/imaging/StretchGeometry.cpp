/*
 * Carries resolutions and rectangles over to a resampled image. Whole images and resolutions go
 * through the image services one halving or doubling at a time, while rectangles and regions
 * inside an image are multiplied by the ratio made from the same step.
 */
#include "toolset/imaging/StretchGeometry.h"

#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/image/ImageServices.h>

namespace ImageWrapper {
namespace {

// The bits of a rational's terms.
constexpr int maxStep = 31;

CSRect cutTo16Bits(int left, int top, int right, int bottom)
{
    // Each coordinate keeps its low 16 bits, with no range check here.
    return { static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom) };
}

} // namespace

Vexo::rational CalculateStretchRatio(int step)
{
    VEXO_ASSUME(-maxStep <= step && step <= maxStep);
    // The 64-bit one leaves room for a shift by 31. Step -3 gives 8, and step 3 gives 1/8.
    const Vexo::rational power = int64_t{ 1 } << std::abs(step);
    return step > 0 ? power.Inverse() : power;
}

int CalculateStretchedImageResolution(int resolution, int step)
{
    VEXO_ASSUME(resolution >= 1);
    const auto services = CreateImageTransformationServices();
    // At most one of the two loops runs, since this one ends with the step at 0.
    for (; step > 0; step--)
        resolution = services->GetScaledDownTwiceResolution(resolution);
    for (; step < 0; step++)
        resolution = services->GetStretchedTwiceResolution(resolution);
    return resolution;
}

CSRect CalculateStretchedImageRect(const CSRect& rect, int step)
{
    VEXO_ASSUME(!rect.IsEmpty());
    VEXO_ASSUME(rect.left == 0 && rect.top == 0);
    const auto services = CreateImageTransformationServices();
    Vexo::CSize size = rect.Size();
    for (; step > 0; step--)
        size = services->GetScaledDownTwiceImageSize(size);
    for (; step < 0; step++)
        size = services->GetStretchedTwiceImageSize(size);
    return cutTo16Bits(0, 0, size.cx, size.cy);
}

CSRect CalculateStretchedRect(const CSRect& rect, Vexo::rational ratio)
{
    // At ratio 1/2, columns 3 to 7 become 1 to 4, so no partly covered pixel is lost.
    return cutTo16Bits(
        ratio.FloorOf(rect.Left()), ratio.FloorOf(rect.Top()), ratio.CeilOf(rect.Right()), ratio.CeilOf(rect.Bottom()));
}

Vexo::CPtr<Image::IRegion> CalculateStretchedRegion(const Image::IRegion* region, Vexo::rational ratio)
{
    std::vector<CSRect> rects;
    GetRegionRects(region, rects);
    // Widening can make separate rectangles overlap: at 1/2, columns 0 to 3 and 3 to 6 become 0 to
    // 2 and 1 to 3.
    for (CSRect& rect : rects)
        rect = CalculateStretchedRect(rect, ratio);
    return CreateRegion(rects);
}

bool IsResolutionSuspicious(int resolution)
{
    return CreateImageServices()->IsResolutionSuspicious(resolution);
}

} // namespace ImageWrapper
