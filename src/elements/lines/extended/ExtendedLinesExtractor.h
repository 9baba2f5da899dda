// The plain lines extractor joins whatever stands at one height, also across the narrow channel between two blocks of
// text. This one runs it and then looks for such channels. Where the lines read on the two sides do not match up, it
// keeps those of the better side and leaves the other side's fragments over. CJK pages stay as they were read.
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "elements/lines/LinesExtractionOptions.h"

#include <paginax/platform/base/Map.h>

namespace Folimar {
class IPageObjects;
}

namespace Paginax {

namespace ExtendedLines {
class CLinesSplit;
}

class CExtendedLinesExtractor : public CLinesExtractionOptions {
public:
    // Defined in LinesReextractor.h.
    class CLinesReextractor;
    class CLineExtractionResultCleaner;

    // As for CLinesExtractor.
    CExtendedLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft);
    ~CExtendedLinesExtractor();

    // The result must be empty.
    void Extract(CLineExtractionResult& result) const;

private:
    enum TSplitOutcome {
        SO_Corrected,
        SO_Refused,
        // The lines run on across their very middle, so no other split within these rows is worth a try.
        SO_RefusedWithIncluded,
    };

    const CPtr<const Image::IRegion> region;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CArray<CSInterval> barrierIntervals;
    const bool isInverted;
    const bool isVerticalCjk;
    const bool isRightToLeft;

    void correctResult(CLineExtractionResult& result) const;
    CSRect findSplitAndCorrectResult(CHashTable<CSRect>& rejected, CLineExtractionResult& result) const;
    TSplitOutcome correctResultBySplit(const ExtendedLines::CLinesSplit& split, CLineExtractionResult& result) const;
};

} // namespace Paginax
