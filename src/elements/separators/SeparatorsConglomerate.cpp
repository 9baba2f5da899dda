#include "elements/separators/SeparatorsConglomerate.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ranges>

namespace Paginax {
namespace {

// Separators are searched in runs of this many, and a run that lies wholly apart from the one that looks for partners
// is passed over at once.
constexpr int runLength = 32;

// Of each run, the rectangle from the smallest starts and the largest ends of the rectangles of its separators, so that
// a rectangle that meets none of it meets none of them.
CArray<CRect> boundsOfRuns(const auto& separators, auto rectOf)
{
    CArray<CRect> runs;
    for (int first = 0; first < SizeOf(separators); first += runLength) {
        CRect run = rectOf(*separators[first]);
        for (int index = first + 1; index < std::min(first + runLength, SizeOf(separators)); ++index) {
            const CRect rect = rectOf(*separators[index]);
            run = { std::min(run.left, rect.left), std::min(run.top, rect.top), std::max(run.right, rect.right),
                std::max(run.bottom, rect.bottom) };
        }
        runs.push_back(run);
    }
    return runs;
}

// For each run, the furthest right end of it and of the runs before it.
CArray<int> furthestRightEnds(const CArray<CRect>& runs)
{
    CArray<int> ends;
    for (const CRect& run : runs)
        ends.push_back(ends.empty() ? run.right : std::max(ends.back(), run.right));
    return ends;
}

} // namespace

class CSeparatorsConglomerate::CSeparator : public CConglomerateSeparator {
public:
    // Those of the other orientation that it crosses.
    CArray<CSeparator*> Intersections;
    bool IsMarked = false;
    // Of a marked one, the index of the connected part that it goes to.
    int Part = 0;

    CSeparator(const CSeparatorVariant& separator, int along, int across)
        : axis(separator.Axis())
        , along(along)
        , across(across)
    {
        AddSeparator(separator);
    }

    void AddSeparator(const CSeparatorVariant& separator)
    {
        Separators.push_back(separator);
        SetRect(Rect() | separator.GetRect());
    }

    // The larger tolerances of the two decide, and the merged separator keeps them.
    bool CanMerge(const CSeparator& other) const
    {
        return other.Overlaps(Rect()
                                  .InflatedAlong(axis, std::max(along, other.along))
                                  .InflatedAlong(CrossAxis(axis), std::max(across, other.across)));
    }

    void Merge(const CSeparator& other)
    {
        for (const CSeparatorVariant& separator : other.Separators)
            AddSeparator(separator);
        along = std::max(along, other.along);
        across = std::max(across, other.across);
    }

    // Where it starts across its axis; a separator that starts at or beyond its reach cannot merge with it.
    int StartAcross() const { return Rect().Start(CrossAxis(axis)); }
    int64_t ReachAcross(int maxAcross) const { return int64_t{ Rect().End(CrossAxis(axis)) } + maxAcross; }
    int Along() const { return along; }
    int Across() const { return across; }

    bool Crosses(const CSeparator& other) const { return reach().Intersects(other.reach()); }
    CRect Reach() const { return reach(); }
    // A separator of the other orientation that starts here or beyond cannot cross it.
    int ReachEnd() const { return reach().End(axis); }

    int CalculateUnmarkedIntersectionCount() const
    {
        return SizeOf(Intersections) - CountIf(Intersections, &CSeparator::IsMarked);
    }

private:
    const TAxis axis;
    int along;
    int across;

    CRect reach() const { return Rect().CreateRect().InflatedAlong(axis, along); }
};

CSeparatorsConglomerate::CSeparatorsConglomerate() = default;

CSeparatorsConglomerate::~CSeparatorsConglomerate() = default;

void CSeparatorsConglomerate::AddSeparator(const CSeparatorVariant& separator, int along, int across)
{
    separators[separator.Axis()].push_back(std::make_unique<CSeparator>(separator, along, across));
    if (separator.IsWhiteSeparator())
        hasNoWhiteSeparators = false;
}

void CSeparatorsConglomerate::AddBlackSeparator(const CBlackSeparator* separator, int along, int across)
{
    AddSeparator(separator, along, across);
}

void CSeparatorsConglomerate::AddDottedSeparator(const CDottedSeparator* separator, int along, int across)
{
    AddSeparator(separator, along, across);
}

void CSeparatorsConglomerate::AddGradientSeparator(const CGradientSeparator* separator, int along, int across)
{
    AddSeparator(separator, along, across);
}

void CSeparatorsConglomerate::AddWhiteSeparator(const CWhiteSeparator* separator, int along, int across)
{
    AddSeparator(separator, along, across);
}

void CSeparatorsConglomerate::Update()
{
    resetSeparators();
    sortSeparators();
    for (const TAxis axis : AllAxes)
        mergeSeparators(axis);
    setRelations();
}

void CSeparatorsConglomerate::Filter(int minIntersections)
{
    unmarkSeparators();
    while (markSeparatorsByUnmarkedIntersection(minIntersections)) { }
    deleteMarkedSeparators();
}

// Every part is marked out before any is moved, so that the lists are gone through once and not once a part.
CPointerArray<CSeparatorsConglomerate> CSeparatorsConglomerate::DecomposeIntoConnected()
{
    unmarkSeparators();
    CPointerArray<CSeparatorsConglomerate> parts;
    for (const TAxis axis : AllAxes) {
        for (const auto& separator : separators[axis]) {
            if (!separator->IsMarked) {
                markSeparatorsByMarkedIntersection(*separator, SizeOf(parts));
                parts.emplace_back(std::make_unique<CSeparatorsConglomerate>());
            }
        }
    }
    moveMarkedSeparators(parts);
    return parts;
}

int CSeparatorsConglomerate::GetSeparatorsCount(TAxis axis) const
{
    return SizeOf(separators[axis]);
}

const CConglomerateSeparator* CSeparatorsConglomerate::GetSeparator(TAxis axis, int index) const
{
    return At(separators[axis], index).get();
}

int CSeparatorsConglomerate::GetIntersectionsCount(TAxis axis, int index) const
{
    return SizeOf(At(separators[axis], index)->Intersections);
}

CSeparatorsConglomerate::CIntersections CSeparatorsConglomerate::GetIntersections(TAxis axis, int index) const
{
    const CArray<CSeparator*>& intersections = At(separators[axis], index)->Intersections;
    return { intersections.begin(), intersections.end() };
}

CDynamicBitSet CSeparatorsConglomerate::FindCommonIntersectedSeparators(TAxis axis, int first, int second) const
{
    return createIntersectionSet(axis, first) & createIntersectionSet(axis, second);
}

CDynamicBitSet CSeparatorsConglomerate::FindCommonIntersectedVertSeparators(int firstHorz, int secondHorz) const
{
    return FindCommonIntersectedSeparators(AX_Horizontal, firstHorz, secondHorz);
}

CDynamicBitSet CSeparatorsConglomerate::FindCommonIntersectedHorzSeparators(int firstVert, int secondVert) const
{
    return FindCommonIntersectedSeparators(AX_Vertical, firstVert, secondVert);
}

void CSeparatorsConglomerate::resetSeparators()
{
    unmarkSeparators();
    for (const auto& separator : separators | std::views::join)
        separator->Intersections.clear();
}

void CSeparatorsConglomerate::sortSeparators()
{
    SortByTop(separators[AX_Horizontal]);
    SortByLeft(separators[AX_Vertical]);
}

void CSeparatorsConglomerate::mergeSeparators(TAxis axis)
{
    CPointerArray<CSeparator>& list = separators[axis];
    if (list.empty())
        return;
    // Those after the current one keep the order of their starts across the axis, and no tolerance grows past the
    // largest, so the search for a partner begins at the last one that starts within the current one's reach. One
    // that has merged keeps its place, marked, until the end, so that the runs over the places stay as they were.
    const auto largest = [&](int (CSeparator::*tolerance)() const) {
        return std::ranges::max(
            list | std::views::transform([&](const auto& item) { return std::invoke(tolerance, *item); }));
    };
    const int maxAlong = largest(&CSeparator::Along);
    const int maxAcross = largest(&CSeparator::Across);
    const CArray<CRect> runs = boundsOfRuns(list, [](const CSeparator& separator) { return CRect(separator.Rect()); });
    CArray<bool> isMerged(list.size());
    for (int index = 0; index < SizeOf(list); ++index) {
        if (isMerged[index])
            continue;
        PollAnalysisCancellation();
        CSeparator& separator = *list[index];
        for (;;) {
            const int64_t reach = separator.ReachAcross(maxAcross);
            const auto beyond = std::partition_point(
                list.begin() + index + 1, list.end(), [&](const auto& other) { return other->StartAcross() < reach; });
            const CRect widened =
                CRect(separator.Rect()).InflatedAlong(axis, maxAlong).InflatedAlong(CrossAxis(axis), maxAcross);
            int partner = static_cast<int>(beyond - list.begin()) - 1;
            while (partner > index) {
                const int run = partner / runLength;
                if (!runs[run].Intersects(widened))
                    partner = run * runLength - 1;
                else if (isMerged[partner] || !separator.CanMerge(*list[partner]))
                    --partner;
                else
                    break;
            }
            if (partner <= index)
                break;
            separator.Merge(*list[partner]);
            isMerged[partner] = true;
        }
    }
    CPointerArray<CSeparator> remaining;
    for (int index = 0; index < SizeOf(list); ++index) {
        if (!isMerged[index])
            remaining.push_back(std::move(list[index]));
    }
    list = std::move(remaining);
}

void CSeparatorsConglomerate::setRelations()
{
    // While the vertical ones are in the order of their left sides, the first that starts beyond the reach of a
    // horizontal one ends the search for those that cross it.
    const CPointerArray<CSeparator>& verticals = separators[AX_Vertical];
    const bool isInOrder = std::ranges::is_sorted(verticals, {}, SideKey(SD_Left));
    const CArray<CRect> runs = boundsOfRuns(verticals, [](const auto& vertical) { return vertical.Reach(); });
    const CArray<int> runsEnds = furthestRightEnds(runs);
    for (const auto& horizontal : separators[AX_Horizontal]) {
        PollAnalysisCancellation();
        const CRect reach = horizontal->Reach();
        const int reachEnd = horizontal->ReachEnd();
        // The runs before this one all end at or before the start of the horizontal one's reach.
        const int firstRun = static_cast<int>(std::ranges::upper_bound(runsEnds, reach.left) - runsEnds.begin());
        for (int run = firstRun; run < SizeOf(runs); ++run) {
            const int first = run * runLength;
            if (isInOrder && verticals[first]->Left() >= reachEnd)
                break;
            if (!runs[run].Intersects(reach))
                continue;
            const int end = std::min(first + runLength, SizeOf(verticals));
            for (int index = first; index < end; ++index) {
                CSeparator& vertical = *verticals[index];
                if (isInOrder && vertical.Left() >= reachEnd)
                    break;
                if (horizontal->Crosses(vertical)) {
                    horizontal->Intersections.push_back(&vertical);
                    vertical.Intersections.push_back(horizontal.get());
                }
            }
        }
    }
}

void CSeparatorsConglomerate::unmarkSeparators()
{
    for (const auto& separator : separators | std::views::join)
        separator->IsMarked = false;
}

// Marks those that cross too few unmarked ones. False when there were none.
bool CSeparatorsConglomerate::markSeparatorsByUnmarkedIntersection(int minIntersections)
{
    bool hasMarked = false;
    for (const auto& separator : separators | std::views::join) {
        if (!separator->IsMarked && separator->CalculateUnmarkedIntersectionCount() < minIntersections)
            hasMarked = separator->IsMarked = true;
    }
    return hasMarked;
}

// Marks the separator and all that are connected to it for the part.
void CSeparatorsConglomerate::markSeparatorsByMarkedIntersection(CSeparator& first, int part)
{
    CArray<CSeparator*> pending{ &first };
    while (!pending.empty()) {
        CSeparator* separator = pending.back();
        pending.pop_back();
        if (!std::exchange(separator->IsMarked, true)) {
            separator->Part = part;
            AppendArray(separator->Intersections, pending);
        }
    }
}

void CSeparatorsConglomerate::deleteMarkedSeparators()
{
    for (const auto& separator : separators | std::views::join)
        std::erase_if(separator->Intersections, std::mem_fn(&CSeparator::IsMarked));
    for (CPointerArray<CSeparator>& list : separators)
        std::erase_if(list, std::mem_fn(&CSeparator::IsMarked));
}

// Each marked separator goes to its part, in list order; the unmarked ones stay.
void CSeparatorsConglomerate::moveMarkedSeparators(const CPointerArray<CSeparatorsConglomerate>& parts)
{
    for (const TAxis axis : AllAxes) {
        for (auto& separator : separators[axis]) {
            if (separator->IsMarked)
                parts[separator->Part]->separators[axis].push_back(std::move(separator));
        }
        std::erase(separators[axis], nullptr);
    }
    for (const auto& part : parts)
        part->Update();
}

CDynamicBitSet CSeparatorsConglomerate::createIntersectionSet(TAxis axis, int index) const
{
    CDynamicBitSet indexes;
    for (const CSeparator* crossed : At(separators[axis], index)->Intersections)
        indexes.Set(findIntersectionIndex(CrossAxis(axis), crossed));
    return indexes;
}

int CSeparatorsConglomerate::findIntersectionIndex(TAxis axis, const CSeparator* separator) const
{
    const int index = IndexOfFirst(separators[axis], [&](const auto& other) { return other.get() == separator; });
    VEXO_ASSUME(index >= 0);
    return index;
}

bool CSeparatorsConglomerate::isValidSorting() const
{
    return std::ranges::is_sorted(separators[AX_Horizontal], {}, SideKey(SD_Top))
        && std::ranges::is_sorted(separators[AX_Vertical], {}, SideKey(SD_Left));
}

bool CSeparatorsConglomerate::isValidRelations() const
{
    return std::ranges::all_of(separators | std::views::join, [](const auto& separator) {
        return std::ranges::all_of(separator->Intersections,
            [&](const CSeparator* crossed) { return HasItem(crossed->Intersections, separator.get()); });
    });
}

} // namespace Paginax
