// Projections of a block on an axis, and the lists of gaps found in them. All positions are page coordinates.
#pragma once

#include "elements/xycut/RxycBlock.h"

namespace Paginax::GapIntervals {

using CIntervals = CArray<CSInterval>;

// One value for each column or row of a block.
struct CProfile {
    CSInterval Extent;
    CArray<int> Values;

    // The range lies within the extent.
    std::span<const int> Over(CSInterval range) const;
};

// The longest runs within the range whose values do not exceed the threshold, in order.
CIntervals findHistogramLEIntervals(const CProfile& profile, CSInterval range, int threshold);

// Takes out the intervals that come within the distance of either bound and returns them, last first.
CIntervals filterBoundIntervals(CSInterval bounds, int distance, CIntervals& intervals);
void filterIntervalsByLength(CIntervals& intervals, int minLength);
// Drops those shorter than half the longest.
void filterIntervalsByClusterLength(CIntervals& intervals);
// Drops, worst first, the gaps too narrow for the text beside them: the fewer lines deep it is, the wider they must be.
void filterTextIntervalsByLength(CIntervals& gaps, const CProfile& text, int minGapWidth);

// The bounds of what the block has within an interval on the axis.
CSRect estimateIntervalInBlockRect(const CRxycBlock& block, CSInterval interval, TAxis axis);
// Drops the intervals in which the block has nothing.
void filterIntervalsOutOfBlock(const CRxycBlock& block, TAxis axis, CIntervals& intervals);

} // namespace Paginax::GapIntervals
