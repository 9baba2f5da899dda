// Follows the white gap between two columns up and down the page from a seed, a few lines at a time, and records a
// polyline that turns wherever the gap moves sideways.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

#include <span>

namespace Paginax {

class CWhiteSeparator;
class CWordFragment;

class CGapWalk {
public:
    struct CMeasures {
        // The height of the band of words in which the gap is measured at each step.
        int Reach;
        // The word spacing, in which gaps and windows are stated.
        int SpanUnit;
        bool IsWideSpan;
    };

    // The gap is sought near x, strictly inside the rectangle. There are at least two words, sorted by top.
    CGapWalk(int x, const CSRect& rect, std::span<const CWordFragment* const> words, const CMeasures& measures);

    // Call one of them, once. The seed is the best gap at the top, the middle or the bottom, or else the separator.
    void MakeReferencePoints();
    void MakeReferencePoints(const CWhiteSeparator& separator);

    // From top to bottom.
    const CArray<CSPoint>& ReferencePoints() const { return referencePoints; }
    // The rectangle's rows, as far as the gap was not lost.
    CInterval BoundRows() const { return boundRows; }

private:
    // The gap among the words [First, Last]; empty when there is none.
    struct CBandGap {
        CInterval Gap;
        int First;
        int Last;
    };

    const int x;
    const CSRect rect;
    const std::span<const CWordFragment* const> words;
    const CMeasures measures;
    CArray<CSPoint> referencePoints;
    CInterval boundRows;

    int spanWidth() const;
    CInterval withinRect(int start, int end) const;
    CInterval walkWindow(CInterval gap, CInterval companion) const;
    CInterval narrowed(CInterval gap, CInterval window) const;
    int findWordByTop(int y) const;

    CBandGap calculateInterval(int index, CInterval window, CInterval previousGap = {}) const;
    void goUp(CInterval seed, int startIndex, CInterval window);
    void goDown(CInterval seed, int startIndex, CInterval window);
    CArray<CSPoint> walk(TSide toward, CInterval seed, int startIndex, CInterval window);
};

} // namespace Paginax
