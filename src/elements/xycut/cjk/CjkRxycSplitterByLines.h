// Splits a block of a CJK page between the zone of its horizontal lines and the zone of its vertical ones.
#pragma once

#include "elements/xycut/RxycSplitResult.h"
#include "elements/xycut/cjk/LineRectsFinder.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CCjkRxycSplitterByLines {
public:
    // Rectangles that might be cut out, each with the lines of one direction in it.
    struct CCutOutCandidates {
        CArray<CSRect> Horizontal;
        CArray<CSRect> Vertical;
    };

    CCjkRxycSplitterByLines(const IExtractedObjects& objects, const CRxycBlock& block,
        const CLineFragments& lineFragments, const CArray<CSRect>& tableRects);

    // One cut through the widest white band between zones that lie apart.
    bool SplitGentle(CRxycSplitResult& result) const;
    // Zones that interlock are left to the splitting by objects: this never splits.
    bool SplitRough(CRxycSplitResult&) const { return false; }

    // Cutting one zone out of the block as a rectangle, which neither split does.

    // Each zone that the other does not run through, stretched to either edge of the block across its lines.
    CCutOutCandidates findRectsToTest(const CLineZones& zones) const;
    // Cuts out the first candidate that no line of the other direction meets. The result must be empty.
    bool tryToCutOutRects(const CArray<CSRect>& candidates, CRxycSplitResult& result, bool isVertical) const;

private:
    using CSplitPoints = RxycTools::CSplitPoints;

    const IExtractedObjects& objects;
    const CRxycBlock& block;
    const CLineFragments& lineFragments;
    const CArray<CSRect>& tableRects;

    CSplitPoints generateGentleSplitHypothesis(bool checkGapWidth) const;
    CSplitPoints findGentleSplitPoints() const;
    CPtr<CSplitPoint> createSplitPoint(TAxis axis, CSInterval gap) const;
    CArray<int> createHisto(TAxis axis, CSInterval gap) const;
    void filterGentleSplitHypotheses(bool checkGapWidth, CSplitPoints& splitPoints) const;

    CArray<CSRect> createLinesHypotheses(const CSRect& zone, TAxis acrossLines) const;
    void cutOutRect(const CSRect& rect, CRxycSplitResult& result) const;
    CSRect enlargeCutOutRectByLines(const CSRect& rect, bool isVertical) const;
    CArray<const CWordFragment*> findLooseWords(const CSRect& searchRect, bool isVertical) const;
    CArray<const CWordFragment*> findWordsOfLines(const CSRect& rect, bool isVertical) const;
    CPtr<CLineFragments> buildLines(
        const CArray<const CWordFragment*>& words, const CSRect& searchRect, bool isVertical) const;
};

} // namespace Paginax
