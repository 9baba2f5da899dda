// Joins text across the borders of the XY-cut blocks: a paragraph takes a line that continues one of its own, and two
// lines of one row become one.
#pragma once

#include "models/pgx7/builders/MergeRules.h"

namespace Pgx7 {

struct CLayoutBuilderParams {
    // A gap that is bridged whatever the size of the type.
    int HorizontalGap = 0;
    // The rows that two lines have in common exceed this share of the rows of both.
    rational AlignmentRatio;
    // Bounds the difference of their heights over the smaller one, rounded down.
    rational HeightDifferenceRatio;
};

class CLayoutBuilder : public CRowMergeRules {
public:
    // Borrows the separators, which no line is joined across.
    CLayoutBuilder(const CImageObjectList& separators, const CLayoutBuilderParams& params)
        : separators(separators)
        , params(params)
    {
    }

protected:
    bool CanMerge(const CImageObject* object) const override;
    bool TryToMerge(CImageObject*& current, CImageObject* other) const override;

private:
    const CImageObjectList& separators;
    const CLayoutBuilderParams params;

    bool isLineNearLine(const CImageObject& first, const CImageObject& second, int maxGap) const;
    bool isLineNearParagraph(const CImageObject& paragraph, const CImageObject& line, int maxGap) const;
};

} // namespace Pgx7
