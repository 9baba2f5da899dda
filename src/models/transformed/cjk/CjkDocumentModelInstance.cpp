#include "models/transformed/cjk/CjkDocumentModelInstance.h"

#include "models/transformed/TransformedDocumentModel.h"
#include "output/FoundLayoutConverter.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// Vertical text is harder to analyse, and is judged more mildly.
constexpr CQuality verticalTextBonus{ 128 };

int64_t objectsAreaOf(const CDocumentModelInstance* instance)
{
    return instance->GetObjectsRegion()->Area();
}

} // namespace

CCjkDocumentModelInstance::CCjkDocumentModelInstance(const CDocumentModelGenerator& generator,
    CDocumentModelInstances horizontalInstances, CDocumentModelInstances verticalInstances,
    const Folimar::IPageObjects* vertPageObjects)
    : CDocumentModelInstance(generator)
    , vertPageObjects(vertPageObjects)
    , horizontal(std::move(horizontalInstances))
    , vertical(std::move(verticalInstances))
{
    const auto instances = allInstances();
    VEXO_ASSUME(!instances.empty() && !HasItem(instances, nullptr));
    VEXO_ASSUME(vertical.empty() || vertPageObjects != nullptr);
}

int CCjkDocumentModelInstance::GetLineHeight() const
{
    auto heights = Mapped(allInstances(), &CDocumentModelInstance::GetLineHeight);
    std::erase(heights, -1);
    return MedianOf(heights).value_or(-1);
}

int CCjkDocumentModelInstance::GetInterlineDistance() const
{
    return MedianOf(allInstances(), &CDocumentModelInstance::GetInterlineDistance).value_or(-1);
}

CPtr<const Folimar::ITextOrientation> CCjkDocumentModelInstance::GetTextOrientation() const
{
    const bool isVertical = SumOf(horizontal, objectsAreaOf) < SumOf(vertical, objectsAreaOf);
    return Folimar::CreateTextOrientation(
        Folimar::RT_NoRotation, isVertical ? Folimar::TRT_Vertical : Folimar::TRT_Horizontal);
}

CQuality CCjkDocumentModelInstance::EstimateQuality() const
{
    // The text of the vertical areas would be lost.
    if (!vertical.empty() && getVertLayout() == nullptr)
        return WorstQuality;

    CArray<CQualityPerPiece> pieces;
    for (const auto& instance : horizontal)
        pieces.emplace_back(instance->GetEstimatedQuality(), objectsAreaOf(instance));
    for (const auto& instance : vertical)
        pieces.emplace_back(instance->GetEstimatedQuality() | verticalTextBonus, objectsAreaOf(instance));
    std::erase_if(pieces, [](const CQualityPerPiece& piece) { return piece.weight == 0; });
    return CQuality::CombineQualities(pieces);
}

CPtr<CFoundLayout> CCjkDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddLayout(createHorzLayout(), true);
    if (vertPageObjects != nullptr && getVertLayout() != nullptr)
        creator.AddLayout(getVertLayout(), true);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CCjkDocumentModelInstance::CalculateObjectsRegion() const
{
    const auto result = ImageWrapper::UniteRegions(horizontal, &CDocumentModelInstance::GetObjectsRegion);
    for (const auto& instance : vertical)
        result->Unite(GetPageObjects()->FromImage(*vertPageObjects->ToImage(*instance->GetObjectsRegion())));
    return result;
}

CDocumentModelInstances CCjkDocumentModelInstance::allInstances() const
{
    CDocumentModelInstances instances = horizontal;
    AppendArray(vertical, instances);
    return instances;
}

CPtr<CFoundLayout> CCjkDocumentModelInstance::joinLayouts(const CDocumentModelInstances& instances) const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& instance : instances)
        creator.AddLayout(instance->GetLayout(), true);
    return creator.GetLayoutRW();
}

CPtr<CFoundLayout> CCjkDocumentModelInstance::createVertLayout() const
{
    CFoundLayoutConverter converter(vertPageObjects, GetPageObjects());
    converter.SetRotation(Folimar::OppositeRotationType(GetVertPageObjectsRotationType()));
    CStrictConversionCallback callback;
    const auto clip = vertPageObjects->Convert(Folimar::CS_PageToObjects, *vertPageObjects->Region());
    const auto converted = converter.Convert(clip, joinLayouts(vertical), callback);
    if (converted != nullptr) {
        for (CFoundTextBlock* block : ModifiableTextBlocksOf(*converted))
            changeTextReadingType(*block);
    }
    return converted;
}

CPtr<CFoundLayout> CCjkDocumentModelInstance::getVertLayout() const
{
    if (!vertLayout)
        vertLayout = createVertLayout();
    return *vertLayout;
}

// Lines of the turned page are columns of upright hieroglyphs; in other scripts they are turned one way or the other.
void CCjkDocumentModelInstance::changeTextReadingType(CFoundTextBlock& block) const
{
    const auto orientation = Folimar::CreateTextOrientation();
    CopyObject(*block.GetTextOrientation(), *orientation);
    if (GetPageObjects()->ExtractionParams()->IsCjk()) {
        VEXO_ASSUME(orientation->ReadingType() != Folimar::TRT_Unknown);
        orientation->SetReadingType(
            orientation->ReadingType() == Folimar::TRT_Vertical ? Folimar::TRT_Horizontal : Folimar::TRT_Vertical);
    } else {
        orientation->Orientation().SetRotation(Folimar::RT_Unknown);
        block.SetVerticalWithUnknownOrientation(!block.IsVerticalWithUnknownOrientation());
    }
    block.SetTextOrientation(orientation);
}

} // namespace Paginax
