// The regions that the white paths leave outside the columns are ragged, and may hold several things at once.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// Makes them solid, and cuts those that reach across an end of the columns or that span blocks of the XY-cut tree.
void splitNoncolumnRegions(const CPage& page, const CRegions& columns, CRegions& others);

// Fills the horizontal spaces of each region. Where that would reach into a column, the region is first cut at a free
// row, if there is one.
CRegions safeFillHorzGaps(const CPage& page, const CRegions& columns, const CRegions& regions);

} // namespace Paginax::MultyColumn
