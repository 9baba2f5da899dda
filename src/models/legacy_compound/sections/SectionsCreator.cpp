/*
 * Turns the text, boxes and separators of an area into a division by horizontal cuts. The
 * constructor finds the bands where a cut may lie. createSections makes drafts of the rows between
 * the bands and then runs the merging and expanding steps on that one shared list. Each step sees
 * what the steps before it have left, so their order matters. The drafts that remain become the
 * sections, and the qualities of their cuts give that of the division.
 */
#include "models/legacy_compound/sections/SectionsCreator.h"

#include "elements/grid/SplitPoint.h"
#include "elements/separators/SectionsFinder.h"
#include "models/legacy_compound/areas/AreaSeparators.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Legacy {
namespace {

// Smaller text still needs the room of this size.
constexpr int minLineHeightInPuncts = 6;
// The room that text needs above it and below it across a cut, in line heights; less where a rule lies in the cut.
constexpr rational roomAbove{ 1, 2 };
constexpr rational roomAboveAtSeparator{ 3, 8 };
constexpr rational roomBelowAtSeparator{ 3, 4 };
// A box needs next to none. In pixels.
constexpr CSectionsFinder::CDistances boxRoom{ 1, 1 };
// The worst cut costs a division no more than this.
constexpr CQuality minCutFactor{ 768 };

// An empty rect stands for a side without a split point; createSection tests for it.
CSRect splitKernelOf(const CRxycBlock& block, TSide side)
{
    return block.GetSplitPoint(side) != nullptr ? block.GetSplitPoint(side)->GetKernelRect() : CSRect();
}

CBlocks blocksMeeting(const CBlocks& blocks, const Image::IRegion* region, const CSRect& rect)
{
    return Filtered(blocks, [&](const CRxycBlock* block) { return HasRegionIntersection(block, region, rect); });
}

} // namespace

// The method that fills bands reads area, objects and rect, and members are initialised in the
// order of their declaration, so bands must stay declared after those three.
CSectionsCreator::CSectionsCreator(const CPageArea& area, CTextMetrics pageText, CInstancesHolder& holder)
    : area(area)
    , holder(holder)
    , context(holder.Context())
    , objects(context.ExtractedObjects())
    , rect(area.Rect())
    , pageLineHeight(pageText.LineHeight)
    , text(getTextMetrics(area.Blocks(), pageText))
    , bands(findSectionBounds())
{
}

CSectionsDivision CSectionsCreator::createSections(CQuality minSplitQuality)
{
    if (bands.empty())
        return {};
    createCandidates();
    expandSectionsByBlocks();
    mergeSectionsBySplitQuality(minSplitQuality);
    mergeTitleSections(minSplitQuality);
    mergeSectionsByGarbageBlocks();
    expandSectionsByIntersectedSeparators();
    expandSectionsBySplittedSeparators();
    mergeSectionsByGradient();
    expandSectionsByGradient();
    expandSectionsByIntersectedGarbageBlocks();
    expandSectionsByStandaloneBlocks();
    mergeSectionsByIntersection();
    if (sections.size() < 2)
        return {};

    CSectionsDivision division{ Mapped(sections, [&](const CDraft& section) { return createSection(section); }) };
    for (const CDraft& section : sections | std::views::drop(1)) {
        // addCandidate leaves the quality undefined, so the steps above must have set it for each
        // section but the first. Three sections contribute two factors, one for each cut.
        VEXO_ASSUME(section.TopSplitQuality.IsDefined());
        division.Quality *= section.TopSplitQuality.Softened(minCutFactor);
    }
    return division;
}

CArray<CSInterval> CSectionsCreator::findSectionBounds() const
{
    CSectionsFinder finder(rect);
    const Image::IRegion* region = area.GetRegion();
    const auto [boxes, others] = filterSeparatorsBoxesBlocks(blocksMeeting(area.Blocks(), region, rect), region);
    for (const CRxycBlock* block : others) {
        // The room is measured in line heights, so a block without words, or with a line height of
        // -1, has no say in the cuts.
        const CSRect& words = block->GetObjectsRect();
        if (words.IsEmpty() || block->GetLineHeight() == -1)
            continue;
        const int height =
            std::max(block->GetLineHeight(), FromPunctsToPixels(minLineHeightInPuncts, objects.Resolution()));
        // With a height of 24 pixels the text asks for 12 above and 24 below, but at a separator
        // for 9 and 18.
        finder.AddInterval(words.top, words.bottom, { roomAbove.TruncOf(height), height },
            { roomAboveAtSeparator.TruncOf(height), roomBelowAtSeparator.TruncOf(height) }, false);
    }
    for (const CRxycBlock* block : boxes)
        finder.AddInterval(BoxRectOf(*block).top, BoxRectOf(*block).bottom, boxRoom, boxRoom, true);

    // Vertical separators are collected too, because a horizontal one that meets them is no
    // candidate for a cut.
    const CSeparators separators = collectSeparators(objects, rect, AllSeparators);
    for (const CSeparatorVariant& separator : separators) {
        if (!separator.IsVertical() && !hasIntersectionWithVertSeparators(separator, separators)
            && hasIntersection(separator, region, rect))
            finder.AddSeparator(separator);
    }
    for (const CInvertedZone* zone : objects.InvertedZones().GetRectObjects(rect))
        finder.AddInvertedZone(zone);

    CArray<CSInterval> found = finder.Find(false);
    // createCandidates walks the bands downwards and relies on this order.
    SortBy(found, &CSInterval::Start);
    return found;
}

// Takes the rows between the bands. Rows 0 to 1000 with bands 300 to 320 and 700 to 710 give the
// candidates 0 to 300, 320 to 700 and 710 to 1000. The exchange hands out the old top and moves it
// to the end of the band.
void CSectionsCreator::createCandidates()
{
    sections.clear();
    int top = rect.top;
    for (const CSInterval band : bands)
        addCandidate(std::exchange(top, band.end), band.start);
    addCandidate(top, rect.bottom);
}

// Rows that no block meets give no section. Each strip is filtered by itself, so a block that
// meets two strips is listed in both.
void CSectionsCreator::addCandidate(int top, int bottom)
{
    const CSRect strip = rect.WithInterval(AX_Vertical, { top, bottom });
    CBlocks blocks = blocksMeeting(area.Blocks(), area.GetRegion()->Intersected(strip), strip);
    if (!blocks.empty())
        sections.push_back({ top, bottom, std::move(blocks), UndefinedQuality });
}

// Leaves room for the blocks to grow, but not beyond the cuts that bound them.
CSection CSectionsCreator::createSection(const CDraft& section) const
{
    CSection bounds = section.Rows().Inflated(MaxBlockExpansion(context));
    for (const CRxycBlock* block : section.Blocks) {
        // Only a cut at or beyond the section's own edge limits it; one further inside is ignored.
        // Rows 320 to 700 with an expansion of 10 give 310 to 710; a kernel from 314 to 318 above
        // then moves the start to 314, the kernel's outer edge.
        const CSRect above = splitKernelOf(*block, SD_Top);
        if (!above.IsEmpty() && above.top <= section.Top)
            bounds.start = std::max(bounds.start, above.top);
        const CSRect below = splitKernelOf(*block, SD_Bottom);
        if (!below.IsEmpty() && below.bottom >= section.Bottom)
            bounds.end = std::min(bounds.end, below.bottom);
    }
    VEXO_ASSUME(!bounds.IsEmpty());
    return bounds;
}

} // namespace Paginax::Legacy
