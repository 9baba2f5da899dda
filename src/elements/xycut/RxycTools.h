// What every splitter asks about a block, and the work that they all repeat.
//
// "Vertical" cuts stand between parts side by side. The kernel of a block is its objects rectangle.
#pragma once

#include "elements/xycut/RxycBlock.h"

namespace Paginax {

class CBlackSeparator;
class CDottedSeparator;
class CGradientSeparator;
class CSeparatorVariant;
class CWhiteSeparator;
struct CSplitRect;

namespace RxycTools {

using CSplitPoints = CArray<CPtr<CSplitPoint>>;

// The axis along which a cut runs, and the one on which its position lies.
constexpr TAxis AlongCut(bool isVertical)
{
    return isVertical ? AX_Vertical : AX_Horizontal;
}
constexpr TAxis AcrossCut(bool isVertical)
{
    return CrossAxis(AlongCut(isVertical));
}

// A measure of a block's text, for formulas in which an unknown one counts as nothing.
constexpr int KnownOrZero(int measure)
{
    return measure == -1 ? 0 : measure;
}

// Words

bool IsSureWordFragment(const CWordFragment& wordFragment);
// The area without a margin of a quarter of its smaller side misses the rectangle.
bool IsPossibleOutsideRect(const CRectangularArea& area, const CSRect& rect);
// The area that the words lying wholly in the block have inside the rectangle.
std::int64_t CalculateBlockWordFragmentsIntersectionArea(const CSRect& rect, const CRxycBlock& block);
// Whether a word, shrunk by dx and dy at each edge, overlaps the rectangle.
bool IsIntersectBlockWordFragments(const CSRect& rect, const CRxycBlock& block, int dx, int dy);
bool IsIntersectBlockSureWordFragments(const CSRect& rect, const CRxycBlock& block, int dx, int dy);
// The narrowest positive gap on one axis between the rectangle and a sure word; -1 when there is none.
int CalculateMinBlockSureWordFragmentDistance(const CSRect& rect, const CRxycBlock& block, bool horizontalGaps);
// Takes out the cuts that cross a word and returns them, last first.
CSplitPoints FilterIntersectedWithBlockWordFragments(const CRxycBlock& block, CSplitPoints& splitPoints);

// Split rectangles

CSplitRect CreateWhiteGapSplitRect(const CSRect& rect);
CSplitRect CreateWhiteSeparatorSplitRect(const CWhiteSeparator& separator);
CSplitRect CreateGradientSeparatorSplitRect(const CGradientSeparator& separator);
CSplitRect CreateDottedSeparatorSplitRect(const CDottedSeparator& separator);
CSplitRect CreateBlackSeparatorSplitRect(const CBlackSeparator& separator);
CSplitRect CreateSeparatorSplitRect(const CSeparatorVariant& separator);

// Children

// Sorts parallel cuts by position and appends the blocks between them. A cut steps aside for an unsplittable rectangle
// that reaches into its band.
void CreateRegularSplitBlocks(const CRxycBlock& block, bool isVertical, const CArray<CSRect>& unsplittableRects,
    CSplitPoints& splitPoints, CPointerArray<CRxycBlock>& children);
// Gives each child the block's words that meet it.
void AddOverlapsWordFragments(const CRxycBlock& block, const CPointerArray<CRxycBlock>& children);
// The same, and the rest gets those that lie wholly in no child.
void AddOverlapsWordFragments(const CRxycBlock& block, const CPointerArray<CRxycBlock>& children, CRxycBlock& rest);
// Best for cuts that are thick enough together and cover no text.
CQuality CalculateSplitResultQuality(const CRxycBlock& block, bool isVertical, const CSplitPoints& splitPoints);

// The kernel

// The kernel's length along the axis at a column or a row, less what the block excludes there.
int CalculateKernelLength(const CRxycBlock& block, TAxis axis, int position);
int CalculateKernelHeight(const CRxycBlock& block, int x);
int CalculateKernelWidth(const CRxycBlock& block, int y);
// The kernel's length along the axis inside a rectangle, less what the block excludes there.
int CalculateKernelIntersection(const CRxycBlock& block, TAxis axis, const CSRect& rect);
int CalculateKernelVertIntersection(const CRxycBlock& block, const CSRect& rect);
int CalculateKernelHorzIntersection(const CRxycBlock& block, const CSRect& rect);

} // namespace RxycTools
} // namespace Paginax
