#include "found/FoundTableBlock.h"

#include "elements/grid/SplitPoint.h"

namespace Paginax {

constexpr int outerBorderId = CFoundTableCell::OuterBorderId;

CFoundTableBlock::CFoundTableBlock(const CSRect& rect)
{
    SetRect(rect);
    VEXO_ASSUME(IsValidRegion(false));
}

CFoundTableBlock::~CFoundTableBlock() = default;

CPtr<CFoundBlock> CFoundTableBlock::Duplicate() const
{
    const auto copy = MakeObject<CFoundTableBlock>(GetSurroundingRect());
    for (const TSide side : AllSides) {
        if (borders[side] != nullptr)
            copy->borders[side] = MakeObject<CSplitPoint>(*borders[side]);
    }
    for (const TAxis axis : AllAxes) {
        for (const auto& point : splitPoints[axis])
            copy->splitPoints[axis].emplace_back(MakeObject<CSplitPoint>(*point));
    }
    for (const auto& cell : cells)
        copy->AddCell(MakeObject<CFoundTableCell>(*cell));
    copy->CreateSplitMap();
    return copy;
}

void CFoundTableBlock::SetBorder(TSide side, const CSplitPoint* border)
{
    borders[side] = border;
}

void CFoundTableBlock::SetSplitPointsAlong(TAxis axis, const CSplitPoints& points)
{
    splitPoints[axis] = points;
}

int CFoundTableBlock::SplitPositionAlong(TAxis axis, int index) const
{
    return At(splitPoints[axis], index)->GetPosition();
}

void CFoundTableBlock::CreateSplitMap()
{
    for (const TAxis axis : AllAxes) {
        CCellList ordered(cells.begin(), cells.end());
        std::ranges::stable_sort(
            ordered, {}, [&](const CFoundTableCell* cell) { return cell->GetBorderId(StartSide(CrossAxis(axis))); });

        auto& splits = splitMaps[axis];
        splits.assign(splitPoints[axis].size(), {});
        for (const CFoundTableCell* cell : ordered) {
            if (const int id = cell->GetBorderId(StartSide(axis)); id != outerBorderId)
                At(splits, id).CellsAfter.push_back(cell);
            if (const int id = cell->GetBorderId(EndSide(axis)); id != outerBorderId)
                At(splits, id).CellsBefore.push_back(cell);
        }
        for (CSplit& split : splits) {
            split.ReachBefore = reachOf(split.CellsBefore, CrossAxis(axis));
            split.ReachAfter = reachOf(split.CellsAfter, CrossAxis(axis));
        }
    }
}

CArray<int> CFoundTableBlock::reachOf(const CCellList& list, TAxis along) const
{
    CArray<int> reach;
    reach.reserve(list.size());
    for (const CFoundTableCell* cell : list)
        reach.push_back(std::max(reach.empty() ? 0 : reach.back(), gridLine(*cell, EndSide(along))));
    return reach;
}

int CFoundTableBlock::gridLine(const CFoundTableCell& cell, TSide side) const
{
    if (const int id = cell.GetBorderId(side); id != outerBorderId)
        return id + 1;
    if (IsStartSide(side))
        return 0;
    return (AxisOf(side) == AX_Horizontal ? GetVertSplitPositionsCount() : GetHorzSplitPositionsCount()) + 1;
}

CRect CFoundTableBlock::GetCellPosition(const CFoundTableCell& cell) const
{
    CRect position;
    for (const TSide side : AllSides)
        position.SetSide(side, gridLine(cell, side));
    VEXO_ASSUME(!position.IsEmpty());
    return position;
}

CSRect CFoundTableBlock::GetCellRect(const CFoundTableCell& cell) const
{
    CSRect rect = GetSurroundingRect();
    for (const TSide side : AllSides) {
        if (const int id = cell.GetBorderId(side); id != outerBorderId)
            rect.SetSide(side, SplitPositionAlong(AxisOf(side), id));
    }
    return rect;
}

CFoundTableBlock::CCellList CFoundTableBlock::GetNeighbours(const CFoundTableCell& cell, TSide side) const
{
    if (cell.GetBorderId(side) == outerBorderId)
        return {};
    const CSplit& split = At(splitMaps[AxisOf(side)], cell.GetBorderId(side));
    const TAxis alongSide = CrossAxis(AxisOf(side));
    const CInterval span = GetCellPosition(cell).Interval(alongSide);

    const CCellList& candidates = IsStartSide(side) ? split.CellsBefore : split.CellsAfter;
    const CArray<int>& reach = IsStartSide(side) ? split.ReachBefore : split.ReachAfter;
    // Those before the first that reaches past the cell's start all end before it.
    const auto first = std::ranges::partition_point(reach, [&](int line) { return line <= span.start; });

    CCellList neighbours;
    for (const CFoundTableCell* candidate : candidates | std::views::drop(first - reach.begin())) {
        const CInterval candidateSpan = GetCellPosition(*candidate).Interval(alongSide);
        if (candidateSpan.start >= span.end)
            break;
        if (candidateSpan.end > span.start)
            neighbours.push_back(candidate);
    }
    return neighbours;
}

CFoundTableBlock::CCellList CFoundTableBlock::GetNeighbours(const CFoundTableCell& cell) const
{
    CCellList neighbours;
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right })
        std::ranges::copy(GetNeighbours(cell, side), std::back_inserter(neighbours));
    return neighbours;
}

} // namespace Paginax
