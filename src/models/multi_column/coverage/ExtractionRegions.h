// The parts of the page from which the columns of a coverage hypothesis are extracted.
#pragma once

#include "models/multi_column/coverage/ColumnBlocks.h"

namespace Paginax::MultyColumn {

// For each column a tall rectangle over its blocks and its bullets, less what belongs to no column.
CRegions calculateColumnExtractionRegions(const CPage& page, const CColumnSlots& slots, const CColumnBlocks& blocks);

// Cuts the rectangle out, and with it what would be left beside it with few words or none.
void deleteNonColumnRect(const CPage& page, Image::IRegion& region, const CSRect& rect);

} // namespace Paginax::MultyColumn
