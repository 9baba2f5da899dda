// Finds the bars of one group at a base, and their common width.
//
// A real bar is a thick black separator. The others are outlined by bounds: thin black or gradient separators.
#pragma once

#include "elements/charts/BarChart.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

class IExtractedObjects;

// The objects inside the region's rectangle that start nearer to the base than the tolerance.
template<class T>
[[nodiscard]] CArray<T> leaveOnlyWithPosition(
    const CArray<T>& objects, const CBarsBase& base, int tolerance, const CSRect& regionRect)
{
    return Filtered(objects, [&](const CRectangularArea* object) {
        return std::abs(object->Rect().Side(base.Side) - base.Position) < tolerance && object->IsInsideRect(regionRect);
    });
}

// Each entry becomes the sum of itself, the radius - 1 after it and the radius before it; the radius is a point and a
// pixel. A histogram no longer than that stays as it is.
void mergeHistogram(CArray<int>& histogram, int resolution);

class CBarFinder {
public:
    struct CBars {
        CArray<CSRect> Rects;
        int Width = -1;
    };

    CBarFinder(const IExtractedObjects& objects, const CSRect& regionRect, int textHeight, const CBarsBase& base,
        const CSRect& group);

    CBars Find() const;

private:
    using CSeparators = CArray<const CPageSeparator*>;

    const IExtractedObjects& objects;
    const CSRect regionRect;
    const int textHeight;
    const CBarsBase base;
    const CSRect group;
    const TAxis stacking;
    // How far apart two edges may be that stand for the same one.
    const int tolerance;

    int lowEdge(const CSRect& rect) const { return rect.Start(stacking); }
    int highEdge(const CSRect& rect) const { return rect.End(stacking); }
    bool isNear(int first, int second) const { return std::abs(first - second) < tolerance; }

    template<class TCollection>
    CSeparators separatorsAtBase(const TCollection& separators) const;
    CSeparators getRealBars(CSeparators& separators, int& width) const;
    int calcBarWidthByBounds(const CSeparators& bounds) const;
    CBars findAllBars(const CSeparators& bounds, const CSeparators& realBars, int width) const;
    void addRealBar(const CSRect& bar, const CSeparators& bounds, int& nextBound, CArray<CSRect>& bars) const;
    void addBound(const CSeparators& bounds, int index, CBars& bars) const;
    void startBar(const CSeparators& bounds, int index, CBars& bars) const;
    const CPageSeparator* findSeparatorAtPos(int position, const CSRect& bound) const;
    bool checkOrthogonalBounds(const CSRect& candidate) const;
    bool hasBlackOrGradientSeparatorInRect(const CSRect& rect) const;
    bool isBlackBarFastCheck(const CSRect& rect) const;
};

} // namespace Paginax
