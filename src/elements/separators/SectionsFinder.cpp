/*
 * Gathers vertical intervals that must stay whole, sweeps them by start to find the free rows
 * between their groups, and turns the spaces with enough room around them into cuts. Spaces that
 * hold a separator are set apart and judged by their own distances. Inverted zones then trim each
 * cut. Whatever should count must be added before Find, which sorts the intervals in place.
 */
#include "elements/separators/SectionsFinder.h"

#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>
#include <paginax/platform/objects/Zones.h>

namespace Paginax {

// The free rows between two groups of overlapping intervals.
struct CIntervalSpace {
    CSInterval rows;
    // The nearest edges of those groups, leaving out the intervals with open ends.
    std::optional<int> previousEnd;
    std::optional<int> nextStart;
};

CSectionsFinder::CSectionsFinder(const CSRect& rect)
    : rect(rect)
{
}

void CSectionsFinder::AddInterval(
    int start, int end, CDistances distances, CDistances distancesAtSeparator, bool hasOpenEnds)
{
    VEXO_ASSUME(start < end);
    VEXO_ASSUME(
        std::min({ distances.above, distances.below, distancesAtSeparator.above, distancesAtSeparator.below }) >= 0);
    intervals.push_back({ { start, end }, distances, distancesAtSeparator, hasOpenEnds });
}

void CSectionsFinder::AddSeparator(const CSeparatorVariant& separator)
{
    if (!separator.IsVertical() && rect.VertInterval().Contains(separator.GetRect().VertInterval())
        && HorizontalOverlap(rect, separator.GetRect()) > 0)
        separators.push_back(separator);
}

void CSectionsFinder::AddInvertedZone(const CInvertedZone* zone)
{
    // The zone is kept by pointer and read again in Find, so it must outlive the last search.
    VEXO_ASSUME(zone != nullptr);
    if (zone->Overlaps(rect))
        invertedZones.push_back(zone);
}

CArray<CSInterval> CSectionsFinder::Find(bool cutAtInversionBorders)
{
    CArray<CIntervalSpace> spaces = fillSpaces();
    // This takes the separator spaces out of the ordinary ones, so it must precede both calls
    // below; otherwise one space could yield two cuts.
    const CArray<CIntervalSpace> separatorsSpaces = filterSeparatorsSpaces(spaces);
    CArray<CSInterval> cuts;
    addSplitIntervals(spaces, &CIndivisibleInterval::distances, cutAtInversionBorders, cuts);
    addSplitIntervals(separatorsSpaces, &CIndivisibleInterval::distancesAtSeparator, cutAtInversionBorders, cuts);
    return cuts;
}

CArray<CIntervalSpace> CSectionsFinder::fillSpaces()
{
    if (intervals.empty())
        return {};
    SortBy(intervals, &CIndivisibleInterval::GetStart);

    CArray<CIntervalSpace> spaces;
    // Since start < end, the first interval never lies beyond this value, so no space arises above
    // it.
    int groupEnd = intervals.front().interval.end;
    std::optional<int> closedEnd;
    for (const CIndivisibleInterval& item : intervals) {
        const CInterval interval = item.interval;
        // Touching intervals leave no space: 0 to 20 and 20 to 40 form one group, while 0 to 20
        // and 30 to 40 give the rows 20 to 30. Emptying closedEnd makes the next space see only
        // the group that starts here.
        if (interval.start > groupEnd)
            spaces.push_back({ { groupEnd, interval.start }, std::exchange(closedEnd, std::nullopt), std::nullopt });
        groupEnd = std::max(groupEnd, interval.end);
        if (item.hasOpenEnds)
            continue;
        closedEnd = std::max(closedEnd.value_or(interval.end), interval.end);
        // Starts ascend, so the first closed interval after a space has the nearest edge. If the
        // group has none, nextStart stays empty and cannot block the cut.
        if (!spaces.empty() && !spaces.back().nextStart)
            spaces.back().nextStart = interval.start;
    }
    return spaces;
}

// Takes out the spaces that hold a separator, from the bottom.
CArray<CIntervalSpace> CSectionsFinder::filterSeparatorsSpaces(CArray<CIntervalSpace>& spaces) const
{
    auto separatorsSpaces = ExtractIf(spaces, [&](const CIntervalSpace& space) { return isSeparatorsSpace(space); });
    std::ranges::reverse(separatorsSpaces);
    return separatorsSpaces;
}

bool CSectionsFinder::isSeparatorsSpace(const CIntervalSpace& space) const
{
    return std::ranges::any_of(separators, [&](const CSeparatorVariant& separator) {
        const CSInterval rows = separator.GetRect().VertInterval();
        return rows.IsEmpty() || space.rows.Contains(rows);
    });
}

void CSectionsFinder::addSplitIntervals(const CArray<CIntervalSpace>& spaces, TDistancesField distances,
    bool cutAtInversionBorders, CArray<CSInterval>& cuts) const
{
    for (const CIntervalSpace& space : spaces) {
        if ((cutAtInversionBorders && isOnInversionZoneBorder(space)) || !overlapsWithIntervals(space, distances))
            cuts.push_back(correctIntervalByInvertedZones(space.rows));
    }
}

// Whether the text on one side of the space lies in the room that some interval needs.
bool CSectionsFinder::overlapsWithIntervals(const CIntervalSpace& space, TDistancesField distances) const
{
    return std::ranges::any_of(intervals, [&](const CIndivisibleInterval& item) {
        // With an end of 20 and 15 below, the room runs from 20 to 35 and a next start at 30
        // forbids the cut; with 5 below it would not.
        const CInterval roomAbove(item.interval.start - (item.*distances).above, item.interval.start);
        const CInterval roomBelow(item.interval.end, item.interval.end + (item.*distances).below);
        return (space.nextStart && roomBelow.Contains(*space.nextStart))
            || (space.previousEnd && roomAbove.Contains(*space.previousEnd));
    });
}

bool CSectionsFinder::isOnInversionZoneBorder(const CIntervalSpace& space) const
{
    return std::ranges::any_of(invertedZones, [&](const CInvertedZone* zone) {
        return space.rows.Contains(zone->Top()) || space.rows.Contains(zone->Bottom());
    });
}

CSInterval CSectionsFinder::correctIntervalByInvertedZones(CSInterval cut) const
{
    for (const CInvertedZone* zone : invertedZones) {
        // A zone top at 25 shortens the rows 20 to 30 to 20 to 25. If the zone's bottom is in the
        // cut too, only the end moves, so the rows above the zone are kept.
        if (cut.Contains(zone->Top()))
            cut.end = zone->Rect().top;
        else if (cut.Contains(zone->Bottom()))
            cut.start = zone->Rect().bottom;
    }
    return cut;
}

} // namespace Paginax
