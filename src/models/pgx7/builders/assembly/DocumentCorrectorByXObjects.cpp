/*
 * Compares the objects of the source document with the areas that the blocks of a flat tree cover,
 * and adds what is left out. Text goes first, so that the restored blocks are already in the tree
 * when the pictures are checked against its text. Pictures, old and new, are then united into
 * connected pieces; existing picture blocks claim the pieces they meet, and unclaimed ones become
 * new blocks.
 */
#include "models/pgx7/builders/assembly/DocumentCorrectorByXObjects.h"

#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/RegionOperations.h"

namespace Pgx7 {
namespace {

// A connected piece of the page's pictures.
struct CRegionInfo {
    CPtr<Image::IRegion> Region;
    CSRect Rect;
    // The block that has taken this shape.
    CDocumentObject* Picture = nullptr;

    // Shape and rectangle come from the same piece and are set together so that they agree. Noting
    // the picture marks the piece as taken.
    void GiveTo(CDocumentObject& picture)
    {
        picture.Region = CRegion(Region->GetRects());
        picture.SetRect(Rect);
        Picture = &picture;
    }
};

// A paragraph or a picture counts with its steps, if it has any.
CArray<CRect> areaOf(const CDocumentObject& block)
{
    // With its steps, an L-shaped paragraph leaves its notch free, so an object there does not
    // count as covered.
    const bool isShaped = (block.Kind == DOT_Paragraph || block.Kind == DOT_Picture) && !block.Region.IsEmpty();
    return isShaped ? block.Region.Steps : CArray<CRect>{ block.Rect() };
}

CPtr<Image::IRegion> regionOfBlocks(const CDocumentObject& root, std::initializer_list<DocumentObjectType> kinds)
{
    ImageWrapper::CRegionBuilder builder;
    for (const CDocumentObject& block : root.Children()) {
        VEXO_ASSUME(block.Kind != DOT_Container);
        if (std::ranges::find(kinds, block.Kind) == kinds.end())
            continue;
        for (const CRect& rect : areaOf(block))
            builder.Add(rect);
    }
    return builder.Build();
}

CPtr<Image::IRegion> makePartsCompatible(const Image::IRegion& region)
{
    // The new rectangles of separate parts may meet, so callers must ask the result for its
    // connected regions again.
    ImageWrapper::CRegionBuilder builder;
    for (const auto& part : region.GetConnectedRegions()) {
        for (const CRect& rect : part->GetCompatibleRects())
            builder.Add(rect);
    }
    return builder.Build();
}

// A picture takes the shape of the first piece that it meets, or joins the picture that has taken it.
void processExistingPictures(CArray<CRegionInfo>& infos, CDocumentObject& root)
{
    CNodes pictures = root.Children().Nodes();
    std::erase_if(pictures, [](const CDocumentObject* block) { return block->Kind != DOT_Picture; });
    Paginax::SortByTopLeft(pictures);
    for (CDocumentObject* picture : pictures) {
        const auto area = ImageWrapper::CreateRegion(areaOf(*picture));
        const auto info =
            std::ranges::find_if(infos, [&](const CRegionInfo& other) { return other.Region->HasIntersection(area); });
        // Pieces that touch text were left out beforehand; a picture that meets no other piece
        // keeps its shape.
        if (info == infos.end())
            continue;
        if (info->Picture != nullptr) {
            VEXO_ASSUME(info->Picture != picture);
            // The children move to the owner before the block is deleted. The owner came earlier
            // in this walk over a copied list, so it is not deleted later.
            info->Picture->Children().Append(picture->Children());
            picture->Delete();
        } else if (area->IsCompatible()) {
            info->GiveTo(*picture);
        }
    }
}

void processNewPictures(CArray<CRegionInfo>& infos, CDocumentObject& root)
{
    for (CRegionInfo& info : infos) {
        if (info.Picture == nullptr && info.Region->IsCompatible())
            info.GiveTo(*root.Children().EmplaceLast(DOT_Picture));
    }
}

} // namespace

void CDocumentCorrectorByXObjects::Correct(CDocumentObject* root) const
{
    VEXO_ASSUME(root != nullptr);
    processText(*root);
    processPictures(*root);
}

void CDocumentCorrectorByXObjects::processText(CDocumentObject& root) const
{
    // Measured once before the loop, so source objects that overlap one another do not shut each
    // other out.
    const auto occupied = regionOfBlocks(root, { DOT_Paragraph, DOT_Line, DOT_Table, DOT_Chart, DOT_Picture });
    for (const CImageObject& object : xObjects) {
        if (object.HasAny(IOT_XTEXT_OBJECT) && !object.HasAny(IOT_PICTURE) && !object.HasIntersection(occupied.Ptr()))
            root.Children().EmplaceLast(&object);
    }
}

void CDocumentCorrectorByXObjects::processPictures(CDocumentObject& root) const
{
    const auto text = regionOfBlocks(root, { DOT_Paragraph, DOT_Line, DOT_Table, DOT_Chart });
    ImageWrapper::CRegionBuilder pictures;
    pictures.Add(regionOfBlocks(root, { DOT_Picture }).Ptr());
    for (const CImageObject& object : xObjects) {
        VEXO_ASSUME(object.HasAny(IOT_XTEXT_OBJECT));
        if (object.HasAny(IOT_PICTURE) && !object.HasIntersection(text.Ptr()))
            pictures.Add(object.Rect());
    }

    CArray<CRegionInfo> infos;
    // A piece can reach text although none of its source objects did, since an existing picture
    // may overlap text or the adjusted rectangles may extend to it; hence the second test.
    for (const auto& part : makePartsCompatible(*pictures.Build())->GetConnectedRegions()) {
        if (!part->HasIntersection(text))
            infos.push_back({ part, part->Rect() });
    }
    // Fixes which piece a picture meets first when it touches several.
    Paginax::SortByTopLeft(infos);
    processExistingPictures(infos, root);
    processNewPictures(infos, root);
}

} // namespace Pgx7
