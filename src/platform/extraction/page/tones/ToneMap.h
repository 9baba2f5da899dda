// A grey page seen through a grid of cells about two points wide. Print is thinner than a few cells, so the lightest
// pixel of a cell shows the ground under it.
#pragma once

#include "platform/objects/blobs/RunImage.h"

#include <paginax/platform/image/Image.h>

namespace Paginax::Extraction {

// One value for each cell.
template<class T>
class CCellTable {
public:
    explicit CCellTable(CSize size, T value = {})
        : size(size)
        , values(size.Area(), value)
    {
    }

    CSize Size() const { return size; }
    CRect Rect() const { return CRect::FromSize(size); }
    int NumberOf(CPoint cell) const { return cell.y * size.cx + cell.x; }
    T& operator[](CPoint cell) { return values[NumberOf(cell)]; }
    const T& operator[](CPoint cell) const { return values[NumberOf(cell)]; }

private:
    CSize size;
    std::vector<T> values;
};

// Calls visit(point) for every point of the rectangle, row by row.
template<class TVisit>
void ForEachPoint(const CRect& rect, TVisit&& visit)
{
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            visit(CPoint(x, y));
    }
}

struct CTone {
    uint8_t darkest = UINT8_MAX;
    uint8_t lightest = 0;

    int Range() const { return lightest - darkest; }
    int Middle() const { return (lightest + darkest) / 2; }
    // No print crosses the cell: what varies in it is noise.
    bool IsFlat() const
    {
        constexpr int maxNoise = 24;
        return Range() <= maxNoise;
    }
};

class CToneMap {
public:
    // The image is grey.
    explicit CToneMap(const Image::IImage& image);

    const Image::CConstPixels& Pixels() const { return pixels; }
    CSize PageSize() const { return { pixels.Width, pixels.Height }; }
    int CellSize() const { return cellSize; }
    const CCellTable<CTone>& Cells() const { return cells; }
    // The pixels of a rectangle of cells.
    CRect PixelsOf(const CRect& cellRect) const;

    // The level of blank paper.
    int Paper() const { return paper; }
    // The paper is one even level, as on a rendered page, so that even a faint tone was put there on purpose.
    bool IsClean() const { return isClean; }
    // By how much print is darker than its ground, at the least; what is fainter is a stain or shows through.
    int MinInkContrast() const { return minInkContrast; }

    // One pixel a cell, black where no paper shows.
    CRunImage TonedCells() const;

private:
    CPtr<const Image::IPixelImageReader> reader;
    Image::CConstPixels pixels;
    int cellSize;
    CCellTable<CTone> cells;
    int paper = UINT8_MAX;
    bool isClean = true;
    int minInkContrast = 0;

    void measureCells();
    void measurePaper();
};

} // namespace Paginax::Extraction
