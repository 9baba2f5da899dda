// Measures of a range of rectangles, or of objects with a Rect() held by value, pointer or smart pointer.
#pragma once

#include "toolset/geometry/RectOf.h"
#include "toolset/profiles/IntervalTools.h"
#include "toolset/ranges/Selection.h"

// The union of the rectangles. Empty ones add nothing; the union of nothing is the zero rectangle.
template<class Range>
CSRect GetBoundingRect(Range&& items)
{
    return Vexo::UnionOfRects(items, Paginax::RectOf);
}

namespace Paginax {

template<class Range>
std::vector<CSRect> RectsOf(Range&& items)
{
    return Mapped(items, RectOf);
}

// The projections on an axis, in the order of the items.
template<class Range>
std::vector<CSInterval> IntervalsOf(Range&& items, TAxis axis)
{
    return Mapped(items, [axis](const auto& item) { return RectOf(item).Interval(axis); });
}

// The sum of the rectangles' areas, overlaps counted twice.
template<class Range>
std::int64_t TotalArea(Range&& items)
{
    return SumOf(items, AreaOf);
}

// The same for their parts inside the bounds.
template<class Range>
std::int64_t TotalAreaInside(Range&& items, const CSRect& bounds)
{
    return SumOf(items, [&](const auto& item) { return IntersectionArea(RectOf(item), bounds); });
}

// The sum of the widths or of the heights.
template<class Range>
int TotalLength(Range&& items, TAxis axis)
{
    return SumOf(items, LengthKey(axis));
}

// The length of the union of the projections.
template<class Range>
int CoveredLength(Range&& items, TAxis axis)
{
    return IntervalTools::CoveredLength(IntervalsOf(items, axis));
}

// The items whose rectangles overlap the given one, as CSRect::Intersects decides.
template<class Range>
[[nodiscard]] auto ItemsOverlapping(Range&& items, const CSRect& rect)
{
    return Filtered(items, [&](const auto& item) { return RectOf(item).Intersects(rect); });
}

template<class Range>
[[nodiscard]] auto ItemsInside(Range&& items, const CSRect& rect)
{
    return Filtered(items, [&](const auto& item) { return rect.Contains(RectOf(item)); });
}

template<class Range>
bool AnyOverlaps(Range&& items, const CSRect& rect)
{
    return std::ranges::any_of(items, [&](const auto& item) { return RectOf(item).Intersects(rect); });
}

} // namespace Paginax
