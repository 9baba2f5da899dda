// The bases of everything that has a bounding rectangle on the page.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>

#include <cstddef>
#include <cstdint>

namespace Paginax {

// Overlap tests are strict: rectangles that only touch do not overlap. Containment tests allow equal edges.
// The margins dx and dy widen this area on both sides first; negative ones shrink it.
class CRectangularArea {
public:
    constexpr CRectangularArea() = default;
    constexpr explicit CRectangularArea(const CSRect& rect)
        : areaRect(rect)
    {
    }

    constexpr const CSRect& Rect() const { return areaRect; }
    constexpr void SetRect(const CSRect& rect) { areaRect = rect; }

    constexpr int Left() const { return areaRect.left; }
    constexpr int Top() const { return areaRect.top; }
    constexpr int Right() const { return areaRect.right; }
    constexpr int Bottom() const { return areaRect.bottom; }
    constexpr int Width() const { return Right() - Left(); }
    constexpr int Height() const { return Bottom() - Top(); }
    // Not clamped: negative when one side is reversed.
    constexpr int64_t Area() const { return int64_t{ Width() } * Height(); }

    constexpr bool OverlapsHorizontally(const CSRect& rect, int dx = 0) const
    {
        return Left() - dx < rect.right && rect.left < Right() + dx;
    }
    constexpr bool OverlapsVertically(const CSRect& rect, int dy = 0) const
    {
        return Top() - dy < rect.bottom && rect.top < Bottom() + dy;
    }
    constexpr bool Overlaps(const CSRect& rect, int dx = 0, int dy = 0) const
    {
        return OverlapsHorizontally(rect, dx) && OverlapsVertically(rect, dy);
    }
    constexpr bool Overlaps(const CRectangularArea& other, int dx = 0, int dy = 0) const
    {
        return Overlaps(other.areaRect, dx, dy);
    }
    static constexpr bool Overlaps(const CRectangularArea& a, const CRectangularArea& b, int dx, int dy)
    {
        return a.Overlaps(b, dx, dy);
    }

    constexpr bool ContainsHorizontally(const CSRect& rect, int dx = 0) const
    {
        return Left() - dx <= rect.left && rect.right <= Right() + dx;
    }
    constexpr bool IsInsideRect(const CSRect& rect, int dx = 0, int dy = 0) const
    {
        return Left() - dx >= rect.left && Right() + dx <= rect.right && Top() - dy >= rect.top
            && Bottom() + dy <= rect.bottom;
    }

private:
    CSRect areaRect;
};

// An area that is shared by reference.
class CRectangularObject : public CFastObject, public CRectangularArea {
public:
    CRectangularObject() = default;
    explicit CRectangularObject(const CSRect& rect)
        : CRectangularArea(rect)
    {
    }
};

// Reads rectangles along one axis: x when IsHorizontal, else y.
struct CRectangularAreaAccessor {
    bool IsHorizontal = true;

    constexpr TAxis Axis() const { return IsHorizontal ? AX_Horizontal : AX_Vertical; }
    constexpr CRectangularAreaAccessor Cross() const { return { !IsHorizontal }; }

    constexpr int Start(const CSRect& rect) const { return rect.Start(Axis()); }
    constexpr int End(const CSRect& rect) const { return rect.End(Axis()); }
    constexpr int Length(const CSRect& rect) const { return rect.Length(Axis()); }
    constexpr int Start(const CRectangularArea& area) const { return Start(area.Rect()); }
    constexpr int End(const CRectangularArea& area) const { return End(area.Rect()); }
    constexpr int Length(const CRectangularArea& area) const { return Length(area.Rect()); }
};

// Hashes a pointer to an area by its rectangle, so that nothing depends on addresses.
struct CRectangularAreaHash {
    size_t operator()(const CRectangularArea* area) const
    {
        constexpr size_t multiplier = 40503;
        size_t hash = 0;
        for (const int edge : { area->Left(), area->Top(), area->Right(), area->Bottom() })
            hash = hash * multiplier + static_cast<size_t>(edge);
        return hash;
    }
};

} // namespace Paginax
