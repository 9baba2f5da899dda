/*
 * Joins the instances of the areas into one layout and one objects region, while the quality stays
 * as given to the constructor.
 */
#include "models/compound/CompoundPageDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {

CCompoundPageDocumentModelInstance::CCompoundPageDocumentModelInstance(
    const CDocumentModelGenerator& generator, CInstances instances, CQuality quality)
    : CDocumentModelInstance(generator)
    , instances(std::move(instances))
    , quality(quality)
{
}

CPtr<CFoundLayout> CCompoundPageDocumentModelInstance::CreateLayout() const
{
    // The layouts are added in the order of the list, which keeps the areas' reading order in the
    // result.
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& instance : instances)
        creator.AddLayout(instance->GetLayout(), false);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CCompoundPageDocumentModelInstance::CalculateObjectsRegion() const
{
    return ImageWrapper::UniteRegions(instances, &CDocumentModelInstance::GetObjectsRegion);
}

} // namespace Paginax
