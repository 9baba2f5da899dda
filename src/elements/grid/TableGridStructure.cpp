/*
 * Maintains the boundaries of a table grid on both axes, together with its outer borders and
 * header sizes. Inner boundaries sit in one list per axis, inserted by position, while the borders
 * are kept apart and may be null. The band counting in deleteSplitPoint and the range walk in
 * recordCell both rely on that order.
 */
#include "elements/grid/TableGridStructure.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

bool CTableGridStructure::IsBoundExplicit() const
{
    return std::ranges::all_of(borders, [](const auto& border) { return border != nullptr && border->IsExplicit(); });
}

CArray<const CTableSplitPoint*> CTableGridStructure::BoundariesAlong(TAxis axis) const
{
    CArray<const CTableSplitPoint*> boundaries{ GetBorder(StartSide(axis)) };
    AppendArray(PointersOf(splitPoints[axis]), boundaries);
    boundaries.push_back(GetBorder(EndSide(axis)));
    CompressArray(boundaries);
    return boundaries;
}

void CTableGridStructure::InsertSplitPoint(std::unique_ptr<CTableSplitPoint> splitPoint)
{
    CTableSplitPoints& inner = splitPoints[splitPoint->SplitPoint->PositionAxis()];
    // The place is behind any boundary at the same position, so that equal ones keep their order
    // of insertion.
    const auto place = std::ranges::upper_bound(inner, splitPoint->GetPosition(), {}, &CTableSplitPoint::GetPosition);
    inner.insert(place, std::move(splitPoint));
}

// A header shrinks when a boundary inside it goes, and vanishes with the boundary that parts it from the body.
void CTableGridStructure::deleteSplitPoint(TAxis axis, int index)
{
    const auto correctHeader = [](int& size, int bandsOutside) {
        if (bandsOutside == size)
            size = 0;
        else if (bandsOutside < size)
            --size;
    };
    // Both counts need the list as it is before the erasure. With three boundaries and a start
    // header of 2, index 0 has 1 band outside and leaves a header of 1, index 1 has 2 and clears
    // it, and index 2 has 3 and changes nothing.
    correctHeader(headerSizes[EndSide(axis)], SizeOf(splitPoints[axis]) - index);
    correctHeader(headerSizes[StartSide(axis)], index + 1);
    splitPoints[axis].erase(splitPoints[axis].begin() + index);
}

// Enters the cell into the lists of its two boundaries on the axis, and of all between them.
void CTableGridStructure::recordCell(
    const CTableCell* cell, TAxis axis, const CTableSplitPoint* start, const CTableSplitPoint* end)
{
    const CTableSplitPoints& inner = splitPoints[axis];
    const auto indexOf = [&](const CTableSplitPoint* boundary) {
        return IndexOfFirst(inner, [&](const auto& candidate) { return candidate.get() == boundary; });
    };
    // A border is not in the inner list and gets a negative index. The loop below then begins at 0
    // or runs to the end of the list: a cell from the start border to inner[2] spans inner[0] and
    // inner[1].
    const int startIndex = indexOf(start);
    const int endIndex = indexOf(end);
    CTableSplitPoint* first = (startIndex >= 0 ? inner[startIndex] : borders[StartSide(axis)]).get();
    CTableSplitPoint* last = (endIndex >= 0 ? inner[endIndex] : borders[EndSide(axis)]).get();
    VEXO_ASSUME(first == start && last == end);

    if (first != nullptr)
        first->StartingCells.push_back(cell);
    if (last != nullptr)
        last->EndingCells.push_back(cell);
    for (int i = startIndex + 1; i < (endIndex >= 0 ? endIndex : SizeOf(inner)); ++i)
        inner[i]->SpanningCells.push_back(cell);
}

void CTableGridStructure::forEachBoundary(void (*action)(CTableSplitPoint&))
{
    for (const auto& border : borders) {
        if (border != nullptr)
            action(*border);
    }
    for (const auto& boundary : splitPoints | std::views::join)
        action(*boundary);
}

} // namespace Paginax
