// Joins neighbouring rows of a table that no rule parts and whose text reads as cells continuing downward: a text
// wrapped over two rows, or a row that holds only the rest of one column. The best pair goes first.
#pragma once

namespace Paginax {

class CTableStructure;

class CTableRowsMerger {
public:
    explicit CTableRowsMerger(CTableStructure& table)
        : table(table)
    {
    }

    // Changes the cells only: the boundaries between merged rows stay in the grid.
    void Merge() const;

private:
    CTableStructure& table;
};

} // namespace Paginax
