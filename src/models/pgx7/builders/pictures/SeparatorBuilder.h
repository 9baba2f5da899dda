// Joins the level pieces of a horizontal separator across small gaps, and across the vertical ones that cut it.
#pragma once

#include "models/pgx7/builders/MergeRules.h"

namespace Pgx7 {

struct CBSEMergeParams {
    // The tops, and the bottoms, of two pieces differ by less.
    int MaxEdgeShift;
    // A gap narrower than this is always bridged.
    int GapStep;
    // One of the two pieces must be so long.
    int MinLength;

    CBSEMergeParams();
};

class CSeparatorBuilder : public CMergeRules {
public:
    // Borrows the old separators, which may be null; the vertical ones among them explain wider gaps.
    CSeparatorBuilder(const CBSEMergeParams& params, const CImageObjectList* oldSeparators)
        : params(params)
        , oldSeparators(oldSeparators)
    {
    }

protected:
    bool CanMerge(const CImageObject*) const override { return true; }
    bool TryToMerge(CImageObject*& current, CImageObject* other) const override;
    bool CanGoForward(const CImageObject* current, const CImageObject* next) const override;
    bool CanGoBackward(const CImageObject* current, const CImageObject* previous) const override;

private:
    const CBSEMergeParams params;
    const CImageObjectList* const oldSeparators;

    bool areLevel(const CSRect& first, const CSRect& second) const;
    bool checkHorizontalMergeOnOldSeparators(const CImageObject& current, const CImageObject& other) const;
};

} // namespace Pgx7
