// The search for a simple staircase through the band between two borders. Private to the region former.
#pragma once

#include "toolset/regions/RegionFormer.Border.h"

#include <array>

namespace Paginax {

// Border values that cost the same to reach. The cost grows by one where the value changes, and by one more where
// a newly reached value is first kept.
struct CDistanceInterval {
    static constexpr int16_t notComputed = -1;

    CSInterval Interval;
    int16_t Distance = notComputed;
    // Keeping the value has been paid for.
    bool Counted = false;

    bool HasSameCost(const CDistanceInterval& other) const
    {
        return Distance == other.Distance && Counted == other.Counted;
    }
};

// The values that a border may take at one position: a few intervals side by side, in increasing order.
class CRegionFormer::CDistanceLine {
public:
    std::span<CDistanceInterval> Intervals() { return { intervals.data(), count }; }
    std::span<const CDistanceInterval> Intervals() const { return { intervals.data(), count }; }
    CSInterval Span() const { return { Intervals().front().Interval.start, Intervals().back().Interval.end }; }

    void Append(const CDistanceInterval& interval);
    void Prepend(const CDistanceInterval& interval);

private:
    static constexpr size_t maxIntervals = 5;

    std::array<CDistanceInterval, maxIntervals> intervals;
    size_t count = 0;
};

// One line for each position of the band. A mirrored map holds every value v as -v.
class CRegionFormer::CDistanceMap {
public:
    // Neighbouring lines that share no value are both widened to their hull, so that a border can always step on.
    CDistanceMap(const CBorder& lower, const CBorder& upper, bool mirrored);

    std::span<const CDistanceLine> GetDistanceLines() const { return DistanceLines; }
    std::span<CDistanceLine> GetDistanceLinesRW() { return DistanceLines; }

private:
    CArray<CDistanceLine> DistanceLines;

    static CSInterval createInterval(int start, int end);
    static CSInterval createInterval(int low, int high, bool mirrored);
};

namespace RegionBorders {

using CDistanceLine = CRegionFormer::CDistanceLine;
using CDistanceMap = CRegionFormer::CDistanceMap;

// A staircase with few steps between the borders. A distance other than zero first narrows the band: it grows the
// lower border, or else brings the upper one down. With a single position nothing is traced.
void createMostSimpleBorder(
    const CBorder& lower, const CBorder& upper, int distance, bool grow, bool preferLowValues, CBorder& result);

// The interval that holds the value, if the line's span does.
std::optional<int> findContainsIntervalIndex(const CDistanceLine& line, int value);
// The first and the last interval of least distance.
int findMinDistanceIntervalMinIndex(const CDistanceLine& line);
int findMinDistanceIntervalMaxIndex(const CDistanceLine& line);

} // namespace RegionBorders
} // namespace Paginax
