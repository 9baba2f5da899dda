// Cuts a block along frames of vertical separators, where no straight cut goes through. Simple frames are cut out and
// leave a rest with holes; the other kinds divide the block from top to bottom along stepped curves.
#pragma once

#include "elements/separators/SeparatorsFrame.h"
#include "elements/xycut/RxycSplitResult.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycSplitterBySeparatorsFrames {
public:
    class CSeparatorsCurve;
    using CFrames = CPointerArray<CSeparatorsFrame>;

    CRxycSplitterBySeparatorsFrames(const IExtractedObjects& objects, const CRxycBlock& block);

    // At first only the gradient separators are prohibited.
    bool IsBlackSeparatorsProhibited() const { return !kinds.black; }
    void ProhibitBlackSeparators(bool value) { kinds.black = !value; }
    bool IsDottedSeparatorsProhibited() const { return !kinds.dotted; }
    void ProhibitDottedSeparators(bool value) { kinds.dotted = !value; }
    bool IsGradientSeparatorsProhibited() const { return !kinds.gradient; }
    void ProhibitGradientSeparators(bool value) { kinds.gradient = !value; }
    bool IsWhiteSeparatorsProhibited() const { return !kinds.white; }
    void ProhibitWhiteSeparators(bool value) { kinds.white = !value; }

    bool Split(CRxycSplitResult& result) const;
    // Along given frames, all of one kind. False when there are none, or a curve would turn outside the block.
    bool Split(CFrames frames, CRxycSplitResult& result) const;

private:
    const IExtractedObjects& objects;
    const CRxycBlock& block;
    CSeparatorKinds kinds{ .black = true, .dotted = true, .white = true };

    CFrames findSeparatorsFramesForSplit() const;
    void createSplitPointsAndBlocksBySimpleFrames(const CFrames& frames, CRxycSplitResult& result) const;
    template<class Frame>
    bool createSplitPointsAndBlocksByCurves(CFrames& frames, CRxycSplitResult& result) const;
    bool createBlockBySeparators(const CSRect& rect, const CSeparatorVariant& left, const CSeparatorVariant& right,
        CRxycSplitResult& result) const;
    void createBlockBySeparatorsCurves(
        const CSeparatorsCurve* left, const CSeparatorsCurve* right, CRxycSplitResult& result) const;
};

// A staircase of vertical separators from the top of a block to its bottom.
class CRxycSplitterBySeparatorsFrames::CSeparatorsCurve {
public:
    // The curve that passes the frame on the left or on the right. The frame's central part lies strictly between the
    // block's top and bottom.
    CSeparatorsCurve(const CRxycBlock& block, const CExtendedSeparatorsFrame& frame, TSide side);
    CSeparatorsCurve(const CRxycBlock& block, const CShiftedSeparatorsFrame& frame, TSide side);
    // A zigzag encloses nothing, so it is the same from both sides.
    CSeparatorsCurve(const CRxycBlock& block, const CZigzagSeparatorsFrame& frame, TSide side);

    // Continues the curve down to y.
    void AddSeparatorLast(const CSeparatorVariant& separator, int y);

    // Separator i is the curve between the points i and i + 1, which strictly increase.
    const CArray<int>& GetPoints() const { return points; }
    const CArray<CSeparatorVariant>& GetSeparators() const { return separators; }

private:
    CArray<int> points;
    CArray<CSeparatorVariant> separators;
};

} // namespace Paginax
