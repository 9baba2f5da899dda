// Finds the separators frames of a block. A frame must not cut through running text at its ends, and a rule with text
// beyond its end is no outer piece of one.
#pragma once

#include "elements/separators/SeparatorsFrame.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/WordFragment.h>

#include <optional>

namespace Paginax {

using CSeparatorsFrameTypes = CBitSet<SFT_Count>;

class CSeparatorsFramesBuilder {
public:
    // The line height is in pixels, -1 when unknown.
    CSeparatorsFramesBuilder(const Image::IRegion* region, const CWordFragments* wordFragments, int resolution,
        int lineHeight, const CSeparatorsFrameTypes& allowedTypes);

    // A separator is taken when at least half of it lies in the region. Only vertical ones make frames.
    void AddSeparator(const CSeparatorVariant& separator);
    void AddBlackSeparator(const CBlackSeparator* separator) { AddSeparator(separator); }
    void AddDottedSeparator(const CDottedSeparator* separator) { AddSeparator(separator); }
    void AddGradientSeparator(const CGradientSeparator* separator) { AddSeparator(separator); }
    void AddWhiteSeparator(const CWhiteSeparator* separator) { AddSeparator(separator); }

    // Replaces the frames by those of the first allowed type that has any, trying extended, shifted, zigzag and simple
    // ones in turn. Returns that TSeparatorsFrameType, or -1.
    int Build(CPointerArray<CSeparatorsFrame>& frames) const;

private:
    using CSeparators = CArray<CSeparatorVariant>;
    enum TReach { R_Single, R_Doubled };

    CPtr<const Image::IRegion> region;
    CSRect regionRect;
    CPtr<const CWordFragments> wordFragments;
    // 0 when unknown, as are the distances then.
    int lineHeight;
    int maxTextDistance;
    int minTextDistance;
    CSeparatorsFrameTypes allowedTypes;
    CSeparators vertSeparators;

    int maxSeparatorDistance(TReach reach) const;
    int tolerance(const CSeparatorVariant& first, const CSeparatorVariant& second, TReach reach) const;
    bool hasText(const CSRect& rect) const;
    bool hasTextBeyond(const CSRect& rect, TSide side) const;
    CSeparators outerSeparators(TSide side) const;
    bool isEdgeCrossedByText(CInterval extent, int y, int margin) const;
    bool isIntersectedWithWordFragments(CInterval extent, int top, int bottom) const;

    bool isPossibleSeparatorsForSimpleFrame(
        const CSeparatorVariant& first, const CSeparatorVariant& second, TReach reach) const;
    std::optional<CSimpleSeparatorsFrame> findSimpleFrameHypothesis(const CSeparators& separators) const;
    CArray<CSimpleSeparatorsFrame> createSimpleFrameHypotheses() const;
    CArray<CSimpleSeparatorsFrame> createSimpleFrames(CArray<CSimpleSeparatorsFrame> hypotheses) const;

    bool isPossibleOuterSeparatorForExtendedFrame(
        const CSeparatorVariant& separator, const CSimpleSeparatorsFrame& frame, TSide side) const;
    CSeparatorVariant findOuterSeparatorForExtendedFrame(const CSimpleSeparatorsFrame& frame, TSide side) const;
    CArray<CExtendedSeparatorsFrame> createExtendedFrames(const CArray<CSimpleSeparatorsFrame>& hypotheses) const;

    bool isPossibleSeparatorsForShiftedFrame(const CSeparatorVariant& top, const CSeparatorVariant& bottom) const;
    CArray<CShiftedSeparatorsFrame> createShiftedFrames() const;

    bool isPossibleSeparatorsForZigzagFrame(const CSeparatorVariant& top, const CSeparatorVariant& bottom) const;
    bool isPossibleCenterSeparatorForZigzagFrame(
        const CSeparatorVariant& center, const CSeparatorVariant& top, const CSeparatorVariant& bottom) const;
    CSeparatorVariant findCenterSeparatorForZigzagFrame(
        const CSeparatorVariant& top, const CSeparatorVariant& bottom) const;
    CArray<CZigzagSeparatorsFrame> createZigzagFrames() const;
};

} // namespace Paginax
