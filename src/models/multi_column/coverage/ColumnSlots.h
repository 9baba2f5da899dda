// The main rectangle cut into equal slots, one for each column, and how a rectangle lies to them.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// How a block must lie to the text that is known to be in the columns.
enum TVerticalFit { VF_Near, VF_Beside };

class CColumnSlots {
public:
    CColumnSlots(const CPage& page, int count);

    int Count() const { return count; }
    // A slot with wide margins. Those of neighbours overlap.
    CInterval Bounds(int index) const;

    // By the rectangle's centre; may be out of range.
    int FindColumnIndex(const CSRect& rect) const;
    // The same; NotFound for a rectangle that sticks out of its slot by more than a space.
    int FindPossibleColumnIndex(const CSRect& rect) const;

    // It fills a slot, in type that is not large. The line height may be -1.
    bool IsSureColumnBlock(const CSRect& rect, int lineHeight) const;
    bool IsPossibleColumnBlock(const CSRect& rect, const CSRect& columnsRect, TVerticalFit fit) const;
    // It spans slots in a way that suggests several columns rather than one heading.
    bool ShouldSplitBlock(const CSRect& rect) const;

private:
    const CPage& page;
    const int count;
    const int origin;
    const int width;
    // A pixel more than the width, which keeps the right edge in the last slot.
    const int pitch;
    // Of an edge that is aligned with a slot's.
    const int tolerance;
};

} // namespace Paginax::MultyColumn
