#include "output/SeparatorsFinder.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "output/LayoutRegion.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Folimar;

using CSeparatorBlocks = CArray<CPtr<ISeparatorBlock>>;
using CBlockIndexes = CMap<const CPageSeparator*, int>;

CArray<CSeparatorVariant> visibleSeparators(const IExtractedObjects& objects)
{
    CArray<CSeparatorVariant> separators;
    const auto addAll = [&](const auto& collection, bool isVertical) {
        for (const CSeparatorVariant separator : collection) {
            VEXO_ASSUME(separator.IsVertical() == isVertical);
            separators.push_back(separator);
        }
    };
    for (const bool isVertical : { false, true })
        addAll(objects.BlackSeparators(isVertical), isVertical);
    for (const bool isVertical : { false, true })
        addAll(objects.DottedSeparators(isVertical), isVertical);
    return separators;
}

// Null for a separator that is not to be reported.
CPtr<const Image::IRegion> createSeparatorRegion(
    const CSeparatorVariant& separator, const IPageObjects& pageObjects, const Image::IRegion& analyzedRegion)
{
    const CPtr<const Image::IRegion> region = separator.IsBlackSeparator()
        ? pageObjects.ToImage(*separator.GetBlackSeparator()->GetRegion())
        : ImageWrapper::CreateRegion(pageObjects.ToImage(separator.GetRect()));
    return FitIntoLayout(*region, pageObjects, analyzedRegion);
}

CPtr<ISeparatorBlock> createSeparatorBlock(const Image::IRegion& region, const CSeparatorVariant& separator)
{
    const auto block = CreateObject<ISeparatorBlock>(L"Folimar.SeparatorBlock");
    block->SetRegion(region);
    block->SetPresence(IPM_Background);

    const CRect rect = region.SurroundingRect();
    const TAxis axis = separator.Axis();
    const int centerLine = rect.Center(CrossAxis(axis));
    block->SetEnds(
        CPoint::FromAxis(axis, rect.Start(axis), centerLine), CPoint::FromAxis(axis, rect.End(axis), centerLine));

    const bool isBlack = separator.IsBlackSeparator();
    const rational thickness = isBlack ? separator.GetBlackSeparator()->EstimateThickness()
                                       : separator.GetDottedSeparator()->EstimateThickness();
    block->SetSeparatorType(isBlack ? SBT_Black : SBT_Dotted);
    block->SetThickness(thickness.Ceil());
    return block;
}

CDynamicBitSet getIndexes(const CSeparatorsBox& box, const CBlockIndexes& blockIndexes)
{
    CDynamicBitSet indexes;
    for (const CSeparatorVariant& separator : box.GetSeparators())
        indexes.Set(blockIndexes.Get(separator.GetAnySeparator()));
    return indexes;
}

// Takes its separators out of the array, leaving nulls. Its region is the frame, not what the frame encloses.
CPtr<ISeparatorsBoxBlock> createSeparatorBoxBlock(
    CSeparatorBlocks& separators, const CDynamicBitSet& indexes, const Image::IRegion& analyzedRegion)
{
    const auto box = CreateObject<ISeparatorsBoxBlock>(L"Folimar.SeparatorsBoxBlock");
    ImageWrapper::CRegionBuilder frame;
    for (const int index : indexes) {
        const CPtr<ISeparatorBlock> separator = std::exchange(separators[index], nullptr);
        // A separator closes one box at most.
        VEXO_ASSUME(separator != nullptr);
        frame.Add(separator->Region()->SurroundingRect());
        box->Separators().push_back(separator);
    }
    box->SetRegion(*frame.Build()->Intersected(&analyzedRegion));
    box->SetPresence(IPM_Background);
    return box;
}

} // namespace

CSeparatorsFinder::CSeparatorsFinder(const IPageObjects* pageObjects)
    : pageObjects(pageObjects)
{
}

CSeparatorsFinder::CBlocks CSeparatorsFinder::Find(const Image::IRegion& region) const
{
    CBlocks blocks;
    CBlockIndexes blockIndexes;
    // The builder compares the region with the separators, so it needs it in their coordinates.
    CSeparatorsBoxesBuilder boxesBuilder(pageObjects->FromImage(region), pageObjects->Resolution());
    for (const CSeparatorVariant& separator : visibleSeparators(*pageObjects->ExtractedObjects())) {
        if (const auto separatorRegion = createSeparatorRegion(separator, *pageObjects, region)) {
            blockIndexes.Add(separator.GetAnySeparator(), SizeOf(blocks.Separators));
            blocks.Separators.push_back(createSeparatorBlock(*separatorRegion, separator));
            boxesBuilder.AddSeparator(separator);
        }
    }
    for (const CSeparatorsBox& box : boxesBuilder.Build())
        blocks.Boxes.push_back(createSeparatorBoxBlock(blocks.Separators, getIndexes(box, blockIndexes), region));
    CompressArray(blocks.Separators);
    return blocks;
}

} // namespace Paginax
