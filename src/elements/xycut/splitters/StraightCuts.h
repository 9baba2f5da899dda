// The tests and choices shared by the splitters that cut a block from edge to edge.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

namespace Paginax::StraightCuts {

// Whether a separator runs along less than `minCovering` of the block's text, or falls short of it by more than
// `maxExpansion` pixels. Where there is no text, the whole block stands for it.
bool IsTooShort(const CRxycBlock& block, const CSplitPoint& splitPoint, rational minCovering, int maxExpansion);

// Drops the cuts that cross a word, unless they all do.
void filterSplitPoints(const CRxycBlock& block, RxycTools::CSplitPoints& splitPoints);

// The better of two sets, either of which may be empty; the horizontal one of equals.
RxycTools::CSplitPoints chooseSplitHypothesis(
    const CRxycBlock& block, RxycTools::CSplitPoints horizontal, RxycTools::CSplitPoints vertical);

} // namespace Paginax::StraightCuts
