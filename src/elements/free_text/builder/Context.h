// What the filters and the merge qualities of one build know besides the blocks: its options and the page around.
#pragma once

#include "elements/free_text/AdditionalTextBlockBuilder.h"
#include "toolset/fuzzy/FuzzyInterval.h"

namespace Paginax {

struct CAdditionalTextBlockBuilder::CContext {
    int resolution = 0;
    bool noiseTextMode = false;
    bool applyGeometryPenalty = false;
    bool extractAllText = false;
    bool hieroglyphicText = false;
    // In line heights.
    CFuzzyThreshold<rational> maxSpaceThreshold;
    // The typical height of the fragments that are good text; -1 when there are none.
    int goodTextLineHeight = -1;

    CRectangularObjectsMap<const CRectangularArea> anchors;
    CLineFragmentsMap lineFragments;
    CBlackSeparatorsMap blackSeparators;

    // The usable fragments that overlap the rectangle, which must not be empty.
    CArray<const CLineFragment*> getLines(const CSRect& rect) const
    {
        VEXO_ASSUME(!rect.IsEmpty());
        return lineFragments.GetRectObjects(rect);
    }
    CArray<const CBlackSeparator*> getBlackSeparators(const CSRect& rect) const
    {
        return blackSeparators.GetRectObjects(rect);
    }
    // A hundredth of an inch: edges that differ by no more pixels than this coincide.
    int ScanNoise() const { return resolution / 100; }
    int EdgeTolerance() const { return std::max(1, ScanNoise()); }

    // How surely a space is narrow enough to lie inside a line of this height.
    CQuality SpaceQuality(int space, int lineHeight) const { return maxSpaceThreshold.Times(lineHeight).Below(space); }
};

namespace FreeText {

using CContext = CAdditionalTextBlockBuilder::CContext;

// No pair that rates lower is merged, and every rating stops as soon as it falls below this.
inline constexpr CQuality mergeThreshold{ 512 };
// A fragment is good text from the first of these on, and bad text below the second.
inline constexpr CQuality goodTextQuality{ 512 };
inline constexpr CQuality badTextQuality{ 409 };
inline constexpr CQuality minTextQualityForExtractAllText{ 409 };
// A fragment this sure is a whole line whatever its shape.
inline constexpr CQuality wholeLineQuality{ 614 };

} // namespace FreeText
} // namespace Paginax
