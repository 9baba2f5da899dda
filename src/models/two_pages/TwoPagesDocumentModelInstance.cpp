/*
 * Judges whether two page instances and the fold between them make a believable spread, and joins
 * their regions and layouts. The estimate rejects a spread with a worthless page, then multiplies
 * three things: the pages' qualities combined with that of the split, the shape of each page's
 * objects, and how little the blocks near the fold seem to belong together. That last factor reads
 * the leaf blocks of both layouts, so estimating a spread needs the pages' layouts and not only
 * their regions.
 */
#include "models/two_pages/TwoPagesDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// Content that is higher than this many widths begins to look like a column rather than a page.
constexpr rational maxPageElongation{ 9, 5 };
// In points. A block farther than this from the fold is not compared with the other page; at 300
// dpi the limit is 24 * 300 / 72 = 100 pixels.
constexpr int maxFoldDistanceInPuncts = 24;
// Blocks face each other when they share one in so many rows of the lower one.
constexpr int rowsPerFacingRow = 8;
// In points.
constexpr int tightGap = 4;
constexpr int narrowGap = 6;
constexpr int wideGap = 16;

// Zero when the rectangle reaches into the fold. With fold bounds of 100 and 110, a rectangle from
// 130 to 200 gives max(0, 20, -100) = 20.
int calculateHorzDistance(const CSRect& rect, const IDoublePageSplit& split)
{
    return std::max({ 0, rect.left - split.RightBound(), split.LeftBound() - rect.right });
}

CQuality calculateRectElongationQuality(const CSRect& rect)
{
    // A page without objects has no shape to hold against the spread.
    if (rect.IsEmpty())
        return BestQuality;
    // For a width of 100 the quality falls between the heights of 180 and 360.
    return FallingRamp(
        rect.Height(), maxPageElongation.FloorOf(rect.Width()), maxPageElongation.FloorOf(2 * rect.Width()));
}

// How surely two blocks on either side of the fold are halves of one thing.
CQuality calculateKinship(const CFoundBlock& firstBlock, const CFoundBlock& secondBlock, int resolution)
{
    const CSRect& first = firstBlock.GetSurroundingRect();
    const CSRect& second = secondBlock.GetSurroundingRect();
    const int minHeight = std::min(first.Height(), second.Height());
    const int overlap = VerticalOverlap(first, second);
    const TFoundBlockType type = firstBlock.GetFoundBlockType();
    // With heights of 80 and 200, blocks that share fewer than 10 rows are unrelated, and so are
    // blocks of different types.
    if (rowsPerFacingRow * overlap < minHeight || type != secondBlock.GetFoundBlockType())
        return WorstQuality;

    const auto pixels = [&](int points) { return FromPunctsToPixels(points, resolution); };
    const int gap = HorizontalGap(first, second);
    // A gap of zero lies in the middle of this ramp, so merely touching does not give full
    // closeness.
    const auto isCloserThan = [&](int points) { return FallingRamp(gap, -pixels(points), pixels(points)); };
    // Tops at 100 and 110 with bottoms at 300 and 340 give 40: one uneven edge is enough for a
    // large shift.
    const int shift = std::max(std::abs(first.top - second.top), std::abs(first.bottom - second.bottom));
    if (type == FBT_Text) {
        // The strongest of three signs counts: many shared rows with hardly a gap, uneven edges
        // with a small gap, or even edges with a gap that may approach wideGap.
        return std::max({ RisingRamp(overlap, -minHeight, minHeight) * isCloserThan(tightGap),
            RisingRamp(shift, -minHeight, minHeight / 2) * isCloserThan(narrowGap),
            FallingRamp(shift, 0, pixels(tightGap)) * FallingRamp(gap, 0, pixels(wideGap)) });
    }
    if (type == FBT_Table || type == FBT_Picture) {
        const int maxHeight = std::max(first.Height(), second.Height());
        // Uneven edges raise the kinship here, so tables or pictures that line up exactly get only
        // the middle of the first ramp.
        return RisingRamp(shift, -maxHeight, maxHeight) * isCloserThan(wideGap);
    }
    return WorstQuality;
}

} // namespace

CTwoPagesDocumentModelInstance::CTwoPagesDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CDocumentModelInstance* firstPage, const CDocumentModelInstance* secondPage, const IDoublePageSplit* split)
    : CDocumentModelInstance(generator)
    , firstPage(firstPage)
    , secondPage(secondPage)
    , split(split)
{
}

CPtr<const Image::IRegion> CTwoPagesDocumentModelInstance::CalculateEffectiveRegion() const
{
    return firstPage->GetEffectiveRegion()->United(secondPage->GetEffectiveRegion());
}

CQuality CTwoPagesDocumentModelInstance::EstimateQuality() const
{
    const CQuality firstQuality = firstPage->GetSortingQuality();
    const CQuality secondQuality = secondPage->GetSortingQuality();
    if (firstQuality <= WorstQuality || secondQuality <= WorstQuality)
        return WorstQuality;
    const CSRect first = firstPage->GetObjectsRegion()->Rect();
    const CSRect second = secondPage->GetObjectsRegion()->Rect();
    // One page may lack width, since the other then carries all the weight below; if both did,
    // there would be no weight at all.
    if (first.Width() == 0 && second.Width() == 0)
        return WorstQuality;

    // Widths of 600 and 300 make the first page count twice as much as the second.
    const CQuality pages = CQuality::CombineQualities(firstQuality, first.Width(), secondQuality, second.Width());
    const CQuality shape = calculateRectElongationQuality(first) | calculateRectElongationQuality(second);
    return estimatePagesCorrelationQuality()
        * (shape * CQuality::CombineGeometricQualities(split->Quality(), 1, pages, 1));
}

CPtr<CFoundLayout> CTwoPagesDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddLayout(firstPage->GetLayout(), true);
    creator.AddLayout(secondPage->GetLayout(), true);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CTwoPagesDocumentModelInstance::CalculateObjectsRegion() const
{
    return firstPage->GetObjectsRegion()->United(secondPage->GetObjectsRegion());
}

// Falls when the fold seems to cut through blocks.
CQuality CTwoPagesDocumentModelInstance::estimatePagesCorrelationQuality() const
{
    const int resolution = GetPageObjects()->Resolution();
    const auto blocksAtFold = [&](const CDocumentModelInstance& page) {
        return Filtered(page.GetLayout()->Leaves(), [&](const auto& block) {
            return calculateHorzDistance(block->GetSurroundingRect(), *split)
                <= FromPunctsToPixels(maxFoldDistanceInPuncts, resolution);
        });
    };
    // Gathered once, because each block at the fold on the first page is compared with all of
    // these.
    const auto secondBlocks = blocksAtFold(*secondPage);
    CQuality quality = BestQuality;
    // With no block near the fold on either page the quality stays at its best. Each related pair
    // lowers it: on a scale from 0 to 1, two pairs with a kinship of 0.5 leave 0.25.
    for (const auto& first : blocksAtFold(*firstPage)) {
        for (const auto& second : secondBlocks)
            quality *= calculateKinship(*first, *second, resolution).Complement();
    }
    return quality;
}

} // namespace Paginax
