/*
 * Lists rectangles by square cell in two flat arrays, so a query reads only the cells its area
 * touches. The constructor counts, sums and then fills; nothing changes afterwards. Filling and
 * queries share cellsOf, so they agree on where a rectangle is listed.
 */
#include "platform/extraction/page/ink/RectGrid.h"

#include <paginax/platform/base/Rounding.h>

#include <numeric>

namespace Paginax::Extraction {
namespace {

// Finer cells would cost more memory than they save time.
constexpr int minCellSize = 16;

} // namespace

// Later initializers read earlier members, so the declaration order in the class matters.
CRectGrid::CRectGrid(std::vector<CRect> allRects, int wantedCellSize)
    : rects(std::move(allRects))
    , bounds(UnionOfRects(rects))
    , cellSize(std::max(wantedCellSize, minCellSize))
    , columnCount(CeilDiv(bounds.Width(), cellSize))
    , cellStarts(columnCount * CeilDiv(bounds.Height(), cellSize) + 1)
{
    const auto forEachCell = [&](const CRect& rect, auto visit) {
        const CRect cells = cellsOf(rect);
        for (int row = cells.top; row < cells.bottom; ++row) {
            for (int column = cells.left; column < cells.right; ++column)
                visit(cellStarts[row * columnCount + column]);
        }
    };
    for (const CRect& rect : rects)
        forEachCell(rect, [](int& count) { ++count; });
    // Counts 2, 0, 1 and the spare 0 become the ends 2, 2, 3, 3.
    std::partial_sum(cellStarts.begin(), cellStarts.end(), cellStarts.begin());
    entries.resize(cellStarts.back());
    // Each entry moves its cell's end down, leaving starts 0, 2, 2, 3; going backwards keeps
    // numbers ascending within a cell.
    for (int index = static_cast<int>(rects.size()) - 1; index >= 0; --index)
        forEachCell(rects[index], [&](int& start) { entries[--start] = index; });
}

bool CRectGrid::Intersects(const CRect& area) const
{
    bool isFound = false;
    ForEach(area, [&](int) { isFound = true; });
    return isFound;
}

CRect CRectGrid::cellsOf(const CRect& area) const
{
    const CRect inside = area & bounds;
    if (inside.IsEmpty())
        return {};
    const CRect local = inside.Shifted(-bounds.left, -bounds.top);
    // The right and bottom are exclusive: with cells of 16, a right of 32 ends at column 2, not 3.
    return { local.left / cellSize, local.top / cellSize, (local.right - 1) / cellSize + 1,
        (local.bottom - 1) / cellSize + 1 };
}

} // namespace Paginax::Extraction
