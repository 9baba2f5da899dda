/*
 * Turns lists of intervals into sorted, disjoint ones and measures what they cover or leave open.
 * The queries that take bounds first clip every interval to them and merge the pieces with gap 0,
 * then add up the lengths or walk the result. Merging works in place on a list sorted by start.
 */
#include "toolset/profiles/IntervalTools.h"

#include <paginax/platform/base/Containers.h>

#include <algorithm>
#include <cstdint>

using Vexo::SizeOf;

namespace IntervalTools {
namespace {

constexpr CSInterval wholeAxis(INT16_MIN, INT16_MAX);

std::vector<CSInterval> unionInside(std::span<const CSInterval> intervals, CSInterval bounds)
{
    // Clipping can leave nothing of an interval, and merging accepts no empty ones after the
    // first, so empty pieces are dropped here.
    std::vector<CSInterval> pieces;
    pieces.reserve(intervals.size());
    for (const CSInterval interval : intervals) {
        if (const CSInterval piece = interval & bounds; !piece.IsEmpty())
            pieces.push_back(piece);
    }
    return Merged(std::move(pieces), 0);
}

} // namespace

void MergeSortedIntervals(std::vector<CSInterval>& intervals, int gap)
{
    if (intervals.empty())
        return;
    // Index of the interval being grown. It stays behind the one being read, so writing there
    // overwrites nothing still to be visited.
    int last = 0;
    for (const CSInterval interval : std::span(intervals).subspan(1)) {
        VEXO_ASSUME(!interval.IsEmpty());
        // With gap 2, [0, 10) absorbs [12, 15) but not [13, 15). The maximum matters for nested
        // intervals: [3, 5) must not shorten [0, 10).
        if (interval.start - intervals[last].end <= gap)
            intervals[last].end = std::max(intervals[last].end, interval.end);
        else
            intervals[++last] = interval;
    }
    intervals.resize(last + 1);
}

void MergeAndSortIntervals(std::vector<CSInterval>& intervals, int gap)
{
    std::ranges::stable_sort(intervals, {}, &CSInterval::start);
    MergeSortedIntervals(intervals, gap);
}

std::vector<CSInterval> Merged(std::vector<CSInterval> intervals, int gap)
{
    MergeAndSortIntervals(intervals, gap);
    return intervals;
}

int TotalLength(std::span<const CSInterval> intervals)
{
    int total = 0;
    for (const CSInterval interval : intervals)
        total += interval.Length();
    return total;
}

int CoveredLength(std::span<const CSInterval> intervals)
{
    return CoveredLength(intervals, wholeAxis);
}

int CoveredLength(std::span<const CSInterval> intervals, CSInterval bounds)
{
    return TotalLength(unionInside(intervals, bounds));
}

std::vector<CSInterval> Uncovered(std::span<const CSInterval> intervals, CSInterval bounds)
{
    std::vector<CSInterval> gaps;
    // End of what is dealt with so far. Bounds [0, 100) with [20, 40) and [90, 120) give [0, 20)
    // and [40, 90), and no last gap since the clipped union ends at 100.
    int position = bounds.start;
    for (const CSInterval covered : unionInside(intervals, bounds)) {
        if (position < covered.start)
            gaps.emplace_back(position, covered.start);
        position = covered.end;
    }
    if (position < bounds.end)
        gaps.emplace_back(position, bounds.end);
    return gaps;
}

std::vector<CSInterval> GapsBetween(std::span<const CSInterval> merged)
{
    std::vector<CSInterval> gaps;
    for (int i = 1; i < SizeOf(merged); ++i)
        gaps.emplace_back(merged[i - 1].end, merged[i].start);
    return gaps;
}

} // namespace IntervalTools
