// The rows that sorted inner horizontal split points make, and the text in them. Split point i lies under row i.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

namespace Paginax {

// The first and the last row end where the table does.
int RowTop(const CSplitPoints& horz, const CTableBorders& borders, const CSRect& tableRect, int row);
int RowBottom(const CSplitPoints& horz, const CTableBorders& borders, const CSRect& tableRect, int row);

// Those that are text of about the line height and lie wholly in the rectangle.
CArray<const CLineFragment*> GoodLinesInside(const CLineFragments& lines, const CSRect& rect, int lineHeight);
// No horizontal cut passes between the rectangles. True for none.
bool FormOneTextRow(CArray<CSRect> rects);

} // namespace Paginax
