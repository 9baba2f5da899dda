/*
 * Cuts boxes framed by separators out of the block. Split asks the page for the boxes in the
 * block's region, drops those that a word contradicts, makes a child block of each that can be cut
 * out and gathers the remainder in a rest block. A child's rectangle and the area taken from the
 * rest are worked out separately, since the latter may be expanded where holes are prohibited.
 */
#include "elements/xycut/splitters/RxycSplitterBySeparatorsBoxes.h"

#include "elements/separators/SeparatorsBox.h"
#include "elements/xycut/RxycPage.h"
#include "elements/xycut/splitters/CutoutExpander.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// A word that fills much of a box and also sticks out of it shows that the box is a piece of a glyph or a drawing.
// Both in areas of the box.
constexpr rational maxWordAreaInside{ 2, 5 };
constexpr rational maxWordAreaOutside{ 1, 20 };

CPtr<CSplitPoint> createSeparatorsBoxSplitPoint(const CSeparatorsBoxBorder& border, bool isVertical)
{
    return MakeObject<CSplitPoint>(isVertical, Mapped(border.Separators, RxycTools::CreateSeparatorSplitRect));
}

} // namespace

CRxycSplitterBySeparatorsBoxes::CRxycSplitterBySeparatorsBoxes(const CRxycBlock& block)
    : block(block)
{
}

bool CRxycSplitterBySeparatorsBoxes::Split(CRxycSplitResult& result) const
{
    const auto boxes = findSeparatorsBoxesForSplit();
    if (boxes.empty())
        return false;
    fillSplitResult(boxes, result);
    return true;
}

CArray<CSeparatorsBox> CRxycSplitterBySeparatorsBoxes::findSeparatorsBoxesForSplit() const
{
    // A block that is itself a box is searched inside its borders, which keeps its own frame out
    // of the search; if they leave no interior, the whole region is searched.
    auto region = block.GetExactRegion();
    const CSRect interior = block.CalculateRectWithoutBorders();
    if (block.GetSeparatorsBox() != nullptr && !interior.IsEmpty())
        region = region->Intersected(interior);

    auto boxes = block.GetPage().GetSeparatorsBoxes(region, isCrudeMode, /*crossing*/ true);
    std::erase_if(boxes, [&](const CSeparatorsBox& box) { return shouldFilterSeparatorBox(box); });
    return boxes;
}

bool CRxycSplitterBySeparatorsBoxes::shouldFilterSeparatorBox(const CSeparatorsBox& box) const
{
    // One such word is enough. In a box of area 1000, a word with 500 inside and 60 outside
    // exceeds both limits, 400 and 50, and the box is dropped; with 40 outside it stays.
    return std::ranges::any_of(block.WordFragments().GetRectObjects(box.Rect()), [&](const CWordFragment* word) {
        const std::int64_t inside = IntersectionArea(word->Rect(), box.Rect());
        return rational(inside, box.Area()) > maxWordAreaInside
            && rational(word->Area() - inside, box.Area()) > maxWordAreaOutside;
    });
}

// Empty when the box cannot be cut out.
CSRect CRxycSplitterBySeparatorsBoxes::calculateExcludeRect(const CSRect& boxRect) const
{
    return isHolesInBlocksProhibited ? CCutoutExpander(block).Expand(boxRect) : boxRect;
}

void CRxycSplitterBySeparatorsBoxes::fillSplitResult(
    const CArray<CSeparatorsBox>& boxes, CRxycSplitResult& result) const
{
    CArray<CSRect> cutouts;
    for (const CSeparatorsBox& box : boxes) {
        const CSRect rect = box.Rect() & block.Rect();
        VEXO_ASSUME(!rect.IsEmpty());
        const CSRect cutout = calculateExcludeRect(rect);
        // Skipping comes before the child is added, so the content of a box that cannot be cut out
        // stays in the rest block.
        if (cutout.IsEmpty())
            continue;
        cutouts.push_back(cutout);

        CRxycBlock& child = result.AddBlock(block, rect);
        child.SetSeparatorsBox(box);
        for (const TSide side : AllSides) {
            // The left and right sides lie on the horizontal axis, so their cuts are vertical.
            const bool isVertical = AxisOf(side) == AX_Horizontal;
            result.SplitPoints.push_back(createSeparatorsBoxSplitPoint(box.GetBorder(side), isVertical));
            child.SetSplitPoint(side, result.SplitPoints.back());
        }
    }
    result.AddRestBlock(block, cutouts).CopySplitPointsOf(block);
}

} // namespace Paginax
