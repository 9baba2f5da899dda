// The XY-cut blocks by which the older compound model looks at an area, and the measures of their text.
#pragma once

#include "elements/xycut/RxycCoverage.h"
#include "framework/DocumentModelContext.h"

namespace Paginax::Legacy {

using CBlocks = CArray<const CRxycBlock*>;

// In pixels.
struct CTextMetrics {
    int LineHeight = -1;
    int InterlineDistance = -1;
};

// Keeps the boxes that lie in the region whole, and moves the garbage out. Null without an XY-cut page.
std::unique_ptr<CRxycCoverage> createCoverage(
    const CDocumentModelContext& context, const Image::IRegion* region, CQuality minSplitQuality, CBlocks& garbage);

// Medians by the area of the blocks' text.
int getLineHeight(const CBlocks& blocks, int fallback);
int getInterlineDistance(const CBlocks& blocks, int fallback);
CTextMetrics getTextMetrics(const CBlocks& blocks, CTextMetrics fallback);

// A measure of text, unless it is unknown.
constexpr int KnownOr(int measure, int fallback)
{
    return measure == -1 ? fallback : measure;
}

// How far a found block may grow beyond its content, in pixels.
int MaxBlockExpansion(const CDocumentModelContext& context);

// Empty for a block that stands for no box.
CSRect BoxRectOf(const CRxycBlock& block);
// The rectangles of the sure words, of the blocks that have some.
CArray<CSRect> ObjectsRectsOf(const CBlocks& blocks);

struct CBoxesAndOthers {
    // Their boxes lie wholly in the region.
    CBlocks Boxes;
    // Without those inside the boxes.
    CBlocks Others;
};
CBoxesAndOthers filterSeparatorsBoxesBlocks(const CBlocks& blocks, const Image::IRegion* region);

// The blocks that meet the region and reach into the rows.
CBlocks fillIntersectedBlocks(const CBlocks& blocks, CSInterval rows, const Image::IRegion* region);

// Whether the first hides the second from someone who looks at them from below, or from above.
bool isVerticallyCovered(const CSRect& first, const CSRect& second, bool fromBelow);

} // namespace Paginax::Legacy
