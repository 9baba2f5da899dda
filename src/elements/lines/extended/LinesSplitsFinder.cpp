/*
 * Finds channels of white by sweeping a vertical line across the page from left to right. Each
 * space between words opens and closes at its two ends, and after each column with such events the
 * open spaces are chained from top to bottom into splits. A chain breaks where something closes
 * its channel, and the next one starts at the space that failed. Each new rectangle is judged
 * once, by how many spaces line up and how wide they are for their text.
 */
#include "elements/lines/extended/LinesSplitsFinder.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::ExtendedLines {

struct CLinesSplitsFinder::CCandidates {
    // Of all that were offered, accepted or not.
    CHashTable<CSRect> rects;
    CArray<CLinesSplit> accepted;
};

namespace {

// The more spaces line up, the less likely it is chance. In kernel heights.
struct CSplitRequirement {
    int minSpacesCount;
    rational minWidth;
    rational minLargestSpace;
};
// The first entry that fits is used, so counts must descend, and the last must accept a single
// space for the search to succeed. Five spaces fall under the entry for 4.
constexpr CSplitRequirement splitRequirements[]{
    { 6, { 1, 4 }, { 1, 4 } },
    { 4, { 1, 2 }, { 1, 2 } },
    { 3, 1, { 3, 2 } },
    { 2, { 3, 2 }, 2 },
    { 1, 4, 4 },
};
static_assert(std::ranges::all_of(
    splitRequirements, [](const CSplitRequirement& entry) { return entry.minWidth <= entry.minLargestSpace; }));

// The lines of a paragraph lie closer than this share of their height.
constexpr rational maxParagraphLineGap{ 2, 3 };

struct CSweeplineEvent {
    int XCoord;
    const CLineSpace* Space;
    bool IsOpening;
};

CArray<CLineSpace> createLineSpaces(const TLines& lines)
{
    CArray<CLineSpace> spaces;
    for (int i = 0; i < SizeOf(lines); ++i) {
        // Overlapping words are merged first, so only columns free of all words count. The margins
        // beside the line are no spaces.
        const auto words = IntervalTools::Merged(IntervalsOf(lines[i]->GetWordFragments(), AX_Horizontal), 0);
        for (const CSInterval gap : IntervalTools::GapsBetween(words))
            spaces.push_back({ gap, lines[i], i });
    }
    return spaces;
}

CArray<CSweeplineEvent> createEvents(const CArray<CLineSpace>& spaces)
{
    CArray<CSweeplineEvent> events;
    for (const CLineSpace& space : spaces) {
        events.push_back({ space.Interval.start, &space, true });
        events.push_back({ space.Interval.end, &space, false });
    }
    SortBy(events, &CSweeplineEvent::XCoord);
    return events;
}

// The active spaces stay sorted by line.
void applyEvent(const CSweeplineEvent& event, CArray<const CLineSpace*>& activeSpaces)
{
    // A line has at most one open space at a time, so on closing it stands just before this place.
    const auto place = std::ranges::upper_bound(activeSpaces, event.Space->LineIndex, {}, &CLineSpace::LineIndex);
    if (event.IsOpening) {
        activeSpaces.insert(place, event.Space);
    } else {
        VEXO_ASSUME(place != activeSpaces.begin() && place[-1] == event.Space);
        activeSpaces.erase(place - 1);
    }
}

} // namespace

CLinesSplitsFinder::CLinesSplitsFinder(const CLineExtractionResult& result)
    : lines(result.Lines)
    , wordFragmentsMap(result.WordFragments)
    , dropCapsMap(result.DropCaps)
{
}

CArray<CLinesSplit> CLinesSplitsFinder::createLinesSplits() const
{
    const CArray<CLineSpace> spaces = createLineSpaces(lines);
    const CArray<CSweeplineEvent> events = createEvents(spaces);
    CArray<const CLineSpace*> activeSpaces;
    CCandidates candidates;
    for (int i = 0; i < SizeOf(events); ++i) {
        applyEvent(events[i], activeSpaces);
        if (i + 1 == SizeOf(events) || events[i + 1].XCoord > events[i].XCoord)
            addNewLinesSplits(activeSpaces, candidates);
    }
    return std::move(candidates.accepted);
}

void CLinesSplitsFinder::addNewLinesSplits(const CArray<const CLineSpace*>& activeSpaces, CCandidates& candidates) const
{
    if (activeSpaces.empty())
        return;
    CLinesSplit split(*activeSpaces.front());
    for (const CLineSpace* space : activeSpaces | std::views::drop(1)) {
        if (!split.AddLineSpaceIfPossible(*space, lines, wordFragmentsMap, dropCapsMap))
            tryToAddNewSplit(std::exchange(split, CLinesSplit(*space)), candidates);
    }
    tryToAddNewSplit(std::move(split), candidates);
}

void CLinesSplitsFinder::tryToAddNewSplit(CLinesSplit split, CCandidates& candidates) const
{
    // Rejected rectangles are remembered too, since the same channel turns up again when a space
    // elsewhere opens or closes.
    if (candidates.rects.Add(split.Rect()) && isGoodSplit(split))
        candidates.accepted.push_back(std::move(split));
}

bool CLinesSplitsFinder::isGoodSplit(const CLinesSplit& split) const
{
    const CSplitRequirement& required = *FirstThat(splitRequirements,
        [&](const CSplitRequirement& entry) { return split.GetSpacesCount() >= entry.minSpacesCount; });
    // The median keeps one line of unusual size from setting the scale. With a median of 20, two
    // spaces need a common channel of 30, and one of them must reach twice the kernel height of
    // its own line.
    const int kernelHeight =
        *MedianOf(split.Spaces(), [](const CLineSpace& space) { return space.Line->GetKernelHeight(); });
    return split.Rect().Width() >= required.minWidth * kernelHeight
        && split.GetMaxRelativeSpace() >= required.minLargestSpace
        && (split.GetSpacesCount() > 1 || !isInsideParagraph(split.Spaces().front()));
}

// Close lines run over and under the space, so it is an ordinary one, however wide.
bool CLinesSplitsFinder::isInsideParagraph(const CLineSpace& space) const
{
    VEXO_ASSUME(At(lines, space.LineIndex) == space.Line);
    const auto isCoveredBy = [&](int index) {
        // The first and last lines lack a neighbour, so their spaces never count as inside. At a
        // height of 30 the gap must be under 20.
        return 0 <= index && index < SizeOf(lines)
            && VerticalGap(lines[index]->Rect(), space.Line->Rect()) < maxParagraphLineGap * space.Line->Height()
            && space.Interval.Overlap(lines[index]->Rect().HorzInterval()) > 0;
    };
    return isCoveredBy(space.LineIndex - 1) && isCoveredBy(space.LineIndex + 1);
}

} // namespace Paginax::ExtendedLines
