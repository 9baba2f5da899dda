/*
 * Works out the region from which each column's text is extracted. A column starts as the
 * rectangle around its expanded blocks, at the full height of the main rectangle, and is widened
 * to the left when bullets stand in the gutter. Non-column areas and foreign sure incuts are then
 * cut out of it, and its own incuts are put back. The columns must come from left to right, since
 * each one's gutter begins where the region of the one before ends.
 */
#include "models/multi_column/coverage/ExtractionRegions.h"

#include "elements/grid/SplitPoint.h"
#include "elements/lines/BulletExpert.h"

namespace Paginax::MultyColumn {
namespace {

constexpr CQuality minBulletsQuality{ 716 };
// A sure incut belongs to the column that has more than this share of its width.
constexpr rational ownIncutShare{ 3, 4 };
// With more words on both sides, the text flows around an area.
constexpr int maxStrayWords = 4;

int numberOfWordFragmentsContainsInRegion(const CPage& page, const Image::IRegion* region)
{
    return SizeOf(getWordFragments(page, region));
}

// Grown, but not across the cuts that bound it.
CSRect expandedBlockRect(const CRxycBlock& block, int expansion)
{
    // With a block's left edge at 100 and an expansion of 20, a cut from 90 to 100 stops the left
    // side at 90, the cut's far edge. A cut from 70 to 100 leaves it at 80.
    CSRect rect = block.Rect().Inflated(expansion);
    for (const TSide side : AllSides) {
        const CSplitPoint* cut = block.GetSplitPoint(side);
        if (cut != nullptr && !cut->GetKernelRect().IsEmpty() && Inset(rect, side, cut->GetKernelRect()) > 0)
            rect.SetSide(side, cut->GetKernelRect().Side(side));
    }
    return rect;
}

CSRect calculateColumnExtractionRect(const CPage& page, const CColumnOnRxycBlocksDescription& column)
{
    VEXO_ASSUME(!column.Blocks.empty());
    const int expansion = page.BlockExpansion();
    // The full height, and reversed sides for the blocks to push out.
    CSRect rect = page.MainRect.Inflated(expansion);
    // With a main rectangle from 0 to 1000 and an expansion of 10, left starts at 1010 and right
    // at -10. Blocks from 100 to 300 and from 90 to 280 then push them to 90 and 300.
    std::swap(rect.left, rect.right);
    for (const CRxycBlock* block : column.Blocks) {
        const CSRect blockRect = expandedBlockRect(*block, expansion);
        for (const TSide side : AllSides) {
            if (Inset(rect, side, blockRect) < 0)
                rect.SetSide(side, blockRect.Side(side));
        }
    }
    return rect;
}

// The previous column is empty for the first.
CSRect correctColumnExtractionRectByBullets(const CPage& page, const CSRect& rect, const CSRect& previous)
{
    VEXO_ASSUME(!rect.IsEmpty());
    const int gutterLeft = previous.IsEmpty() ? page.Context.GetRect().left : previous.right;
    const CSRect gutter = (rect | previous).WithInterval(AX_Horizontal, { gutterLeft, rect.left });
    // There is no gutter when the column before reaches up to this one or into it.
    if (gutter.IsEmpty())
        return rect;
    const CBulletExpert expert(&page.Objects().VertWhiteSeparators(), page.LineHeight);
    for (const CDottedSeparator* dots : page.Objects().VertDottedSeparators().GetRectObjects(gutter)) {
        // The first separator that is good enough decides, and the rectangle grows to take it in.
        if (expert.CalculateBulletsQuality(*dots, previous, page.Objects().WordFragments(), rect) >= minBulletsQuality)
            return rect | dots->Rect();
    }
    return rect;
}

CPtr<Image::IRegion> correctColumnExtractionRectByNonColumnAreaAndSureIncuts(
    const CPage& page, const CColumnSlots& slots, const CSRect& rect, const CNonColumnAreas& areas)
{
    const auto region = Image::MakeRegion(rect);
    // The areas go first, so that an incut of the column's own is restored even where an area has
    // cut into it.
    for (const CNonColumnAreaDescription& area : areas)
        deleteNonColumnRect(page, *region, area.Rect);
    for (const CTextColumnIncut& incut : page.SureIncuts) {
        if (slots.IsPossibleColumnBlock(incut.Rect, page.MainRect, VF_Beside)
            && HorizontalOverlap(incut.Rect, rect) > ownIncutShare * incut.Rect.Width())
            region->Unite(incut.Rect);
        else
            deleteNonColumnRect(page, *region, incut.Rect);
    }
    // Comes last because uniting with an incut may reach beyond the region of the context.
    region->Intersect(page.Context.GetRegion());
    return region;
}

} // namespace

CRegions calculateColumnExtractionRegions(const CPage& page, const CColumnSlots& slots, const CColumnBlocks& blocks)
{
    CRegions regions;
    for (const CColumnOnRxycBlocksDescription& column : blocks.Columns) {
        const CSRect previous = regions.empty() ? CSRect() : regions.back()->Rect();
        const CSRect rect =
            correctColumnExtractionRectByBullets(page, calculateColumnExtractionRect(page, column), previous);
        regions.push_back(correctColumnExtractionRectByNonColumnAreaAndSureIncuts(page, slots, rect, blocks.Areas));
    }
    return regions;
}

// Cuts the rectangle out, and with it the ground on a side that has few words or none. With 2
// words on the left and 10 on the right, the cut runs to the left edge; with 3 on each it runs to
// the right edge; with 5 on each only the rectangle goes. It takes the full width only when
// neither side has words.
void deleteNonColumnRect(const CPage& page, Image::IRegion& region, const CSRect& rect)
{
    const CSRect bounds = region.Rect();
    CSRect deleted = rect & bounds;
    if (deleted.IsEmpty())
        return;
    const auto countWordsBeside = [&](TSide side) {
        const CSRect strip = deleted.OuterStrip(side, Inset(bounds, side, deleted));
        return numberOfWordFragmentsContainsInRegion(page, region.Intersected(strip));
    };
    // Both sides are counted before either is moved, because the strips are measured from the
    // rectangle as it stands.
    const int leftWords = countWordsBeside(SD_Left);
    const int rightWords = countWordsBeside(SD_Right);
    if (leftWords == 0 || (leftWords <= maxStrayWords && leftWords < rightWords))
        deleted.left = bounds.left;
    if (rightWords <= maxStrayWords && rightWords <= leftWords)
        deleted.right = bounds.right;
    region.Subtract(deleted);
}

} // namespace Paginax::MultyColumn
