// The line along which a block or a table is cut in two: between columns (vertical) or between rows (horizontal).
// It is made of pieces, each a rectangle that lies in the cut and the reason why the cut may pass there.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularArea.h>
#include <paginax/platform/raster/RleStroke.h>

namespace Paginax {

// Causes are combined as bits of an unsigned.
enum TSplitCause : unsigned {
    SC_None = 0,
    SC_BlackSeparator = 1 << 0,
    SC_DottedSeparator = 1 << 1,
    // The border of an inverted zone.
    SC_Inversion = 1 << 2,
    SC_GradientSeparator = 1 << 3,
    // A white gap between objects, or a white separator.
    SC_WhiteGap = 1 << 4,
    // A white gap inside a table column.
    SC_CellWhiteGap = 1 << 5,
    // All that is drawn on the page.
    SC_Explicit = SC_BlackSeparator | SC_DottedSeparator | SC_Inversion | SC_GradientSeparator,
};

struct CSplitRect {
    CSRect Rect;
    unsigned Cause = SC_None;

    constexpr CSplitRect() = default;
    constexpr CSplitRect(const CSRect& rect, unsigned cause)
        : Rect(rect)
        , Cause(cause)
    {
    }

    // Any of the given ones.
    constexpr bool HasCause(unsigned causes) const { return (Cause & causes) != 0; }
    constexpr bool IsExplicit() const { return HasCause(SC_Explicit); }
};

// Its rectangle is the union of the pieces. A new one has the best quality; a copy keeps position and quality.
class CSplitPoint : public CRectangularObject {
public:
    CSplitPoint(bool isVertical, const CArray<CSplitRect>& splitRects);
    CSplitPoint(bool isVertical, const CSplitRect& splitRect);
    CSplitPoint(bool isVertical, const CSRect& rect, unsigned cause);

    bool IsVertical() const { return isVertical; }
    // The axis along which the cut runs, and the one on which its position lies.
    TAxis Axis() const { return isVertical ? AX_Vertical : AX_Horizontal; }
    TAxis PositionAxis() const { return CrossAxis(Axis()); }
    // The rectangle's extent along the cut and across it.
    CSInterval Along() const { return Rect().Interval(Axis()); }
    CSInterval Across() const { return Rect().Interval(PositionAxis()); }
    int Length() const { return Along().Length(); }
    int Thickness() const { return Across().Length(); }

    // Sorted by their start along the cut.
    const CArray<CSplitRect>& GetSplitRects() const { return splitRects; }
    // The band across the cut that all pieces share, over the whole length; all zero when there is none.
    const CSRect& GetKernelRect() const { return kernelRect; }

    // The causes of all pieces together.
    unsigned GetCause() const { return cause; }
    // Any of the given ones.
    bool HasCause(unsigned causes) const { return (cause & causes) != 0; }
    bool IsExplicit() const { return HasCause(SC_Explicit); }

    // Where the two parts meet: the mean centre of the explicit pieces, without any the centre of the rectangle.
    int GetPosition() const { return position; }
    // Holds until the next Offset or |=.
    void SetPosition(int value) { position = ClampCoordinate<int16_t>(value); }

    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }

    // Whether pieces of the causes cover that share of [from, to) along the cut, and one pixel at least. Pieces that
    // overlap each other count twice.
    bool HasCauseInInterval(int from, int to, rational ratio, unsigned causes) const;
    // Whether a piece of the causes reaches outside [from, to) along the cut.
    bool HasCauseOutOfInterval(int from, int to, unsigned causes) const;

    void Offset(int dx, int dy);
    // Scales every coordinate, truncating.
    void MulDiv(int multiplier, int divisor);
    // Takes in the pieces of a split point of the same direction. The qualities are weighted by length.
    CSplitPoint& operator|=(const CSplitPoint& other);

    // The quality of a split point made of several with these qualities and rectangles.
    static CQuality CalculateMergedQuality(
        bool isVertical, const CArray<CQuality>& qualities, const CArray<CSRect>& rects);

private:
    bool isVertical;
    CArray<CSplitRect> splitRects;
    CSRect kernelRect;
    unsigned cause = SC_None;
    int16_t position = 0;
    CQuality quality = BestQuality;

    void update();
};

// The stretches along the cut that have any of the causes, as an RLE line. Without any the array is left empty: it
// has not even the sentinel.
void GetSplitOfCause(const CSplitPoint* splitPoint, unsigned causes, CArray<Image::CRleStroke>& strokes);

} // namespace Paginax
