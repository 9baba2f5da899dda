// Cuts taken from the XY-cut page: its strong vertical split points, and blocks that stand apart in the region.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "elements/grid/SplitPoint.h"
#include "elements/xycut/RxycPage.h"

namespace Paginax {
namespace {

constexpr CQuality minSplitPointQuality{ 512 };
// A block that takes this much of the region is the region itself.
constexpr rational maxBlockShare{ 9, 10 };
// An incut needs text around it: more than this share of its own.
constexpr rational minOtherTextShare{ 1, 5 };

} // namespace

void CTextColumnIncutsFinder::createTextColumnIncutsBySplitPoints(CIncuts& incuts) const
{
    CCutHypotheses hypotheses = createCutHypothesesBySplitPoints();
    filterCutHypotheses(hypotheses);
    createTextColumnIncutsByCutHypotheses(TCISM_SplitPoints, hypotheses, incuts);
}

CTextColumnIncutsFinder::CCutHypotheses CTextColumnIncutsFinder::createCutHypothesesBySplitPoints() const
{
    auto splitPoints = Filtered(rxycPage->GetSplitPoints(), [&](const auto& splitPoint) {
        return splitPoint->IsVertical() && splitPoint->GetQuality() >= minSplitPointQuality
            && region->HasIntersection(splitPoint->Rect());
    });
    // Of two cuts in conflict, the second counts as weaker only when it falls below a set share of
    // the first's quality; a near equal is not weaker.
    FilterConflictedCuts(splitPoints, [](const auto& first, const auto& second) {
        return second->GetQuality() < first->GetQuality() * WeakerCutQualityShare;
    });

    CCutHypotheses hypotheses;
    for (const auto& splitPoint : splitPoints) {
        // The pieces are tested one by one, as a split point that meets the region may have pieces
        // outside it. Only the rectangle is set, so the hypothesis is not marked as a box.
        for (const CSplitRect& piece : splitPoint->GetSplitRects()) {
            if (region->HasIntersection(piece.Rect))
                hypotheses.emplace_back().rect = piece.Rect;
        }
    }
    return hypotheses;
}

void CTextColumnIncutsFinder::createTextColumnIncutsByRxycBlocks(CIncuts& incuts) const
{
    CCutHypotheses hypotheses = createCutHypothesesByRxycBlocks();
    filterCutHypotheses(hypotheses);
    createTextColumnIncutsByCutHypotheses(TCISM_RxycBlocks, hypotheses, incuts);
}

CTextColumnIncutsFinder::CCutHypotheses CTextColumnIncutsFinder::createCutHypothesesByRxycBlocks() const
{
    CArray<const CRxycBlock*> blocks;
    findRxycSeparatorsBoxBlocksInRegion(rxycPage->GetRootBlock(), blocks);

    CCutHypotheses hypotheses;
    for (const CRxycBlock* block : blocks) {
        VEXO_ASSUME(!block->Rect().IsEmpty());
        // A block may stick out of the region, but its objects do not: the search has made sure of
        // that.
        const CSRect rect = region->Contains(block->Rect()) ? block->Rect() : block->GetObjectsRect();
        const CSRect fullRect = calculateFullIncutRect(rect);
        if (fullRect.IsEmpty())
            continue;
        // The bounds keep the block's own rows. If the box fails as such and an incut is made
        // towards one side, its top and bottom are set back to them.
        hypotheses.push_back({ .rect = fullRect,
            .side = std::nullopt,
            .topBound = rect.top,
            .bottomBound = rect.bottom,
            .isDrawnSeparator = true,
            .isSeparatorsBox = true });
    }
    return hypotheses;
}

// The largest boxes that lie in the region and leave it other text.
void CTextColumnIncutsFinder::findRxycSeparatorsBoxBlocksInRegion(
    const CRxycBlock& block, CArray<const CRxycBlock*>& blocks) const
{
    if (!block.HasIntersection(region))
        return;
    const CSRect& kernel = block.GetObjectsRect();
    // For a region of area 10000 the block must stay below 9000; with a kernel of 2000, the leaves
    // outside the block must add up to more than 400. The sum walks the tree, so it is tested
    // last.
    if (block.GetSeparatorsBox() != nullptr && !block.Rect().IsEmpty() && region->Contains(kernel)
        && block.Area() < maxBlockShare.CeilOf(region->Area())
        && isSumLeafKernelAreaExceptBlockGreaterThanValue(block, minOtherTextShare.TruncOf(kernel.Area()))) {
        blocks.push_back(&block);
        // Boxes inside an accepted one are not looked at, while a refused block still has its
        // children searched.
        return;
    }
    for (const CRxycBlock& child : block.Children())
        findRxycSeparatorsBoxBlocksInRegion(child, blocks);
}

// The summing stops once it has passed the limit.
int64_t CTextColumnIncutsFinder::calcSumLeafKernelAreaExceptBlock(
    const CRxycBlock& node, const CRxycBlock& block, int64_t limit) const
{
    if (&node == &block)
        return 0;
    if (!node.HasChildren())
        return region->HasIntersection(node.GetObjectsRect()) ? node.GetObjectsRect().Area() : 0;

    int64_t sum = 0;
    for (const CRxycBlock& child : node.Children()) {
        // Each child gets only what is left of the limit. With a limit of 400 and a first child of
        // 300, the next one may stop as soon as it passes 100. A result above the limit is
        // therefore not the full sum, and tells only that the limit was passed.
        sum += calcSumLeafKernelAreaExceptBlock(child, block, limit - sum);
        if (sum > limit)
            break;
    }
    return sum;
}

bool CTextColumnIncutsFinder::isSumLeafKernelAreaExceptBlockGreaterThanValue(
    const CRxycBlock& block, int64_t value) const
{
    return calcSumLeafKernelAreaExceptBlock(rxycPage->GetRootBlock(), block, value) > value;
}

} // namespace Paginax
