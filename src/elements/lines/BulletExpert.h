// A column of list bullets comes from the extraction as a vertical dotted separator. The expert rates how surely such
// a separator is the bullets of the text column on its right, rather than a rule between columns.
#pragma once

#include <paginax/platform/objects/Separators.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CBulletExpert {
public:
    // Borrows the vertical white separators, which may be null. The text size is in pixels, at least 1.
    CBulletExpert(const CWhiteSeparators* whiteSeparators, int textSize);

    // `column` lies right of the separator and is not empty; `leftColumn` lies left of it, or is empty for none.
    // Worst when the separator overlaps the columns of either.
    CQuality CalculateBulletsQuality(const CDottedSeparator& separator, const CSRect& leftColumn,
        const CWordFragments& words, const CSRect& column) const;

private:
    using TBullets = CArray<const CRasterComponent*>;

    const CWhiteSeparators* const whiteSeparators;
    const int textSize;

    CQuality doCalculateBulletsQuality(const CSRect& leftColumn, const CSRect& column, const TBullets& bullets,
        const CArray<const CWordFragment*>& words) const;
    CQuality calculateHypothesisQualityByIndirectFeatures(
        const TBullets& bullets, const CSRect& column, const CSRect& leftColumn) const;
    bool hasWhiteSeparatorBetweenHypothesesAndColumn(const CSRect& bulletsRect, const CSRect& column) const;
};

} // namespace Paginax
