// Shares the blocks of the coverage out between the column slots and the areas that belong to no column.
#pragma once

#include "models/multi_column/coverage/ColumnSlots.h"

namespace Paginax::MultyColumn {

struct CColumnOnRxycBlocksDescription {
    CInterval Bounds;
    CBlocks Blocks;
};

struct CNonColumnAreaDescription {
    CSRect Rect;
    CBlocks Blocks;
};

using CNonColumnAreas = CArray<CNonColumnAreaDescription>;

struct CColumnBlocks {
    // From left to right; none is without blocks.
    CArray<CColumnOnRxycBlocksDescription> Columns;
    CNonColumnAreas Areas;
    // The indexes of the sure incuts that lie inside a column or have been taken into a strip.
    CDynamicBitSet UsedIncuts;
};

// Nothing when the blocks do not make that many columns. Blocks that span slots are opened up in the page's coverage.
std::optional<CColumnBlocks> fillColumnRxycBlocks(CPage& page, const CColumnSlots& slots);

CPtr<Image::IRegion> calculateBlocksRegion(const CBlocks& blocks);

} // namespace Paginax::MultyColumn
