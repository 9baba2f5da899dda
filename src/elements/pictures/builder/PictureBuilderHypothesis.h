// A growing picture, and the rules by which it grows.
//
// A hypothesis is a set of rectangles none of which overlaps an anchor: a good line or a sure separator. It takes in an
// object beyond a side by widening that rectangle or, where an anchor is in the way, by adding one that bridges to it.
#pragma once

#include "elements/separators/SeparatorsBox.h"

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

struct CPictureBuilderHypothesis {
    using TRectSide = TSide;

    CSRect bound;
    CArray<CSRect> rects;
    // The positions at which growth is still to be tried. A position names one side of one rectangle.
    CDynamicBitSet permissions;
};

class CPictureBuilderHypothesisProcessor {
public:
    using CHypothesis = CPictureBuilderHypothesis;

    // Borrows the anchors. The line height is -1 when unknown.
    CPictureBuilderHypothesisProcessor(
        const CArray<CSeparatorsBox>& boxes, const CArray<const CRectangularArea*>& anchors, int lineHeight);

    static int GetRectIndex(int position) { return position / SizeOf(AllSides); }
    static TSide GetSide(int position) { return AllSides[position % SizeOf(AllSides)]; }

    bool CanCreateHypothesis(const CSRect& rect) const { return !doesRectIntesectAnchors(rect); }
    CHypothesis CreateHypothesis(const CSRect& rect) const;

    static bool HasIntersection(const CHypothesis& first, const CHypothesis& second);
    // One of its rectangles holds the whole of this one.
    static bool Contains(const CHypothesis& hypothesis, const CSRect& rect);
    void MergeWith(CHypothesis& target, const CHypothesis& source) const;

    static void PermitInflatesByAllSides(CHypothesis& hypothesis);
    bool CanAddObject(const CHypothesis& hypothesis, const CSRect& object, int position) const;
    // Only where CanAddObject allows it.
    void AddPictureObject(CHypothesis& hypothesis, const CSRect& object, int position) const;

private:
    const CArray<CSeparatorsBox> boxes;
    const CRectangularObjectsMap<const CRectangularArea> anchors;
    const int lineHeight;

    bool doesRectIntesectAnchors(const CSRect& rect) const { return !anchors.GetRectObjects(rect).empty(); }
    CSRect inflateRect(const CSRect& base, const CSRect& rect) const;
    bool isSmallObject(const CSRect& object) const;
    bool isObjectInsideBox(const CSRect& object) const;
    bool canInflateHypothesisByObject(const CSRect& rect, const CSRect& object) const;
    bool canAddObjectWithoutComplicating(const CHypothesis& hypothesis, const CSRect& object) const;
    bool hasRectInHypothesisThatCanBeMergedWithObjectBetter(
        const CHypothesis& hypothesis, const CSRect& rect, TSide side, const CSRect& object) const;
    void addNewObjectRectToHypothesis(CHypothesis& hypothesis, const CSRect& object, int position) const;
};

} // namespace Paginax
