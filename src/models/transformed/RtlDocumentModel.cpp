#include "models/transformed/RtlDocumentModel.h"

#include "output/FoundLayoutConverter.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

CPtr<CFoundLayout> CRtlDocumentModelInstance::correctLayout() const
{
    CFoundLayoutConverter converter(GetPage()->GetPageObjects(), GetPageObjects());
    converter.SetVerticalMirror(true);
    CStrictConversionCallback callback;
    return converter.Convert(GetPage()->GetEffectiveRegion(), GetPage()->GetLayout(), callback);
}

CPageObjectsCache CRtlDocumentModelGenerator::mirroredPageObjectsCache({ .Mirror = true });

void CRtlDocumentModelGenerator::DoInitialize()
{
    VEXO_ASSUME(Context().ExtractionParams().IsRightToLeft());
    const Folimar::IPageObjects* page = Context().GetPageObjects();
    const auto mirrored = mirroredPageObjectsCache.GetCopyOf(page);
    // The mirrored copy covers the page's own region only: the part of the analysed region outside it has no
    // counterpart there, and a region lying wholly outside it leaves this model without an instance.
    const auto region = CarryRegionOver(*Context().GetRegion(), *page, *mirrored);
    if (region->IsEmpty()) {
        InitializeNothing();
        return;
    }
    InitializeInner(*mirrored, *region, { DMCA_RtlText });
}

CPtr<CDocumentModelInstance> CRtlDocumentModelGenerator::wrap(const CDocumentModelInstance* instance) const
{
    return MakeObject<CRtlDocumentModelInstance>(*this, instance);
}

} // namespace Paginax
