// A set of pixels of the integer plane, shared by reference: whoever changes a region made by another takes a Copy.
//
// Empty and reversed rectangles count as no pixels. A CSRect serves wherever a CRect is asked for. A null region
// argument raises the internal error. Bounds, area and rows are cached, so even reading is for one thread at a time.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/raster/RleStroke.h>

#include <span>

namespace Rgn {
class CRegion;
}

namespace Image {

// Created empty by the name "Image.Region", or by MakeRegion.
class IRegion : public virtual IObject {
public:
    [[nodiscard]] virtual CPtr<IRegion> Copy() const = 0;

    // Replacing the content

    virtual void Assign(const IRegion* source) = 0;
    virtual void SetRect(const CRect& rect) = 0;
    // The union, in one sweep: far cheaper than uniting the rectangles one by one.
    virtual void SetRects(std::span<const CRect> rects) = 0;
    // A block of lines, whose first pixel lies at the origin. No lines give the empty region.
    virtual void SetLines(const CRleStroke* lines, int lineCount, CPoint origin) = 0;
    void SetEmpty() { SetRect({}); }

    // Changes in place

    virtual void Unite(const IRegion* other) = 0;
    virtual void Unite(const CRect& rect) = 0;
    virtual void Intersect(const IRegion* other) = 0;
    virtual void Intersect(const CRect& rect) = 0;
    virtual void Subtract(const IRegion* other) = 0;
    virtual void Subtract(const CRect& rect) = 0;
    virtual void Xor(const IRegion* other) = 0;

    virtual void Offset(int dx, int dy) = 0;
    // Grows by so many pixels on either side; a negative amount shrinks.
    virtual void Inflate(int dx, int dy) = 0;
    // Exchanges x and y.
    virtual void Transpose() = 0;
    // Coordinates are rounded down; what would vanish keeps one pixel where the scaled bounds have room for it.
    virtual void Scale(rational xRatio, rational yRatio) = 0;

    // Changed copies; the operand is a region or a rectangle

    [[nodiscard]] CPtr<IRegion> United(const IRegion* other) const { return changed(&IRegion::Unite, other); }
    [[nodiscard]] CPtr<IRegion> United(const CRect& rect) const { return changed(&IRegion::Unite, rect); }
    [[nodiscard]] CPtr<IRegion> Intersected(const IRegion* other) const { return changed(&IRegion::Intersect, other); }
    [[nodiscard]] CPtr<IRegion> Intersected(const CRect& rect) const { return changed(&IRegion::Intersect, rect); }
    [[nodiscard]] CPtr<IRegion> Subtracted(const IRegion* other) const { return changed(&IRegion::Subtract, other); }
    [[nodiscard]] CPtr<IRegion> Subtracted(const CRect& rect) const { return changed(&IRegion::Subtract, rect); }
    [[nodiscard]] CPtr<IRegion> Inflated(int dx, int dy) const;
    [[nodiscard]] CPtr<IRegion> Transposed() const;

    // Questions

    virtual bool IsEmpty() const = 0;
    // One plain rectangle, or empty.
    virtual bool IsRectangular() const = 0;
    // Every row has one run, and every two consecutive rows share a column. True when empty.
    virtual bool IsCompatible() const = 0;
    virtual bool IsEqualTo(const IRegion* other) const = 0;

    // The bounding rectangle; all zero when empty.
    virtual CRect SurroundingRect() const = 0;
    // The same in page coordinates.
    CSRect Rect() const { return CSRect(SurroundingRect()); }
    virtual int64_t Area() const = 0;

    // Whether the two share a pixel.
    virtual bool HasIntersection(const IRegion* other) const = 0;
    virtual bool HasIntersection(const CRect& rect) const = 0;
    virtual int64_t IntersectionArea(const IRegion* other) const = 0;
    virtual int64_t IntersectionArea(const CRect& rect) const = 0;
    // Every region contains the empty region, but an empty rectangle only where it lies within the pixels.
    virtual bool Contains(const IRegion* other) const = 0;
    virtual bool Contains(const CRect& rect) const = 0;
    virtual bool Contains(CPoint point) const = 0;

    // Decompositions

    // Disjoint rectangles in bands of equal rows: the bands from the top, within a band from the left.
    virtual CArray<CRect> GetRects() const = 0;
    // One rectangle a band, from its first pixel to its last: the horizontal spaces are filled.
    virtual CArray<CRect> GetFilledRects() const = 0;
    // The filled rectangles with links added between them, so that they make a compatible region.
    virtual CArray<CRect> GetCompatibleRects() const = 0;
    // The 4-connected parts, roughly from the top.
    virtual CArray<CPtr<IRegion>> GetConnectedRegions() const = 0;
    // The 4-connected white areas that the region encloses.
    virtual CArray<CPtr<IRegion>> GetHolesRegions() const = 0;

    // The runs of any row, as far as they lie at x >= 0, closed by the sentinel. Lines stay valid, any number of them,
    // until the region changes; equal consecutive rows give the same pointer.
    virtual const CRleStroke* GetLine(int y) const = 0;
    // The same without the sentinel.
    std::span<const CRleStroke> GetRuns(int y) const { return Strokes(GetLine(y)); }

    virtual const Rgn::CRegion& Pixels() const = 0;

private:
    CPtr<IRegion> changed(void (IRegion::*change)(const IRegion*), const IRegion* operand) const;
    CPtr<IRegion> changed(void (IRegion::*change)(const CRect&), const CRect& operand) const;
};

// New regions without the way through the factory.
CPtr<IRegion> MakeRegion();
CPtr<IRegion> MakeRegion(const CRect& rect);
CPtr<IRegion> MakeRegion(std::span<const CRect> rects);
CPtr<IRegion> MakeRegion(Rgn::CRegion&& pixels);

} // namespace Image
