// Pre-printed legal paper: the instance of its text area, and the line numbers in its margins as blocks of their own.
#pragma once

#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CLegalPreprintedDocumentModelInstance : public CDocumentModelInstance {
public:
    using CRegions = CArray<CPtr<const Image::IRegion>>;

    CLegalPreprintedDocumentModelInstance(const CDocumentModelGenerator& generator, CRegions numberingColumnParts,
        const CDocumentModelInstance* page, CQuality preprintQuality);

    // Connected pieces; those of the left column first.
    const CRegions& GetNumberingColumnParts() const { return numberingColumnParts; }
    const CDocumentModelInstance* GetPage() const { return page; }

    int GetLineHeight() const override { return page->GetLineHeight(); }
    int GetInterlineDistance() const override { return page->GetInterlineDistance(); }
    CPtr<const Folimar::ITextOrientation> GetTextOrientation() const override { return page->GetTextOrientation(); }
    CPtr<const Image::IRegion> GetEffectiveRegion() const override;

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CRegions numberingColumnParts;
    const CPtr<const CDocumentModelInstance> page;
    const CQuality preprintQuality;

    CPtr<CFoundLayout> createNumberingColumnLayout() const;
};

} // namespace Paginax
