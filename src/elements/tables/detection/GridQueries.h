// Small questions about a table's grid and cells that several steps of the detection ask.
#pragma once

#include "elements/grid/TableStructure.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

// The share of a cell's side that a rule must cover to bound the cell.
inline constexpr rational minSplit{ 1, 4 };

inline bool isFilled(const CTableCell* cell)
{
    return !cell->GetObjectsRect().IsEmpty();
}

inline CArray<CSRect> contentsOf(std::span<const CTableCell* const> cells)
{
    return Mapped(Filtered(cells, isFilled), &CTableCell::GetObjectsRect);
}

inline bool hasExplicitBorder(const CTableStructure& table, TSide side)
{
    const CTableSplitPoint* border = table.GetGridStructure().GetBorder(side);
    return border != nullptr && border->IsExplicit();
}

// The position of an inner boundary on the axis. One index before the first and one after the last give the edges.
inline int boundaryPosition(const CTableStructure& table, TAxis axis, int index)
{
    const CTableSplitPoints& splits = table.GetGridStructure().SplitPointsAlong(axis);
    if (index == -1)
        return table.Rect().Start(axis);
    return index == SizeOf(splits) ? table.Rect().End(axis) : At(splits, index)->GetPosition();
}

inline int getRowHeight(const CTableStructure& table, int row)
{
    return boundaryPosition(table, AX_Vertical, row) - boundaryPosition(table, AX_Vertical, row - 1);
}

inline CArray<int> rowHeightsOf(const CTableStructure& table)
{
    return Mapped(std::views::iota(0, table.GetRowsCount()), [&](int row) { return getRowHeight(table, row); });
}

// How far one coordinate lies beyond another toward the side; negative when it stops short.
constexpr int distanceBeyond(int coordinate, int origin, TSide side)
{
    return OutwardSign(side) * (coordinate - origin);
}

} // namespace Paginax
