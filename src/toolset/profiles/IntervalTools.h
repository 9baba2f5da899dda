// Lists of intervals on one axis, such as the projections of objects (see IntervalsOf in geometry/Rects.h).
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <span>
#include <vector>

namespace IntervalTools {

// Joins neighbours that are at most `gap` apart: with 0 those that touch, with -1 only those that overlap.
// The list is sorted by start, and every interval after the first must not be empty.
void MergeSortedIntervals(std::vector<CSInterval>& intervals, int gap);
// Sorts by start first.
void MergeAndSortIntervals(std::vector<CSInterval>& intervals, int gap);
// The same as an expression: `Merged(IntervalsOf(words, AX_Vertical), 0)`.
[[nodiscard]] std::vector<CSInterval> Merged(std::vector<CSInterval> intervals, int gap);

// The sum of the lengths, overlaps counted twice.
int TotalLength(std::span<const CSInterval> intervals);
// The length of the union. The intervals come in any order; empty ones add nothing.
int CoveredLength(std::span<const CSInterval> intervals);
// The same for the part of the union that lies inside the bounds.
int CoveredLength(std::span<const CSInterval> intervals, CSInterval bounds);
// The parts of the bounds that no interval covers, in order. The intervals come in any order.
std::vector<CSInterval> Uncovered(std::span<const CSInterval> intervals, CSInterval bounds);
// From the end of each interval of a merged list to the start of the next.
std::vector<CSInterval> GapsBetween(std::span<const CSInterval> merged);

} // namespace IntervalTools
