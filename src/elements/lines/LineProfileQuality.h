// A second opinion on a line's quality, from its size, from how its kernel stands out in a row profile of its region,
// and from how well its words cover the kernel. The lines extractor itself goes by the line's own quality.
#pragma once

#include "elements/basic/LineDocumentModelObject.h"

namespace Paginax {

class CLineProfileQuality {
public:
    // Borrows the profile, whose first entry is the page row `top`. Within `margin` rows of the profile's ends a peak
    // may be cut off.
    CLineProfileQuality(std::span<const int> profile, int top, int margin, int resolution);

    // Replaces the quality of every line but the CJK numerals.
    void calculateLinesQualities(const CArray<CPtr<CLineDocumentModelObject>>& lines) const;
    // The line is updated, and its kernel lies within the profile.
    CQuality calculateLineQuality(const CLineDocumentModelObject& line) const;

private:
    const std::span<const int> profile;
    const int top;
    const int margin;
    const int resolution;

    CQuality calculateProjectionWidthEstimation(const CLineDocumentModelObject& line) const;
};

} // namespace Paginax
