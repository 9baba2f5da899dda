// The region in which tables are looked for with its page's objects, and what several steps of the search ask of them.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CTableStructure;

class CTableSearchArea {
public:
    CTableSearchArea(const Image::IRegion* region, const IExtractedObjects* objects);

    const Image::IRegion* Region() const { return region; }
    // The region's bounding rectangle.
    const CSRect& Rect() const { return rect; }
    const IExtractedObjects* Objects() const { return objects; }

    int InPixels(rational points) const;
    // The margin that a table's block will get in the layout.
    int CalculateMinExpansion() const;
    // The table's own, or else that of body text.
    int CalculateLineHeight(const CTableStructure& table) const;

    // For every coordinate of the rectangle on the axis, the total extent across it of the words that cover it.
    CArray<int> CreateHisto(const CSRect& bounds, TAxis axis) const;

    // The region's separators that run along the axis through the table's rectangle, and perhaps beyond its ends: the
    // black, dotted and gradient ones, or the gutters.
    CArray<CSeparatorVariant> FindOverlapsRules(const CSRect& table, TAxis axis) const;
    CArray<CSeparatorVariant> FindOverlapsWhiteSeparators(const CSRect& table) const;

private:
    const CPtr<const Image::IRegion> region;
    const CSRect rect;
    const CPtr<const IExtractedObjects> objects;
    // The separator collections whose orientation is known to be right.
    mutable CArray<const void*> checkedCollections;

    template<class Separators>
    void checkOrientation(const Separators& separators, TAxis axis) const;
    template<class Separators>
    void addOverlapsSeparators(
        const Separators& separators, const CSRect& table, TAxis axis, CArray<CSeparatorVariant>& found) const;
    bool isSeparatorOverlaps(const CSRect& separator, const CSRect& table, TAxis axis) const;
};

} // namespace Paginax
