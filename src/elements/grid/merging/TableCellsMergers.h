// The steps that join cells again where a table's grid cut through one logical cell. Each is made for one table, run
// once, and decides by the table's model whether it has anything to do.
//
// A side of a cell is transparent when nothing drawn parts the cell from its neighbour there.
#pragma once

#include "elements/grid/TableStructure.h"

#include <map>

namespace Paginax {

// The empty cells of a cells structure by the split points on their left and right, each list in the order of the
// cells, so that every column between two boundaries is found without a walk of all cells.
class CEmptyCellsByColumn {
public:
    explicit CEmptyCellsByColumn(const CTableCellsStructure& cells);

    // The empty cells whose left split point is left and whose right split point is right.
    const CTableCells& Between(const CTableSplitPoint* left, const CTableSplitPoint* right) const;

private:
    std::map<std::pair<const CTableSplitPoint*, const CTableSplitPoint*>, CTableCells> columns;
    CTableCells none;
};

class CTableCellsMerger {
public:
    explicit CTableCellsMerger(CTableStructure& table);

protected:
    const CTableStructure& table;
    CTableCellsStructure& cells;

    bool isModelOneOf(const CTableStructureModels& models) const;
    // In the body of some tables every grid cell is a value of its own.
    bool isBodyProtected() const;
    // The neighbour on that side, if there is only one and the two make a rectangle; else null.
    const CTableCell* findMergePartner(const CTableCell* cell, TSide side) const;
    // The side must have one.
    const CSplitPoint& splitPointOf(const CTableCell* cell, TSide side) const;
    // No piece of those causes runs along the side, its very ends aside.
    bool isFreeOf(unsigned causes, const CTableCell* cell, TSide side) const;
};

// Joins neighbours that no rule parts and that are ruled alike on the flanks, such as a header over two columns.
class CIrregularTableCellsMerger : private CTableCellsMerger {
public:
    using CTableCellsMerger::CTableCellsMerger;

    void Merge() const;

private:
    bool shouldMerge(const CTableCell* cell, TSide side) const;
    bool isTransparent(const CTableCell* cell, TSide side) const;
};

// Joins neighbours when the text of one reaches into the other.
class CCommonTextTableCellsMerger : private CTableCellsMerger {
public:
    using CTableCellsMerger::CTableCellsMerger;

    void Merge() const;

private:
    bool tryToMerge(const CTableCell* cell) const;
    bool shouldMerge(const CTableCell* cell, TSide side) const;
    bool isTextShared(const CTableCell* cell, TSide side, const CTableCell* neighbour) const;
    bool isFullyTransparent(const CTableCell* cell, TSide side) const;
};

// Joins the cells of a ruled box of which one at most has text, and gives a nearly empty column to its neighbours.
class CEmptyTableCellsMerger : private CTableCellsMerger {
public:
    using CTableCellsMerger::CTableCellsMerger;

    void Merge() const;

private:
    bool isTransparent(const CTableCell* cell, TSide side) const;
    const CTableCell* walkAlongEdge(const CTableCell* start, TSide edge) const;
    std::optional<CSRect> findBox(const CTableCell* corner) const;
    bool shouldMergeBox(const CSRect& box, const CTableCells& inside) const;
    void mergeBoxes() const;
    bool mergeFirstEmptyColumn() const;
    CTableCells findEmptyColumn(
        const CEmptyCellsByColumn& emptyCells, const CTableSplitPoint* left, const CTableSplitPoint* right) const;
    bool mergeColumn(const CTableCells& column) const;
};

} // namespace Paginax
