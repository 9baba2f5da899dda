// A page without the shadow at its edges: the instance found on the unshaded region, its layout confined to that.
#pragma once

#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CShadowDocumentModelInstance : public CDocumentModelInstance {
public:
    // That of the basic instance, and the most that the removed shadow may have against it.
    static constexpr int MaxShadowWeight = 16;

    CShadowDocumentModelInstance(const CDocumentModelGenerator& generator, const CSRect& unshadedRect,
        const CDocumentModelInstance* basicInstance, int shadowWeight, CQuality hypothesisQuality,
        const Image::IRegion* pageRegion);

    const CSRect& GetUnshadedRect() const { return UnshadedRect; }
    const CDocumentModelInstance* GetPage() const { return BasicInstance; }
    // The page's own region, in the coordinates of the analysis.
    CPtr<const Image::IRegion> GetPageRegion() const { return PageRegion; }

    // The more shadow is removed, the less the basic quality matters.
    static CQuality CalculateQuality(CQuality basic, int weight);
    // The least basic quality with which an instance of such a hypothesis reaches the target.
    static CQuality CalculateMinBasicQuality(CQuality target, CQuality hypothesisQuality, int weight);

    int GetLineHeight() const override { return BasicInstance->GetLineHeight(); }
    int GetInterlineDistance() const override { return BasicInstance->GetInterlineDistance(); }
    CPtr<const Folimar::ITextOrientation> GetTextOrientation() const override;
    CPtr<const Image::IRegion> GetEffectiveRegion() const override { return BasicInstance->GetEffectiveRegion(); }

protected:
    CQuality CalculateCutoffQuality() const override;
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return BasicInstance->GetObjectsRegion(); }

private:
    const CSRect UnshadedRect;
    const CPtr<const CDocumentModelInstance> BasicInstance;
    const CQuality HypothesisQuality;
    const int ShadowWeight;
    const CPtr<const Image::IRegion> PageRegion;
};

} // namespace Paginax
