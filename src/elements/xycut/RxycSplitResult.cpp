/*
 * Helps splitters assemble proposed blocks with their cuts and words, and gives the checks that
 * decide whether such blocks may stay in the tree. A splitter fills the result while its blocks
 * are still detached from the parent. The cascade then marks them, attaches them one by one, drops
 * the void ones and tests the remaining children together. Flags pass down last, since that step
 * compares the rectangles of child and parent.
 */
#include "elements/xycut/RxycSplitResult.h"

#include "elements/xycut/RxycPage.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

CRxycBlock& CRxycSplitResult::AddBlock(const CRxycBlock& parent, const CSRect& rect)
{
    // Each block has its own allocation, so the returned reference stays valid while the array
    // grows.
    return *Blocks.emplace_back(std::make_unique<CRxycBlock>(parent.GetPage(), rect));
}

CRxycBlock& CRxycSplitResult::AddBlock(const CRxycBlock& parent, const Image::IRegion& region)
{
    CRxycBlock& block = AddBlock(parent, region.Rect());
    // What the rectangle has beyond the region becomes the exclude rectangles. For a region of 100
    // by 100 without a corner of 40 by 40, that corner is excluded.
    block.SetExcludeRects(ImageWrapper::GetRegionRects(block.GetExactRegion()->Subtracted(&region)));
    return block;
}

CRxycBlock& CRxycSplitResult::AddRestBlock(const CRxycBlock& parent, const CArray<CSRect>& excludeRects)
{
    auto rest = std::make_unique<CRxycBlock>(parent.GetPage(), parent.Rect());
    rest->SetExcludeRects(excludeRects);
    // The rest block joins the array only after the words are shared out, or it would be treated
    // as one of the blocks that claim words before it.
    RxycTools::AddOverlapsWordFragments(parent, Blocks, *rest);
    return *Blocks.emplace_back(std::move(rest));
}

bool CRxycSplitResult::FillRegular(
    const CRxycBlock& parent, RxycTools::CSplitPoints splitPoints, const CArray<CSRect>& unsplittableRects)
{
    const bool isVertical = At(splitPoints, 0)->IsVertical();
    VEXO_ASSUME(std::ranges::all_of(splitPoints, [&](const auto& cut) { return cut->IsVertical() == isVertical; }));
    SplitPoints = std::move(splitPoints);
    RxycTools::CreateRegularSplitBlocks(parent, isVertical, unsplittableRects, SplitPoints, Blocks);
    RxycTools::AddOverlapsWordFragments(parent, Blocks);
    return !Blocks.empty();
}

void CRxycSplitResult::MarkRepeatsOf(const CRxycBlock& parent, TRxycBlockFlag flag)
{
    for (const auto& block : Blocks) {
        if (block->Rect() == parent.Rect())
            block->SetFlag(flag);
    }
}

void CRxycSplitResult::RegisterSeparatorsBoxes(CRxycPage& page)
{
    for (const auto& block : Blocks) {
        if (block->GetSeparatorsBox() == nullptr)
            block->SetFlag(RBF_SeparatorsBoxesDone);
        else
            page.BuildSeparatorsBoxes(ImageWrapper::CreateRegion(block->CalculateRectWithoutBorders()));
    }
}

namespace RxycAcceptance {

CRxycBlock& AttachChild(CRxycBlock& parent, std::unique_ptr<CRxycBlock> child)
{
    CArray<CSRect> excludeRects = child->GetExcludeRects();
    AppendArray(parent.GetExcludeRects(), excludeRects);
    child->SetExcludeRects(excludeRects);
    return *parent.AddChild(std::move(child));
}

bool IsVoid(const CRxycBlock& block)
{
    return block.GetExactRegion()->IsEmpty() || std::ranges::any_of(AllSides, [&](TSide side) {
        const CSplitPoint* cut = block.GetSplitPoint(side);
        return cut != nullptr && block.IsInsideRect(cut->GetKernelRect());
    });
}

bool DoChildrenOverlap(const CRxycBlock& parent)
{
    // Areas add up to that of the union only when no pixel is shared. Children of 60 and 50 pixels
    // with a union of 100 give 110 and so overlap.
    std::int64_t area = 0;
    for (const CRxycBlock& child : parent.Children())
        area += child.GetExactRegion()->Area();
    return area != ImageWrapper::UniteRegions(parent.Children(), &CRxycBlock::GetExactRegion)->Area();
}

const CRxycBlock* FindRepeatingOnlyChild(const CRxycBlock& parent)
{
    return parent.ChildCount() == 1 && parent.FirstChild()->Rect() == parent.Rect() ? parent.FirstChild() : nullptr;
}

void InheritFlags(CRxycBlock& child)
{
    const CRxycBlock* parent = child.Parent();
    VEXO_ASSUME(parent != nullptr);
    if (parent->IsInverted())
        child.SetFlag(RBF_Inverted);
    // A child with another rectangle does not take over the done marks, so those searches can
    // still be tried on it.
    if (child.Rect() != parent->Rect())
        return;
    for (const TRxycBlockFlag flag : { RBF_InversionDone, RBF_SeparatorsBoxesDone, RBF_SeparatorsFramesDone }) {
        if (parent->HasFlag(flag))
            child.SetFlag(flag);
    }
}

CArray<CRxycBlock*> LeavesOf(CRxycBlock& block)
{
    CArray<CRxycBlock*> leaves;
    // The leaves are gathered before the caller changes anything, so blocks added under them later
    // do not disturb the walk. A block without children is its own only leaf.
    for (CRxycBlock* node = &block; node != nullptr; node = node->NextInTree(&block)) {
        if (!node->HasChildren())
            leaves.push_back(node);
    }
    return leaves;
}

} // namespace RxycAcceptance
} // namespace Paginax
