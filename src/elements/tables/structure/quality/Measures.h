// What the qualities of a table structure share: penalties, the ruling of the grid and of its cells, and the part of a
// cell's content that is surely text. A line height of -1 means that the table has none.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/grid/TableTools.h"

namespace Paginax::TableQuality {

// The factor that takes that share away.
constexpr CQuality PenaltyOf(int part, int whole)
{
    return CQuality(part, whole).Complement();
}

inline int LineHeightOr(const CTableStructure& structure, int fallback)
{
    return structure.GetLineHeight() == -1 ? fallback : structure.GetLineHeight();
}

// Ruling

TableTools::CCauseCoverage CoverageOf(const CTableSplitPoints& splitPoints, unsigned causes);
// Black lines make more than two thirds of the split points, each taken to be of the given length.
bool areTotalPossibleSplitPointsMostlyExplicit(const CTableSplitPoints& splitPoints, int length);
// The same of their own lengths.
bool areRealSplitPointsMostlyExplicit(const CTableSplitPoints& splitPoints);

// The boundary exists, and that share of it is drawn where it passes the rectangle.
bool IsDrawnAlong(const CTableSplitPoint* boundary, const CSRect& rect, rational share);
// There is something of a line at the cell's left and right, or at its top and bottom.
bool isBoundedByExplicitVertSplitPoints(const CTableCellsStructure& cells, const CTableCell* cell);
bool isBoundedByExplicitHorzSplitPoints(const CTableCellsStructure& cells, const CTableCell* cell);
bool areAllSplitsExplicit(const CTableCellsStructure& cells, const CTableCell* cell, rational share);
// The cell grown over the lines at its sides, and a pixel more.
CRect getCellPlusSeparatorsRect(const CTableCellsStructure& cells, const CTableCell* cell);

// The number of the grid line at that side of the cell, from 0 for the left or top border.
int getTableCellIndex(
    const CTableGridStructure& grid, const CTableCellsStructure& cells, const CTableCell* cell, TSide side);

// Content

inline bool IsEmptyCell(const CTableCell* cell)
{
    return cell->GetObjectsRect().IsEmpty();
}

// Anything lower is a speck or a rule.
int getMinTextHeight(const CTableStructure& structure);
bool IsHighEnoughForText(const CSRect& rect, const CTableStructure& structure);

// Of excellent quality, or of a fair one and no taller than that quality makes believable.
bool IsSureTextWord(const CWordFragment& word, int lineHeight);
// The same, and not a mark.
bool IsSureWord(const CWordFragment& word, int lineHeight);
bool isSureLineFragment(const CLineFragment& fragment, int lineHeight);
// The union of the cell's sure line fragments.
CSRect calculateLineFragmentsRect(const CTableCell& cell, int lineHeight);
// The sure line fragments less the thin ones that lie on the cell's lines, and their union.
CArray<const CLineFragment*> SureTextOf(const CTableCell* cell, const CTableCellsStructure& cells, int lineHeight);
CSRect calculateSureTextRect(const CTableCell* cell, const CTableCellsStructure& cells, int lineHeight);

} // namespace Paginax::TableQuality
