// How coordinates and resolutions follow an image that is resampled in whole steps.
// A step n > 0 is n halvings, n < 0 is -n doublings, 0 leaves the image as it is.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/base/Rational.h>

namespace Image {
class IRegion;
}

namespace ImageWrapper {

// What coordinates are multiplied by: 2 to the power -step. The step lies within -31 to 31.
Vexo::rational CalculateStretchRatio(int step);
// The resolution is at least 1.
int CalculateStretchedImageResolution(int resolution, int step);
// The rectangle of a whole image, not empty and at the origin, after StretchImage.
CSRect CalculateStretchedImageRect(const CSRect& rect, int step);

// Widened outward to whole pixels.
CSRect CalculateStretchedRect(const CSRect& rect, Vexo::rational ratio);
// The union of the region's stretched rectangles.
Vexo::CPtr<Image::IRegion> CalculateStretchedRegion(const Image::IRegion* region, Vexo::rational ratio);

bool IsResolutionSuspicious(int resolution);

} // namespace ImageWrapper
