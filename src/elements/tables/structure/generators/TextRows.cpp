/*
 * Maps row numbers to vertical positions and picks or tests the text in a row. With n split points
 * the rows run from 0 to n, so a list of none still makes one row, from border to border.
 */
#include "elements/tables/structure/generators/TextRows.h"

#include "elements/grid/TableTools.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

int RowTop(const CSplitPoints& horz, const CTableBorders& borders, const CSRect& tableRect, int row)
{
    return row == 0 ? borders.Position(SD_Top, tableRect) : At(horz, row - 1)->GetPosition();
}

int RowBottom(const CSplitPoints& horz, const CTableBorders& borders, const CSRect& tableRect, int row)
{
    return row == SizeOf(horz) ? borders.Position(SD_Bottom, tableRect) : At(horz, row)->GetPosition();
}

CArray<const CLineFragment*> GoodLinesInside(const CLineFragments& lines, const CSRect& rect, int lineHeight)
{
    return Filtered(lines.GetRectObjects(rect), [&](const CLineFragment* line) {
        return line->IsInsideRect(rect) && TableTools::IsGoodLineFragment(*line, lineHeight);
    });
}

bool FormOneTextRow(CArray<CSRect> rects)
{
    SortByTop(rects);
    CSRect row;
    for (const CSRect& rect : rects) {
        // The rows chain: spans 0–10, 8–20 and 18–30 form one row though the first and third never
        // meet. This relies on the sorting by top.
        if (!row.IsRectEmpty() && !row.VertInterval().Intersects(rect.VertInterval()))
            return false;
        row |= rect;
    }
    return true;
}

} // namespace Paginax
