// The pieces into which the wrappings and the incuts' borders cut a region, and the column that each belongs to.
#pragma once

#include "elements/division/structure/ColumnStructure.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Paginax {

struct CWhiteSpace;

// Words that no boundary parts.
struct CStructureArea {
    TDivisionWords Words;
    CRectangularObjectsMap<const CDivisionWord> WordMap;
    CSRect Rect;
    // None for an incut, and for whatever else borders no gutter from inside a column.
    std::optional<int> ColumnIndex;
    // The marks and rules that clearly belong to this area and no other.
    CArray<CSRect> AdditionalRects;

    explicit CStructureArea(TDivisionWords words);
};

using TStructureAreas = CArray<CStructureArea>;

// The areas by their rectangles. A word of an area that overlaps a rectangle lies within the area's rectangle, so
// only the areas whose rectangles overlap it can own what lies about it.
class CAreasIndex {
public:
    // The areas are borrowed, and must neither move nor change their rectangles while the index lives.
    explicit CAreasIndex(TStructureAreas& areas);

    // In the areas' order: those whose rectangles overlap the rectangle (as `Intersects` tells), and any of no
    // extent, which the spatial index cannot place.
    CArray<CStructureArea*> Candidates(const CSRect& rect) const;

private:
    TStructureAreas& areas;
    const CArray<CRectangularArea> rects;
    CRectangularObjectsMap<const CRectangularArea> map;
    CArray<int> withoutExtent;
};

// None when two columns claim one area, or a column has none.
std::optional<TStructureAreas> CreateStructureAreas(const CWhiteSpace& space, const TColumnStructures& columns);

} // namespace Paginax
