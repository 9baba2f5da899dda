#include "elements/tables/detection/filters/TableCoverage.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/detection/GridQueries.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// Two tables and a row between them.
constexpr int minFragmentsCount = 2;
constexpr int minRowsCount = 3;
// Boundaries are ruled when more than this share of their length is drawn.
constexpr rational minRuledShare{ 3, 4 };
// A row that exceeds the median height by no more is an ordinary one. In line heights.
constexpr rational rowHeightTolerance{ 1, 4 };
// The height of a line with its leading. In line heights.
constexpr rational linePitch{ 4, 3 };

bool areRuled(TableTools::CTableSplitPointsView splits)
{
    const auto [covered, total] = TableTools::GetSeparatorsOfCausePercentage(splits, SC_Explicit);
    return covered > minRuledShare.TruncOf(total);
}

bool hasRuledSidesOrColumns(const CTableGridStructure& grid)
{
    CArray<const CTableSplitPoint*> sides{ grid.GetLeftBorder(), grid.GetRightBorder() };
    std::erase(sides, nullptr);
    return areRuled(sides) || areRuled(PointersOf(grid.GetVertSplitPoints()));
}

// The first and the last row are never among them.
CDynamicBitSet findOrdinaryRows(const CTableStructure& table)
{
    const CArray<int> heights = rowHeightsOf(table);
    const int maxHeight = *MedianOf(heights) + rowHeightTolerance.TruncOf(table.GetLineHeight());
    CDynamicBitSet rows;
    for (int row = 1; row < SizeOf(heights) - 1; ++row)
        rows.Set(row, heights[row] <= maxHeight);
    return rows;
}

// Whether all is empty below y, from the row down to the one that holds the next fragment's top.
bool canSkipRowsBetween(const CTableStructure& table, int row, int fragmentTop, int y)
{
    const CTableSplitPoints& splits = table.GetGridStructure().GetHorzSplitPoints();
    const int pitch = linePitch.TruncOf(table.GetLineHeight());
    for (; row < SizeOf(splits) && splits[row]->GetPosition() - pitch / 2 < fragmentTop; ++row) {
        if (!TableTools::IsRowEmpty(table, row, pitch / 4 + 1, y))
            return false;
    }
    return true;
}

// Whether a chain leads on from y. The dead ends are rows in which no joint may lie, or from which none was found.
bool recursivelyFindTableCoverage(
    const CTableStructure& table, const CArray<CSRect>& fragments, int y, CDynamicBitSet& deadEnds)
{
    const CTableSplitPoints& splits = table.GetGridStructure().GetHorzSplitPoints();
    const int slack = table.GetLineHeight() / 2;
    const int margin = table.GetLineHeight() / 4 + 1;
    const int row = CountIf(splits, [&](const auto& split) { return split->GetPosition() - slack < y; });
    if (deadEnds.Has(row))
        return false;
    if (row == SizeOf(splits)) {
        deadEnds.Set(row);
        return table.Bottom() - slack < y || TableTools::IsRowEmpty(table, row, margin, y);
    }

    const bool isEmpty = TableTools::IsRowEmpty(table, row, margin, y);
    for (const CSRect& fragment : fragments) {
        if (!isEmpty && (row > 0 || fragment.top > y + slack))
            break;
        if (fragment.top < y - slack || fragment.Height() <= 2 * slack)
            continue;
        if (splits[row]->Rect().bottom + slack < fragment.top && !canSkipRowsBetween(table, row, fragment.top, y))
            break;
        // Two tables do not touch.
        if (row > 0 && fragment.top < y + slack)
            continue;
        if (recursivelyFindTableCoverage(table, fragments, fragment.bottom, deadEnds))
            return true;
    }
    deadEnds.Set(row);
    return false;
}

} // namespace

bool isStackOfTables(const CTableStructure& table, CArray<CSRect> fragments)
{
    if (table.GetRowsCount() < minRowsCount || SizeOf(fragments) < minFragmentsCount)
        return false;
    SortByTop(fragments);
    CDynamicBitSet deadEnds;
    if (!hasRuledSidesOrColumns(table.GetGridStructure()))
        deadEnds = findOrdinaryRows(table);
    return recursivelyFindTableCoverage(table, fragments, table.Top(), deadEnds);
}

} // namespace Paginax
