// What lies between or across the columns of a coverage hypothesis becomes incuts, each as large as it can grow.
#pragma once

#include "models/multi_column/Hypothesis.h"
#include "models/multi_column/coverage/ColumnBlocks.h"

namespace Paginax::MultyColumn {

// Each side goes out to the nearest obstacle that faces it, or to the bounds of the text. A column incut stops it only
// when it would stick out. A rectangle that would come to meet an obstacle is not grown at all.
CSRect calculateExpandedRect(
    const CPage& page, const CSRect& rect, const CArray<CColumnIncut>& columnIncuts, const CArray<CSRect>& obstacles);
CSRect calculateExpandedRect(const CPage& page, const CSRect& rect, const CSRect& obstacle);

// The regions of the areas and of the unused sure incuts; nothing when one of them encloses a piece of a column.
// The hypothesis loses the column incuts that an area swallows.
std::optional<CRegions> fillIntercolumnIncutRegions(
    const CPage& page, const CColumnSlots& slots, const CColumnBlocks& blocks, CHypothesis& hypothesis);

} // namespace Paginax::MultyColumn
