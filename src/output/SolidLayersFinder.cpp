#include "output/SolidLayersFinder.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "output/LayoutRegion.h"
#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using namespace Folimar;
using Image::CColorValue;

// Scanned paper varies by this much: the squared difference of one colour component, and the sum over the three.
constexpr int maxComponentDifference = 100;
constexpr int maxTotalDifference = 150;

// A page rendered from a document has exact colours.
bool matchesBackground(const CColorValue& color, const CColorValue& background, bool isRendered)
{
    VEXO_ASSUME(color.IsDefined());
    if (isRendered)
        return color.Packed == background.Packed;
    const std::array differences{ Square(color.Red - background.Red), Square(color.Green - background.Green),
        Square(color.Blue - background.Blue) };
    return MaxOf(differences) <= maxComponentDifference && SumOf(differences) <= maxTotalDifference;
}

CPtr<IVectorPictureBlock> createVectorPictureBlock(const Image::IRegion& region)
{
    const auto block = CreateObject<IVectorPictureBlock>(L"Folimar.VectorPictureBlock");
    block->SetRegion(region);
    block->SetPresence(IPM_Background);
    return block;
}

} // namespace

struct CSolidLayersFinder::CHypothesis {
    CPtr<const Image::IRegion> layerRegion;
    // Where the colour is measured: the layer without its frame.
    CPtr<const Image::IRegion> colorRegion;
    // A black frame is no proof of a tint.
    bool isBlackBox = false;
    CColorValue color = {};
};

CSolidLayersFinder::CSolidLayersFinder(const IPageObjects* pageObjects)
    : pageObjects(pageObjects)
{
}

CArray<CPtr<IVectorPictureBlock>> CSolidLayersFinder::Find(const Image::IRegion& region) const
{
    CHypotheses hypotheses;
    findByInvertedZones(region, hypotheses);
    findBySeparatorBoxes(region, { .gradient = true }, hypotheses);
    findBySeparatorBoxes(region, { .black = true }, hypotheses);

    detectBackgroundColors(hypotheses);
    std::erase_if(hypotheses, [](const CHypothesis& hypothesis) { return !hypothesis.color.IsDefined(); });
    if (std::ranges::any_of(hypotheses, &CHypothesis::isBlackBox))
        filterHypothesesByBackgroundColor(hypotheses);
    return Mapped(
        hypotheses, [](const CHypothesis& hypothesis) { return createVectorPictureBlock(*hypothesis.layerRegion); });
}

void CSolidLayersFinder::findByInvertedZones(const Image::IRegion& region, CHypotheses& hypotheses) const
{
    for (const CInvertedZone* zone : pageObjects->ExtractedObjects()->InvertedZones()) {
        if (zone->HasIrregularShape())
            continue;
        if (const auto layerRegion = convertRegion(*zone->GetRegion(), region))
            hypotheses.push_back({ layerRegion, layerRegion });
    }
}

void CSolidLayersFinder::findBySeparatorBoxes(
    const Image::IRegion& region, CSeparatorKinds kinds, CHypotheses& hypotheses) const
{
    // The builder compares the region with the separators, so it needs it in their coordinates.
    const CPtr<const Image::IRegion> objectsRegion = pageObjects->FromImage(region);
    CSeparatorsBoxesBuilder builder(objectsRegion, pageObjects->Resolution());
    for (const bool isVertical : { false, true }) {
        for (const CSeparatorVariant& separator :
            FillSeparatorVariants(pageObjects->ExtractedObjects(), objectsRegion->Rect(), isVertical, kinds))
            builder.AddSeparator(separator);
    }

    for (const CSeparatorsBox& box : builder.Build()) {
        const CSRect inner = box.CalculateRectWithoutBorders();
        if (inner.IsEmpty())
            continue;
        const auto layerRegion = convertRegion(*ImageWrapper::CreateRegion(box.Rect()), region);
        const auto colorRegion = convertRegion(*ImageWrapper::CreateRegion(inner), region);
        if (layerRegion != nullptr && colorRegion != nullptr)
            hypotheses.push_back({ layerRegion, colorRegion, kinds.black });
    }
}

// Null when it does not lie in the analysed region.
CPtr<const Image::IRegion> CSolidLayersFinder::convertRegion(
    const Image::IRegion& objectsRegion, const Image::IRegion& region) const
{
    return FitIntoLayout(*pageObjects->ToImage(objectsRegion), *pageObjects, region);
}

void CSolidLayersFinder::detectBackgroundColors(CHypotheses& hypotheses) const
{
    if (hypotheses.empty())
        return;
    const CArray<CColorValue> colors = detectBackgroundColors(Mapped(hypotheses,
        [&](const CHypothesis& hypothesis) { return CPtr<const Image::IRegion>(toObjects(*hypothesis.colorRegion)); }));
    for (int index = 0; index < SizeOf(hypotheses); ++index)
        hypotheses[index].color = colors[index];
}

// The colours are measured where the objects lie, so that they do not depend on how the page's image was moved.
CArray<CColorValue> CSolidLayersFinder::detectBackgroundColors(
    const CArray<CPtr<const Image::IRegion>>& objectsRegions) const
{
    const CPageImages images = pageObjects->ImagesOnObjectsPage();
    VEXO_ASSUME(images.BlackWhite != nullptr);
    const CArray<CColorValue> colors =
        ImageWrapper::CreateImageServices()->EstimateBackgroundColors(images.Color, images.BlackWhite, objectsRegions);
    VEXO_ASSUME(colors.size() == objectsRegions.size());
    return colors;
}

CPtr<Image::IRegion> CSolidLayersFinder::toObjects(const Image::IRegion& imageRegion) const
{
    return pageObjects->FromImage(imageRegion);
}

CColorValue CSolidLayersFinder::detectBackgroundColor(const Image::IRegion* region) const
{
    return region->IsEmpty() ? CColorValue::Undefined() : detectBackgroundColors({ region }).front();
}

// Removes the black boxes that cannot be told from the paper around all layers.
void CSolidLayersFinder::filterHypothesesByBackgroundColor(CHypotheses& hypotheses) const
{
    // The paper is the page's, wherever the page lies in its scan.
    const auto paper = pageObjects->RegionInObjects();
    paper->Subtract(toObjects(*ImageWrapper::UniteRegions(hypotheses, &CHypothesis::layerRegion)));
    const CColorValue background = detectBackgroundColor(paper);
    const bool isRendered = pageObjects->PageImage().GetInfo()->IsPDFWithTextLayer();
    std::erase_if(hypotheses, [&](const CHypothesis& hypothesis) {
        return hypothesis.isBlackBox
            && (!background.IsDefined() || matchesBackground(hypothesis.color, background, isRendered));
    });
}

} // namespace Paginax
