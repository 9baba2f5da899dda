#include "elements/grid/merging/TableCellsMergers.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// A column is empty when its empty cells make up so much of the table's height, and so many of its rows.
constexpr rational minEmptyHeightShare{ 3, 4 };
constexpr rational minEmptyRowsShare{ 4, 5 };

} // namespace

CEmptyCellsByColumn::CEmptyCellsByColumn(const CTableCellsStructure& cells)
{
    for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
        if (!cell->HasLineFragments())
            columns[{ cells.GetSplitPoint(cell, SD_Left), cells.GetSplitPoint(cell, SD_Right) }].push_back(cell);
    }
}

const CTableCells& CEmptyCellsByColumn::Between(const CTableSplitPoint* left, const CTableSplitPoint* right) const
{
    const auto found = columns.find({ left, right });
    return found == columns.end() ? none : found->second;
}

void CEmptyTableCellsMerger::Merge() const
{
    if (!isModelOneOf({ TSM_General, TSM_ExplicitSeparators, TSM_SingleLine, TSM_DigitBody }))
        return;
    mergeBoxes();
    while (mergeFirstEmptyColumn()) { }
}

bool CEmptyTableCellsMerger::isTransparent(const CTableCell* cell, TSide side) const
{
    return isFreeOf(SC_Explicit, cell, side);
}

// Boxes

// Follows a ruled edge of the cell, rightward or downward, until a rule bars the way or the edge is ruled no more.
const CTableCell* CEmptyTableCellsMerger::walkAlongEdge(const CTableCell* start, TSide edge) const
{
    const TSide forward = EndSide(CrossAxis(AxisOf(edge)));
    const bool isTableEdge = cells.IsBorderCell(start, edge);
    const CTableCell* cell = start;
    while ((isTableEdge || !isTransparent(cell, edge)) && !cells.IsBorderCell(cell, forward)
        && isTransparent(cell, forward)) {
        const CTableCell* next = FirstThat(cells.GetNeighbours(cell, forward),
            [&](const CTableCell* neighbour) { return neighbour->Rect().Side(edge) == start->Rect().Side(edge); });
        // After earlier merges the neighbour may reach past the edge.
        if (next == nullptr)
            break;
        cell = next;
    }
    return cell;
}

// The box of one row whose upper left cell this is: both ways round it must end in the same cell.
std::optional<CSRect> CEmptyTableCellsMerger::findBox(const CTableCell* corner) const
{
    const CTableCell* opposite = walkAlongEdge(walkAlongEdge(corner, SD_Top), SD_Right);
    if (opposite == corner || opposite != walkAlongEdge(walkAlongEdge(corner, SD_Left), SD_Bottom))
        return std::nullopt;
    if (opposite->Top() != corner->Top() && opposite->Bottom() != corner->Bottom())
        return std::nullopt;
    return corner->Rect() | opposite->Rect();
}

bool CEmptyTableCellsMerger::shouldMergeBox(const CSRect& box) const
{
    if (box.IsEmpty() || !cells.IsMergePossible(box))
        return false;
    const auto inside = ItemsOverlapping(cells.Cells(), box);
    for (const CTableCell* cell : inside) {
        for (const TSide side : AllSides) {
            const bool isOnOutline = cell->Rect().Side(side) == box.Side(side);
            if (!cells.IsBorderCell(cell, side) && isTransparent(cell, side) == isOnOutline)
                return false;
        }
    }
    return CountIf(inside, &CTableCell::HasLineFragments) <= 1;
}

void CEmptyTableCellsMerger::mergeBoxes() const
{
    for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
        if (const auto box = findBox(cell); box && shouldMergeBox(*box))
            cell = cells.Merge(*box);
    }
}

// Columns

bool CEmptyTableCellsMerger::mergeFirstEmptyColumn() const
{
    const CTableGridStructure& grid = table.GetGridStructure();
    const CTableSplitPoints& inner = grid.GetVertSplitPoints();
    if (inner.empty())
        return false;

    // The cells do not change before a pair merges, which ends the sweep.
    std::optional<CEmptyCellsByColumn> emptyCells;
    for (int column = 0; column <= SizeOf(inner); ++column) {
        const bool isFirst = column == 0;
        const bool isLast = column == SizeOf(inner);
        const CTableSplitPoint* left = isFirst ? grid.GetLeftBorder() : inner[column - 1].get();
        const CTableSplitPoint* right = isLast ? grid.GetRightBorder() : inner[column].get();
        const bool isRuled = (isFirst || left->IsExplicit()) && (isLast || right->IsExplicit());
        if (!isRuled)
            continue;
        if (!emptyCells)
            emptyCells.emplace(cells);
        if (mergeColumn(findEmptyColumn(*emptyCells, left, right)))
            return true;
    }
    return false;
}

// The empty cells between the two boundaries; none unless they are most of the column.
CTableCells CEmptyTableCellsMerger::findEmptyColumn(
    const CEmptyCellsByColumn& emptyCells, const CTableSplitPoint* left, const CTableSplitPoint* right) const
{
    const CTableCells& column = emptyCells.Between(left, right);
    const bool isMostlyEmpty = TotalLength(column, AX_Vertical) >= minEmptyHeightShare * table.Height()
        && SizeOf(column) >= minEmptyRowsShare * table.GetRowsCount();
    return isMostlyEmpty ? column : CTableCells();
}

// Each cell goes to the side on which it is open; those open on both follow the majority.
bool CEmptyTableCellsMerger::mergeColumn(const CTableCells& column) const
{
    CTableCells leftGroup;
    CTableCells rightGroup;
    CTableCells undecided;
    for (const CTableCell* cell : column | std::views::reverse) {
        const auto isOpen = [&](TSide side) {
            return findMergePartner(cell, side) != nullptr && isTransparent(cell, side);
        };
        if (isOpen(SD_Left))
            (isOpen(SD_Right) ? undecided : leftGroup).push_back(cell);
        else if (isOpen(SD_Right))
            rightGroup.push_back(cell);
    }
    const bool isLeftLarger = TotalLength(leftGroup, AX_Vertical) >= TotalLength(rightGroup, AX_Vertical);
    AppendArray(undecided, isLeftLarger ? leftGroup : rightGroup);

    for (const CTableCell* cell : leftGroup)
        cells.Merge(cell, SD_Left);
    for (const CTableCell* cell : rightGroup)
        cells.Merge(cell, SD_Right);
    return !leftGroup.empty() || !rightGroup.empty();
}

} // namespace Paginax
