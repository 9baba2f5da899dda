// A cut through the XY-cut tree: blocks of which none lies inside another. Page models take their candidate columns,
// pictures and sections from one. It borrows the blocks, never changes the tree, and must not outlive its page.
#pragma once

#include "elements/xycut/RxycBlock.h"

namespace Paginax {

class CRxycBlockDivisionRule {
public:
    // Whether the block may be replaced by its children. Asked only about blocks whose cuts are good enough.
    virtual bool ShouldDivide(const CRxycBlock& block) const = 0;

protected:
    ~CRxycBlockDivisionRule() = default;
};

class CRxycCoverage {
public:
    explicit CRxycCoverage(const CRxycPage& page);

    // These fill an empty coverage from the root of a tree; the page calls them. A block is divided when its weakest
    // cut reaches `minSplitQuality` and the rule, if there is one, agrees.
    void Create(const CRxycBlock& root, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule);
    void CreateOverlaps(const CRxycBlock& root, const Image::IRegion* region, CQuality minSplitQuality,
        const CRxycBlockDivisionRule* rule);
    void CreateMaximalOverlaps(const CRxycBlock& root, const Image::IRegion* region, CQuality minSplitQuality,
        const CRxycBlockDivisionRule* rule);

    const CRxycPage& GetPage() const { return page; }
    // Breadth first, which is not the order of reading.
    const CArray<const CRxycBlock*>& Blocks() const { return blocks; }
    int Count() const { return SizeOf(blocks); }
    const CRxycBlock* Block(int index) const { return At(blocks, index); }
    bool HasBlock(const CRxycBlock* block) const;
    // The union of the blocks' exact regions. Cached.
    CPtr<const Image::IRegion> CalculateBlocksRegion() const;

    // The block, which must have children, leaves its place and they are appended.
    void SplitBlock(int index);
    // The block's descendants leave and it is appended. It must have children, and no ancestor in the coverage.
    void MergeBlock(const CRxycBlock* block);
    // The others keep their order.
    void RemoveBlock(int index);

private:
    const CRxycPage& page;
    CArray<const CRxycBlock*> blocks;
    mutable CPtr<const Image::IRegion> blocksRegion;

    void create(CQuality minSplitQuality, const CRxycBlockDivisionRule* rule);
    void addOverlapsBlocks(const CRxycBlock& block, const Image::IRegion* region);
    void filterNonOverlaps(const Image::IRegion* region);
    void removeBlock(int index);
    void replaceBlockByChilds(int index);
    void replaceChildsByBlock(const CRxycBlock& block);
    void invalidateBlocksRegion() { blocksRegion = nullptr; }
};

} // namespace Paginax
