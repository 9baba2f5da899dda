/*
 * Picks the XY-cut blocks that cover a region and answers questions about them: the text measures,
 * the separator boxes, which blocks meet given rows, and which rectangle hides another. The
 * coverage is made first, with boxes inside the region kept undivided and garbage blocks moved to
 * a list of their own. The other functions work on plain lists of block pointers, so they serve a
 * whole coverage or a selection from it, and they own none of the blocks.
 */
#include "models/legacy_compound/areas/CoverageBlocks.h"

#include "elements/separators/SeparatorsBox.h"
#include "elements/xycut/GarbageRxycBlocksRemover.h"
#include "elements/xycut/RxycPage.h"
#include "found/FoundBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::Legacy {
namespace {

// A block without a box yields an empty rectangle, which is refused before the region is asked.
bool hasBoxInside(const CRxycBlock& block, const Image::IRegion* region)
{
    const CSRect box = BoxRectOf(block);
    return !box.IsEmpty() && region->Contains(CRect(box));
}

class CNotDivideSeparatorBoxRule final : public CRxycBlockDivisionRule {
public:
    explicit CNotDivideSeparatorBoxRule(const Image::IRegion* region)
        : region(region)
    {
    }

    bool ShouldDivide(const CRxycBlock& block) const override { return !hasBoxInside(block, region); }

private:
    const CPtr<const Image::IRegion> region;
};

// Each block votes for its value with the area that its objects share with its exact region. With
// 20 for an area of 300 and 30 for an area of 100, the answer is 20, however many blocks gave
// either value.
int medianByTextArea(const CBlocks& blocks, int (CRxycBlock::*measure)() const, int fallback)
{
    CArray<Histogram::CPackOfInts> packs;
    for (const CRxycBlock* block : blocks) {
        const int value = (block->*measure)();
        // An unknown measure, -1, gets no area and so no vote. When no block votes, the fallback
        // is returned.
        const int64_t area = value == -1 ? 0 : block->GetExactRegion()->IntersectionArea(block->GetObjectsRect());
        if (area > 0)
            packs.push_back({ value, area });
    }
    return WeightedMedianOf(std::move(packs)).value_or(fallback);
}

} // namespace

std::unique_ptr<CRxycCoverage> createCoverage(
    const CDocumentModelContext& context, const Image::IRegion* region, CQuality minSplitQuality, CBlocks& garbage)
{
    VEXO_ASSUME(region != nullptr);
    if (context.GetRxycPage() == nullptr)
        return nullptr;
    const CNotDivideSeparatorBoxRule rule(region);
    auto coverage = context.GetRxycPage()->CreateMaximalOverlapsCoverage(region, minSplitQuality, &rule);
    if (coverage != nullptr) {
        CGarbageRxycBlocksRemover(
            region, &context.ExtractedObjects(), &context.ExtractionParams(), context.Has(DMCA_CjkText))
            .Remove(CGarbageRxycBlocksRemover::GetQualitySureToRemove(), *coverage, garbage);
    }
    return coverage;
}

int getLineHeight(const CBlocks& blocks, int fallback)
{
    return medianByTextArea(blocks, &CRxycBlock::GetLineHeight, fallback);
}

int getInterlineDistance(const CBlocks& blocks, int fallback)
{
    return medianByTextArea(blocks, &CRxycBlock::GetInterlineDistance, fallback);
}

CTextMetrics getTextMetrics(const CBlocks& blocks, CTextMetrics fallback)
{
    return { getLineHeight(blocks, fallback.LineHeight), getInterlineDistance(blocks, fallback.InterlineDistance) };
}

int MaxBlockExpansion(const CDocumentModelContext& context)
{
    return FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), context.Resolution());
}

CSRect BoxRectOf(const CRxycBlock& block)
{
    return block.GetSeparatorsBox() != nullptr ? block.GetSeparatorsBox()->Rect() : CSRect();
}

CArray<CSRect> ObjectsRectsOf(const CBlocks& blocks)
{
    return Filtered(Mapped(blocks, &CRxycBlock::GetObjectsRect), std::not_fn(&CSRect::IsEmpty));
}

// The boxes are gathered first, because a block is dropped from the others when a box holds it,
// wherever the two stand in the list. A block that only partly enters a box stays among the
// others.
CBoxesAndOthers filterSeparatorsBoxesBlocks(const CBlocks& blocks, const Image::IRegion* region)
{
    CBoxesAndOthers result;
    for (const CRxycBlock* block : blocks)
        (hasBoxInside(*block, region) ? result.Boxes : result.Others).push_back(block);
    for (const CRxycBlock* box : result.Boxes) {
        std::erase_if(result.Others, [&](const CRxycBlock* block) {
            return block->Rect().IsEmpty() || BoxRectOf(*box).Contains(block->Rect());
        });
    }
    return result;
}

CBlocks fillIntersectedBlocks(const CBlocks& blocks, CSInterval rows, const Image::IRegion* region)
{
    return Filtered(blocks, [&](const CRxycBlock* block) {
        return block->Rect().VertInterval().Intersects(rows) && HasRegionIntersection(block, region);
    });
}

// Rows grow downwards. When the first spans all columns of the second, the second may overlap it
// and need only end higher, seen from below. Otherwise it must lie wholly beyond. With the first
// in rows 100 to 200 and the second in 50 to 150, the second is covered from below only in the
// former case.
bool isVerticallyCovered(const CSRect& first, const CSRect& second, bool fromBelow)
{
    if (!first.HorzInterval().Intersects(second.HorzInterval()))
        return false;
    if (first.HorzInterval().Contains(second.HorzInterval()))
        return fromBelow ? second.bottom < first.bottom : second.top > first.top;
    return fromBelow ? second.bottom < first.top : second.top > first.bottom;
}

} // namespace Paginax::Legacy
