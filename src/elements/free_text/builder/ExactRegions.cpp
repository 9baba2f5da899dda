/*
 * Finds what each block must keep out of, then forms a region that covers its fragments and avoids
 * those areas. makeExactRegions gathers the areas in a map that goes by the block's place, first
 * from overlapping pairs, then from the regions to exclude, and passes each entry to formRegion.
 * The pieces go to shapeBlock, which leaves the block alone, gives it the region or has splitBlock
 * divide it. Those two call each other for parts that fall apart again. Until the last block is
 * shaped, the list must keep its places, or the map would no longer match.
 */
#include "elements/free_text/builder/ExactRegions.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/regions/RegionFormer.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Paginax::FreeText {
namespace {

using CComponents = CArray<CPtr<Image::IRegion>>;
// What each block has to keep out of, by the block's index.
using CExcludeMap = CArray<CRegions>;

// The final filter will take it, so nothing is cut for its sake.
bool isDoomed(const CContext& context, const CTextBlock& block)
{
    return context.extractAllText && block.GetTextQuality() < minTextQualityForExtractAllText;
}

void excludeRect(const CSRect& rect, CRegions& excluded)
{
    excluded.emplace_back(ImageWrapper::CreateRegion(rect));
}

void excludeFragments(const CTextBlock& block, CRegions& excluded)
{
    for (const CLineFragment* fragment : block.Fragments())
        excludeRect(fragment->Rect(), excluded);
}

// The one whose text does not reach into the common part gives way.
void separatePair(const CContext& context, const CTextBlock& earlier, const CTextBlock& later, CRegions& fromEarlier,
    CRegions& fromLater)
{
    const bool earlierReachesIn = AnyOverlaps(earlier.Fragments(), later.Rect());
    const bool laterReachesIn = AnyOverlaps(later.Fragments(), earlier.Rect());
    const bool isEarlierDoomed = isDoomed(context, earlier);
    const bool isLaterDoomed = isDoomed(context, later);
    // A doomed block is ignored when the other is doomed too or has text in the common part. If
    // the survivor has no text there, the rules below apply, and the survivor may still be cut
    // back.
    if ((isLaterDoomed && (isEarlierDoomed || earlierReachesIn)) || (isEarlierDoomed && laterReachesIn))
        return;

    if (earlierReachesIn && laterReachesIn) {
        // With text of both in the common part, neither can give up all of it, so each avoids only
        // the other's fragments.
        excludeFragments(earlier, fromLater);
        excludeFragments(later, fromEarlier);
    } else if (earlierReachesIn || (!laterReachesIn && later.Area() < earlier.Area())) {
        // The later block yields to the earlier one's text or, with text of neither in the common
        // part, because it is smaller. Of two equal areas without such text, the earlier one
        // yields, in the branch below.
        excludeRect(earlier.Rect(), fromLater);
    } else {
        excludeRect(later.Rect(), fromEarlier);
    }
}

void addExcludeRegionsFromBlocksIntersections(const CContext& context, const CTextBlocks& blocks, CExcludeMap& map)
{
    // The pairs name the later place first, while separatePair takes the earlier block first.
    for (const auto& [later, earlier] : OverlappingPairs(blocks))
        separatePair(context, *blocks[earlier], *blocks[later], map[earlier], map[later]);
}

void addGlobalExcludeRegions(
    const CContext& context, const CRegions& excludeRegions, const CTextBlocks& blocks, CExcludeMap& map)
{
    for (int i = 0; i < SizeOf(blocks); ++i) {
        if (isDoomed(context, *blocks[i]))
            continue;
        for (const Image::IRegion* region : excludeRegions) {
            if (HasRegionIntersection(*blocks[i], region))
                map[i].emplace_back(region);
        }
    }
}

// The pieces of the block's exact region; none when the block stays a rectangle.
CComponents componentsUnlessRectangular(const Image::IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    if (region->IsRectangular())
        return {};
    // When this gives a single piece, it is no rectangle, as an exact region must not be one.
    // Among several pieces there may be rectangles, so splitBlock tests each part again.
    CComponents components = region->GetConnectedRegions();
    VEXO_ASSUME(!components.empty());
    return components;
}

CComponents formRegion(const CTextBlock& block, const CRegions& excluded, const Image::IRegion* frame, int resolution)
{
    // A block of one fragment has no space between fragments to give up.
    if (SizeOf(block.Fragments()) == 1 || excluded.empty())
        return {};
    const CRegions toCover{ ImageWrapper::CreateRegion(block.Fragments(), RectOf) };
    // What the fragments cover cannot be avoided, so an area counts only if some of it lies inside
    // the block but outside them. One wholly under the fragments is left out, and the block can
    // stay a rectangle.
    const CRegions toAvoid = Filtered(excluded, [&](const Image::IRegion* region) {
        return region->Subtracted(toCover.front())->HasIntersection(block.Rect());
    });
    if (toAvoid.empty())
        return {};
    return componentsUnlessRectangular(
        CRegionFormer(frame, resolution, 0, toCover, toAvoid).FormRegion(0, true, false));
}

// A block of the remaining fragments that lie in the component, last first; null when there are none.
std::unique_ptr<CTextBlock> takeFragments(const Image::IRegion& component, CAdditionalTextBlock::CFragments& remaining)
{
    // Taking the fragments out of the remaining ones keeps a fragment from landing in two parts,
    // and lets splitBlock check at the end that none is left over.
    const auto taken = ExtractIf(
        remaining, [&](const CLineFragment* fragment) { return component.HasIntersection(fragment->Rect()); });
    std::unique_ptr<CTextBlock> block;
    for (const CLineFragment* fragment : taken | std::views::reverse) {
        // A fragment that touches a piece must lie wholly in it, since one that straddled two
        // pieces could not be given to either.
        VEXO_ASSUME(component.Contains(fragment->Rect()));
        if (block == nullptr)
            block = std::make_unique<CTextBlock>(fragment);
        else
            block->AddLineFragment(fragment);
    }
    return block;
}

void splitBlock(const CTextBlock& block, const CComponents& components, CTextBlocks& newBlocks);

// A block that falls apart is destroyed, and its parts are added to the new blocks.
void shapeBlock(std::unique_ptr<CTextBlock>& block, const CComponents& components, CTextBlocks& newBlocks)
{
    if (SizeOf(components) == 1) {
        block->SetExactRegion(components.front());
    } else if (SizeOf(components) > 1) {
        splitBlock(*block, components, newBlocks);
        block.reset();
    }
}

void splitBlock(const CTextBlock& block, const CComponents& components, CTextBlocks& newBlocks)
{
    VEXO_ASSUME(SizeOf(components) >= 2);
    CAdditionalTextBlock::CFragments remaining = block.Fragments();
    for (const Image::IRegion* component : components) {
        std::unique_ptr<CTextBlock> part = takeFragments(*component, remaining);
        // A piece without fragments holds no text, so no block is made for it.
        if (part == nullptr)
            continue;
        VEXO_ASSUME(component->Rect().Contains(part->Rect()));
        // The part's rectangle may be smaller than the piece, so the piece is clipped to it before
        // its shape is judged. An L whose foot holds no fragments can become a plain rectangle,
        // while a clipped U can fall into two pieces, which are split in turn.
        shapeBlock(part, componentsUnlessRectangular(component->Intersected(part->Rect())), newBlocks);
        // Null here means that the part fell apart and its own parts are already in the new
        // blocks.
        if (part != nullptr)
            newBlocks.push_back(std::move(part));
    }
    VEXO_ASSUME(remaining.empty());
}

} // namespace

// A page of noise holds a hundred thousand blocks, each meeting a few: the index finds those, in the order of the list.
CArray<std::pair<int, int>> OverlappingPairs(const CTextBlocks& blocks)
{
    CRectangularObjectsMap<const CTextBlock> index;
    index.SetEstimatedObjectsCount(SizeOf(blocks));
    for (const auto& block : blocks)
        index.AddObject(block.get());
    CArray<std::pair<int, int>> pairs;
    for (int later = 0; later < SizeOf(blocks); ++later) {
        for (const int earlier : index.Body().FindRectObjects(blocks[later]->Rect())) {
            // The break relies on the places coming in ascending order. Each pair is found once,
            // from its later member: three blocks that all overlap give (1, 0), (2, 0) and (2, 1).
            if (earlier >= later)
                break;
            pairs.emplace_back(later, earlier);
        }
    }
    return pairs;
}

void makeExactRegions(const CContext& context, const CRegions& excludeRegions, CTextBlocks& blocks)
{
    CExcludeMap map(blocks.size());
    addExcludeRegionsFromBlocksIntersections(context, blocks, map);
    addGlobalExcludeRegions(context, excludeRegions, blocks, map);
    if (std::ranges::all_of(map, &CRegions::empty))
        return;

    // Taken before the loop, which leaves null places where blocks fell apart.
    const CPtr<const Image::IRegion> frame = ImageWrapper::CreateRegion(GetBoundingRect(blocks));
    // Kept apart so that the loop neither shifts the places that the map goes by nor visits the
    // parts, which are already shaped.
    CTextBlocks newBlocks;
    for (int i = 0; i < SizeOf(blocks); ++i)
        shapeBlock(blocks[i], formRegion(*blocks[i], map[i], frame, context.resolution), newBlocks);
    CompressArray(blocks);
    std::ranges::move(newBlocks, std::back_inserter(blocks));
}

} // namespace Paginax::FreeText
