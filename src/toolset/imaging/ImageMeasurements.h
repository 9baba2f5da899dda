// Black pixels, gaps, background colour and skew.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/image/ColorValue.h>

namespace Image {
class IImage;
class IRegion;
} // namespace Image

namespace ImageWrapper {

// The black pixels of a black-and-white image. A rectangle or region that is not empty must lie inside the image.
int GetBlackCount(const Image::IImage* image);
int GetBlackCount(const Image::IImage* image, const CSRect& rect);
int GetBlackCount(const Image::IImage* image, const Image::IRegion* region);

// Whether count + 1 consecutive rows each have a gap wider than `minGap` between two runs. Neither may be negative.
bool HasHorzSpaces(const Image::IRegion* region, int minGap, int count);

// The background of the whole image. The region must be given, but the estimate does not look at it.
Image::CColorValue EstimateBackgroundColor(const Image::IImage* image, const Image::IRegion* region);

// The degrees clockwise that level the image. The second image, its binarised form, may be null; see TSkewFlags.
Vexo::rational CalculateSkewAngle(const Image::IImage* image, const Image::IImage* secondImage, unsigned int flags);

} // namespace ImageWrapper
