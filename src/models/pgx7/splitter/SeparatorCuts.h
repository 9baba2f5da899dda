// What its separators offer for dividing a block whose profiles have no gap wide enough.
#pragma once

#include "models/pgx7/splitter/RxycBlock.h"

#include <optional>

namespace Pgx7 {

// Along a long vertical rule, and along a long horizontal one. Invalid when there is none.
CSplitHypothesis findSplitBySeparator(const CRXYCBlock& block);
CSplitHypothesis findSplitByHorizontalSeparator(const CRXYCBlock& block);
// Whether a gutter between balanced columns ends at this row, near the block's top or bottom.
bool checkHorizontalHypoOnWS(const CRXYCBlock& block, int y);
// A box of rules with something in it. The block's own edges may stand for its sides.
std::optional<CSRect> findFrame(const CRXYCBlock& block);

} // namespace Pgx7
