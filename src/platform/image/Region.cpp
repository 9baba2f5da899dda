/*
 * Implements a region of an image as an object around a strip-based pixel set, which does the set
 * arithmetic. Most operations that combine the region with another region or a rectangle first
 * compare bounding rectangles, and go to the strips only where these don't settle the answer.
 * Changes to the pixels go through one accessor, which drops a cache of row lines; the next
 * request for a row rebuilds that cache. The factory functions at the end wrap a pixel set in such
 * an object, and the non-mutating variants copy a region and then change the copy.
 */
#include <paginax/platform/image/Region.h>

#include <paginax/platform/base/Archive.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/raster/Region.h>

namespace Image {
namespace {

const Rgn::CRegion& pixelsOf(const IRegion* region)
{
    // Callers must pass a region: null is ruled out here, not treated as an empty region.
    VEXO_ASSUME(region != nullptr);
    return region->Pixels();
}

CArray<CPtr<IRegion>> share(CArray<Rgn::CRegion> parts)
{
    CArray<CPtr<IRegion>> regions;
    regions.reserve(parts.size());
    // The array came by value, so each part can be moved into its own region object without
    // copying its strips.
    for (Rgn::CRegion& part : parts)
        regions.push_back(MakeRegion(std::move(part)));
    return regions;
}

// Most regions of a page are plain rectangles or lie apart, so the bounding rectangles are asked first.
class CImageRegion final : public IRegion {
public:
    CImageRegion() = default;
    explicit CImageRegion(Rgn::CRegion content)
        : pixels(std::move(content))
    {
    }

    // Only loading replaces the pixels, so storing bypasses edit() and keeps the cached lines.
    void Serialize(CArchive& archive) override { (archive.IsLoading() ? edit() : pixels).Serialize(archive); }
    void AssignContent(const IObject& source) override { Assign(CheckCast<IRegion>(&source)); }

    // Only the pixels go into the copy; its line cache starts empty and is built when a row is
    // first asked for.
    CPtr<IRegion> Copy() const override { return MakeObject<CImageRegion>(pixels); }

    void Assign(const IRegion* source) override { edit() = pixelsOf(source); }
    void SetRect(const CRect& rect) override { edit() = Rgn::CRegion(rect); }
    void SetRects(std::span<const CRect> rects) override { edit() = Rgn::CRegion(rects); }
    void SetLines(const CRleStroke* block, int lineCount, CPoint origin) override;

    void Unite(const IRegion* other) override;
    void Unite(const CRect& rect) override;
    void Intersect(const IRegion* other) override;
    void Intersect(const CRect& rect) override;
    void Subtract(const IRegion* other) override;
    void Subtract(const CRect& rect) override;
    void Xor(const IRegion* other) override { edit() ^= pixelsOf(other); }

    void Offset(int dx, int dy) override { edit().Offset(dx, dy); }
    void Inflate(int dx, int dy) override;
    void Transpose() override { edit().Transpose(); }
    void Scale(rational xRatio, rational yRatio) override { edit().Scale(xRatio, yRatio); }

    bool IsEmpty() const override { return pixels.IsEmpty(); }
    bool IsRectangular() const override { return pixels.IsRectangular(); }
    bool IsCompatible() const override { return Rgn::CRegion::IsCompatibleRects(GetRects()); }
    // Comparing the addresses first spares a region the strip comparison with itself.
    bool IsEqualTo(const IRegion* other) const override { return other == this || pixels == pixelsOf(other); }
    CRect SurroundingRect() const override { return pixels.SurroundingRect(); }
    int64_t Area() const override { return pixels.Area(); }

    bool HasIntersection(const IRegion* other) const override;
    bool HasIntersection(const CRect& rect) const override;
    int64_t IntersectionArea(const IRegion* other) const override;
    int64_t IntersectionArea(const CRect& rect) const override;
    bool Contains(const IRegion* other) const override;
    bool Contains(const CRect& rect) const override { return pixels.IsRectInRegion(rect); }
    bool Contains(CPoint point) const override { return pixels.IsPointInRegion(point); }

    CArray<CRect> GetRects() const override { return collect(&Rgn::CRegion::GetRects); }
    CArray<CRect> GetFilledRects() const override { return collect(&Rgn::CRegion::GetFilledRects); }
    CArray<CRect> GetCompatibleRects() const override { return collect(&Rgn::CRegion::GetCompatibleRects); }
    CArray<CPtr<IRegion>> GetConnectedRegions() const override;
    CArray<CPtr<IRegion>> GetHolesRegions() const override;

    const CRleStroke* GetLine(int y) const override;
    const Rgn::CRegion& Pixels() const override { return pixels; }

private:
    Rgn::CRegion pixels;
    // The line of every strip, at the positions of the strip's runs. Empty until a row is asked for.
    mutable CArray<CRleStroke> lines;

    // Every change of the pixels must go through here. A change made on the member directly would
    // leave GetLine returning the rows of the old shape.
    Rgn::CRegion& edit()
    {
        lines.clear();
        return pixels;
    }

    template<class T>
    CArray<T> collect(void (Rgn::CRegion::*fill)(CArray<T>&) const) const
    {
        CArray<T> items;
        (pixels.*fill)(items);
        return items;
    }

    // False proves that no pixel is shared. True proves it only where the region is rectangular: a
    // rectangle in the notch of an L-shaped region meets its bounds but none of its pixels.
    bool mayMeet(const CRect& rect) const { return SurroundingRect().SharesPixels(rect); }
    void buildLines() const;
};

void CImageRegion::SetLines(const CRleStroke* block, int lineCount, CPoint origin)
{
    // With no lines the block isn't looked at.
    edit() = lineCount == 0 ? Rgn::CRegion() : Rgn::CRegion::FromLines(block, lineCount, origin);
}

void CImageRegion::Unite(const IRegion* other)
{
    const Rgn::CRegion& added = pixelsOf(other);
    // A rectangular operand takes the rectangle overload, which can find that there is nothing to
    // add.
    if (added.IsRectangular())
        Unite(added.SurroundingRect());
    else
        edit() |= added;
}

void CImageRegion::Unite(const CRect& rect)
{
    // Skipping a rectangle that is empty or already covered also keeps the cached lines.
    if (!rect.IsEmpty() && !Contains(rect))
        edit() |= rect;
}

void CImageRegion::Intersect(const IRegion* other)
{
    const Rgn::CRegion& kept = pixelsOf(other);
    // Where the bounds are apart, the rectangle overload finds an empty common part and empties
    // this region without walking the strips.
    if (kept.IsRectangular() || !mayMeet(kept.SurroundingRect()))
        Intersect(kept.SurroundingRect());
    else
        edit() &= kept;
}

void CImageRegion::Intersect(const CRect& rect)
{
    const CRect bounds = SurroundingRect();
    const CRect common = bounds & rect;
    // The rectangle covers all of the bounds, so no pixel is lost and the cached lines stay valid.
    if (common == bounds)
        return;
    // A rectangular region fills its bounds, so the common rectangle is the whole result: columns
    // 0 to 10 cut by 5 to 20 leave 5 to 10.
    if (common.IsEmpty() || IsRectangular())
        SetRect(common);
    else
        edit() &= Rgn::CRegion(common);
}

void CImageRegion::Subtract(const IRegion* other)
{
    // This test also rules out a null operand, which is why the next line can use it directly.
    if (HasIntersection(other))
        edit() -= other->Pixels();
}

void CImageRegion::Subtract(const CRect& rect)
{
    if (HasIntersection(rect))
        edit() -= Rgn::CRegion(rect);
}

void CImageRegion::Inflate(int dx, int dy)
{
    // A rectangular region is resized through its bounds alone. An empty one is left as it is,
    // since growing empty bounds could make pixels out of nothing.
    if (!IsRectangular())
        edit().Inflate(dx, dy);
    else if (!IsEmpty())
        SetRect(SurroundingRect().Inflated(dx, dy));
}

bool CImageRegion::HasIntersection(const IRegion* other) const
{
    const Rgn::CRegion& otherPixels = pixelsOf(other);
    return mayMeet(otherPixels.SurroundingRect()) && pixels.HasIntersection(otherPixels);
}

bool CImageRegion::HasIntersection(const CRect& rect) const
{
    return mayMeet(rect) && (IsRectangular() || pixels.HasIntersection(rect));
}

int64_t CImageRegion::IntersectionArea(const IRegion* other) const
{
    const Rgn::CRegion& otherPixels = pixelsOf(other);
    return mayMeet(otherPixels.SurroundingRect()) ? pixels.IntersectionArea(otherPixels) : 0;
}

int64_t CImageRegion::IntersectionArea(const CRect& rect) const
{
    const CRect common = SurroundingRect() & rect;
    // No pixel lies outside the bounds, so counting within the common part gives the same area as
    // the whole rectangle. For a rectangular region that part is itself the answer: a common part
    // of 5 by 5 pixels gives 25.
    return common.IsEmpty() || IsRectangular() ? common.Area() : pixels.IntersectionArea(common);
}

bool CImageRegion::Contains(const IRegion* other) const
{
    const Rgn::CRegion& inner = pixelsOf(other);
    // Lying within the bounds is necessary for any region, and sufficient for a rectangular one,
    // which has no gaps.
    return inner.IsInRect(SurroundingRect()) && (IsRectangular() || pixels.IsRegionInRegion(inner));
}

CArray<CPtr<IRegion>> CImageRegion::GetConnectedRegions() const
{
    return share(collect(&Rgn::CRegion::GetConnectedRegions));
}

CArray<CPtr<IRegion>> CImageRegion::GetHolesRegions() const
{
    return share(collect(&Rgn::CRegion::GetHolesRegions));
}

// The pointer leads into the cache, so it holds only until the next change of this region. Rows of
// the same strip get the same pointer.
const CRleStroke* CImageRegion::GetLine(int y) const
{
    if (lines.empty())
        buildLines();
    const Rgn::CStrips& strips = pixels.Strips();
    return &lines[strips.Intervals[strips.Find(y)].FirstStroke];
}

void CImageRegion::buildLines() const
{
    const Rgn::CStrips& strips = pixels.Strips();
    // The cache has as many positions as the strips have strokes, so FirstStroke indexes both.
    // Filling it with sentinels first means that whatever the runs don't overwrite ends the line.
    lines.assign(strips.Strokes.size(), CRleStroke::Sentinel);
    for (int strip = 0; strip < strips.Count(); ++strip) {
        CRleStroke* stroke = &lines[strips.Intervals[strip].FirstStroke];
        // Region runs may reach below 0 or beyond MaxRleCoordinate, which a line can't hold, so
        // they are clipped, and those wholly outside are dropped. The kept ones close up: runs -8
        // to -4, -3 to 5 and 9 to 12 become 0 to 5 and 9 to 12, and the third position stays a
        // sentinel.
        for (const Rgn::CIntRLEStroke& run : strips.Runs(strip)) {
            if (run.End > 0 && run.Start < MaxRleCoordinate)
                *stroke++ = { std::max(run.Start, 0), std::min(run.End, MaxRleCoordinate) };
        }
    }
}

const CClassRegistrar<CImageRegion> registrar(L"Image.Region");

} // namespace

CPtr<IRegion> IRegion::Inflated(int dx, int dy) const
{
    CPtr<IRegion> copy = Copy();
    copy->Inflate(dx, dy);
    return copy;
}

CPtr<IRegion> IRegion::Transposed() const
{
    CPtr<IRegion> copy = Copy();
    copy->Transpose();
    return copy;
}

CPtr<IRegion> IRegion::changed(void (IRegion::*change)(const IRegion*), const IRegion* operand) const
{
    // Only the copy is changed, so the operand may be this region itself.
    CPtr<IRegion> copy = Copy();
    (*copy.*change)(operand);
    return copy;
}

CPtr<IRegion> IRegion::changed(void (IRegion::*change)(const CRect&), const CRect& operand) const
{
    CPtr<IRegion> copy = Copy();
    (*copy.*change)(operand);
    return copy;
}

CPtr<IRegion> MakeRegion()
{
    return MakeObject<CImageRegion>();
}

CPtr<IRegion> MakeRegion(const CRect& rect)
{
    return MakeRegion(Rgn::CRegion(rect));
}

CPtr<IRegion> MakeRegion(std::span<const CRect> rects)
{
    return MakeRegion(Rgn::CRegion(rects));
}

// The other overloads that take content end here; the pixel set is moved into the object, so the
// caller's set is given up.
CPtr<IRegion> MakeRegion(Rgn::CRegion&& pixels)
{
    return MakeObject<CImageRegion>(std::move(pixels));
}

} // namespace Image
