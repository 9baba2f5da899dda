// Unites the line fragments of a block into the zone of its horizontal lines and the zone of its vertical ones.
#pragma once

#include "elements/xycut/RxycBlock.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

struct CLineZones {
    // With the tables.
    CSRect Horizontal;
    // With the horizontal lines that lie in tables.
    CSRect Vertical;
};

class CLineRectsFinder {
public:
    CLineRectsFinder(const CRxycBlock& block, const CLineFragments& lineFragments, const CArray<CSRect>& tableRects);

    // Only what lies wholly in the block counts.
    CLineZones Find() const;

private:
    const CRxycBlock& block;
    const CLineFragments& lineFragments;
    const CArray<CSRect>& tableRects;
};

// Whether the block's exact region holds the whole rectangle.
bool isRectInBlock(const CSRect& rect, const CRxycBlock& block);
bool isLineInTable(const CLineFragment& line, const CArray<CSRect>& tableRects);
// Whether a line of a direction that counts meets the rectangle. One direction at least counts.
bool overlapsWithLine(
    const CSRect& rect, const CLineFragments& lineFragments, bool verticalLinesCount, bool horizontalLinesCount);

} // namespace Paginax
