/*
 * Walks the block tree from its root and keeps a flat list of block pointers, replacing a block by
 * its children while the quality threshold and the optional rule allow it. The three public
 * creators differ in where the descent starts and in what is dropped after it, but share the
 * private loop `create`. Afterwards the list can be edited by splitting, merging or removing
 * blocks. Such edits also drop the cached union region, which is rebuilt at the next request.
 */
#include "elements/xycut/RxycCoverage.h"

#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

bool shouldDivide(const CRxycBlock& block, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule)
{
    return block.HasChildren() && block.CalculateMinSplitQuality() >= minSplitQuality
        && (rule == nullptr || rule->ShouldDivide(block));
}

// At any depth.
bool isChildBlock(const CRxycBlock& block, const CRxycBlock& ancestor)
{
    for (const CRxycBlock* parent = block.Parent(); parent != nullptr; parent = parent->Parent()) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}

} // namespace

CRxycCoverage::CRxycCoverage(const CRxycPage& page)
    : page(page)
{
}

void CRxycCoverage::Create(const CRxycBlock& root, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule)
{
    VEXO_ASSUME(root.Parent() == nullptr);
    blocks.push_back(&root);
    create(minSplitQuality, rule);
    invalidateBlocksRegion();
}

void CRxycCoverage::CreateOverlaps(
    const CRxycBlock& root, const Image::IRegion* region, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule)
{
    Create(root, minSplitQuality, rule);
    // The region cache needs no second reset: Create has just cleared it and nothing fills it in
    // between.
    filterNonOverlaps(region);
}

void CRxycCoverage::CreateMaximalOverlaps(
    const CRxycBlock& root, const Image::IRegion* region, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule)
{
    VEXO_ASSUME(root.Parent() == nullptr);
    addOverlapsBlocks(root, region);
    create(minSplitQuality, rule);
    invalidateBlocksRegion();
}

bool CRxycCoverage::HasBlock(const CRxycBlock* block) const
{
    return HasItem(blocks, block);
}

CPtr<const Image::IRegion> CRxycCoverage::CalculateBlocksRegion() const
{
    if (blocksRegion == nullptr)
        blocksRegion = ImageWrapper::UniteRegions(blocks, &CRxycBlock::GetExactRegion);
    return blocksRegion;
}

void CRxycCoverage::SplitBlock(int index)
{
    VEXO_ASSUME(Block(index)->HasChildren());
    replaceBlockByChilds(index);
    invalidateBlocksRegion();
}

void CRxycCoverage::MergeBlock(const CRxycBlock* block)
{
    VEXO_ASSUME(block != nullptr && block->HasChildren());
    replaceChildsByBlock(*block);
    invalidateBlocksRegion();
}

void CRxycCoverage::RemoveBlock(int index)
{
    removeBlock(index);
    invalidateBlocksRegion();
}

void CRxycCoverage::create(CQuality minSplitQuality, const CRxycBlockDivisionRule* rule)
{
    // The index stays put after a division, because the next block moves into the freed place and
    // the appended children are reached later in the same loop. With A and B in the list, dividing
    // A gives B, A1, A2, and B is examined next.
    for (int index = 0; index < Count();) {
        if (shouldDivide(*blocks[index], minSplitQuality, rule))
            replaceBlockByChilds(index);
        else
            ++index;
    }
}

void CRxycCoverage::addOverlapsBlocks(const CRxycBlock& block, const Image::IRegion* region)
{
    const bool isInside = block.IsInsideRegion(region);
    if (!isInside && !block.HasIntersection(region))
        return;
    // A leaf that only straddles the border cannot be refined, so it is taken whole.
    if (isInside || !block.HasChildren())
        return blocks.push_back(&block);
    for (const CRxycBlock& child : block.Children())
        addOverlapsBlocks(child, region);
}

void CRxycCoverage::filterNonOverlaps(const Image::IRegion* region)
{
    std::erase_if(blocks, [&](const CRxycBlock* block) { return !block->HasIntersection(region); });
}

void CRxycCoverage::removeBlock(int index)
{
    VEXO_ASSUME(0 <= index && index < Count());
    blocks.erase(blocks.begin() + index);
}

void CRxycCoverage::replaceBlockByChilds(int index)
{
    // The pointer is read before the removal, after which the index means another block or none.
    // The block itself lives on in the tree.
    const CRxycBlock* block = Block(index);
    removeBlock(index);
    for (const CRxycBlock& child : block->Children())
        blocks.push_back(&child);
}

void CRxycCoverage::replaceChildsByBlock(const CRxycBlock& block)
{
    // A block already present has no descendants here, so a repeated merge changes nothing.
    if (HasBlock(&block))
        return;
    VEXO_ASSUME(std::ranges::none_of(blocks, [&](const CRxycBlock* other) { return isChildBlock(block, *other); }));
    std::erase_if(blocks, [&](const CRxycBlock* other) { return isChildBlock(*other, block); });
    blocks.push_back(&block);
}

} // namespace Paginax
