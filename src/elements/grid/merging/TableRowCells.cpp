/*
 * Groups cells by the pair of boundaries they span and keeps each group in the order of the cells
 * structure. Lookups only read; a merge takes its cells out of their row, lets the structure join
 * them and files them again under their new bottom boundary.
 */
#include "elements/grid/merging/TableRowCells.h"

#include "toolset/ranges/Selection.h"

#include <algorithm>

namespace Paginax {

CTableRowCells::CTableRowCells(const CTableCellsStructure& cells)
    : cells(cells)
{
    int order = 0;
    for (const CTableCell* cell : cells.Cells())
        rowOf(cell).push_back({ order++, cell });
}

CArray<CTableRowCells::CEntry>& CTableRowCells::rowOf(const CTableCell* cell)
{
    return rows[cells.GetSplitPoint(cell, SD_Top)][cells.GetSplitPoint(cell, SD_Bottom)];
}

CTableCells CTableRowCells::Of(const CTableSplitPoint* top, const CTableSplitPoint* bottom) const
{
    const auto starting = rows.find(top);
    if (starting == rows.end())
        return {};
    const auto row = starting->second.find(bottom);
    if (row == starting->second.end())
        return {};
    return Mapped(row->second, &CEntry::cell);
}

void CTableRowCells::MergeDown(
    CTableCellsStructure& changed, const CTableSplitPoint* top, const CTableSplitPoint* middle)
{
    VEXO_ASSUME(&changed == &cells);
    CArray<CEntry> merged;
    if (const auto starting = rows.find(top); starting != rows.end()) {
        if (const auto row = starting->second.find(middle); row != starting->second.end()) {
            // Taken out first, because the merge changes the bottom boundary by which these cells
            // are filed.
            merged = std::move(row->second);
            starting->second.erase(row);
        }
    }
    for (const CEntry& entry : merged)
        changed.Merge(entry.cell, SD_Bottom);

    // The cells below went into those above, and whatever else begins at the middle is in no row that is asked for.
    rows.erase(middle);
    for (const CEntry& entry : merged) {
        CArray<CEntry>& row = rowOf(entry.cell);
        // Cells that already spanned both rows may be filed here: adding orders 0 and 3 to a row
        // that holds 1 gives 0, 1, 3.
        row.insert(std::ranges::upper_bound(row, entry.order, std::less(), &CEntry::order), entry);
    }
}

} // namespace Paginax
