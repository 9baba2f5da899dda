#include "found/FoundLayout.h"

namespace Paginax {
namespace {

template<class Block>
void addBlocks(CFoundBlock* block, CArray<CPtr<Block>>& leaves)
{
    VEXO_ASSUME(block != nullptr);
    if (block->GetFoundBlockType() != FBT_Container) {
        leaves.emplace_back(block);
        return;
    }
    for (const auto& child : CheckCast<CFoundContainerBlock>(block)->Children())
        addBlocks(child, leaves);
}

} // namespace

void CFoundLayout::FillBlocks(CArray<CPtr<const CFoundBlock>>& blocks) const
{
    blocks = Leaves();
}

void CFoundLayout::FillBlocksModifiable(CArray<CPtr<CFoundBlock>>& blocks) const
{
    blocks.clear();
    if (root != nullptr)
        addBlocks(root, blocks);
}

CArray<CPtr<const CFoundBlock>> CFoundLayout::Leaves() const
{
    CArray<CPtr<const CFoundBlock>> leaves;
    if (root != nullptr)
        addBlocks(root, leaves);
    return leaves;
}

} // namespace Paginax
