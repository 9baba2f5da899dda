// An arbitrary set of pixels of the 32-bit plane, as a value. Every operation works on its strips (see Strips.h);
// none expands it into pixels. Rectangles are expected with left <= right and top <= bottom.
#pragma once

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/raster/Strips.h>

#include <optional>

namespace Vexo {
class CArchive;
}

namespace Rgn {

class CRegion {
public:
    CRegion();
    explicit CRegion(const CRect& rect);
    // The union; empty and reversed rectangles add nothing.
    explicit CRegion(std::span<const CRect> rects);
    // Takes over closed strips.
    explicit CRegion(CStrips&& closedStrips);

    // A block of one line or more, whose first pixel lies at the origin.
    static CRegion FromLines(const Image::CRleStroke* lines, int count, CPoint origin);
    // Bit x of row y is the pixel origin + (x, y).
    static CRegion FromBits(std::span<const CDynamicBitSet> rows, CPoint origin);

    // Sets the rows [y, y + height) to the line, whatever they held.
    void AddLine(const Image::CRleStroke* line, int y, int height);

    // A failed load leaves the region as it was.
    void Serialize(CArchive& archive);

    // Set operations

    CRegion& operator|=(const CRect& rect);
    CRegion& operator|=(const CRegion& other) { return processBinOp(other, orOp); }
    CRegion& operator&=(const CRegion& other) { return processBinOp(other, andOp); }
    CRegion& operator^=(const CRegion& other) { return processBinOp(other, xorOp); }
    CRegion& operator-=(const CRegion& other) { return processBinOp(other, subOp); }
    CRegion operator|(const CRegion& other) const { return CRegion(processBinOp(*this, other, orOp)); }
    CRegion operator&(const CRegion& other) const { return CRegion(processBinOp(*this, other, andOp)); }
    CRegion operator^(const CRegion& other) const { return CRegion(processBinOp(*this, other, xorOp)); }
    CRegion operator-(const CRegion& other) const { return CRegion(processBinOp(*this, other, subOp)); }

    // Questions

    bool operator==(const CRegion& other) const { return strips == other.strips; }
    bool IsEmpty() const { return strips.Strokes.size() == 1; }
    // One rectangle, bounded or not, or empty.
    bool IsRectangular() const;
    // All zero when empty.
    CRect SurroundingRect() const;
    // The empty region has its top at PlusInfinity and its bottom at MinusInfinity.
    int GetTop() const;
    int GetBottom() const;
    // The region must be bounded above and below.
    int64_t Area() const;
    int64_t IntersectionArea(const CRect& rect) const;
    int64_t IntersectionArea(const CRegion& other) const;
    bool HasIntersection(const CRect& rect) const;
    bool HasIntersection(const CRegion& other) const;
    bool IsPointInRegion(CPoint point) const;
    bool IsRectInRegion(const CRect& rect) const;
    // Whether the other lies within this one.
    bool IsRegionInRegion(const CRegion& other) const;
    bool IsInRect(const CRect& rect) const;

    const CStrips& Strips() const { return strips; }
    // The longest run list, with its sentinel.
    int maxStrokesCount() const;
    // A row, whose runs must suit the line format. Valid until the next call or change.
    const Image::CRleStroke* GetLine(int y) const;

    // Decompositions; each replaces the content of the array

    // One rectangle a run, from the top and from the left.
    void GetRects(CArray<CRect>& rects) const;
    // One rectangle a strip, from its first pixel to its last.
    void GetFilledRects(CArray<CRect>& rects) const;
    // The filled rectangles linked into a chain that passes IsCompatibleRects.
    void GetCompatibleRects(CArray<CRect>& rects) const;
    // Parts and holes are 4-connected.
    void GetConnectedRegions(CArray<CRegion>& regions) const;
    void GetHolesRegions(CArray<CRegion>& regions) const;

    // Puts a rectangle into every vertical gap between two consecutive ones.
    static void FillSpacesVertically(CArray<CRect>& rects);
    // Bridges consecutive rectangles that share no column. Each must begin where the one before it ends.
    static void FillSpacesHorizontally(CArray<CRect>& rects);
    // Each rectangle begins where the one before it ends, and shares a column with it.
    static bool IsCompatibleRects(std::span<const CRect> rects);

    // Transforms; the coordinates must stay within 32 bits

    void Offset(int dx, int dy);
    void Transpose();
    // Negative amounts shrink.
    void Inflate(int dx, int dy);
    void InflateHorizontally(int distance);
    void InflateVertically(int distance);
    // Doubles both ways.
    void Zoom();
    // Halve both ways: a pixel is kept when all of its four are there, or when any is.
    void StretchAnd() { stretchOp(andOp, stretchAnd); }
    void StretchOr() { stretchOp(orOp, stretchOr); }
    // Rounds down; what would vanish keeps one pixel where the scaled bounds have room for it.
    void Scale(rational xRatio, rational yRatio);
    // Moves row y + i by shifts[i].
    void ShiftHorizontally(std::span<const int> shifts, int y);

private:
    static constexpr int noStrip = -1;

    CStrips strips;

    mutable std::optional<CRect> cachedRect;
    mutable std::optional<int64_t> cachedArea;
    mutable int cachedStrip = noStrip;
    mutable CFastArray<Image::CRleStroke> cachedLine;

    void createFromInternals(CStrips&& closedStrips);
    void createFromRects(std::span<const CRect> rects);
    void createFromRLE(const Image::CRleStroke* lines, int count, CPoint origin);
    void createFromBWArray(std::span<const CDynamicBitSet> rows, CPoint origin);
    void addRect(const CRect& rect, int from);
    void addLineToTail(const Image::CRleStroke* line, int y, int height);
    void addLine(const Image::CRleStroke* line, int y, int height);
    void buildRLEMask(int y) const;
    void clearCaches();
    static CStrips processBinOp(const CRegion& first, const CRegion& second, TBinaryOperation operation);
    CRegion& processBinOp(const CRegion& other, TBinaryOperation operation);
    void stretchOp(TBinaryOperation operation, TStretchOperation stretchLine);
};

// The last bit of the run of set bits that begins at `position`, which must be set.
int findEndGroupElement(const CDynamicBitSet& set, int position);

} // namespace Rgn
