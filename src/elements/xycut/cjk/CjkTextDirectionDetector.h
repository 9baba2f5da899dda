// Tells whether the text of a region runs in rows or in columns, by the elongation of its line fragments.
#pragma once

#include "elements/xycut/CjkTextDirection.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CCjkTextDirectionDetector {
public:
    // The table rectangles are borrowed. What lies in a table never makes the text vertical.
    CCjkTextDirectionDetector(
        const Image::IRegion* region, const CLineFragments* lineFragments, const CArray<CSRect>& tableRects);

    TCjkTextDirectionDetectorResult Detect() const;
    // Undefined when no line counts.
    CQuality GetProbabilityToBeHorizontal() const;

private:
    struct CElongation {
        int horizontal = 0;
        int vertical = 0;
    };

    const CPtr<const Image::IRegion> region;
    const CSRect rect;
    const CPtr<const CLineFragments> lineFragments;
    const CArray<CSRect>& tableRects;

    CElongation calculateEnlongation() const;
};

} // namespace Paginax
