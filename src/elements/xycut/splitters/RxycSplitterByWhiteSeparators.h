// Cuts a block into columns along the strong gutters that run down most of its text and cross nothing.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycSplitterByWhiteSeparators {
public:
    using CSplitPoints = RxycTools::CSplitPoints;

    CRxycSplitterByWhiteSeparators(const IExtractedObjects& objects, const CRxycBlock& block);

    bool Split(CRxycSplitResult& result) const;
    // The two halves of Split. No cuts mean no split.
    CSplitPoints GenerateSplitHypothesis() const;
    bool CreateSplitResult(CSplitPoints splitPoints, CRxycSplitResult& result) const;

    // A cut is as good as its gutter.
    CQuality ClassifySplitPoint(const CSplitPoint& splitPoint) const { return splitPoint.GetQuality(); }

private:
    const IExtractedObjects& objects;
    const CRxycBlock& block;

    CSplitPoints findSplitPoints() const;
    bool isRectIsGoodForVertSplit(const CSRect& rect, int margin) const;
    bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint) const;
    int getMaxSeparatorExpansion() const;
    int getMinSeparatorBoundDistance() const;
};

} // namespace Paginax
