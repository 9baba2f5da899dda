// Points, sizes, intervals and rectangles in pixels. Right, bottom and an interval's end are exclusive.
//
// CSPoint, CSSize, CSInterval and CSRect store 16 bits; CPoint, CSize, CInterval and CRect store 32. All are built
// from ints (a 16-bit one clamps them to its range) and all their operations answer in int, areas in 64 bits.
// The short forms widen implicitly; narrowing is explicit, as in CSRect(rect).
#pragma once

#include <paginax/platform/base/Axis.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>

namespace Vexo {

template<class T>
constexpr T ClampCoordinate(int value)
{
    return static_cast<T>(std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template<class T>
struct CBasicSize {
    T cx = 0;
    T cy = 0;

    constexpr CBasicSize() = default;
    constexpr CBasicSize(int width, int height)
        : cx(ClampCoordinate<T>(width))
        , cy(ClampCoordinate<T>(height))
    {
    }
    template<class U>
    constexpr explicit(sizeof(U) > sizeof(T)) CBasicSize(const CBasicSize<U>& other)
        : CBasicSize(other.cx, other.cy)
    {
    }

    constexpr int Width() const { return cx; }
    constexpr int Height() const { return cy; }
    constexpr int Along(TAxis axis) const { return axis == AX_Horizontal ? cx : cy; }
    constexpr std::int64_t Area() const { return std::int64_t{ cx } * cy; }
    [[nodiscard]] constexpr CBasicSize Transposed() const { return { cy, cx }; }

    friend constexpr bool operator==(const CBasicSize&, const CBasicSize&) = default;
};

template<class T>
struct CBasicPoint {
    T x = 0;
    T y = 0;

    constexpr CBasicPoint() = default;
    constexpr CBasicPoint(int x, int y)
        : x(ClampCoordinate<T>(x))
        , y(ClampCoordinate<T>(y))
    {
    }
    template<class U>
    constexpr explicit(sizeof(U) > sizeof(T)) CBasicPoint(const CBasicPoint<U>& other)
        : CBasicPoint(other.x, other.y)
    {
    }

    static constexpr CBasicPoint FromAxis(TAxis axis, int along, int across)
    {
        return axis == AX_Horizontal ? CBasicPoint(along, across) : CBasicPoint(across, along);
    }

    constexpr int Along(TAxis axis) const { return axis == AX_Horizontal ? x : y; }
    [[nodiscard]] constexpr CBasicPoint Transposed() const { return { y, x }; }
    [[nodiscard]] constexpr CBasicPoint Shifted(int dx, int dy) const { return { x + dx, y + dy }; }

    constexpr CBasicPoint operator-() const { return { -x, -y }; }
    friend constexpr CBasicPoint operator+(CBasicPoint point, CBasicPoint shift)
    {
        return point.Shifted(shift.x, shift.y);
    }
    friend constexpr CBasicPoint operator+(CBasicPoint point, CBasicSize<T> shift)
    {
        return point.Shifted(shift.cx, shift.cy);
    }
    friend constexpr CBasicSize<T> operator-(CBasicPoint to, CBasicPoint from)
    {
        return { to.x - from.x, to.y - from.y };
    }
    friend constexpr bool operator==(const CBasicPoint&, const CBasicPoint&) = default;
};

template<class T>
struct CBasicInterval {
    T start = 0;
    T end = 0;

    constexpr CBasicInterval() = default;
    constexpr CBasicInterval(int start, int end)
        : start(ClampCoordinate<T>(start))
        , end(ClampCoordinate<T>(end))
    {
    }
    template<class U>
    constexpr explicit(sizeof(U) > sizeof(T)) CBasicInterval(const CBasicInterval<U>& other)
        : CBasicInterval(other.start, other.end)
    {
    }

    constexpr int Start() const { return start; }
    constexpr int End() const { return end; }
    // Negative for a reversed interval.
    constexpr int Length() const { return end - start; }
    // Truncated toward zero.
    constexpr int Center() const { return (start + end) / 2; }
    constexpr bool IsEmpty() const { return start >= end; }

    constexpr bool Contains(int position) const { return start <= position && position < end; }
    constexpr bool Contains(const CBasicInterval& other) const { return start <= other.start && other.end <= end; }
    // Each starts before the other ends; touching is not enough.
    constexpr bool Intersects(const CBasicInterval& other) const { return start < other.end && other.start < end; }
    // The length of the common part; minus the gap when the two lie apart.
    constexpr int SignedOverlap(const CBasicInterval& other) const
    {
        return std::min(end, other.end) - std::max(start, other.start);
    }
    // The length of the common part, 0 when there is none.
    constexpr int Overlap(const CBasicInterval& other) const { return std::max(0, SignedOverlap(other)); }
    // The space between the two, 0 when they touch or overlap.
    constexpr int Gap(const CBasicInterval& other) const { return std::max(0, -SignedOverlap(other)); }

    [[nodiscard]] constexpr CBasicInterval Inflated(int margin) const { return { start - margin, end + margin }; }
    [[nodiscard]] constexpr CBasicInterval Shifted(int shift) const { return { start + shift, end + shift }; }

    // The smallest interval around both. An empty one adds nothing; two empty ones give { 0, 0 }.
    friend constexpr CBasicInterval operator|(const CBasicInterval& first, const CBasicInterval& second)
    {
        if (first.IsEmpty())
            return second.IsEmpty() ? CBasicInterval() : second;
        if (second.IsEmpty())
            return first;
        return { std::min(first.start, second.start), std::max(first.end, second.end) };
    }
    // The common part, { 0, 0 } when there is none.
    friend constexpr CBasicInterval operator&(const CBasicInterval& first, const CBasicInterval& second)
    {
        const CBasicInterval common(std::max(first.start, second.start), std::min(first.end, second.end));
        return common.IsEmpty() ? CBasicInterval() : common;
    }
    constexpr CBasicInterval& operator|=(const CBasicInterval& other) { return *this = *this | other; }
    constexpr CBasicInterval& operator&=(const CBasicInterval& other) { return *this = *this & other; }
    friend constexpr bool operator==(const CBasicInterval&, const CBasicInterval&) = default;
};

template<class T>
struct CBasicRect {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    constexpr CBasicRect() = default;
    constexpr CBasicRect(int left, int top, int right, int bottom)
        : left(ClampCoordinate<T>(left))
        , top(ClampCoordinate<T>(top))
        , right(ClampCoordinate<T>(right))
        , bottom(ClampCoordinate<T>(bottom))
    {
    }
    template<class U>
    constexpr explicit(sizeof(U) > sizeof(T)) CBasicRect(const CBasicRect<U>& other)
        : CBasicRect(other.left, other.top, other.right, other.bottom)
    {
    }

    static constexpr CBasicRect FromIntervals(CBasicInterval<int> horizontal, CBasicInterval<int> vertical)
    {
        return { horizontal.start, vertical.start, horizontal.end, vertical.end };
    }
    static constexpr CBasicRect FromAxis(TAxis axis, CBasicInterval<int> along, CBasicInterval<int> across)
    {
        return axis == AX_Horizontal ? FromIntervals(along, across) : FromIntervals(across, along);
    }
    static constexpr CBasicRect FromSize(CBasicSize<int> size) { return { 0, 0, size.cx, size.cy }; }
    static constexpr CBasicRect FromPixel(CBasicPoint<int> point)
    {
        return { point.x, point.y, point.x + 1, point.y + 1 };
    }
    constexpr CBasicRect<int> CreateRect() const { return { left, top, right, bottom }; }

    // Measures. Lengths are negative for a reversed rectangle; centres are truncated toward zero.
    constexpr int Left() const { return left; }
    constexpr int Top() const { return top; }
    constexpr int Right() const { return right; }
    constexpr int Bottom() const { return bottom; }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr int MinDimension() const { return std::min(Width(), Height()); }
    constexpr int MaxDimension() const { return std::max(Width(), Height()); }
    constexpr CBasicSize<int> Size() const { return { Width(), Height() }; }
    // Width times height; 0 for an empty rectangle.
    constexpr std::int64_t Area() const { return IsRectEmpty() ? 0 : Size().Area(); }
    constexpr int CenterX() const { return (left + right) / 2; }
    constexpr int CenterY() const { return (top + bottom) / 2; }
    constexpr CBasicPoint<T> Center() const { return { CenterX(), CenterY() }; }
    constexpr CBasicPoint<T> TopLeft() const { return { left, top }; }
    constexpr CBasicPoint<T> TopRight() const { return { right, top }; }
    constexpr CBasicPoint<T> BottomLeft() const { return { left, bottom }; }
    constexpr CBasicPoint<T> BottomRight() const { return { right, bottom }; }
    constexpr CBasicInterval<T> HorzInterval() const { return { left, right }; }
    constexpr CBasicInterval<T> VertInterval() const { return { top, bottom }; }
    constexpr bool IsRectEmpty() const { return left >= right || top >= bottom; }
    constexpr bool IsEmpty() const { return IsRectEmpty(); }

    // The same by axis and by side.
    constexpr CBasicInterval<T> Interval(TAxis axis) const
    {
        return axis == AX_Horizontal ? HorzInterval() : VertInterval();
    }
    constexpr int Start(TAxis axis) const { return axis == AX_Horizontal ? left : top; }
    constexpr int End(TAxis axis) const { return axis == AX_Horizontal ? right : bottom; }
    constexpr int Length(TAxis axis) const { return End(axis) - Start(axis); }
    constexpr int Center(TAxis axis) const { return Interval(axis).Center(); }
    constexpr int Side(TSide side) const { return IsStartSide(side) ? Start(AxisOf(side)) : End(AxisOf(side)); }
    constexpr void SetSide(TSide side, int position)
    {
        (side == SD_Left           ? left
                : side == SD_Top   ? top
                : side == SD_Right ? right
                                   : bottom) = ClampCoordinate<T>(position);
    }
    constexpr void SetInterval(TAxis axis, CBasicInterval<int> interval) { *this = WithInterval(axis, interval); }

    // On both axes each starts before the other ends; touching is not enough. Emptiness is not looked at, so an
    // empty rectangle strictly inside another intersects it; SharesPixels is the test that excludes this.
    constexpr bool Intersects(const CBasicRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    constexpr bool SharesPixels(const CBasicRect& other) const { return !(*this & other).IsRectEmpty(); }
    constexpr bool IntersectsOrTouches(const CBasicRect& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
    // No edge of the other lies outside.
    constexpr bool Contains(const CBasicRect& other) const
    {
        return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
    }
    constexpr bool Contains(CBasicPoint<int> point) const
    {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }

    // Changed copies. Negative margins shrink, and may leave the rectangle reversed.
    [[nodiscard]] constexpr CBasicRect Inflated(int dx, int dy) const
    {
        return { left - dx, top - dy, right + dx, bottom + dy };
    }
    [[nodiscard]] constexpr CBasicRect Inflated(int margin) const { return Inflated(margin, margin); }
    [[nodiscard]] constexpr CBasicRect InflatedAlong(TAxis axis, int margin) const
    {
        return axis == AX_Horizontal ? Inflated(margin, 0) : Inflated(0, margin);
    }
    [[nodiscard]] constexpr CBasicRect Shifted(int dx, int dy) const
    {
        return { left + dx, top + dy, right + dx, bottom + dy };
    }
    [[nodiscard]] constexpr CBasicRect ShiftedAlong(TAxis axis, int shift) const
    {
        return axis == AX_Horizontal ? Shifted(shift, 0) : Shifted(0, shift);
    }
    [[nodiscard]] constexpr CBasicRect Transposed() const { return { top, left, bottom, right }; }
    // With reversed edges exchanged.
    [[nodiscard]] constexpr CBasicRect Normalized() const
    {
        return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
    }
    [[nodiscard]] constexpr CBasicRect WithInterval(TAxis axis, CBasicInterval<int> interval) const
    {
        return FromAxis(axis, interval, Interval(CrossAxis(axis)));
    }
    [[nodiscard]] constexpr CBasicRect WithSide(TSide side, int position) const
    {
        CBasicRect result = *this;
        result.SetSide(side, position);
        return result;
    }
    // With one side moved outward.
    [[nodiscard]] constexpr CBasicRect Extended(TSide side, int distance) const
    {
        return WithSide(side, Side(side) + OutwardSign(side) * distance);
    }
    // The strip of the given depth that adjoins the side from without, and from within.
    [[nodiscard]] constexpr CBasicRect OuterStrip(TSide side, int depth) const
    {
        return Extended(side, depth).WithSide(OppositeSide(side), Side(side));
    }
    [[nodiscard]] constexpr CBasicRect InnerStrip(TSide side, int depth) const
    {
        return WithSide(OppositeSide(side), Side(side) - OutwardSign(side) * depth);
    }

    // Changes in place.
    constexpr void Inflate(int dx, int dy) { *this = Inflated(dx, dy); }
    constexpr void Offset(int dx, int dy) { *this = Shifted(dx, dy); }
    constexpr void Transpose() { *this = Transposed(); }
    constexpr void UnionRect(const CBasicRect& first, const CBasicRect& second) { *this = first | second; }

    // The bounding rectangle of both. An empty one adds nothing; two empty ones give the zero rectangle.
    friend constexpr CBasicRect operator|(const CBasicRect& first, const CBasicRect& second)
    {
        if (first.IsRectEmpty())
            return second.IsRectEmpty() ? CBasicRect() : second;
        if (second.IsRectEmpty())
            return first;
        return { std::min(first.left, second.left), std::min(first.top, second.top),
            std::max(first.right, second.right), std::max(first.bottom, second.bottom) };
    }
    // The common part, the zero rectangle when there is none.
    friend constexpr CBasicRect operator&(const CBasicRect& first, const CBasicRect& second)
    {
        const CBasicRect common(std::max(first.left, second.left), std::max(first.top, second.top),
            std::min(first.right, second.right), std::min(first.bottom, second.bottom));
        return common.IsRectEmpty() ? CBasicRect() : common;
    }
    constexpr CBasicRect& operator|=(const CBasicRect& other) { return *this = *this | other; }
    constexpr CBasicRect& operator&=(const CBasicRect& other) { return *this = *this & other; }
    friend constexpr bool operator==(const CBasicRect&, const CBasicRect&) = default;
};

using CSize = CBasicSize<int>;
using CPoint = CBasicPoint<int>;
using CInterval = CBasicInterval<int>;
using CRect = CBasicRect<int>;

using CSSize = CBasicSize<std::int16_t>;
using CSPoint = CBasicPoint<std::int16_t>;
using CSInterval = CBasicInterval<std::int16_t>;
using CSRect = CBasicRect<std::int16_t>;

// The common length of two rectangles' projections on an axis; minus the gap when they lie apart.
constexpr int SignedOverlap(const CRect& first, const CRect& second, TAxis axis)
{
    return first.Interval(axis).SignedOverlap(second.Interval(axis));
}

// The space between two rectangles' projections on an axis; minus the overlap when they overlap.
constexpr int SignedGap(const CRect& first, const CRect& second, TAxis axis)
{
    return -SignedOverlap(first, second, axis);
}

// Overlaps and gaps that are never negative, whichever rectangle comes first.
constexpr int Overlap(const CRect& first, const CRect& second, TAxis axis)
{
    return std::max(0, SignedOverlap(first, second, axis));
}

constexpr int Gap(const CRect& first, const CRect& second, TAxis axis)
{
    return std::max(0, SignedGap(first, second, axis));
}

constexpr int HorizontalOverlap(const CRect& first, const CRect& second)
{
    return Overlap(first, second, AX_Horizontal);
}

constexpr int VerticalOverlap(const CRect& first, const CRect& second)
{
    return Overlap(first, second, AX_Vertical);
}

constexpr int HorizontalGap(const CRect& first, const CRect& second)
{
    return Gap(first, second, AX_Horizontal);
}

constexpr int VerticalGap(const CRect& first, const CRect& second)
{
    return Gap(first, second, AX_Vertical);
}

// From a side of the rectangle outward to the facing side of the other; negative when the other begins before it.
constexpr int GapBeyond(const CRect& rect, TSide side, const CRect& other)
{
    return OutwardSign(side) * (other.Side(OppositeSide(side)) - rect.Side(side));
}

// How far the inner rectangle's side lies within the same side of the outer one; negative when it sticks out.
constexpr int Inset(const CRect& outer, TSide side, const CRect& inner)
{
    return OutwardSign(side) * (outer.Side(side) - inner.Side(side));
}

constexpr std::int64_t IntersectionArea(const CRect& first, const CRect& second)
{
    return (first & second).Area();
}

constexpr std::int64_t SquaredDistance(CPoint first, CPoint second)
{
    const std::int64_t dx = first.x - second.x;
    const std::int64_t dy = first.y - second.y;
    return dx * dx + dy * dy;
}

// The union of the rectangles that the projection gives for the items; the zero rectangle for none.
template<class Range, class Projection = std::identity>
constexpr auto UnionOfRects(Range&& items, Projection rectOf = {})
{
    std::remove_cvref_t<decltype(std::invoke(rectOf, *std::ranges::begin(items)))> result;
    for (const auto& item : items)
        result |= std::invoke(rectOf, item);
    return result;
}

template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicSize<T>& size);
template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicPoint<T>& point);
template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicInterval<T>& interval);
template<class T>
std::ostream& operator<<(std::ostream& stream, const CBasicRect<T>& rect);

} // namespace Vexo

// The page geometry also serves the tools at global scope.
using Vexo::CSInterval;
using Vexo::CSPoint;
using Vexo::CSRect;
using Vexo::CSSize;
