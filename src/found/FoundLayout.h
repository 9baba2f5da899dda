// What a page hypothesis comes to before it is written into the caller's layout: a tree of blocks.
#pragma once

#include "found/FoundBlock.h"

namespace Paginax {

class CFoundLayout : public CFastObject {
public:
    // The root; an empty container at first.
    CFoundContainerBlock* GetBlock() { return root; }
    const CFoundContainerBlock* GetBlock() const { return root; }
    void SetBlock(CFoundContainerBlock* block) { root = block; }

    // What the layout is confined to. An empty rectangle stands for the whole page.
    CSRect GetMaxEffectiveRect() const { return maxEffectiveRect; }
    void SetMaxEffectiveRect(const CSRect& rect) { maxEffectiveRect = rect; }

    // The leaves, that is all blocks but containers, in reading order. They replace the array's content.
    void FillBlocks(CArray<CPtr<const CFoundBlock>>& blocks) const;
    void FillBlocksModifiable(CArray<CPtr<CFoundBlock>>& blocks) const;
    CArray<CPtr<const CFoundBlock>> Leaves() const;

    // The leaves of one class: LeavesOf<CFoundTextBlock>().
    template<class Block>
    CArray<const Block*> LeavesOf() const
    {
        CArray<const Block*> blocks;
        for (const auto& leaf : Leaves()) {
            if (const Block* block = DynamicCast<Block>(leaf.Ptr()))
                blocks.push_back(block);
        }
        return blocks;
    }

private:
    CPtr<CFoundContainerBlock> root = MakeObject<CFoundContainerBlock>();
    CSRect maxEffectiveRect;
};

} // namespace Paginax
