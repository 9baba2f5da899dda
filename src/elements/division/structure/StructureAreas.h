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

// None when two columns claim one area, or a column has none.
std::optional<TStructureAreas> CreateStructureAreas(const CWhiteSpace& space, const TColumnStructures& columns);

} // namespace Paginax
