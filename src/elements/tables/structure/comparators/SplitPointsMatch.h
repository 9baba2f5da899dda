// Which inner boundaries of one direction two structures have in common, and which are extra.
#pragma once

#include "elements/grid/TableStructure.h"

namespace Paginax {

// Those of one of the two structures. The sets hold indexes.
struct CMatchedSplitPoints {
    CArray<const CTableSplitPoint*> All;
    CDynamicBitSet Common;
    CDynamicBitSet Extra;
};

struct CSplitPointsMatch {
    CMatchedSplitPoints First;
    CMatchedSplitPoints Second;
};

CSplitPointsMatch MatchRowBoundaries(const CTableStructure& first, const CTableStructure& second);
CSplitPointsMatch MatchColumnBoundaries(const CTableStructure& first, const CTableStructure& second);

// The structures have row boundaries in common, and these pair off in order.
bool AreRowsComparable(const CSplitPointsMatch& rows);

} // namespace Paginax
