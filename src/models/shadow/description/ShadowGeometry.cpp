/*
 * Measures how objects and regions share pixels with a rectangle, and how far skew displaces the
 * ends of an edge.
 */
#include "models/shadow/description/ShadowGeometry.h"

#include <paginax/platform/image/Region.h>

#include <cmath>
#include <numbers>

namespace Paginax {

CSRect calculateIntersectionRect(const Image::IRegion* region, const CSRect& rect)
{
    return region->Intersected(CRect(rect))->Rect();
}

CSRect calculateIntersectionRect(const CPageObject& object, const CSRect& rect)
{
    const CSRect common = object.Rect() & rect;
    // Pixels need examining only where the rectangle cuts an irregular shape.
    if (!object.HasIrregularShape() || common.IsEmpty() || common == object.Rect())
        return common;
    return calculateIntersectionRect(object.Shape(), common);
}

bool HasPixelsInside(const CPageObject& object, const CSRect& rect)
{
    return object.Rect().SharesPixels(rect)
        && (!object.HasIrregularShape() || object.Shape()->HasIntersection(CRect(rect)));
}

int SkewShift(int length, rational skewAngle)
{
    constexpr double radiansPerDegree = std::numbers::pi / 180;
    constexpr double maxShift = std::numeric_limits<std::int16_t>::max();
    const double slope = std::abs(std::tan(skewAngle.ToDouble() * radiansPerDegree));
    // A length of 1000 at 1 degree gives 17. The cap keeps the conversion to int in range when the
    // slope grows huge near 90 degrees.
    return static_cast<int>(std::lround(std::min(length * slope, maxShift)));
}

} // namespace Paginax
