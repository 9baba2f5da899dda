// Finds the header rows at the top and the bottom of a table whose body rows are one text line each.
//
// N horizontal split points, sorted and without the borders, make the rows 0 to N; split point i lies under row i.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

struct CTableHorzHeaderDescription {
    // The very arrays that the finder was given.
    const CSplitPoints& HorzSplitPoints;
    const CSplitPoints& VertSplitPoints;
    int TopHeaderRowsCount = 0;
    int BottomHeaderRowsCount = 0;
    // The indexes of the horizontal split points that part no rows: they lie inside a header or are too short.
    CDynamicBitSet SkippedSplitPoints{};
};

class CHorzHeaderFinderForSingleLineTableStructure {
public:
    // The split points are borrowed.
    CHorzHeaderFinderForSingleLineTableStructure(const CSRect& rect, int resolution, const CLineFragments* lines,
        int lineHeight, const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert);

    // Headers set off by wide rules of the causes, with single lines between them. After a false answer the
    // description keeps what had been found by then.
    bool FindHeadersBySplits(unsigned cause, CTableHorzHeaderDescription& description) const;
    // A first or last row is a header when its text runs across a column boundary. Writes only the two counts.
    void FindHeadersByVerticalSplits(CTableHorzHeaderDescription& description) const;

    // It crosses too little of the table to part two rows of the body.
    static bool IsHeaderOnlySplitPoint(const CSplitPoint& splitPoint, const CSRect& tableRect);
    // Whether the rows from the first to the last, inclusive, are single lines. Header-only split points part no rows.
    static bool IsPossibleSingleLineSplitPoints(const CSRect& tableRect, const CLineFragments& lines, int lineHeight,
        const CSplitPoints& horz, const CTableBorders& borders, int firstRow, int lastRow);
    // Inserts the header rules that overlap no neighbour and lie above the last split point. Both lists are sorted.
    static void MergeHeaderSplitPoints(const CSplitPoints& header, CSplitPoints& splitPoints);

private:
    struct CHeader {
        int RowsCount = 0;
        CDynamicBitSet Skipped;
    };

    const CSRect rect;
    const int resolution;
    const CPtr<const CLineFragments> lines;
    const int lineHeight;
    const CTableBorders borders;
    const CSplitPoints& horz;
    const CSplitPoints& vert;

    bool areSingleLines(int firstRow, int lastRow) const;
    int minHeaderRuleWidth(TSide side, unsigned cause) const;
    CDynamicBitSet indexesWithout(unsigned cause, int from, int to) const;
    CHeader detectPossibleTopHeaderBySplitPoints(unsigned cause) const;
    CHeader detectPossibleBottomHeaderBySplitPoints(unsigned cause) const;
    int findBestHeaderSplitPointIndex(unsigned cause) const;
    bool isGoodHeaderPart(int first, int last) const;
    bool checkBodySplitPoints(CTableHorzHeaderDescription& description) const;
};

} // namespace Paginax
