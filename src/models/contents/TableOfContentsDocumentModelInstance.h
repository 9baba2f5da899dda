// A region that is one table of contents.
#pragma once

#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CTableOfContentsDocumentModelInstance : public CDocumentModelInstance {
public:
    // The penalty is for the text of the region that the table of contents leaves out.
    CTableOfContentsDocumentModelInstance(const CDocumentModelGenerator& generator,
        const CTableOfContentsDocumentModelObject* tableOfContents, CQuality additionalPenalty);

    // Never null.
    const CTableOfContentsDocumentModelObject* GetTableOfContents() const { return tableOfContents; }

    int GetLineHeight() const override { return tableOfContents->GetLineHeight(); }
    int GetInterlineDistance() const override { return tableOfContents->GetInterlineDistance(); }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CTableOfContentsDocumentModelObject> tableOfContents;
    const CQuality additionalPenalty;
};

} // namespace Paginax
