// Puts the pictures and the children's blocks together.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

// In pixels: how far an image of the source document may stick out of its picture, and a background out of its image.
constexpr int imageSlack = 2;
constexpr int backgroundSlack = 3;
// Their sides may differ by so many pixels and this share of the picture's size.
constexpr int minSideTolerance = 3;
constexpr rational sideToleranceShare{ 1, 64 };

// Blocks that stand side by side add up, since the sum serves to estimate the number of lines and
// not the height of the area.
int calcTotalTextsHeight(const CComplexPicturesDocumentModelGenerator::CChildInstance& child)
{
    return SumOf(child.blocks, [](const CFoundBlock* block) {
        const TFoundBlockType type = block->GetFoundBlockType();
        return type == FBT_Text || type == FBT_Table ? block->GetSurroundingRect().Height() : 0;
    });
}

// The block is visible, and more than its margin lies on the picture.
bool liesOnPicture(const CFoundBlock& block, const CPictureDocumentModelObjectStructure& picture, int margin)
{
    // Blocks of other kinds give null here and count as visible.
    const auto* text = DynamicCast<CFoundTextBlock>(&block);
    // The rectangles are compared first, which spares most of the region work when they are apart.
    // The smaller side decides: with a margin of 4, an overlap of 100 by 4 fails and one of 100 by
    // 5 passes.
    return (text == nullptr || !text->IsHidden()) && (block.GetSurroundingRect() & picture.Rect).MinDimension() > margin
        && picture.Region->Intersected(block.GetRegion())->Rect().MinDimension() > margin;
}

CArray<const IDocumentImage*> documentImagesOf(const CArray<const CWordFragment*>& xImages)
{
    CArray<const IDocumentImage*> images;
    for (const CWordFragment* xImage : xImages) {
        const CXObjectInfo* info = xImage->XObjectInfo();
        VEXO_ASSUME(info != nullptr);
        // One fragment may stand for several objects, of which only the raster images are of use
        // here.
        for (int i = 0; i < info->ObjectInfos().Size(); ++i) {
            if (const auto* raster = info->As<CXRasterImageObjectInfo>(i))
                images.push_back(raster->DocumentImage());
        }
    }
    return images;
}

} // namespace

CPtr<CDocumentModelInstance> CComplexPicturesDocumentModelGenerator::createInstance() const
{
    CComplexPicturesDocumentModelInstance::CPictures pictures;
    CFoundLayoutCreator freeTexts(Context().GetPageObjects(), Context().GetTableAnalysisParams());
    for (const CPictureRegion& pictureRegion : pictureRegions) {
        const auto& picture = pictures.emplace_back(CPictureDocumentModelObject::CreateObject(pictureRegion.region));
        setCorespondingXImage(pictureRegion.xImages, *picture);
        for (const auto& text : pictureRegion.texts) {
            // Text on a background becomes blocks of its own in the layout, while other text stays
            // inside its picture.
            if (pictureRegion.isBackground)
                freeTexts.AddObject(text, Context().GetRegion());
            else if (!Context().Has(DMCA_DontExtractHiddenText))
                picture->AddInternalText(text);
        }
    }

    CComplexPicturesDocumentModelInstance::CBlocks blocks;
    CComplexPicturesDocumentModelInstance::CChildInstances childInstances;
    freeTexts.GetLayout()->FillBlocksModifiable(blocks);
    // A child without an instance still gives its blocks.
    for (const CChildInstance& child : children) {
        AppendArray(child.blocks, blocks);
        if (child.instance != nullptr)
            childInstances.emplace_back(child.instance);
    }

    const int margin = toPixels(CFoundTextBlock::GetExpansionInPuncts());
    // This has to wait until the blocks are complete, with both the free texts and those of the
    // children, because a single visible block on a picture makes it a background.
    for (const auto& picture : pictures) {
        picture->SetBackground(std::ranges::any_of(
            blocks, [&](const auto& block) { return liesOnPicture(*block, picture->GetStructure(), margin); }));
    }

    const auto [textLineHeight, interlineDistance] = calculateTextParams();
    return MakeObject<CComplexPicturesDocumentModelInstance>(Context().GetRegion(), Context().GetPageObjects(),
        Context().GetTableAnalysisParams(), GetId(), std::move(pictures), std::move(blocks), std::move(childInstances),
        textLineHeight, interlineDistance);
}

// The image that has the picture's rectangle or, for a background, one that holds it.
void CComplexPicturesDocumentModelGenerator::setCorespondingXImage(
    const CWords& xImages, CPictureDocumentModelObject& picture) const
{
    // The picture's rectangle is converted first, as it is compared with the rectangles of
    // document images below.
    const CRect rect = Context().GetPageObjects()->ToImage(CRect(picture.GetStructure().Rect));
    const CRect outer = rect.Inflated(imageSlack);
    // The line height caps the share for large pictures. With a line height of 30, a smaller side
    // of 640 gives 10 + 3 = 13, and one of 6400 gives 30 + 3 = 33 instead of 103.
    const int tolerance = std::min(sideToleranceShare.TruncOf(rect.MinDimension()), lineHeight) + minSideTolerance;
    const auto images = documentImagesOf(xImages);
    const IDocumentImage* match = FirstThat(images, [&](const IDocumentImage* image) {
        const CRect imageRect = image->Rect();
        // Distances are measured from the inflated rectangle. For a picture from 100 to 200 on
        // both axes the tolerance is 1 + 3 = 4 and the outer left side is 98, so an image may
        // start at 98 to 101 but not at 102.
        const auto isSideNear = [&](TSide side) { return std::abs(Inset(outer, side, imageRect)) < tolerance; };
        return (imageRect.IsEmpty() || outer.Contains(imageRect)) && std::ranges::all_of(AllSides, isSideNear);
    });
    if (match == nullptr && picture.IsBackground()) {
        // Shrinking the already inflated rectangle leaves a net loss of one pixel a side: 100 to
        // 200 grows to 98 to 202, then becomes 101 to 199. If nothing is left of it, the first
        // image is taken.
        const CRect core = outer.Inflated(-backgroundSlack);
        match = FirstThat(images, [&](const auto* image) { return core.IsEmpty() || image->Rect().Contains(core); });
    }
    if (match != nullptr)
        picture.SetCorrespondingXPicture(match);
}

// The medians over all the text, every piece counting its lines.
std::pair<int, int> CComplexPicturesDocumentModelGenerator::calculateTextParams() const
{
    CArray<Histogram::CPackOfInts> heights;
    CArray<Histogram::CPackOfInts> interlines;
    // A value of -1 means unknown. Height and distance are checked apart, so a piece that lacks
    // one still counts with the other.
    const auto add = [&](int height, int interline, int linesCount) {
        if (height != -1)
            heights.push_back({ height, linesCount });
        if (interline != -1)
            interlines.push_back({ interline, linesCount });
    };
    for (const CChildInstance& child : children) {
        if (child.instance == nullptr)
            continue;
        const int height = child.instance->GetLineHeight();
        const int interline = child.instance->GetInterlineDistance();
        // An unknown distance is taken to equal the line height.
        const int pitch = height + (interline == -1 ? height : interline);
        // The last line has no gap below it, hence the one added: ten lines of 20 with gaps of 10
        // are 290 high, and 290 / 30 + 1 = 10. It also keeps the weight above zero when the child
        // has no text or table blocks. The pitch is not used when the height is unknown.
        add(height, interline, height == -1 ? 1 : calcTotalTextsHeight(child) / pitch + 1);
    }
    for (const CPictureRegion& picture : pictureRegions) {
        for (const auto& text : picture.texts)
            add(text->GetLineHeight(), text->GetInterlineDistance(), text->GetLinesCount());
    }
    // Without any known value the result is -1 again, the same mark for unknown that the pieces
    // use.
    return { WeightedMedianOf(heights).value_or(-1), WeightedMedianOf(interlines).value_or(-1) };
}

} // namespace Paginax
