// The cells that span exactly one row of a table, found by the row's top and bottom boundaries without a walk over
// all the cells, and kept as rows merge.
#pragma once

#include "elements/grid/TableCellsStructure.h"

#include <unordered_map>

namespace Paginax {

class CTableRowCells {
public:
    // Borrows the cells, which from then on change only by MergeDown.
    explicit CTableRowCells(const CTableCellsStructure& cells);

    // The cells whose top boundary is top and whose bottom one is bottom, in the order of the cells structure.
    CTableCells Of(const CTableSplitPoint* top, const CTableSplitPoint* bottom) const;

    // Merges each cell that spans exactly from top to middle, in that order, with the cells below it. No row starts at
    // middle afterwards.
    void MergeDown(CTableCellsStructure& cells, const CTableSplitPoint* top, const CTableSplitPoint* middle);

private:
    struct CEntry {
        // In the cells structure, whose order merging keeps.
        int order;
        const CTableCell* cell;
    };

    const CTableCellsStructure& cells;
    // By top boundary, then by bottom boundary.
    std::unordered_map<const CTableSplitPoint*, std::unordered_map<const CTableSplitPoint*, CArray<CEntry>>> rows;

    CArray<CEntry>& rowOf(const CTableCell* cell);
};

} // namespace Paginax
