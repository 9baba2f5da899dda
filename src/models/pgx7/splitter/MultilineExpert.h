// Lines of text that touch arrive as one tall object. The expert tells such objects by their rows' ink, and replaces
// them by one object for each line.
#pragma once

#include "models/pgx7/objects/ImageObject.h"
#include "models/pgx7/splitter/LineExtractor.h"

#include <paginax/platform/image/Image.h>

namespace Pgx7 {

struct CMultyLineParams {
    // The share of the width that the strongest line's peak must reach.
    rational PeakWidthRatio;
    // A line is good when its peak exceeds this share of the strongest.
    rational GoodLineRatio;
    rational BadLineShare;
    // The share of the height that the lines must fill.
    rational FillingRatio;
    // By what share of the largest the lines' heights, and their distances, may differ.
    rational HeightSpreadRatio;
    rational InterlineSpreadRatio;
    CLineExtractorParams LineExtraction;
};

// On a whole page less is known about an object's surroundings, so the tests are stricter.
enum TMultilineMode { MM_WholePage, MM_InBlock };

class CMultilineExpert {
public:
    // Reads the run parameters.
    CMultilineExpert(const Image::IImage* image, TMultilineMode mode);

    // The object lies in a top-down list. On success it is gone, and its pieces stand in its place.
    // The separators may be null.
    bool SplitIfMultiline(CImageObject* object, const CImageObjectList* separators) const;

private:
    const CMultyLineParams params;
    const CPtr<const Image::IImage> image;
    const TMultilineMode mode;

    bool isCandidate(const CImageObject& object) const;
};

} // namespace Pgx7
