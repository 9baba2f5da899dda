#include "elements/separators/SeparatorsConglomerate.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <algorithm>
#include <cstdint>
#include <ranges>

namespace Paginax {

class CSeparatorsConglomerate::CSeparator : public CConglomerateSeparator {
public:
    // Those of the other orientation that it crosses.
    CArray<CSeparator*> Intersections;
    bool IsMarked = false;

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
    int Across() const { return across; }

    bool Crosses(const CSeparator& other) const { return reach().Intersects(other.reach()); }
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

CPointerArray<CSeparatorsConglomerate> CSeparatorsConglomerate::DecomposeIntoConnected()
{
    unmarkSeparators();
    CPointerArray<CSeparatorsConglomerate> parts;
    for (const TAxis axis : AllAxes) {
        while (!separators[axis].empty()) {
            markSeparatorsByMarkedIntersection(*separators[axis].front());
            moveMarkedSeparators(*parts.emplace_back(std::make_unique<CSeparatorsConglomerate>()));
        }
    }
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
    // largest, so the search for a partner begins at the last one that starts within the current one's reach.
    const int maxAcross =
        std::ranges::max(list | std::views::transform([](const auto& item) { return item->Across(); }));
    for (int index = 0; index < SizeOf(list);) {
        const int64_t reach = list[index]->ReachAcross(maxAcross);
        const auto beyond = std::partition_point(list.begin() + index + 1, list.end(),
            [&](const auto& separator) { return separator->StartAcross() < reach; });
        int partner = static_cast<int>(beyond - list.begin()) - 1;
        while (partner > index && !list[index]->CanMerge(*list[partner]))
            --partner;
        if (partner == index) {
            ++index;
        } else {
            list[index]->Merge(*list[partner]);
            list.erase(list.begin() + partner);
        }
    }
}

void CSeparatorsConglomerate::setRelations()
{
    // While the vertical ones are in the order of their left sides, the first that starts beyond the reach of a
    // horizontal one ends the search for those that cross it.
    const CPointerArray<CSeparator>& verticals = separators[AX_Vertical];
    const bool isInOrder = std::ranges::is_sorted(verticals, {}, SideKey(SD_Left));
    for (const auto& horizontal : separators[AX_Horizontal]) {
        const int reachEnd = horizontal->ReachEnd();
        for (const auto& vertical : verticals) {
            if (isInOrder && vertical->Left() >= reachEnd)
                break;
            if (horizontal->Crosses(*vertical)) {
                horizontal->Intersections.push_back(vertical.get());
                vertical->Intersections.push_back(horizontal.get());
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

// Marks the separator and all that are connected to it.
void CSeparatorsConglomerate::markSeparatorsByMarkedIntersection(CSeparator& first)
{
    CArray<CSeparator*> pending{ &first };
    while (!pending.empty()) {
        CSeparator* separator = pending.back();
        pending.pop_back();
        if (!std::exchange(separator->IsMarked, true))
            AppendArray(separator->Intersections, pending);
    }
}

void CSeparatorsConglomerate::deleteMarkedSeparators()
{
    for (const auto& separator : separators | std::views::join)
        std::erase_if(separator->Intersections, std::mem_fn(&CSeparator::IsMarked));
    for (CPointerArray<CSeparator>& list : separators)
        std::erase_if(list, std::mem_fn(&CSeparator::IsMarked));
}

void CSeparatorsConglomerate::moveMarkedSeparators(CSeparatorsConglomerate& target)
{
    for (const TAxis axis : AllAxes)
        target.separators[axis] = ExtractIf(separators[axis], &CSeparator::IsMarked);
    target.Update();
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
