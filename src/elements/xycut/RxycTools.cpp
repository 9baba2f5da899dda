/*
 * Supplies the measurements and building steps that splitters share. One group of functions
 * relates rectangles to a block's words, to tell whether a cut would run through text and how far
 * away the nearest reliable word is. Another turns separators into split rectangles and a sorted
 * set of parallel cuts into child blocks, after which the words are handed to the children. The
 * rest rates a set of cuts and estimates how much of a block's contents a line or rectangle
 * crosses.
 */
#include "elements/xycut/RxycTools.h"

#include "elements/grid/SplitPoint.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <unordered_set>

namespace Paginax::RxycTools {
namespace {

constexpr CQuality minSureWordQuality{ 256 };
// The outer quarter of an object, by its smaller side, may be a stray part of it.
constexpr int unsureMarginDivisor = 4;
// Cuts are thick enough when together they take this part of the block's extent.
constexpr int goodThicknessDivisor = 8;
// They are worthless when the text under them takes this part of its area.
constexpr int fatalTextAreaDivisor = 16;

CArray<const CWordFragment*> wordsOverlapping(const CSRect& rect, const CRxycBlock& block, int dx, int dy)
{
    // Positive dx and dy demand a deeper overlap, negative ones also admit words nearby. With dx =
    // -5 the query rectangle grows by 5 on each side so that those words are found at all; with dx
    // = 3 it keeps its size and the check below does the narrowing.
    auto words = block.WordFragments().GetRectObjects(rect.Inflated(std::max(0, -dx), std::max(0, -dy)));
    std::erase_if(words, [&](const CWordFragment* word) { return !word->Overlaps(rect, -dx, -dy); });
    return words;
}

int correctPositionByUnsplitableRects(
    const CSplitPoint& splitPoint, const CSRect& blockRect, const CArray<CSRect>& unsplittableRects)
{
    const int position = splitPoint.GetPosition();
    // The band is where the cut may move: its own strip and one pixel on either side. For a strip
    // from 100 to 110 with position 105 the band is 99 to 111. An obstacle from 103 to 200 ends it
    // at 103, so the cut moves to 103; one from 50 to 107 moves it to 107. An obstacle from 90 to
    // 120 covers the whole band, and the position stays 105.
    CSInterval band = splitPoint.Across().Inflated(1);
    for (const CSRect& rect : unsplittableRects) {
        const CSInterval obstacle = rect.Interval(splitPoint.PositionAxis());
        if (!rect.Intersects(blockRect) || band.SignedOverlap(obstacle) < 0)
            continue;
        if (band.start <= obstacle.start)
            band.end = obstacle.start;
        else if (band.end >= obstacle.end)
            band.start = obstacle.end;
        else
            return position;
    }
    return std::clamp<int>(position, band.start, band.end);
}

} // namespace

bool IsSureWordFragment(const CWordFragment& wordFragment)
{
    return wordFragment.TextQuality() >= minSureWordQuality;
}

bool IsPossibleOutsideRect(const CRectangularArea& area, const CSRect& rect)
{
    // An area of 40 by 20 gets a margin of 20 / 4 = 5, so an overlap of 3 pixels still counts as
    // outside.
    const int margin = area.Rect().MinDimension() / unsureMarginDivisor;
    return !area.Overlaps(rect, -margin, -margin);
}

std::int64_t CalculateBlockWordFragmentsIntersectionArea(const CSRect& rect, const CRxycBlock& block)
{
    // A block also holds words that straddle its border, and those not inside its rectangle are
    // left out of the sum.
    return TotalAreaInside(ItemsInside(block.WordFragments().GetRectObjects(rect), block.Rect()), rect);
}

bool IsIntersectBlockWordFragments(const CSRect& rect, const CRxycBlock& block, int dx, int dy)
{
    return !wordsOverlapping(rect, block, dx, dy).empty();
}

bool IsIntersectBlockSureWordFragments(const CSRect& rect, const CRxycBlock& block, int dx, int dy)
{
    return std::ranges::any_of(
        wordsOverlapping(rect, block, dx, dy), [](const CWordFragment* word) { return IsSureWordFragment(*word); });
}

int CalculateMinBlockSureWordFragmentDistance(const CSRect& rect, const CRxycBlock& block, bool horizontalGaps)
{
    int distance = -1;
    for (const CWordFragment* word : block.WordFragments()) {
        // Words that touch or overlap the rectangle along this axis have no positive gap and are
        // ignored. Gaps of 0, 12 and 7 give 7, and -1 means that no sure word qualifies.
        const int gap = Gap(rect, word->Rect(), horizontalGaps ? AX_Horizontal : AX_Vertical);
        if (gap > 0 && IsSureWordFragment(*word) && (distance == -1 || gap < distance))
            distance = gap;
    }
    return distance;
}

CSplitPoints FilterIntersectedWithBlockWordFragments(const CRxycBlock& block, CSplitPoints& splitPoints)
{
    // The crossed cuts leave the caller's array and are what is returned; the array keeps the
    // usable ones.
    CSplitPoints removed = ExtractIf(splitPoints,
        [&](const auto& splitPoint) { return IsIntersectBlockWordFragments(splitPoint->Rect(), block, 0, 0); });
    std::ranges::reverse(removed);
    return removed;
}

CSplitRect CreateWhiteGapSplitRect(const CSRect& rect)
{
    return { rect, SC_WhiteGap };
}

CSplitRect CreateWhiteSeparatorSplitRect(const CWhiteSeparator& separator)
{
    return { separator.Rect(), SC_WhiteGap };
}

CSplitRect CreateGradientSeparatorSplitRect(const CGradientSeparator& separator)
{
    return { separator.Rect(), SC_GradientSeparator };
}

CSplitRect CreateDottedSeparatorSplitRect(const CDottedSeparator& separator)
{
    return { separator.Rect(), SC_DottedSeparator };
}

CSplitRect CreateBlackSeparatorSplitRect(const CBlackSeparator& separator)
{
    return { separator.Rect(), SC_BlackSeparator };
}

CSplitRect CreateSeparatorSplitRect(const CSeparatorVariant& separator)
{
    if (separator.IsBlackSeparator())
        return CreateBlackSeparatorSplitRect(*separator.GetBlackSeparator());
    if (separator.IsDottedSeparator())
        return CreateDottedSeparatorSplitRect(*separator.GetDottedSeparator());
    if (separator.IsGradientSeparator())
        return CreateGradientSeparatorSplitRect(*separator.GetGradientSeparator());
    // The white separator is taken without a test, so the variant must hold one when the three
    // checks above fail.
    return CreateWhiteSeparatorSplitRect(*separator.GetWhiteSeparator());
}

void CreateRegularSplitBlocks(const CRxycBlock& block, bool isVertical, const CArray<CSRect>& unsplittableRects,
    CSplitPoints& splitPoints, CPointerArray<CRxycBlock>& children)
{
    if (splitPoints.empty())
        return;
    // The loop below takes each cut's position as the end of one child and the start of the next,
    // which needs ascending order. A block from 0 to 300 with cuts at 100 and 200 gives 0 to 100,
    // 100 to 200 and 200 to 300.
    SortBy(splitPoints, &CSplitPoint::GetPosition);

    const TAxis axis = AcrossCut(isVertical);
    int start = block.Rect().Start(axis);
    const CSplitPoint* startCut = block.GetSplitPoint(StartSide(axis));
    // A cut that steps aside for an unsplittable rect may land past the block's edge; the children stay inside it.
    const auto addChildUpTo = [&](int end, const CSplitPoint* endCut) {
        const CSRect rect = block.Rect().WithInterval(axis, { start, end }) & block.Rect();
        if (!rect.IsEmpty()) {
            CRxycBlock& child = *children.emplace_back(std::make_unique<CRxycBlock>(block.GetPage(), rect));
            // The child first takes all the parent's bounding cuts, then the two sides along the
            // axis are replaced. It only points to the cuts, so they must outlive it.
            child.CopySplitPointsOf(block);
            child.SetSplitPoint(StartSide(axis), startCut);
            child.SetSplitPoint(EndSide(axis), endCut);
        }
        start = end;
        startCut = endCut;
    };
    for (const auto& cut : splitPoints)
        addChildUpTo(correctPositionByUnsplitableRects(*cut, block.Rect(), unsplittableRects), cut);
    addChildUpTo(block.Rect().End(axis), block.GetSplitPoint(EndSide(axis)));
}

void AddOverlapsWordFragments(const CRxycBlock& block, const CPointerArray<CRxycBlock>& children)
{
    for (const auto& child : children) {
        const auto region = child->GetExactRegion();
        for (const CWordFragment* word : block.WordFragments().GetRectObjects(child->Rect())) {
            // The query goes by rectangle, so the exact region is checked too, to keep out words
            // that lie in an excluded part. A word on the border of two children goes to both.
            if (HasObjectRegionIntersection(word, region, child->Rect()))
                child->AddWordFragment(word);
        }
    }
}

void AddOverlapsWordFragments(const CRxycBlock& block, const CPointerArray<CRxycBlock>& children, CRxycBlock& rest)
{
    AddOverlapsWordFragments(block, children);

    std::unordered_set<const CWordFragment*> owned;
    for (const auto& child : children) {
        const auto region = child->GetExactRegion();
        for (const CWordFragment* word : child->WordFragments()) {
            // Only a word wholly inside one child is withheld from the rest. A word that straddles
            // a child's border goes to that child and to the rest as well.
            if (IsObjectInsideRegion(word, region, child->Rect()))
                owned.insert(word);
        }
    }
    for (const CWordFragment* word : block.WordFragments()) {
        if (!owned.contains(word))
            rest.AddWordFragment(word);
    }
}

CQuality CalculateSplitResultQuality(const CRxycBlock& block, bool isVertical, const CSplitPoints& splitPoints)
{
    const TAxis axis = AcrossCut(isVertical);
    const int thickness = TotalLength(splitPoints, axis);
    const std::int64_t textArea = SumOf(splitPoints,
        [&](const auto& splitPoint) { return CalculateBlockWordFragmentsIntersectionArea(splitPoint->Rect(), block); });
    // The factors are multiplied, so thick cuts cannot make up for text under them. In a block of
    // 800 by 800 the text factor reaches its low end at 640000 / 16 = 40000 pixels, and the
    // thickness factor its high end at 800 / 8 = 100, which two cuts of 50 reach together.
    return FallingRamp(textArea, 0, block.Area() / fatalTextAreaDivisor)
        * RisingRamp(thickness, 0, block.Rect().Length(axis) / goodThicknessDivisor);
}

int CalculateKernelLength(const CRxycBlock& block, TAxis axis, int position)
{
    if (block.GetObjectsRect().IsEmpty())
        return 0;
    // The excluded length is assumed to lie entirely within the objects, which gives a lower
    // estimate. With a block length of 100, 70 of it crossed at the position and objects 80 long,
    // the result is 80 - 30 = 50. With objects 20 long it would be -10 and becomes 0.
    const int excluded = block.Rect().Length(axis) - block.GetIntersection(axis, position);
    return std::max(0, block.GetObjectsRect().Length(axis) - excluded);
}

int CalculateKernelHeight(const CRxycBlock& block, int x)
{
    return CalculateKernelLength(block, AX_Vertical, x);
}

int CalculateKernelWidth(const CRxycBlock& block, int y)
{
    return CalculateKernelLength(block, AX_Horizontal, y);
}

int CalculateKernelIntersection(const CRxycBlock& block, TAxis axis, const CSRect& rect)
{
    // Margins around the objects do not count, so the rectangle is clipped to the objects before
    // the block is measured.
    const CSRect common = block.GetObjectsRect() & rect;
    return common.IsEmpty() ? 0 : block.GetIntersection(axis, common);
}

int CalculateKernelVertIntersection(const CRxycBlock& block, const CSRect& rect)
{
    return CalculateKernelIntersection(block, AX_Vertical, rect);
}

int CalculateKernelHorzIntersection(const CRxycBlock& block, const CSRect& rect)
{
    return CalculateKernelIntersection(block, AX_Horizontal, rect);
}

} // namespace Paginax::RxycTools
