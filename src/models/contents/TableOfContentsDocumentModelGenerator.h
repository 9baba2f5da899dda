// Reads a whole region as one table of contents. It takes one step and yields one instance at most.
#pragma once

#include "elements/xycut/RxycCoverage.h"
#include "framework/DocumentModelGenerator.h"

namespace Paginax {

class CTableOfContentsDocumentModelObject;
struct CLineExtractionResult;

class CTableOfContentsDocumentModelGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_TableOfContents; }

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override { return BestQuality; }

private:
    // Without the garbage at its bounds.
    std::unique_ptr<CRxycCoverage> coverage;

    bool initialize();
    CPtr<CDocumentModelInstance> generatePage() const;
    bool extractLines(CLineExtractionResult& lines) const;
    CPtr<CTableOfContentsDocumentModelObject> extractTableOfContents(const CLineExtractionResult& lines) const;
    CQuality calculateAdditionalPenalty(const CTableOfContentsDocumentModelObject& tableOfContents) const;
};

} // namespace Paginax
