#include "toolset/regions/RegionFormer.Staircase.h"

#include <algorithm>

namespace Paginax {
namespace {

using namespace RegionBorders;

bool isIntervalsContainPoint(const CDistanceLine& line, int value)
{
    return line.Span().Contains(value);
}

int distanceOf(const CDistanceInterval& interval)
{
    VEXO_ASSUME(interval.Distance != CDistanceInterval::notComputed);
    return interval.Distance;
}

// The intervals of a line that reach into the range, at the cost of keeping their values for one more line.
CDistanceLine carryOver(const CDistanceLine& previous, CSInterval range)
{
    CDistanceLine carried;
    for (const CDistanceInterval& interval : previous.Intervals()) {
        if (interval.Interval.Intersects(range))
            carried.Append({ interval.Interval, static_cast<int16_t>(distanceOf(interval) + !interval.Counted), true });
    }
    VEXO_ASSUME(!carried.Intervals().empty());
    return carried;
}

// No value costs more than a jump to it. Neighbours of equal cost become one.
CDistanceLine limitCosts(const CDistanceLine& line, const CDistanceInterval& jump)
{
    CDistanceLine limited;
    for (CDistanceInterval interval : line.Intervals()) {
        if (interval.Distance > jump.Distance)
            interval = { interval.Interval, jump.Distance, jump.Counted };
        if (!limited.Intervals().empty() && limited.Intervals().back().HasSameCost(interval))
            limited.Intervals().back().Interval.end = interval.Interval.end;
        else
            limited.Append(interval);
    }
    return limited;
}

// Cuts the line to the jump's range; what it lacks of that range is reached by the jump.
void fitToRange(CDistanceLine& line, const CDistanceInterval& jump)
{
    const CSInterval range = jump.Interval;
    CDistanceInterval& head = line.Intervals().front();
    if (head.Interval.start > range.start && !head.HasSameCost(jump))
        line.Prepend({ { range.start, head.Interval.start }, jump.Distance, jump.Counted });
    else
        head.Interval.start = range.start;

    CDistanceInterval& tail = line.Intervals().back();
    if (tail.Interval.end < range.end && !tail.HasSameCost(jump))
        line.Append({ { tail.Interval.end, range.end }, jump.Distance, jump.Counted });
    else
        tail.Interval.end = range.end;
}

void moveDistance(const CDistanceLine& previous, CDistanceLine& next)
{
    VEXO_ASSUME(next.Intervals().size() == 1 && next.Intervals().front().Distance == CDistanceInterval::notComputed);
    const CSInterval range = next.Span();
    const CDistanceLine carried = carryOver(previous, range);
    const int minDistance = carried.Intervals()[findMinDistanceIntervalMinIndex(carried)].Distance;
    const CDistanceInterval jump{ range, static_cast<int16_t>(minDistance + 1), false };
    next = limitCosts(carried, jump);
    fitToRange(next, jump);
}

void fillDistanceMap(CDistanceMap& map)
{
    const std::span lines = map.GetDistanceLinesRW();
    VEXO_ASSUME(!lines.empty() && lines.front().Intervals().size() == 1);
    lines.front().Intervals().front() = { lines.front().Span(), 0, false };
    for (size_t line = 1; line < lines.size(); ++line)
        moveDistance(lines[line - 1], lines[line]);
}

// The lines at which a step of the staircase may begin, both included.
struct CStepStarts {
    int First;
    int Last;
};

// Goes back from a line to the nearest one where the value costs `distance`, and on while the value is allowed.
CStepStarts findDistanceLineIndexes(std::span<const CDistanceLine> lines, int index, int value, int distance)
{
    const auto costAt = [&](int line) {
        const std::optional<int> interval = findContainsIntervalIndex(At(lines, line), value);
        VEXO_ASSUME(interval.has_value());
        return lines[line].Intervals()[*interval].Distance;
    };
    int last = index - 1;
    while (costAt(last) != distance)
        --last;
    int first = last;
    while (first > 0 && isIntervalsContainPoint(lines[first - 1], value))
        --first;
    return { first, last };
}

// The step is made as short as possible when the band before it lies lower, else as long as possible.
int chooseStepStart(std::span<const CDistanceLine> lines, CStepStarts starts, int value)
{
    const bool liesLower = starts.First != 0 && lines[starts.First - 1].Span().start <= value;
    return liesLower ? starts.Last : starts.First;
}

void fillBorderByDistanceMap(const CDistanceMap& map, bool mirrored, CBorder& border)
{
    const std::span lines = map.GetDistanceLines();
    VEXO_ASSUME(SizeOf(lines) == border.GetEnd() - border.GetStart());
    for (int end = SizeOf(lines) - 1; end >= 1;) {
        const CDistanceInterval& best = lines[end].Intervals()[findMinDistanceIntervalMinIndex(lines[end])];
        const int value = best.Interval.start;
        const int start =
            chooseStepStart(lines, findDistanceLineIndexes(lines, end, value, distanceOf(best) - 1), value);
        border.SetPoints(mirrored ? -value : value, border.GetStart() + start, border.GetStart() + end + 1);
        end = start;
    }
}

} // namespace

void CRegionFormer::CDistanceLine::Append(const CDistanceInterval& interval)
{
    VEXO_ASSUME(count < maxIntervals);
    intervals[count++] = interval;
}

void CRegionFormer::CDistanceLine::Prepend(const CDistanceInterval& interval)
{
    Append(interval);
    std::ranges::rotate(Intervals(), Intervals().end() - 1);
}

CRegionFormer::CDistanceMap::CDistanceMap(const CBorder& lower, const CBorder& upper, bool mirrored)
    : DistanceLines(lower.GetEnd() - lower.GetStart())
{
    VEXO_ASSUME(lower.HasSameIndexes(upper));
    for (int line = 0; line < SizeOf(DistanceLines); ++line) {
        const int index = lower.GetStart() + line;
        CSInterval range = createInterval(lower.GetPoint(index), upper.GetPoint(index), mirrored);
        if (line > 0) {
            CSInterval& previous = DistanceLines[line - 1].Intervals().front().Interval;
            if (!previous.Intersects(range))
                previous = range = previous | range;
        }
        DistanceLines[line].Append({ range });
    }
}

CSInterval CRegionFormer::CDistanceMap::createInterval(int start, int end)
{
    VEXO_ASSUME(start < end);
    return { start, end };
}

CSInterval CRegionFormer::CDistanceMap::createInterval(int low, int high, bool mirrored)
{
    return mirrored ? createInterval(-high, 1 - low) : createInterval(low, high + 1);
}

namespace RegionBorders {

void createMostSimpleBorder(
    const CBorder& lower, const CBorder& upper, int distance, bool grow, bool preferLowValues, CBorder& result)
{
    const bool movesLower = distance != 0 && grow;
    const bool movesUpper = distance != 0 && !grow;
    if (movesLower)
        increaseBorder(lower, upper, distance, result);
    if (movesUpper)
        decreaseBorder(upper, lower, distance, result);

    const bool mirrored = !preferLowValues;
    CDistanceMap map(movesLower ? result : lower, movesUpper ? result : upper, mirrored);
    fillDistanceMap(map);
    fillBorderByDistanceMap(map, mirrored, result);
}

std::optional<int> findContainsIntervalIndex(const CDistanceLine& line, int value)
{
    if (!isIntervalsContainPoint(line, value))
        return std::nullopt;
    const std::span intervals = line.Intervals();
    const auto found = std::ranges::find_if(
        intervals, [=](const CDistanceInterval& interval) { return interval.Interval.Contains(value); });
    VEXO_ASSUME(found != intervals.end());
    return static_cast<int>(found - intervals.begin());
}

int findMinDistanceIntervalMinIndex(const CDistanceLine& line)
{
    const std::span intervals = line.Intervals();
    return static_cast<int>(std::ranges::min_element(intervals, {}, distanceOf) - intervals.begin());
}

int findMinDistanceIntervalMaxIndex(const CDistanceLine& line)
{
    const std::span intervals = line.Intervals();
    const auto last = std::ranges::min_element(intervals.rbegin(), intervals.rend(), {}, distanceOf);
    return std::max(0, static_cast<int>(intervals.rend() - last) - 1);
}

} // namespace RegionBorders
} // namespace Paginax
