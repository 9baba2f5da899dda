// Joins collinear pieces of separators across small gaps.
#pragma once

#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

class CMergedSeparator : public CListNode<CMergedSeparator>, public CRectangularArea {
public:
    bool IsVertical = false;
    // Some piece of it is drawn on the page. Only such separators start a merge.
    bool IsExplicit = false;

    CMergedSeparator(const CSRect& rect, bool isVertical, bool isExplicit);

    // Both must run the same way.
    void MergeWith(const CMergedSeparator& other);
};

class CMergedSeparatorBuilder : public CAbstractObjectBuilder<CMergedSeparator> {
public:
    // The gaps are in pixels; pieces that touch or overlap have a gap of 0.
    CMergedSeparatorBuilder(int maxGapAlong, int maxGapAcross, bool isVertical);

protected:
    void PrepareToBuild(CList<CMergedSeparator>& list) override;
    bool CanMerge(const CMergedSeparator* piece) const override;
    bool TryToMerge(CMergedSeparator*& current, CMergedSeparator* other) const override;
    bool CanGoForward(const CMergedSeparator* current, const CMergedSeparator* next) const override;
    bool CanGoBackward(const CMergedSeparator* current, const CMergedSeparator* previous) const override;

private:
    const int maxGapAlong;
    const int maxGapAcross;
    const TAxis along;

    bool isWithinReach(const CMergedSeparator& earlier, const CMergedSeparator& later) const;
};

} // namespace Paginax
