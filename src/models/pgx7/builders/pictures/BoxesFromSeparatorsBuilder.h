// Finds the frames of a page: rectangles whose four sides are drawn by separators. The separators become the lines of
// a grid, and closed rectangles are traced clockwise along its drawn segments.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

namespace Pgx7 {

class CImageObject;

// A line of the grid: the separators that lie in one band.
struct CSeparatorLine {
    // Across the line.
    CInterval Band;
    // Along it.
    CArray<CInterval> Pieces;

    CSeparatorLine(const CSRect& rect, bool isHorizontal);

    static int CompareByIntervalBegin(const CSeparatorLine& first, const CSeparatorLine& second);
};

class CBoxesFromSeparatorsBuilder {
public:
    // Borrows the arrays.
    CBoxesFromSeparatorsBuilder(
        const CArray<const CImageObject*>& horizontalSeparators, const CArray<const CImageObject*>& verticalSeparators);

    // Fills two empty arrays: with the frames that stand alone or in groups of up to three, and with those of larger
    // groups. A frame runs along the middles of its lines. Call it once.
    void Build(CArray<CSRect>& small, CArray<CSRect>& large);

private:
    const CArray<const CImageObject*>& horizontalSeparators;
    const CArray<const CImageObject*>& verticalSeparators;
    CArray<CSeparatorLine> horizontalLines;
    CArray<CSeparatorLine> verticalLines;

    void prepareLines();
    void fillLinesFromSeparators();
    void analyzeLines(CArray<CSRect>& small, CArray<CSRect>& large) const;
};

} // namespace Pgx7
