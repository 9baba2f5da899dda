#include "elements/grid/merging/TableCellsMergers.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <unordered_map>
#include <unordered_set>

namespace Paginax {
namespace {

// A column is empty when its empty cells make up so much of the table's height, and so many of its rows.
constexpr rational minEmptyHeightShare{ 3, 4 };
constexpr rational minEmptyRowsShare{ 4, 5 };

// The cells' places in the list, kept as boxes merge, so that the cells of a box are put in list order without a walk
// of the list.
class CCellPlaces {
public:
    explicit CCellPlaces(const CTableCellsStructure& cells)
    {
        int place = 0;
        for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell))
            places.emplace(cell, place++);
    }

    void SortInListOrder(CTableCells& items) const
    {
        std::ranges::sort(items, {}, [&](const CTableCell* cell) { return places.at(cell); });
    }
    // The merged cell stands in the list where the first of its parts stood.
    void Replace(const CTableCells& parts, const CTableCell* merged)
    {
        const int place = places.at(parts.front());
        for (const CTableCell* part : parts)
            places.erase(part);
        places.emplace(merged, place);
    }

private:
    std::unordered_map<const CTableCell*, int> places;
};

// The cells that overlap the box, reached from its corner cell through their neighbours, in no order; empty as soon
// as one of them reaches out of the box. The cells tile the table, so every one that overlaps is reached: their parts
// inside the box add up to it.
CTableCells cellsOfBox(const CTableCellsStructure& cells, const CTableCell* corner, const CSRect& box)
{
    CTableCells found{ corner };
    std::unordered_set<const CTableCell*> isFound{ corner };
    int64_t coveredArea = 0;
    for (int index = 0; index < SizeOf(found); ++index) {
        const CTableCell* cell = found[index];
        if (!cell->IsInsideRect(box))
            return {};
        coveredArea += cell->Rect().Area();
        for (const TSide side : AllSides) {
            for (const CTableCell* neighbour : cells.GetNeighbours(cell, side)) {
                if (neighbour->Overlaps(box) && isFound.insert(neighbour).second)
                    found.push_back(neighbour);
            }
        }
    }
    VEXO_ASSUME(coveredArea == box.Area());
    return found;
}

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

// The cells are those that overlap the box, in list order; none when one of them reaches out of it.
bool CEmptyTableCellsMerger::shouldMergeBox(const CSRect& box, const CTableCells& inside) const
{
    if (inside.empty())
        return false;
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
    CCellPlaces places(cells);
    for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
        const auto box = findBox(cell);
        if (!box || box->IsEmpty())
            continue;
        CTableCells inside = cellsOfBox(cells, cell, *box);
        places.SortInListOrder(inside);
        if (!shouldMergeBox(*box, inside))
            continue;
        const CTableCell* merged = cells.Merge(*box, inside);
        places.Replace(inside, merged);
        cell = merged;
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
