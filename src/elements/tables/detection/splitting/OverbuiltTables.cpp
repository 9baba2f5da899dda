#include "elements/tables/detection/splitting/OverbuiltTables.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/detection/GridQueries.h"

namespace Paginax {
namespace {

// Headers and totals look like text, so this many rows at each end are not judged.
constexpr int unjudgedRowsCount = 4;
// A gap so much narrower than those between the columns is a space between words.
constexpr rational maxWordSpaceShare{ 1, 4 };
// More rules or wide gaps than these make a row of a table, as do so many signs of cells together.
constexpr int maxTextRules = 1;
constexpr int maxTextWideGaps = 2;
constexpr int minTableRowScore = 4;

struct CRowStatistics {
    int Cells = 0;
    int FilledCells = 0;
    int Rules = 0;
    int TextWidth = 0;
    // The unruled gaps: wider than a space, not wider, and narrower.
    int WideGaps = 0;
    int NarrowGaps = 0;
    int CloseGaps = 0;
};

// -1 without a filled neighbour.
int getDistanceToRightNeighbour(const CTableCellsStructure& cells, const CTableCell* cell)
{
    VEXO_ASSUME(isFilled(cell));
    const CArray<CSRect> neighbours = contentsOf(cells.GetNeighbours(cell, SD_Right));
    return neighbours.empty() ? -1 : MinOf(neighbours, &CSRect::Left) - cell->GetObjectsRect().right;
}

CRowStatistics measureRow(const CTableCellsStructure& cells, const CTableCells& row, int wordSpace)
{
    CRowStatistics statistics{ .Cells = SizeOf(row) };
    statistics.Rules = !row.empty() && cells.HasExplicitSeparatorSplit(row.front(), SD_Left, minSplit);
    for (const CTableCell* cell : row) {
        const bool isRuled = cells.HasExplicitSeparatorSplit(cell, SD_Right, minSplit);
        statistics.Rules += isRuled;
        if (!isFilled(cell))
            continue;
        ++statistics.FilledCells;
        statistics.TextWidth += cell->GetObjectsRect().Width();
        const int gap = isRuled || cell == row.back() ? -1 : getDistanceToRightNeighbour(cells, cell);
        if (gap == -1)
            continue;
        ++(gap > wordSpace ? statistics.WideGaps : statistics.NarrowGaps);
        statistics.CloseGaps += gap < wordSpace;
    }
    return statistics;
}

bool isTableRow(const CRowStatistics& row)
{
    return row.Rules > maxTextRules || row.WideGaps > maxTextWideGaps
        || row.WideGaps + row.FilledCells - row.NarrowGaps >= minTableRowScore;
}

// All its cells run together, and it is either long or all but blank.
bool isTextLine(const CRowStatistics& row, int wordSpace, int tableWidth)
{
    return row.Cells - row.CloseGaps <= 1 && (row.TextWidth < wordSpace || row.TextWidth >= tableWidth / 2);
}

// The first run of rows between two true rows of the table that holds a line of text.
std::optional<CInterval> findSuspiciousInterval(const CTableStructure& table, int wordSpace, CInterval rows)
{
    const CTableSplitPoints& splits = table.GetGridStructure().GetHorzSplitPoints();
    std::optional<int> lastTableRow;
    bool hasText = false;
    for (int i = unjudgedRowsCount; i <= SizeOf(splits) - unjudgedRowsCount; ++i) {
        const int position = splits[i]->GetPosition();
        if (position < rows.start)
            continue;
        if (position > rows.end)
            break;
        const CRowStatistics row = measureRow(table.GetCellsStructure(), splits[i]->StartingCells, wordSpace);
        if (!isTableRow(row))
            hasText = hasText || (lastTableRow && isTextLine(row, wordSpace, table.Width()));
        else if (hasText)
            return CInterval(splits[*lastTableRow + 1]->GetPosition() + 1, position - 1);
        else
            lastTableRow = i;
    }
    return std::nullopt;
}

bool tryToSplitHypVerticallyInInterval(
    const CTableStructure& table, int wordSpace, CInterval rows, CArray<CSRect>& parts)
{
    const auto text = findSuspiciousInterval(table, wordSpace, rows);
    if (!text)
        return false;
    for (const CInterval part : { CInterval(rows.start, text->start), CInterval(text->end, rows.end) }) {
        if (!tryToSplitHypVerticallyInInterval(table, wordSpace, part, parts))
            parts.push_back(table.Rect().WithInterval(AX_Vertical, part));
    }
    return true;
}

} // namespace

CArray<CSRect> tryToSplitHypVertically(const CTableStructure& table)
{
    const int columnGap = TableTools::CalcIntercellDistance(table, true);
    const int lineHeight = table.GetLineHeight();
    CArray<CSRect> parts;
    // Where the columns stand closer, their gaps cannot be told from spaces.
    if (lineHeight != -1 && lineHeight <= columnGap) {
        const int wordSpace = std::min(maxWordSpaceShare.TruncOf(columnGap), lineHeight);
        tryToSplitHypVerticallyInInterval(table, wordSpace, table.Rect().VertInterval(), parts);
    }
    return parts;
}

} // namespace Paginax
