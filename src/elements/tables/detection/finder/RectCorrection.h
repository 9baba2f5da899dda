// Fitting the rectangle of a table hypothesis to the rules that proposed it and to the words at its edges.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

// Shrinks the rectangle to the rules, which run along the axis. Where there are many, the ends that only a few of them
// reach are cut off. Empty when none of them meets the rectangle.
CSRect correctRectBySeparators(const CSRect& rect, const CArray<CSRect>& rules, TAxis axis);

// A rectangle with clear surroundings grows by the margin, as far as the region reaches. Any other takes in just the
// words that it cuts and that end within the margin.
CSRect correctRectByIntersectedWordFragments(
    const CSRect& rect, const Image::IRegion& region, const CWordFragments& words, int margin);

} // namespace Paginax
