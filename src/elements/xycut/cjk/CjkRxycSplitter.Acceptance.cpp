// How a proposed split of a CJK block is taken into the tree, or refused.
#include "elements/xycut/cjk/CjkRxycSplitter.h"

#include "elements/separators/SeparatorVariant.h"
#include "elements/xycut/RxycPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

using namespace RxycAcceptance;

// The outermost pixels of a box may fall on either side of a cut along its border.
constexpr int boxTolerance = 2;

// The block has some of the rectangle, but not all.
bool doesSplitRect(const CRxycBlock& block, const CSRect& rect)
{
    // The overlap is tested on the rectangle but the rest on the exact region, since the rectangle
    // may also span areas that the block excludes.
    const auto region = block.GetExactRegion();
    return block.Overlaps(rect) && region->HasIntersection(rect) && !region->Contains(rect);
}

} // namespace

// The proposals are attached first because the checks below work on the tree. A refusal deletes
// all children, so the block is whole again for the next attempt, but the result has then lost its
// blocks.
bool CCjkRxycSplitter::acceptSplitResult(CRxycBlock& block, CRxycSplitResult& result, bool ignoreTables)
{
    for (auto& proposed : result.Blocks) {
        CRxycBlock& child = AttachChild(block, std::move(proposed));
        // A child shrinks to what it holds: with words at 40 to 300 and a rule ending at 340, a
        // child from 0 to 500 becomes 40 to 340. Words may stick out of the child, hence the
        // intersection with its old rectangle.
        const CSRect content = GetBoundingRect(child.WordFragments()) | calculateTablesRect(child)
            | calculateSepatatorBoxesRect(child) | calculateSepatatorsRect(child);
        child.SetRect(child.Rect() & content);
        if (IsVoid(child))
            child.Delete();
    }
    const bool cutsTable = !ignoreTables
        && std::ranges::any_of(block.Children(), [&](const CRxycBlock& child) { return doesSplitTables(child); });
    // An only child that repeats the block would bring the recursion of splitBlock back to the
    // same input.
    if (cutsTable || !block.HasChildren() || DoChildrenOverlap(block) || FindRepeatingOnlyChild(block) != nullptr) {
        block.DeleteChildren();
        return false;
    }

    // The cuts reach the page only now, so a refused attempt leaves none behind.
    page.AddSplitPoints(std::exchange(result.SplitPoints, {}));
    for (CRxycBlock& child : block.Children()) {
        VEXO_ASSUME(child.IsInsideRect(block.Rect()));
        child.CalculateProperties();
        translateParentPropertiesToBlock(child);
    }
    return true;
}

void CCjkRxycSplitter::translateParentPropertiesToBlock(CRxycBlock& child) const
{
    InheritFlags(child);
    // splitBlock reads this direction when it descends into the child. The strict mode leaves a
    // mixed child with an unknown orientation.
    detectBlockCjkOrientation(child, /*strict*/ true);
}

CSRect CCjkRxycSplitter::calculateTablesRect(const CRxycBlock& block) const
{
    return GetBoundingRect(ItemsInside(tableRects, block.Rect()));
}

CSRect CCjkRxycSplitter::calculateSepatatorBoxesRect(const CRxycBlock& block) const
{
    return GetBoundingRect(ItemsInside(separatorBoxRects, block.Rect()));
}

CSRect CCjkRxycSplitter::calculateSepatatorsRect(const CRxycBlock& block) const
{
    // White separators are left out: they are gaps, and counting them as content would hold a
    // child to its empty margins.
    constexpr CSeparatorKinds drawn{ .black = true, .dotted = true, .gradient = true };
    const auto region = block.GetExactRegion();
    CSRect rect;
    for (const bool isVertical : { false, true }) {
        for (const CSeparatorVariant& separator : FillSeparatorVariants(&objects, block.Rect(), isVertical, drawn)) {
            const bool isInside = separator.IsBlackSeparator()
                ? IsObjectInsideRegion(separator.GetBlackSeparator(), region, block.Rect())
                : IsObjectInsideRegion(separator.Rect(), region, block.Rect());
            if (isInside)
                rect |= separator.Rect();
        }
    }
    return rect;
}

bool CCjkRxycSplitter::doesSplitTables(const CRxycBlock& block) const
{
    return std::ranges::any_of(tableRects, [&](const CSRect& table) { return doesSplitRect(block, table); });
}

// A box around the block does not count.
bool CCjkRxycSplitter::doesSplitSeparatorBoxes(const CRxycBlock& block) const
{
    return std::ranges::any_of(separatorBoxRects, [&](const CSRect& box) {
        return !block.IsInsideRect(box, -boxTolerance, -boxTolerance)
            && doesSplitRect(block, box.Inflated(-boxTolerance));
    });
}

} // namespace Paginax
