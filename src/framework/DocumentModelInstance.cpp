/*
 * Gives a hypothesis its id and context, and fills in its qualities, layout and objects region on
 * demand. Each of these getters calls a virtual hook of the derived class while its field is
 * undefined or null, and stores the answer. By default the cut-off quality draws on the estimated
 * one, so asking for it fills both fields.
 */
#include "framework/DocumentModelInstance.h"

#include "framework/DocumentModelGenerator.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {

// Shared by all instances, so those of different generators draw their ids from one sequence.
static CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

CDocumentModelInstance::CDocumentModelInstance(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const ITableAnalysisParams* tableParams, int generatorId)
    : id(uniqueIdGenerator.GetNextId())
    , generatorId(generatorId)
    , region(region)
    , pageObjects(pageObjects)
    , tableParams(tableParams)
{
}

CDocumentModelInstance::CDocumentModelInstance(const CDocumentModelGenerator& generator)
    : CDocumentModelInstance(generator.Context().GetRegion(), generator.Context().GetPageObjects(),
        generator.Context().GetTableAnalysisParams(), generator.GetId())
{
}

CQuality CDocumentModelInstance::GetEstimatedQuality() const
{
    if (!estimatedQuality.IsDefined())
        estimatedQuality = EstimateQuality();
    // An undefined answer would look like one not computed yet, so the hook must not give it.
    VEXO_ASSUME(estimatedQuality.IsDefined());
    return estimatedQuality;
}

CQuality CDocumentModelInstance::GetCutoffQuality() const
{
    if (!cutoffQuality.IsDefined())
        cutoffQuality = CalculateCutoffQuality();
    VEXO_ASSUME(cutoffQuality.IsDefined());
    return cutoffQuality;
}

CPtr<CFoundLayout> CDocumentModelInstance::GetLayout() const
{
    if (layout == nullptr)
        layout = CreateLayout();
    VEXO_ASSUME(layout != nullptr);
    return layout;
}

const Image::IRegion* CDocumentModelInstance::GetObjectsRegion() const
{
    if (objectsRegion == nullptr)
        objectsRegion = CalculateObjectsRegion();
    VEXO_ASSUME(objectsRegion != nullptr);
    return objectsRegion;
}

CPtr<const Folimar::ITextOrientation> CDocumentModelInstance::GetTextOrientation() const
{
    return Folimar::CreateTextOrientation();
}

} // namespace Paginax
