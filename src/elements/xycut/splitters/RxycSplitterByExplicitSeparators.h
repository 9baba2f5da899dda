// Cuts a block along the solid and dotted rules that run across its text, either all the horizontal ones or all the
// vertical ones.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycSplitterByExplicitSeparators {
public:
    using CSplitPoints = RxycTools::CSplitPoints;

    CRxycSplitterByExplicitSeparators(const IExtractedObjects& objects, const CRxycBlock& block);

    bool IsHorzSplitProhibited() const { return isHorzSplitProhibited; }
    void ProhibitHorzSplit(bool value) { isHorzSplitProhibited = value; }
    bool IsVertSplitProhibited() const { return isVertSplitProhibited; }
    void ProhibitVertSplit(bool value) { isVertSplitProhibited = value; }
    // How deep a rule may cut into the edge of a word, in line heights.
    rational GetMaxTextOverlapRatio() const { return maxTextOverlapRatio; }
    void SetMaxTextOverlapRatio(rational value) { maxTextOverlapRatio = value; }

    bool Split(CRxycSplitResult& result) const;
    // The two halves of Split. No cuts mean no split.
    CSplitPoints GenerateSplitHypothesis() const;
    bool CreateSplitResult(
        const CArray<CSRect>& unsplittableRects, CSplitPoints splitPoints, CRxycSplitResult& result) const;

    CQuality ClassifySplitPoint(const CSplitPoint& splitPoint) const;

private:
    const IExtractedObjects& objects;
    const CRxycBlock& block;
    bool isHorzSplitProhibited = false;
    bool isVertSplitProhibited = false;
    rational maxTextOverlapRatio;

    CSplitPoints findSplitPoints(bool isVertical) const;
    bool shouldFilterSplitPoint(const CSplitPoint& splitPoint) const;
    int getMaxSeparatorExpansion(bool isVertical) const;
    int getMaxSeparatorsDistance(bool isVertical) const;
    int getPossibleSeparatorOverlap() const;
};

} // namespace Paginax
