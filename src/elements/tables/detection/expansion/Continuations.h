// A table without rules can be grown only by showing that the text next to it keeps to its rows or columns.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/tables/detection/TableSearchArea.h"

namespace Paginax {

// How the boundaries of a table fare in a strip next to it.
struct CDivisionEstimate {
    // Positive when the strip continues the table.
    int Score = 0;
    // Some boundary would run on through the strip's text.
    bool IsContinued = false;
};

// A place to which a side of a table could move.
struct CContinuationByCellsStructure {
    int Position = -1;
    // Of the last strip before it.
    CDivisionEstimate Division = {};
    // The row boundary that lies there; none for the left and the right side.
    unsigned BoundCause = SC_None;
    int BoundHeight = -1;
};

using CContinuations = CArray<CContinuationByCellsStructure>;

class CContinuationsFinder {
public:
    // All are borrowed. The lines are the text of the area.
    CContinuationsFinder(
        const CTableSearchArea& area, const CLineFragments& lines, const CTableStructure& table, bool columnMode);

    // The farthest first. A nearer one is kept only if it has some advantage.
    CContinuations Find(TSide side) const;

private:
    using CWords = CArray<const CWordFragment*>;

    const CTableSearchArea& area;
    const CLineFragments& lines;
    const CTableStructure& table;
    const bool columnMode;

    CContinuations createContinuationsByCellsStructureOneDirectionVertically(TSide side, bool isFilledLines) const;
    CContinuations createContinuationsByCellsStructureOneDirectionHorizontally(TSide side) const;
    CSRect stripBetween(int from, int to, TSide side) const;
    int calculateCellSize(TAxis axis) const;
    CWords getWordFragmentsFromLineFragmentsInsideRect(const CSRect& rect) const;

    CDivisionEstimate estimateVertContinueDivision(const CSRect& strip, bool isSecondChance) const;
    CDivisionEstimate estimateHorzContinueDivision(const CSRect& strip) const;
    CSRect withOpenMargins(CSRect strip, TAxis axis, int margin) const;
    CSplitPoints boundariesAcross(const CSRect& strip, TAxis axis) const;
    CDivisionEstimate estimateDivision(const CSRect& strip, const CWords& words, TAxis axis, bool isSecondChance) const;
};

// Widens the strip over the words of its rows that its sides cut, and over those that these overlap in turn.
CSRect expandRectHorizontallyByTextObjects(const CTableSearchArea& area, CSRect strip);

} // namespace Paginax
