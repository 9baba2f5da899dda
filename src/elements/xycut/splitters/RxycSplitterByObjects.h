// Cuts a block where its text leaves white gaps. The sure words are projected on both axes; the gaps in each projection
// are filtered, and confirmed by other evidence where there is some; the axis with the better cuts wins. Failing that,
// noise in the margins is cut off.
//
// An axis here is the one on which the gaps lie: gaps on the horizontal axis give vertical cuts.
#pragma once

#include "elements/separators/SeparatorVariant.h"
#include "elements/xycut/RxycSplitResult.h"
#include "elements/xycut/splitters/GapIntervals.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycSplitterByObjects {
public:
    using CSplitPoints = RxycTools::CSplitPoints;

    // Words of a direction that is not admitted are never looked at. One direction at least is.
    CRxycSplitterByObjects(
        const IExtractedObjects& objects, const CRxycBlock& block, bool admitHorizontalText, bool admitVerticalText);

    bool IsHorzSplitProhibited() const { return isHorzSplitProhibited; }
    void ProhibitHorzSplit(bool value) { isHorzSplitProhibited = value; }
    bool IsVertSplitProhibited() const { return isVertSplitProhibited; }
    void ProhibitVertSplit(bool value) { isVertSplitProhibited = value; }
    // Of the gaps between columns only one that clearly dominates is taken, however narrow.
    bool IsCrudeMode() const { return isCrudeMode; }
    void SetCrudeMode(bool value) { isCrudeMode = value; }
    // Gaps between rows may be narrower, and crossed by a little text.
    bool IsCrudeFilteringMode() const { return isCrudeFilteringMode; }
    void SetCrudeFilteringMode(bool value) { isCrudeFilteringMode = value; }

    bool Split(CRxycSplitResult& result) const;
    // The two halves of Split. No cuts mean no split.
    CSplitPoints GenerateSplitHypothesis() const;
    bool CreateSplitResult(CSplitPoints splitPoints, CRxycSplitResult& result) const;

    CQuality ClassifySplitPoint(const CSplitPoint& splitPoint) const;

private:
    using CIntervals = GapIntervals::CIntervals;
    using CProfile = GapIntervals::CProfile;
    // Indexed by axis.
    using CProfiles = std::array<CProfile, AllAxes.size()>;

    struct CGaps {
        CIntervals inner;
        // Those that touch the block's edges.
        CIntervals margins;
    };

    const IExtractedObjects& objects;
    const CRxycBlock& block;
    const bool admitHorizontalText;
    const bool admitVerticalText;
    bool isHorzSplitProhibited = false;
    bool isVertSplitProhibited = false;
    bool isCrudeMode = false;
    bool isCrudeFilteringMode = false;

    bool isAdmitted(const CWordFragment& word) const;
    int getMinProfileGapWidth(TAxis axis) const;
    int getMinProfileGapBoundDistance(TAxis axis) const;
    CGaps findIntervalsForSplit(TAxis axis, const CProfile& text) const;
    CSplitPoints createSplitPoints(TAxis axis, const CIntervals& gaps) const;
    CPtr<CSplitPoint> createSplitPoint(TAxis axis, CSInterval gap) const;

    // Profiles
    bool isText(const CWordFragment& word, const CSRect& regionBox) const;
    std::optional<CProfiles> fillTextObjectsCountProfile() const;
    std::optional<CProfiles> fillNoiseObjectsWeightProfile() const;
    static void correctSplitPoint(CSplitPoint& splitPoint, const CProfile& noise);
    CSplitPoints createMarginSplitPoints(TAxis axis, const CIntervals& margins, const CProfile& noise) const;

    // Gaps
    CIntervals findHorzIntervalsForSplit(const CProfile& text) const;
    CIntervals findVertIntervalsForSplit(const CProfile& text) const;
    CIntervals selectIntervals(TAxis axis, CIntervals gaps, const CProfile& text) const;
    void filterUnconfirmedIntervals(TAxis axis, CIntervals& gaps, const CProfile& text) const;
    void filterIntervalsByTextVertDivision(CIntervals& gaps, int maxLength) const;
    bool hasEnoughTextVertDivision(CSInterval gap) const;

    // Confirmation
    CIntervals findConfirmedIntervals(TAxis axis, const CIntervals& gaps) const;
    CIntervals findConfirmedByExplicitSeparatorsIntervals(TAxis axis, const CIntervals& gaps) const;
    CIntervals findConfirmedByWhiteSeparatorsIntervals(TAxis axis, const CIntervals& gaps) const;
    CIntervals findConfirmedByTextPropertiesIntervals(const CIntervals& gaps) const;
    bool isConfirmedBySeparator(TAxis axis, CSInterval gap, CSeparatorKinds kinds) const;
    bool isConfirmedByTextObjects(CSInterval gap, int distance) const;
};

} // namespace Paginax
