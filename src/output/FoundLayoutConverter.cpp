/*
 * Carries a found layout from one page's objects to another's, block by block, within a clip
 * region. Convert starts at the root container, and convertChildren and convertBlock then call
 * each other down the tree, each container's region serving as the clip region of its children.
 * Regions are moved to the destination's coordinates first and clipped afterwards, and holes are
 * filled before the new blocks are made. The callback decides whether to go on when a block cannot
 * be carried over; if it refuses, the refusal passes up through all levels and Convert returns
 * null.
 */
#include "output/FoundLayoutConverter.h"

#include "found/FoundTableBlock.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"
#include "toolset/regions/RegionFormer.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Folimar;

// Spaces can be filled only horizontally, so for the vertical axis the region is transposed,
// filled and transposed back. Filling works in place, hence the copy.
CPtr<Image::IRegion> fillHoles(const Image::IRegion& region, TAxis axis)
{
    const auto filled = axis == AX_Horizontal ? region.Copy() : region.Transposed();
    ImageWrapper::FillHorzSpaces(filled);
    return axis == AX_Horizontal ? filled : filled->Transposed();
}

// Along the axis that adds less.
CPtr<Image::IRegion> fillHoles(const Image::IRegion& region)
{
    const auto alongX = fillHoles(region, AX_Horizontal);
    const auto alongY = fillHoles(region, AX_Vertical);
    // Both contain the original region, so the smaller area has added less. A tie goes to the
    // horizontal filling.
    return alongY->Area() < alongX->Area() ? alongY : alongX;
}

// A block like the given one on each connected piece.
template<class Block>
void addPieces(const CFoundBlock& block, const Image::IRegion& region, CFoundContainerBlock& target)
{
    // Each piece gets a copy of the whole block and then its own region, so the other attributes
    // carry over. An empty region adds nothing.
    for (const auto& piece : region.GetConnectedRegions()) {
        const auto copy = MakeObject<Block>(CheckCast<Block>(block));
        copy->SetRegion(piece);
        target.AddChild(copy);
    }
}

// The list is taken by value because the block's own region is removed from it. What remains is
// passed as the regions to avoid, so the new region is formed around its own material and clear of
// its neighbours.
CPtr<Image::IRegion> formAmongOthers(
    CRegionFormer::TRegions others, int index, const Image::IRegion& frame, int resolution)
{
    const CRegionFormer::TRegions own{ others[index] };
    others.erase(others.begin() + index);
    return CRegionFormer(&frame, resolution, 0, own, others).FormRegion(0, true, false);
}

} // namespace

CFoundLayoutConverter::CFoundLayoutConverter(const IPageObjects* source, const IPageObjects* destination)
    : source(source)
    , destination(destination)
{
    VEXO_ASSUME(source != destination);
}

CPtr<CFoundLayout> CFoundLayoutConverter::Convert(
    const Image::IRegion* region, const CFoundLayout* layout, CFoundLayoutConverterCallback& callback) const
{
    VEXO_ASSUME(region != nullptr && layout != nullptr);
    const auto result = MakeObject<CFoundLayout>();
    // The given region is in the source's coordinates, so it is converted before it can clip
    // anything.
    const bool isConverted = convertChildren(
        *layout->GetBlock(), *ConvertRegion(region, source, destination), *result->GetBlock(), callback);
    return isConverted ? result : nullptr;
}

// An empty rectangle, or one that stays on the same objects, comes back unchanged and unclipped.
// Any other must have a part on the source page, and that part must still have one on the
// destination page.
CSRect CFoundLayoutConverter::ConvertRect(const CSRect& rect, const IPageObjects* from, const IPageObjects* to)
{
    if (from == to || rect.IsEmpty())
        return rect;
    const CRect onPage = rect & from->ExtractedObjects()->PageRect();
    VEXO_ASSUME(!onPage.IsEmpty());
    const CSRect converted = CSRect(to->FromObjectsOf(*from, onPage)) & to->ExtractedObjects()->PageRect();
    VEXO_ASSUME(!converted.IsEmpty());
    return converted;
}

CPtr<const Image::IRegion> CFoundLayoutConverter::ConvertRegion(
    const Image::IRegion* region, const IPageObjects* from, const IPageObjects* to)
{
    // The same region is returned here and not a copy, which the const result protects.
    if (from == to || region->IsEmpty())
        return region;
    const auto onPage = region->Intersected(from->ExtractedObjects()->PageRect());
    VEXO_ASSUME(!onPage->IsEmpty());
    const auto converted = to->FromObjectsOf(*from, *onPage)->Intersected(to->ExtractedObjects()->PageRect());
    VEXO_ASSUME(!converted->IsEmpty());
    return converted;
}

// In the destination's coordinates, before any clipping.
CPtr<const Image::IRegion> CFoundLayoutConverter::materialRegion(const CFoundBlock& block) const
{
    // A container is measured by its children, at any depth, and its own region is not consulted.
    if (const auto* container = DynamicCast<CFoundContainerBlock>(&block))
        return ImageWrapper::UniteRegions(
            container->Children(), [&](const auto& child) { return materialRegion(*child); });
    if (block.GetFoundBlockType() == FBT_Table)
        return ImageWrapper::CreateRegion(ConvertRect(block.GetSurroundingRect(), source, destination));
    return ConvertRegion(block.GetRegion(), source, destination);
}

bool CFoundLayoutConverter::convertChildren(const CFoundContainerBlock& container, const Image::IRegion& clipRegion,
    CFoundContainerBlock& target, CFoundLayoutConverterCallback& callback) const
{
    // All of them are needed before the first block is converted, since forming one region has to
    // know the siblings that come later as well as the earlier ones.
    const auto materials = Mapped(container.Children(), [&](const auto& child) { return materialRegion(*child); });
    for (int i = 0; i < SizeOf(materials); ++i) {
        auto region = materials[i]->Intersected(&clipRegion);
        // The region is formed from the unclipped materials with the clip region as its frame. An
        // empty one is left alone, so that convertBlock can report it.
        if (isSkewRecalculated && !region->IsEmpty())
            region = formAmongOthers(materials, i, clipRegion, source->Resolution());
        // Blocks already added stay in the target after a failure; Convert then discards the whole
        // result.
        if (!convertBlock(*container.Children()[i], *region, target, callback))
            return false;
    }
    return true;
}

bool CFoundLayoutConverter::convertBlock(const CFoundBlock& block, const Image::IRegion& region,
    CFoundContainerBlock& target, CFoundLayoutConverterCallback& callback) const
{
    // The answer of the callback becomes the result: true skips this block and goes on with the
    // next, false ends the conversion.
    if (region.IsEmpty())
        return callback.ReportConversionError(&block);

    switch (block.GetFoundBlockType()) {
    case FBT_Container: {
        const auto container = MakeObject<CFoundContainerBlock>();
        const bool isConverted = convertChildren(CheckCast<CFoundContainerBlock>(block), region, *container, callback);
        // If all the children were skipped, the container is left out too, but the conversion
        // still counts as successful.
        if (isConverted && !container->Children().empty())
            target.AddChild(container);
        return isConverted;
    }
    case FBT_Table: {
        // Asked before each table is converted, whether or not its grid would survive.
        if (!callback.ReportConversionWarning(&block))
            return false;
        const auto table = convertTable(CheckCast<CFoundTableBlock>(block), region.Rect());
        if (table == nullptr)
            return callback.ReportConversionError(&block);
        target.AddChild(table);
        return true;
    }
    case FBT_Text:
        addPieces<CFoundTextBlock>(block, *fillTextHoles(CheckCast<CFoundTextBlock>(block), region), target);
        return true;
    case FBT_Picture:
        addPieces<CFoundPictureBlock>(block, *fillHoles(region), target);
        return true;
    case FBT_Chart:
        addPieces<CFoundChartBlock>(block, *fillHoles(region), target);
        return true;
    }
    VEXO_UNREACHABLE();
}

// Along the lines, as they will run.
CPtr<Image::IRegion> CFoundLayoutConverter::fillTextHoles(
    const CFoundTextBlock& block, const Image::IRegion& region) const
{
    const ITextOrientation* orientation = block.GetTextOrientation();
    // Without an orientation the direction of the lines is unknown, so the cheaper filling is
    // taken.
    if (orientation == nullptr)
        return fillHoles(region);
    VEXO_ASSUME(orientation->ReadingType() == TRT_Horizontal || orientation->ReadingType() == TRT_Vertical);

    // Only vertical text is left with an unknown turn.
    const TRotationType own = orientation->Orientation().Rotation();
    // An unknown turn is taken as clockwise. Counterclockwise would give the same answer, since
    // only being a quarter turn matters here.
    const bool isTurned = IsQuarterTurn(SumRotationTypes(rotation, own == RT_Unknown ? RT_Clockwise : own));
    // Horizontal text that ends up unturned is filled horizontally, and after a quarter turn
    // vertically. For vertical text it is the reverse: a quarter turn lays its lines along the
    // horizontal axis.
    return fillHoles(region, isTurned == (orientation->ReadingType() == TRT_Vertical) ? AX_Horizontal : AX_Vertical);
}

} // namespace Paginax
