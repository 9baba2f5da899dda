/*
 * Makes a child block of each connected region of the block's exact shape, and reports no split
 * when there is just one.
 */
#include "elements/xycut/splitters/RxycSplitterByGeometry.h"

namespace Paginax {

CRxycSplitterByGeometry::CRxycSplitterByGeometry(const CRxycBlock& block)
    : block(block)
{
}

bool CRxycSplitterByGeometry::Split(CRxycSplitResult& result) const
{
    const auto pieces = block.GetExactRegion()->GetConnectedRegions();
    if (pieces.size() == 1)
        return false;
    for (const auto& piece : pieces) {
        CRxycBlock& child = result.AddBlock(block, *piece);
        // A child takes over the block's split point only on sides where it still reaches the
        // block's edge.
        for (const TSide side : AllSides) {
            if (child.Rect().Side(side) == block.Rect().Side(side))
                child.SetSplitPoint(side, block.GetSplitPoint(side));
        }
    }
    RxycTools::AddOverlapsWordFragments(block, result.Blocks);
    return true;
}

} // namespace Paginax
