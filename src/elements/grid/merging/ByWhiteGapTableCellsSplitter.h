// Parts two columns of values that a table's grid took for one: where a white gap runs through the text of several
// cells of a column at the same place, it adds a boundary and cuts those cells. One boundary a column at most.
#pragma once

#include "elements/grid/TableCell.h"

namespace Paginax {

class CTableStructure;

class CByWhiteGapTableCellsSplitter {
public:
    explicit CByWhiteGapTableCellsSplitter(CTableStructure& table)
        : table(table)
    {
    }

    void Split() const;

private:
    CTableStructure& table;

    CTableCells findColumn(const CTableCell* topCell) const;
    void splitColumn(const CTableCells& column) const;
};

} // namespace Paginax
