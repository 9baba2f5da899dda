/*
 * Turns free texts and pictures into the blocks of a layout. Both go through createBlockRegions,
 * which widens an object as far as its neighbours allow, clips it to the region and splits it into
 * connected parts, so one object can give several blocks or none. The region of the objects is
 * reported without that widening.
 */
#include "models/text_only/TextOnlyDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/Points.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

constexpr int minBlockThickness = 2;

CPtr<const Image::IRegion> regionOf(const CPictureDocumentModelObject* picture)
{
    return picture->GetStructure().Region;
}

// The excepted object is recognised by its address, so that it does not collide with itself.
// Rectangles are compared first, and the exact regions only if those share pixels.
template<class Objects, class RegionOf>
bool intersectsWith(
    const Objects& objects, RegionOf regionOf, const Image::IRegion& area, const CDocumentModelObject& except)
{
    return std::ranges::any_of(objects, [&](const auto& object) {
        return object.Ptr() != &except && object->Rect().SharesPixels(area.Rect())
            && area.HasIntersection(std::invoke(regionOf, object));
    });
}

} // namespace

CTextOnlyDocumentModelInstance::CTextOnlyDocumentModelInstance(
    const CDocumentModelGenerator& generator, CTexts texts, CPictures pictures)
    : CDocumentModelInstance(generator)
    , texts(std::move(texts))
    , pictures(std::move(pictures))
{
}

CPtr<CFoundLayout> CTextOnlyDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    createTextBlocks(creator);
    createPictureBlocks(creator);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CTextOnlyDocumentModelInstance::CalculateObjectsRegion() const
{
    return ImageWrapper::UniteRegions(texts, &CUnconstrainedText::GetRegion)
        ->United(ImageWrapper::UniteRegions(pictures, regionOf));
}

void CTextOnlyDocumentModelInstance::createTextBlocks(CFoundLayoutCreator& creator) const
{
    for (const auto& text : texts) {
        // The parts of one text all take its inversion.
        for (const auto& part : createBlockRegions(*text, *text->GetRegion())) {
            const auto block = MakeObject<CFoundTextBlock>(part);
            block->SetInversionType(text->IsInverted() ? Folimar::IT_Inverted : Folimar::IT_Normal);
            block->SetTextOrientation(Folimar::CreateTextOrientation());
            block->SetBlockRole(FTBR_Text);
            creator.AddChildBlock(block);
        }
    }
}

void CTextOnlyDocumentModelInstance::createPictureBlocks(CFoundLayoutCreator& creator) const
{
    for (const auto& picture : pictures) {
        for (const auto& part : createBlockRegions(*picture, *regionOf(picture)))
            creator.AddChildBlock(MakeObject<CFoundPictureBlock>(part));
    }
}

// An object gets the usual margin where there is room for it, else a single pixel.
CArray<CPtr<Image::IRegion>> CTextOnlyDocumentModelInstance::createBlockRegions(
    const CDocumentModelObject& owner, const Image::IRegion& content) const
{
    // An empty object has nothing to widen, so callers must pass content that has pixels.
    VEXO_ASSUME(!content.IsEmpty());
    const int expansion = FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), GetPageObjects()->Resolution());
    auto area = content.Inflated(expansion, expansion);
    // The widened area is held against the neighbours' own regions, not their widened ones. With a
    // margin of 6, a neighbour 4 pixels away reduces it to a single pixel, while one 9 pixels away
    // leaves it whole.
    if (intersectsWithTexts(*area, owner) || intersectsWithPictures(*area, owner))
        area = content.Inflated(1, 1);
    // Clipping comes before splitting, because the edge of the region can itself cut the area into
    // pieces.
    auto parts = area->Intersected(GetRegion())->GetConnectedRegions();
    // Drops splinters: parts only one pixel thick, and parts no longer than the margin. With a
    // margin of 6, a part of 6 by 6 goes and one of 7 by 2 stays.
    std::erase_if(parts, [&](const auto& part) {
        return part->Rect().MinDimension() < minBlockThickness || part->Rect().MaxDimension() <= expansion;
    });
    return parts;
}

bool CTextOnlyDocumentModelInstance::intersectsWithTexts(
    const Image::IRegion& area, const CDocumentModelObject& except) const
{
    return intersectsWith(texts, &CUnconstrainedText::GetRegion, area, except);
}

bool CTextOnlyDocumentModelInstance::intersectsWithPictures(
    const Image::IRegion& area, const CDocumentModelObject& except) const
{
    return intersectsWith(pictures, regionOf, area, except);
}

} // namespace Paginax
