// What a splitter proposes for one block, and the steps by which both cascades take a proposal into the tree.
//
// A splitter is made on the stack for one block, which it never changes. Its Split answers whether it found a split,
// and then has filled the result.
#pragma once

#include "elements/grid/SplitPoint.h"
#include "elements/xycut/RxycTools.h"

namespace Paginax {

struct CRxycSplitResult {
    // Not attached to the tree yet.
    CPointerArray<CRxycBlock> Blocks;
    // The cuts between the blocks, which only borrow them.
    RxycTools::CSplitPoints SplitPoints;

    // For the splitters

    CRxycBlock& AddBlock(const CRxycBlock& parent, const CSRect& rect);
    // The new block has exactly the region's shape.
    CRxycBlock& AddBlock(const CRxycBlock& parent, const Image::IRegion& region);
    // Shares out the parent's words between the blocks so far and a last one: the parent less the rectangles.
    CRxycBlock& AddRestBlock(const CRxycBlock& parent, const CArray<CSRect>& excludeRects);
    // The blocks between parallel cuts, of which there is one at least, with their words. False when none results.
    bool FillRegular(
        const CRxycBlock& parent, RxycTools::CSplitPoints splitPoints, const CArray<CSRect>& unsplittableRects = {});

    // For the cascades

    // Flags the blocks that repeat the parent's rectangle.
    void MarkRepeatsOf(const CRxycBlock& parent, TRxycBlockFlag flag);
    // Has the page look for boxes inside the blocks that are boxes, and flags the others as done.
    void RegisterSeparatorsBoxes(CRxycPage& page);
};

namespace RxycAcceptance {

// Appends the child, which takes over the exclude rectangles of the parent.
CRxycBlock& AttachChild(CRxycBlock& parent, std::unique_ptr<CRxycBlock> child);
// The block has no pixels, or is nothing but a piece of one of its bounding cuts.
bool IsVoid(const CRxycBlock& block);
bool DoChildrenOverlap(const CRxycBlock& parent);
// The only child, if it has the parent's rectangle; else null.
const CRxycBlock* FindRepeatingOnlyChild(const CRxycBlock& parent);
// Inversion always passes down; what was done to the parent passes to a child with the same rectangle.
void InheritFlags(CRxycBlock& child);
// The leaves under a block, depth first.
CArray<CRxycBlock*> LeavesOf(CRxycBlock& block);

} // namespace RxycAcceptance
} // namespace Paginax
