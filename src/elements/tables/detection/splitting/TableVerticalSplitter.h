// Looks for the place at which an analysed table is really two, one above the other.
#pragma once

#include "elements/grid/TableStructure.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

// The signs of a cut to look for, in the order in which they are tried.
struct CTableSplitSigns {
    // The rows become much wider.
    bool splitByWidthChange = false;
    bool splitByEmptyRow = false;
    // Two rows stand far apart.
    bool splitByVertGap = false;
};

struct CTableHalves {
    CSRect Top;
    CSRect Bottom;
};

class CTableVerticalSplitter {
public:
    CTableVerticalSplitter(const CTableStructure* table, const IExtractedObjects* objects, CTableSplitSigns signs = {});

    // Each half is as wide as its own rows, and not empty.
    std::optional<CTableHalves> SplitVertically() const;

private:
    struct CJump;

    const CPtr<const CTableStructure> table;
    const CPtr<const IExtractedObjects> objects;
    const CTableSplitSigns signs;
    // Between the rows.
    const CTableSplitPoints& splits;
    const int lineHeight;

    CSInterval findSplit() const;
    CSInterval findSplitPointByWidthChange() const;
    CSInterval findSplitPointByWidthChange(int minJump, TSide from) const;
    std::optional<CJump> findWidthJump(int minJump, TSide from) const;
    CSInterval locateJumpSplitPointAt(const CJump& jump, TSide from) const;
    CSInterval findSplitPointByEmptyRow() const;
    CSInterval findSplitPointByVertGap() const;
    CSRect getRectForVerticalSplit(TSide side, int y) const;
    CSInterval calcWidthOfHalf(TSide side, int y) const;

    int inPixels(int points) const;
    int indexFrom(TSide side, int count) const;
    CSInterval getExplicitBounds(const CTableSplitPoint* split) const;
    CSInterval calcWidthIntervalByCells(const CTableCells& cells) const;
    CSInterval whiteAround(int index) const;
    int calcMeanRowHeight() const;
    bool hasVerticalExplicitSeparators(CSInterval rows, int minOverlap) const;
    bool hasOverlapWithVertExplicitSeparator(CSInterval rows) const;
};

} // namespace Paginax
