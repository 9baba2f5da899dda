// A CJK page: instances of its horizontal areas, and of its vertical ones as found on the turned page.
#pragma once

#include "framework/DocumentModelInstance.h"

#include <optional>

namespace Paginax {

class CCjkDocumentModelInstance : public CDocumentModelInstance {
public:
    // There must be one instance at least. The turned page may be null when there are no vertical ones.
    CCjkDocumentModelInstance(const CDocumentModelGenerator& generator, CDocumentModelInstances horizontal,
        CDocumentModelInstances vertical, const Folimar::IPageObjects* vertPageObjects);

    // The turn by which columns of characters become lines.
    static constexpr Folimar::TRotationType GetVertPageObjectsRotationType() { return Folimar::RT_Counterclockwise; }
    const Folimar::IPageObjects* GetVertPageObjects() const { return vertPageObjects; }

    const CDocumentModelInstances& GetHorzInstances() const { return horizontal; }
    const CDocumentModelInstances& GetVertInstances() const { return vertical; }

    int GetLineHeight() const override;
    int GetInterlineDistance() const override;
    CPtr<const Folimar::ITextOrientation> GetTextOrientation() const override;

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const Folimar::IPageObjects> vertPageObjects;
    const CDocumentModelInstances horizontal;
    const CDocumentModelInstances vertical;
    mutable std::optional<CPtr<CFoundLayout>> vertLayout;

    CDocumentModelInstances allInstances() const;
    CPtr<CFoundLayout> joinLayouts(const CDocumentModelInstances& instances) const;
    CPtr<CFoundLayout> createHorzLayout() const { return joinLayouts(horizontal); }
    // Null when it cannot be mapped back.
    CPtr<CFoundLayout> createVertLayout() const;
    CPtr<CFoundLayout> getVertLayout() const;
    void changeTextReadingType(CFoundTextBlock& block) const;
};

} // namespace Paginax
