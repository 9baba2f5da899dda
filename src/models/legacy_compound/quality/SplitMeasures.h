// How plausible a cut between two neighbouring parts of a page is. A penalty is best when nothing speaks against the
// cut; a bonus is worst when nothing speaks for it.
#pragma once

#include "framework/DocumentModelInstance.h"
#include "models/legacy_compound/areas/CoverageBlocks.h"

namespace Paginax::Legacy {

// For cutting off a thin strip at the top or the bottom, which is more likely the title of what adjoins it.
inline constexpr CQuality cutTopOrBottomTitlePenalty{ 921 };

constexpr bool isPossibleTitle(int height, int lineHeight)
{
    constexpr int titleHeightLimit = 5;
    return height < titleHeightLimit * lineHeight;
}

// A section or an analysed piece, as the measures see it.
struct CPartOutline {
    // Of its blocks; none is empty.
    CArray<CSRect> Rects;
    CSInterval Rows;
    int LineHeight = -1;

    // The extremes of one side of the blocks; -1 without blocks.
    int Min(TSide side) const;
    int Max(TSide side) const;
};

int calculateBlocksCount(const CDocumentModelInstance& piece);
// Of the piece's blocks, or of its region when it has none.
int calculateTopBound(const CDocumentModelInstance& piece);
int calculateBottomBound(const CDocumentModelInstance& piece);

CQuality calculateColumnsDistancePenalty(int distance, int lineHeight);
// The same at the piece's own line height, if it has one.
CQuality calculateColumnBoundWidthPenalty(int width, const CDocumentModelInstance& piece, int lineHeight);

CQuality calculateSectionsDistancePenalty(int distance, CTextMetrics upper, CTextMetrics lower);
// The worst between two blocks that stand one above the other; boxes take no part.
CQuality calculateSectionsDistancePenalty(const CBlocks& upperBlocks, const CBlocks& lowerBlocks, CTextMetrics text);

// A cut is good when a rule lies in it, or the blocks on its sides do not line up, or they are far apart and no rule
// joins them.
CQuality calculateSectionSplitQuality(const CDocumentModelContext& context, const CPartOutline& upper,
    const CPartOutline& lower, CQuality distancePenalty);

// Best unless both have blocks, and one lies below or beside the other.
CQuality calculateInstancesSplitQuality(const CDocumentModelContext& context, const CDocumentModelInstance& first,
    const CDocumentModelInstance& second, CTextMetrics pageText);

} // namespace Paginax::Legacy
