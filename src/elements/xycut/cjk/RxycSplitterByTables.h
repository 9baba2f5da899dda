// Splits a block of a CJK page around its tables. Each table, grown over the horizontal lines and the empty strips next
// to it, becomes a block, and what is left a last one.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CRxycSplitterByTables {
public:
    // Only the tables that lie wholly in the block count.
    CRxycSplitterByTables(
        const CRxycBlock& block, const CArray<CSRect>& tableRects, const CLineFragments& lineFragments);

    bool Split(CRxycSplitResult& result) const;

private:
    using CLines = CArray<const CLineFragment*>;
    using CZones = CArray<CSRect>;
    using CRegions = CArray<CPtr<Image::IRegion>>;

    const CRxycBlock& block;
    const CZones tableZones;
    const CLineFragments& lineFragments;

    CLines fillLinesOutsideTables(bool isVertical) const;
    void expandTableZones(CLines& lines, CZones& zones) const;
    void expandTableZoneByHorzLines(CZones& zones, int index, TSide side, CLines& lines) const;
    void expandTableZoneByNoLines(CZones& zones, int index) const;
    CSRect findAdditionalRect(const CZones& zones, int index, TSide side) const;
    bool canMergeTableZoneWithRect(const CZones& zones, int index, const CSRect& rect) const;
    CRegions createBlocksRegions(const CZones& zones) const;
    void createSplitResult(const CRegions& regions, CRxycSplitResult& result) const;
};

} // namespace Paginax
