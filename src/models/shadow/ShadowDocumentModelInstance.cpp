#include "models/shadow/ShadowDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"

namespace Paginax {
namespace {

// A cropped page may have lost text, so even much worse competitors get their turn.
constexpr CQuality ShadowInstanceQualityGap{ 563 };
constexpr int fineScale = 65535;

} // namespace

CShadowDocumentModelInstance::CShadowDocumentModelInstance(const CDocumentModelGenerator& generator,
    const CSRect& unshadedRect, const CDocumentModelInstance* basicInstance, int shadowWeight,
    CQuality hypothesisQuality, const Image::IRegion* pageRegion)
    : CDocumentModelInstance(generator)
    , UnshadedRect(unshadedRect)
    , BasicInstance(basicInstance)
    , HypothesisQuality(hypothesisQuality)
    , ShadowWeight(shadowWeight)
    , PageRegion(pageRegion)
{
    VEXO_ASSUME(shadowWeight <= MaxShadowWeight);
}

CQuality CShadowDocumentModelInstance::CalculateQuality(CQuality basic, int weight)
{
    return CQuality::CombineQualities(BestQuality, weight, basic, MaxShadowWeight);
}

CQuality CShadowDocumentModelInstance::CalculateMinBasicQuality(CQuality target, CQuality hypothesisQuality, int weight)
{
    if (hypothesisQuality <= target)
        return BestQuality;
    const int fineTarget = target.ConvertToInt(0, fineScale);
    if (fineTarget == 0)
        return WorstQuality;
    const int fineHypothesis = hypothesisQuality.ConvertToInt(0, fineScale);
    const int whole = std::max(1, MaxShadowWeight * fineHypothesis);
    return { std::clamp(fineTarget * (weight + MaxShadowWeight) - fineHypothesis * weight, 0, whole), whole };
}

CPtr<const Folimar::ITextOrientation> CShadowDocumentModelInstance::GetTextOrientation() const
{
    return BasicInstance->GetTextOrientation();
}

CQuality CShadowDocumentModelInstance::CalculateCutoffQuality() const
{
    return GetEstimatedQuality() * ShadowInstanceQualityGap;
}

CQuality CShadowDocumentModelInstance::EstimateQuality() const
{
    return CalculateQuality(BasicInstance->GetSortingQuality(), ShadowWeight) * HypothesisQuality;
}

CPtr<CFoundLayout> CShadowDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    creator.AddLayout(BasicInstance->GetLayout(), true);
    const auto layout = creator.GetLayoutRW();
    layout->SetMaxEffectiveRect(UnshadedRect);
    return layout;
}

} // namespace Paginax
