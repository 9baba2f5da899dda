// Extracts the lines of a region in which normal text alternates with bands of inverted text. The bands are found from
// the XY-cut; they and the rest are read apart, so that no line runs from one into the other.
#pragma once

#include "elements/lines/LineExtractionResult.h"

namespace Folimar {
class IPageObjects;
}

namespace Paginax {

class CRxycPage;

class CMixedInversionLinesExtractor {
public:
    // Borrows the XY-cut page. The flags are the analysis context's attributes.
    CMixedInversionLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CRxycPage& rxycPage, bool isVerticalCjk, bool isRightToLeft);
    ~CMixedInversionLinesExtractor();

    // Allowed at first.
    bool IsDropCapsProhibited() const { return isDropCapsProhibited; }
    void ProhibitDropCaps(bool prohibit) { isDropCapsProhibited = prohibit; }
    // Whether the rows between two failures of inverted text fail too when no normal line lies there. On at first.
    bool ShouldAddAdditionalFailureIntervals() const { return shouldAddAdditionalFailureIntervals; }
    void SetAddAdditionalFailureIntervals(bool value) { shouldAddAdditionalFailureIntervals = value; }
    // Whether CExtendedLinesExtractor reads the parts in place of CLinesExtractor. Off at first.
    bool ShouldUseExtendedExtractor() const { return shouldUseExtendedExtractor; }
    void SetUseExtendedExtractor(bool value) { shouldUseExtendedExtractor = value; }

    // The result must be empty. Drop caps and left-overs come sorted by top, then left.
    void Extract(CLineExtractionResult& result) const;

private:
    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CRxycPage& rxycPage;
    const bool isVerticalCjk;
    const bool isRightToLeft;
    bool isDropCapsProhibited = false;
    bool shouldAddAdditionalFailureIntervals = true;
    bool shouldUseExtendedExtractor = false;

    CArray<CSInterval> findInversionIntervals() const;
    CLineExtractionResult doExtractLines(
        const Image::IRegion* part, const CArray<CSInterval>& barriers, bool isInverted) const;
};

} // namespace Paginax
