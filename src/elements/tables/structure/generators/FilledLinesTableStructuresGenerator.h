// Proposes tables whose rows span several lines with nothing but the text to part them. One line of each row is filled:
// it has a word, or the dots of a leader, in nearly every column. It opens or closes its row, and the other lines hold
// the overflow of long cells. A line with text in the first column alone may be a sub-header of the rows below it.
//
// Until a structure is built, a row is the band between two neighbouring horizontal split points: one text line.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

struct CTableHorzHeaderDescription;

class CFilledLinesTableStructuresGenerator : private CTableStructuresGenerator {
public:
    CFilledLinesTableStructuresGenerator(
        const CTableGeneratorInput& input, const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints);

    // The tolerant model lets a filled line miss one column, and knows a header also by text across the columns.
    void SetTolerantModel(bool value) { isTolerantModel = value; }

    // Four at most. A column boundary that text crosses too often is dropped for later calls too.
    CTableStructures Generate();

private:
    // The rows of the body, both inclusive, and what was found among them.
    struct CBody {
        int FirstRow;
        int LastRow;
        CDynamicBitSet FilledRows{};
        CDynamicBitSet SubHeaderRows{};

        int RowsCount() const { return LastRow - FirstRow + 1; }
    };
    // Where the filled line stands in its row.
    enum TFilledLinePlace { FLP_First, FLP_Last };
    enum TColumnsChoice { CC_All, CC_ExplicitOnly };
    struct CRows;
    class CFillings;

    // Sorted by position, without the borders.
    CSplitPoints horz;
    CSplitPoints vert;
    CTableBorders borders;
    bool isTolerantModel = false;

    bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& orthogonal) const override;
    void mergeHorzSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const override;
    void prepareColumns(const CSplitPoints& candidates);
    void prepareRows(const CSplitPoints& candidates);

    CTableHorzHeaderDescription findHeaders() const;
    CBody findFilledRowsDroppingColumns(int firstRow, int lastRow);
    CTableStructures generateHypotheses(const CBody& body, const CTableHorzHeaderDescription& header) const;
    bool areVertSplitsExplicitPartially() const;

    CBody findFilledStrips(int firstRow, int lastRow) const;
    CArray<int> fillHorzPositions(const CBody& body) const;
    CArray<int> fillVertPositions() const;
    void addLeaders(CFillings& fillings) const;
    bool isTableSeparator(const CDottedSeparator& separator) const;
    bool correctSubHeadersByLeftPositions(
        CBody& body, const CFillings& fillings, const CArray<const CWordFragment*>& words) const;
    bool correctSubHeadersByGaps(CBody& body) const;

    bool filterVertSeparators(const CBody& body);
    bool isVertSeparatorBreaksTooOften(const CSplitPoint& separator, const CBody& body) const;
    CDynamicBitSet findRowsToMergeThroughSeparator(const CSplitPoint& separator) const;
    static bool isTooLotsOfBadRows(const CDynamicBitSet& crossedRows, const CBody& body, TFilledLinePlace place);
    bool isHypothesisRuledByLeftHeader(const CBody& body) const;
    int calcRowIndex(int y) const;

    CPtr<CTableStructure> generateHypothesis(const CBody& body, const CTableHorzHeaderDescription& header,
        TFilledLinePlace place, TColumnsChoice columns) const;
    std::optional<CRows> joinLinesIntoRows(
        const CBody& body, const CDynamicBitSet& skipped, TFilledLinePlace place) const;
    bool canEliminateHorzSplit(const CSplitPoint& splitPoint) const;
};

} // namespace Paginax
