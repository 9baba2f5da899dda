/*
 * Extends a cut-out that the block surrounds along its shortest way out, and gives up if the strip
 * needed for that holds a word.
 */
#include "elements/xycut/splitters/CutoutExpander.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {

CCutoutExpander::CCutoutExpander(const CRxycBlock& block)
    : block(block)
{
}

CSRect CCutoutExpander::Expand(const CSRect& cutout) const
{
    // A margin of one pixel on every side means a hole. It also ensures that the strip found below
    // is not empty, as intersectsObjects requires.
    if (!block.GetExactRegion()->Contains(cutout.CreateRect().Inflated(1)))
        return cutout;
    const CSRect strip = findAdditionalRect(cutout);
    return intersectsObjects(strip) ? CSRect() : cutout | strip;
}

// Of equally near sides the last.
TSide CCutoutExpander::findExpansionDirection(const CSRect& cutout) const
{
    return *LeastBy(AllSides | std::views::reverse, [&](TSide side) { return Inset(block.Rect(), side, cutout); });
}

CSRect CCutoutExpander::findAdditionalRect(const CSRect& cutout) const
{
    const TSide side = findExpansionDirection(cutout);
    return cutout.OuterStrip(side, Inset(block.Rect(), side, cutout));
}

bool CCutoutExpander::intersectsObjects(const CSRect& rect) const
{
    VEXO_ASSUME(!rect.IsEmpty());
    return !block.WordFragments().GetRectObjects(rect).empty();
}

} // namespace Paginax
