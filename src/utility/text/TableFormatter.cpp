/*
 * Lays cells out in a grid of characters and turns them into text. The setters go through `rowAt`,
 * directly or by `cellAt`, which grows the grid and empties the cached boundaries of the columns.
 * `GetFormattedRow` computes the boundaries again when it finds none, then places each cell by
 * them.
 */
#include "utility/text/TableFormatter.h"

namespace Utility {

constexpr int columnGap = 2;

void CTableFormatter::SetSeparatorRow(int row, wchar_t character)
{
    CRow& changed = rowAt(row);
    VEXO_ASSUME(character == 0 || changed.Cells.empty());
    changed.Separator = character;
}

void CTableFormatter::SetCellContent(int row, int column, const CUnicodeString& text, TCellAlignment alignment)
{
    cellAt(row, column) = { text, alignment };
}

void CTableFormatter::MergeCells(int row, int column, int count)
{
    VEXO_ASSUME(count >= 1);
    // Makes the cell exist even for a count of 1, and leaves its content alone.
    cellAt(row, column);
    for (int covered = column + 1; covered < column + count; ++covered)
        cellAt(row, covered) = { .IsMerged = true };
}

void CTableFormatter::AddCell(const CUnicodeString& text, TCellAlignment alignment, int span)
{
    VEXO_ASSUME(span >= 1);
    if (rows.empty() || rows.back().Separator != 0)
        AddRow();
    const int row = SizeOf(rows) - 1;
    const int column = SizeOf(rows.back().Cells);
    SetCellContent(row, column, text, alignment);
    MergeCells(row, column, span);
}

CUnicodeString CTableFormatter::GetFormattedRow(int row) const
{
    const CRow& shown = At(rows, row);
    if (positions.empty())
        recalcColumns();
    // The last boundary includes a gap that the line leaves out. Without cells it is 0, and the
    // line is empty.
    if (shown.Separator != 0)
        return CUnicodeString(std::max(positions.back() - columnGap, 0), shown.Separator);

    CUnicodeString text;
    for (int column = 0; column < SizeOf(shown.Cells); ++column) {
        if (shown.Cells[column].Content.empty())
            continue;
        // Pads up to the cell. This never cuts text, as the boundary lies at least a gap past the
        // cell before.
        text.resize(positions[column] + getAlignPadding(shown, column), L' ');
        text += shown.Cells[column].Content;
    }
    return text;
}

CUnicodeString CTableFormatter::GetFormattedTable(const CUnicodeString& lineEnd) const
{
    CUnicodeString text;
    for (int row = 0; row < SizeOf(rows); ++row)
        text += GetFormattedRow(row) + lineEnd;
    return text;
}

int CTableFormatter::CRow::SpanEnd(int column) const
{
    do
        ++column;
    while (column < SizeOf(Cells) && Cells[column].IsMerged);
    return column;
}

CTableFormatter::CRow& CTableFormatter::rowAt(int row)
{
    VEXO_ASSUME(row >= 0);
    positions.clear();
    // Never shrinks. Growth may move the rows, so a reference from an earlier call must not be
    // used after it.
    rows.resize(std::max(SizeOf(rows), row + 1));
    return rows[row];
}

CTableFormatter::CCell& CTableFormatter::cellAt(int row, int column)
{
    CRow& changed = rowAt(row);
    VEXO_ASSUME(column >= 0 && changed.Separator == 0);
    changed.Cells.resize(std::max(SizeOf(changed.Cells), column + 1));
    return changed.Cells[column];
}

void CTableFormatter::recalcColumns() const
{
    createColumns();
    positionColumns();
}

void CTableFormatter::createColumns() const
{
    int columnsCount = 0;
    for (const CRow& row : rows)
        columnsCount = std::max(columnsCount, SizeOf(row.Cells));
    // One boundary more than there are columns, so the cache is not empty even for a grid without
    // cells.
    for (int boundary = 0; boundary <= columnsCount; ++boundary)
        positions.push_back(boundary * columnGap);
}

// A span pushes only the boundary at its end, and a boundary never lies before the one to its left.
void CTableFormatter::positionColumns() const
{
    // From left to right, so that a start is final before spans are measured from it. Texts of 2
    // and 3 characters in column 0 put boundary 1 at 0 + 3 + 2 = 5.
    for (int column = 0; column + 1 < SizeOf(positions); ++column) {
        positions[column + 1] = std::max(positions[column + 1], positions[column]);
        for (const CRow& row : rows) {
            if (column >= SizeOf(row.Cells) || row.Cells[column].IsMerged)
                continue;
            int& end = positions[row.SpanEnd(column)];
            end = std::max(end, positions[column] + SizeOf(row.Cells[column].Content) + columnGap);
        }
    }
}

int CTableFormatter::getAlignPadding(const CRow& row, int column) const
{
    const CCell& cell = row.Cells[column];
    const int freeSpace = positions[row.SpanEnd(column)] - positions[column] - columnGap - SizeOf(cell.Content);
    VEXO_ASSUME(freeSpace >= 0);
    // In the order of `TCellAlignment`. Of three free characters, centring puts one before the
    // text.
    const std::array paddingOfAlignment{ 0, freeSpace, freeSpace / 2 };
    return At(paddingOfAlignment, cell.Alignment);
}

} // namespace Utility
