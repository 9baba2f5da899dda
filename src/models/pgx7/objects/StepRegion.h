// The shape of a block as steps: rectangles from top to bottom, so that a row meets at most one run of columns.
// There may be vertical gaps between steps. A union is taken row by row, as the hull of the two runs.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>

#include <span>

namespace Pgx7 {

// A sample of a border: its column over the rows [Top, Bottom).
struct CStep {
    int Top = 0;
    int Bottom = 0;
    int X = 0;
};

// Raises every notch whose two neighbours are at most `window` rows apart to the lower of them. The ends stay.
void medianFilterFunction(CArray<CStep>& steps, int window);

class CRegion {
public:
    // Whoever changes them keeps them non-empty and in order.
    CArray<CRect> Steps;

    CRegion() = default;
    explicit CRegion(const CRect& rect) { *this = rect; }
    explicit CRegion(CArray<CRect> steps)
        : Steps(std::move(steps))
    {
    }
    CRegion& operator=(const CRect& rect);
    bool operator==(const CRegion&) const = default;

    // The union of the rectangles, as adding them one by one in any order gives it: each row takes the hull of the
    // runs that cover it, and the steps hold that in one form only.
    static CRegion OfRects(std::span<const CRect> rects);

    bool IsEmpty() const { return Steps.empty(); }
    void SetEmpty() { Steps.clear(); }
    int StepCount() const { return SizeOf(Steps); }
    // These are 0 for the empty region.
    int Top() const { return IsEmpty() ? 0 : Steps.front().top; }
    int Bottom() const { return IsEmpty() ? 0 : Steps.back().bottom; }
    CRect BoundingRect() const;
    int64_t Area() const;

    CRegion& operator|=(const CRect& rect);
    CRegion& operator|=(const CRegion& other);
    CRegion& operator&=(const CRect& rect);
    CRegion& operator&=(const CRegion& other);
    // This region becomes the result; it may be one of the operands.
    void UnionRegion(const CRegion& first, const CRect& rect);
    void UnionRegion(const CRegion& first, const CRegion& second);
    void IntersectRegion(const CRegion& first, const CRect& rect);
    void IntersectRegion(const CRegion& first, const CRegion& second);

    // Touching does not count.
    bool HasIntersectionWith(const CRect& rect) const;
    bool HasIntersectionWith(const CRegion& other) const;
    // What is empty lies in every region.
    bool RectInRegion(const CRect& rect) const;
    bool RegionInRegion(const CRegion& other) const;
    // Over the rows [top, bottom); INT_MIN and INT_MAX when the steps do not cover them all.
    int MinRight(int top, int bottom) const;
    int MaxLeft(int top, int bottom) const;
    int64_t IntersectionArea(const CRect& rect) const;
    // Bounding rectangles of the results.
    CRect GetIntersectionRect(const CRect& rect) const;
    CRect GetIntersectionRect(const CRegion& other) const;
    CRect GetUnionRect(const CRect& rect) const { return BoundingRect() | rect; }
    CRect GetUnionRect(const CRegion& other) const { return BoundingRect() | other.BoundingRect(); }
    // The columns that all steps share, over the whole height.
    CRect GetInscribedRect() const;
    bool IsValid() const;
    void Dump(std::ostream& stream) const;

    // Joins consecutive steps of the same columns, across gaps too.
    void Simplify();
    // Puts a step into every vertical gap.
    void FillSpaces();
    // Removes a top end and a bottom end that are this narrow and this short.
    void TopBottomFilter(int maxWidth, int maxHeight);
    // Cuts back the protrusions, and fills the notches, that are at most `window` rows high.
    void MedianConvexFilter(int window);
    void MedianConcaveFilter(int window);
    // Negative amounts shrink.
    void InflateRegion(int dx, int dy);
    CRegion& operator/=(int divisor);
    void Scale(rational xFactor, rational yFactor);
    // Shears by a tangent: rows move sideways, or columns move up.
    void SkewHorizontally(rational tangent) { SkewHorizontally(*this, tangent); }
    void SkewVertically(rational tangent) { SkewVertically(*this, tangent); }
    void SkewHorizontally(const CRegion& source, rational tangent);
    void SkewVertically(const CRegion& source, rational tangent);

private:
    void add(const CRect& rect);
    void addTail(const CRegion& source, int y, int index);
    static CRegion unionRegion(const CRegion& first, const CRegion& second);
    static CRegion intersectRegion(const CRegion& first, const CRegion& second);
    void cutVertically(int top, int bottom);
    void removeEmptyRects();
    void inflateHorizontally(int distance);
    void deflateHorizontally(int distance);
    void inflateVertically(int distance);
    void deflateVertically(int distance);
    static CRegion skewHorizontally(const CRegion& source, rational tangent);
    static CRegion skewVertically(const CRegion& source, rational tangent);
    int findLowerBottom(int start, int y) const;
    int findContaining(int start, int y) const;
    bool rectInRegion(const CRect& rect, int& searchStart) const;
    CInterval commonColumns(int first, int bottom) const;
};

} // namespace Pgx7
