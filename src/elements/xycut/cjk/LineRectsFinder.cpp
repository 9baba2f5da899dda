/*
 * Gathers the lines and tables of a block into two bounding rectangles, and holds the small tests
 * that the direction detector and the splitting by tables use too.
 */
#include "elements/xycut/cjk/LineRectsFinder.h"

namespace Paginax {

CLineRectsFinder::CLineRectsFinder(
    const CRxycBlock& block, const CLineFragments& lineFragments, const CArray<CSRect>& tableRects)
    : block(block)
    , lineFragments(lineFragments)
    , tableRects(tableRects)
{
}

CLineZones CLineRectsFinder::Find() const
{
    CLineZones zones;
    for (const CLineFragment* line : lineFragments.GetRectObjects(block.Rect())) {
        if (isRectInBlock(line->Rect(), block))
            (line->IsVertical() || isLineInTable(*line, tableRects) ? zones.Vertical : zones.Horizontal) |=
                line->Rect();
    }
    for (const CSRect& table : tableRects) {
        if (isRectInBlock(table, block))
            zones.Horizontal |= table;
    }
    return zones;
}

bool isRectInBlock(const CSRect& rect, const CRxycBlock& block)
{
    // The bounds alone would let through a rectangle that lies over a notch in the region.
    return block.Rect().Contains(rect) && block.GetExactRegion()->Contains(rect);
}

bool isLineInTable(const CLineFragment& line, const CArray<CSRect>& tableRects)
{
    return std::ranges::any_of(tableRects, [&](const CSRect& table) { return line.IsInsideRect(table); });
}

bool overlapsWithLine(
    const CSRect& rect, const CLineFragments& lineFragments, bool verticalLinesCount, bool horizontalLinesCount)
{
    VEXO_ASSUME(verticalLinesCount || horizontalLinesCount);
    // The flag of its own direction decides for each line, so a caller about to take in horizontal
    // lines can ask for vertical ones alone.
    return std::ranges::any_of(lineFragments.GetRectObjects(rect),
        [&](const CLineFragment* line) { return line->IsVertical() ? verticalLinesCount : horizontalLinesCount; });
}

} // namespace Paginax
