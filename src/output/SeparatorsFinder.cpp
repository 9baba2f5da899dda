#include "output/SeparatorsFinder.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "output/LayoutRegion.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/base/Map.h>
#include <paginax/platform/layout/MovedAxes.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <optional>
#include <span>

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

// A separator to be reported: where it lies in the layout, and the bounding rectangle of that part in the objects.
// Its centre line and its share of a box's frame are taken in the objects and moved into the image with the page, so
// that on a turned, mirrored or levelled page they are the upright page's, moved.
struct CVisibleSeparator {
    CPtr<const Image::IRegion> region;
    CRect objectsRect;
};

// The separator's pixels in the objects: a black one's own region, a dotted one's rectangle.
CPtr<const Image::IRegion> objectsRegionOf(const CSeparatorVariant& separator)
{
    if (!separator.IsBlackSeparator())
        return ImageWrapper::CreateRegion(CRect(separator.GetRect()));
    const CPtr<const Image::IRegion> region = separator.GetBlackSeparator()->GetRegion();
    VEXO_ASSUME(region != nullptr);
    return region;
}

// The analysed part as it lies on the objects' page, and the part of that page that the image spans: the image there,
// or under a rotation the rectangle around it, which takes in the page's corners that the tilted image leaves out.
struct CObjectsPart {
    CRect spanned;
    CPtr<const Image::IRegion> analyzed;

    CObjectsPart(const IPageObjects& pageObjects, const Image::IRegion& analyzedRegion)
        : spanned(pageObjects.FromImage(pageObjects.ImageRect()) & CRect(pageObjects.ExtractedObjects()->PageRect()))
        , analyzed(analyzedRegion.Intersected(spanned))
    {
    }

    // A separator is held whole to the analysed part, as the page unmoved would hold it, also where the image cuts it.
    bool Holds(const Image::IRegion& objectsRegion) const
    {
        return analyzed->Contains(objectsRegion.Intersected(spanned));
    }
};

// None for a separator that is not to be reported.
std::optional<CVisibleSeparator> visibleSeparatorOf(const CSeparatorVariant& separator, const IPageObjects& pageObjects,
    const Image::IRegion& analyzedRegion, const CObjectsPart& objectsPart)
{
    const CPtr<const Image::IRegion> objectsRegion = objectsRegionOf(separator);
    const CPtr<const Image::IRegion> imageRegion = pageObjects.ToImage(*objectsRegion);
    CPtr<const Image::IRegion> region = FitIntoLayout(*imageRegion, pageObjects, analyzedRegion);
    if (region == nullptr || !objectsPart.Holds(*objectsRegion))
        return std::nullopt;
    CRect objectsRect = objectsRegion->SurroundingRect();
    // Where the image cuts the separator, its line ends where the image does.
    if (!pageObjects.ImageRect().Contains(imageRegion->SurroundingRect())) {
        const CRect shown = objectsRect & pageObjects.FromImage(*region)->SurroundingRect();
        if (!shown.IsEmpty())
            objectsRect = shown;
    }
    return CVisibleSeparator{ std::move(region), objectsRect };
}

CPtr<ISeparatorBlock> createSeparatorBlock(
    const CVisibleSeparator& visible, const CSeparatorVariant& separator, const IPageObjects& pageObjects)
{
    const auto block = CreateObject<ISeparatorBlock>(L"Folimar.SeparatorBlock");
    block->SetRegion(*visible.region);
    block->SetPresence(IPM_Background);

    const CLineEnds ends = CenterLineInImage(pageObjects, visible.objectsRect, separator.Axis());
    block->SetEnds(ends.Start, ends.End);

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

// Takes its separators out of the array, leaving nulls. Its region is the frame, not what the frame encloses: the
// bounding rectangles of its separators in the objects, moved into the image with the page.
CPtr<ISeparatorsBoxBlock> createSeparatorBoxBlock(CSeparatorBlocks& separators, std::span<const CRect> objectsRects,
    const CDynamicBitSet& indexes, const IPageObjects& pageObjects, const Image::IRegion& analyzedRegion)
{
    const auto box = CreateObject<ISeparatorsBoxBlock>(L"Folimar.SeparatorsBoxBlock");
    ImageWrapper::CRegionBuilder frame;
    for (const int index : indexes) {
        const CPtr<ISeparatorBlock> separator = std::exchange(separators[index], nullptr);
        // A separator closes one box at most.
        VEXO_ASSUME(separator != nullptr);
        frame.Add(objectsRects[index]);
        box->Separators().push_back(separator);
    }
    box->SetRegion(*pageObjects.ToImage(*frame.Build())->Intersected(&analyzedRegion));
    box->SetPresence(IPM_Background);
    return box;
}

} // namespace

CSeparatorsFinder::CSeparatorsFinder(const IPageObjects* pageObjects)
    : pageObjects(pageObjects)
{
}

CSeparatorsFinder::CBlocks CSeparatorsFinder::Find(
    const Image::IRegion& region, const Image::IRegion& objectsRegion) const
{
    CBlocks blocks;
    // By block index, as long as the separator array keeps every block.
    CArray<CRect> objectsRects;
    CBlockIndexes blockIndexes;
    const CObjectsPart objectsPart(*pageObjects, objectsRegion);
    // The builder compares the region with the separators, so it needs it in their coordinates.
    CSeparatorsBoxesBuilder boxesBuilder(objectsPart.analyzed, pageObjects->Resolution());
    for (const CSeparatorVariant& separator : visibleSeparators(*pageObjects->ExtractedObjects())) {
        if (const auto visible = visibleSeparatorOf(separator, *pageObjects, region, objectsPart)) {
            blockIndexes.Add(separator.GetAnySeparator(), SizeOf(blocks.Separators));
            blocks.Separators.push_back(createSeparatorBlock(*visible, separator, *pageObjects));
            objectsRects.push_back(visible->objectsRect);
            boxesBuilder.AddSeparator(separator);
        }
    }
    for (const CSeparatorsBox& box : boxesBuilder.Build()) {
        blocks.Boxes.push_back(createSeparatorBoxBlock(
            blocks.Separators, objectsRects, getIndexes(box, blockIndexes), *pageObjects, region));
    }
    CompressArray(blocks.Separators);
    return blocks;
}

} // namespace Paginax
