// A fixed set of plain rectangles, found by position without allocating: the extraction asks once for every glyph.
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <vector>

namespace Paginax::Extraction {

class CRectGrid {
public:
    // A cell should be a few times the size of a typical rectangle.
    CRectGrid(std::vector<CRect> rects, int cellSize);

    const CRect& operator[](int index) const { return rects[index]; }

    // Calls visit(index) once for every rectangle that intersects the area.
    template<class TVisit>
    void ForEach(const CRect& area, TVisit&& visit) const
    {
        const CRect cells = cellsOf(area);
        for (int row = cells.top; row < cells.bottom; ++row) {
            for (int column = cells.left; column < cells.right; ++column) {
                const int cell = row * columnCount + column;
                for (int entry = cellStarts[cell]; entry < cellStarts[cell + 1]; ++entry) {
                    const CRect& rect = rects[entries[entry]];
                    const bool isMetBefore = (column > cells.left && rect.left < bounds.left + column * cellSize)
                        || (row > cells.top && rect.top < bounds.top + row * cellSize);
                    if (!isMetBefore && rect.Intersects(area))
                        visit(entries[entry]);
                }
            }
        }
    }

    bool Intersects(const CRect& area) const;

private:
    std::vector<CRect> rects;
    CRect bounds;
    int cellSize;
    int columnCount;
    std::vector<int> cellStarts;
    std::vector<int> entries;

    CRect cellsOf(const CRect& area) const;
};

} // namespace Paginax::Extraction
