// Where the next row or column outside a table could end.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/tables/detection/TableSearchArea.h"

namespace Paginax {

// The first row boundary met on the way through the search rectangle toward its top or its bottom: the edge of an
// inverted zone, a rule or a white band. Null when there is none.
CPtr<const CSplitPoint> findVerticalContinuationBound(
    const CTableSearchArea& area, const CTableStructure& table, const CSRect& searchRect, int cellHeight, TSide side);

// An x in each white gap of the strip on that side of a table, from the left. The profile is that of the strip's words.
CArray<int> findPossibleExpansionPositions(
    const CArray<int>& profile, int lineHeight, const CSRect& strip, TSide side, bool columnMode);

} // namespace Paginax
