// Cuts the line fragments that run across a table's grid, so that every cell gets its own text: horizontal lines at
// the column boundaries, vertical ones at the row boundaries. A line is cut only between words, and only where the
// cells on both sides hold several lines.
#pragma once

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CTableLinesSplitter {
public:
    // The positions come in any order; those not inside the rectangle are ignored. The line height has no effect.
    CTableLinesSplitter(
        const CSRect& rect, int lineHeight, const CArray<int>& xPositions, const CArray<int>& yPositions);

    // The pieces, then the lines that were not cut; the given collection itself when none was.
    CPtr<const CLineFragments> Split(const CLineFragments* lines) const;

private:
    struct CLineFragmentToSplit;

    const CSRect rect;
    std::array<CArray<int>, AllAxes.size()> positions;

    int findPositionBefore(TAxis axis, int coordinate) const;
    int findPositionAfter(TAxis axis, int coordinate) const;
    CArray<CLineFragmentToSplit> fillLineFragmentsToSplit(const CLineFragments& lines, TAxis axis) const;
    bool shouldFilterLineFragmentToSplit(const CLineFragment& line, int position, const CLineFragments& lines) const;
};

} // namespace Paginax
