// Lays out rows of text cells in a grid of characters, two spaces between the columns.
// Rows and cells are made as they are named; a separator row has no cells.
#pragma once

#include "utility/Namespace.h"

namespace Utility {

enum TCellAlignment { CA_Left, CA_Right, CA_Center };

class CTableFormatter {
public:
    void Reset() { *this = {}; }
    void AddRow() { rowAt(SizeOf(rows)); }
    // The character 0 makes the row an ordinary one again.
    void SetSeparatorRow(int row, wchar_t character);
    void AddSeparatorRow(wchar_t character) { SetSeparatorRow(SizeOf(rows), character); }

    void SetCellContent(int row, int column, const CUnicodeString& text, TCellAlignment alignment = CA_Left);
    // The cell takes the room of the next ones, which lose their content.
    void MergeCells(int row, int column, int count);
    // At the end of the last row, or of a new one after a separator.
    void AddCell(const CUnicodeString& text, TCellAlignment alignment = CA_Left, int span = 1);

    // Without trailing spaces.
    CUnicodeString GetFormattedRow(int row) const;
    // Every row is followed by the line end.
    CUnicodeString GetFormattedTable(const CUnicodeString& lineEnd) const;

private:
    struct CCell {
        CUnicodeString Content;
        TCellAlignment Alignment = CA_Left;
        // Covered by the cell to its left.
        bool IsMerged = false;
    };
    struct CRow {
        CArray<CCell> Cells;
        wchar_t Separator = 0;

        int SpanEnd(int column) const;
    };

    CArray<CRow> rows;
    // Where the columns start, and the right edge; empty after a change.
    mutable CArray<int> positions;

    CRow& rowAt(int row);
    CCell& cellAt(int row, int column);
    void recalcColumns() const;
    void createColumns() const;
    void positionColumns() const;
    int getAlignPadding(const CRow& row, int column) const;
};

} // namespace Utility
