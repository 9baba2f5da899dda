// The cells of a table as a graph. They tile the table's rectangle, and each knows its neighbours and its boundary on
// every side. The graph starts as one cell, and is then split and merged.
//
// Cutting by every row boundary and then by every column boundary leaves the cells in reading order. Every cell given
// to an operation must be one of this structure's.
#pragma once

#include "elements/grid/TableGridStructure.h"

#include <paginax/platform/base/List.h>

#include <span>

namespace Paginax {

class CLineFragments;

using TTableCellNeighboursDirection = TSide;

constexpr TTableCellNeighboursDirection GetOppositeDirection(TTableCellNeighboursDirection direction)
{
    VEXO_ASSUME(SD_Left <= direction && direction <= SD_Bottom);
    return OppositeSide(direction);
}

class CTableCellsStructure {
public:
    // The rectangle must not be empty. The line fragments and the borders, which may be null, are borrowed.
    CTableCellsStructure(const CSRect& rect, const CLineFragments* lineFragments, const CTableSplitPoint* left,
        const CTableSplitPoint* top, const CTableSplitPoint* right, const CTableSplitPoint* bottom);

    int GetCellsCount() const { return cells.Size(); }
    // The cells as they stand now, in order.
    CTableCells Cells() const;
    CArray<CTableCell*> Cells();
    // For walks during which cells are deleted. Null at the end.
    const CTableCell* GetFirstCell() const { return cells.First(); }
    CTableCell* GetFirstCell() { return cells.First(); }
    const CTableCell* GetNextCell(const CTableCell* cell) const { return nodeOf(cell).Next(); }
    CTableCell* GetNextCell(const CTableCell* cell) { return nodeOf(cell).Next(); }

    // Not sorted along the side. Valid until the next split or merge.
    std::span<const CTableCell* const> GetNeighbours(const CTableCell* cell, TSide side) const;
    int GetNeighboursCount(const CTableCell* cell, TSide side) const;
    // There must be exactly one.
    const CTableCell* GetSingleNeighbour(const CTableCell* cell, TSide side) const;
    // Null at the table's edge where it has no border.
    const CTableSplitPoint* GetSplitPoint(const CTableCell* cell, TSide side) const;
    // That side of the cell lies on the table's edge.
    bool IsBorderCell(const CTableCell* cell, TSide side) const { return cell->Rect().Side(side) == rect.Side(side); }

    // Whether the cell and its neighbours on that side make a rectangle.
    bool IsMergePossible(const CTableCell* cell, TSide side) const;
    // The cell takes in those neighbours, which are deleted.
    void Merge(const CTableCell* cell, TSide side);
    // Whether no cell lies partly inside the rectangle.
    bool IsMergePossible(const CSRect& box) const;
    // Replaces the cells in the rectangle, of which there must be one at least, by a new one.
    CTableCell* Merge(const CSRect& box);
    // The same, for a caller that already holds the cells that overlap the rectangle, in order: they must lie inside
    // it and cover its part of the table.
    CTableCell* Merge(const CSRect& box, std::span<const CTableCell* const> inside);

    // Whether the position lies in the cell, its left or top edge included.
    bool IsSplitVerticallyPossible(const CTableCell* cell, const CTableSplitPoint* splitPoint) const;
    bool IsSplitHorizontallyPossible(const CTableCell* cell, const CTableSplitPoint* splitPoint) const;
    // The cell keeps the left or upper part; the other one follows it as a new cell. The split point is borrowed.
    // The flag tells that the cell's line fragments are already sorted by left, or by top.
    void SplitVertically(const CTableCell* cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted);
    void SplitHorizontally(const CTableCell* cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted);
    // Cuts, for each split point in turn, every cell that it passes through, in the order of the cells, as
    // SplitVertically or SplitHorizontally would. The cells' line fragments must be sorted along the cuts. The
    // fragments are handed out once all cuts are made, each looked at only near the cuts that it meets.
    void SplitAll(const CTableSplitPoints& splitPoints);

    // Whether that share, in (0, 1], of the side is drawn. The pieces of a left or right side add up; at the top and
    // the bottom a single piece must do.
    bool HasExplicitSeparatorSplit(const CTableCell* cell, TSide side, rational share) const;
    // The cell's rectangle shrunk past, or grown over, the rules at its sides; as it is if nothing would be left.
    CSRect CalculateRectWithoutExplicitBorders(const CTableCell* cell) const;
    CSRect CalculateRectWithExplicitBorders(const CTableCell* cell) const;
    // The union of the cells' objects rectangles.
    CSRect CalculateObjectsRect() const;

    // The cells tile the rectangle, and neighbours agree on their edges and boundaries.
    bool IsValid() const;

private:
    struct CCell : CListNode<CCell>, CTableCell {
        struct CInfo {
            CFastArray<CTableCell*> Neighbours;
            const CTableSplitPoint* SplitPoint = nullptr;
        };

        std::array<CInfo, AllSides.size()> Sides;
    };

    CSRect rect;
    CList<CCell> cells;

    static const CCell& nodeOf(const CTableCell* cell) { return static_cast<const CCell&>(*cell); }
    CCell& changeableNodeOf(const CTableCell* cell);

    bool isValid(const CCell& cell, TSide side) const;
    void addRelation(CCell& cell, TSide side, const CTableCell* neighbour);
    void deleteRelation(CCell& cell, TSide side, const CTableCell* neighbour);
    void takeNeighbours(CCell& target, const CCell& source, TSide side);
    void absorb(CCell& target, CCell& source);
    void deleteCell(CCell& cell);
    struct CCuts;

    void split(CCell& cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted);
    CCell& cut(CCell& cell, const CTableSplitPoint* splitPoint);
    static void handOut(const CCuts& cuts);
    void splitObjects(CCell& first, CCell& second) const;
    std::optional<int> findExplicitBound(const CTableCell* cell, TSide side, TSide pieceSide) const;
};

} // namespace Paginax
