// Rectangle measures that all the shadow detections share.
#pragma once

#include <paginax/platform/base/Rational.h>
#include <paginax/platform/objects/PageObject.h>

namespace Paginax {

// The bounding rectangle of the pixels inside the given one; the zero rectangle when there are none.
CSRect calculateIntersectionRect(const Image::IRegion* region, const CSRect& rect);
CSRect calculateIntersectionRect(const CPageObject& object, const CSRect& rect);

bool HasPixelsInside(const CPageObject& object, const CSRect& rect);

// From a side of the inner rectangle out to the same side of the outer one, as long as the inner one's side.
constexpr CSRect BandBetween(const CSRect& inner, TSide side, const CSRect& outer)
{
    return inner.OuterStrip(side, Inset(outer, side, inner));
}

// How far the ends of an edge of this length lie apart across it on a page skewed by so many degrees.
int SkewShift(int length, rational skewAngle);

} // namespace Paginax
