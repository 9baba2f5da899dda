// The orders in which rectangles and objects are sorted. All sorts are stable.
//
//     SortByTop(lines);
//     SortByRect<SRectComparerByTopLeft>(words, isHorizontal);
#pragma once

#include "toolset/geometry/RectOf.h"

#include <paginax/platform/base/Sort.h>

#include <array>
#include <ranges>

namespace Paginax {

// Ascending by the sides in turn. When the text is not horizontal, the transposed sides are compared.
template<TSide... Sides>
struct SRectComparerBySides {
    static constexpr bool Predicate(const CSRect& first, const CSRect& second, bool isHorizontal = true)
    {
        return isHorizontal ? keys(first) < keys(second) : keys(first.Transposed()) < keys(second.Transposed());
    }

private:
    static constexpr auto keys(const CSRect& rect) { return std::array{ rect.Side(Sides)... }; }
};

using SRectComparerByLeft = SRectComparerBySides<SD_Left>;
using SRectComparerByTop = SRectComparerBySides<SD_Top>;
using SRectComparerByRight = SRectComparerBySides<SD_Right>;
using SRectComparerByBottom = SRectComparerBySides<SD_Bottom>;
using SRectComparerByTopLeft = SRectComparerBySides<SD_Top, SD_Left>;
using SRectComparerByLeftTopRightBottom = SRectComparerBySides<SD_Left, SD_Top, SD_Right, SD_Bottom>;

template<class RectComparer>
struct SRectComparerDescending {
    static constexpr bool Predicate(const CSRect& first, const CSRect& second, bool isHorizontal = true)
    {
        return RectComparer::Predicate(second, first, isHorizontal);
    }
};

// A rectangle order as a comparer of objects held by value, pointer or smart pointer.
template<class RectComparer>
struct CRectangularObjectsComparerByRect {
    bool IsHorizontal = true;

    constexpr bool Predicate(const auto& first, const auto& second) const
    {
        return RectComparer::Predicate(RectOf(first), RectOf(second), IsHorizontal);
    }

    constexpr bool operator()(const auto& first, const auto& second) const { return Predicate(first, second); }
};

template<class RectComparer>
using CSRectComparer = CRectangularObjectsComparerByRect<RectComparer>;

// The sorts below take an array, a span or an intrusive list. For other keys there is SortBy(items, AreaOf).

template<class RectComparer, class Range>
void SortByRect(Range&& items, bool isHorizontal = true)
{
    const CRectangularObjectsComparerByRect<RectComparer> comparer{ isHorizontal };
    if constexpr (std::ranges::random_access_range<Range>)
        StableSort(items, comparer);
    else
        items.Sort(comparer);
}

// Ascending by the coordinate of the side.
template<class Range>
void SortBySide(Range&& items, TSide side)
{
    const bool isHorizontal = AxisOf(side) == AX_Horizontal;
    if (IsStartSide(side))
        SortByRect<SRectComparerByLeft>(items, isHorizontal);
    else
        SortByRect<SRectComparerByRight>(items, isHorizontal);
}

template<class Range>
void SortByLeft(Range&& items)
{
    SortByRect<SRectComparerByLeft>(items);
}

template<class Range>
void SortByTop(Range&& items)
{
    SortByRect<SRectComparerByTop>(items);
}

// By top, then by left.
template<class Range>
void SortByTopLeft(Range&& items)
{
    SortByRect<SRectComparerByTopLeft>(items);
}

} // namespace Paginax
