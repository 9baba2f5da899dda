// Reads a region as a spread: the page services find the fold, and each page is analysed on its own, straightened if
// need be. Runs once.
#pragma once

#include "framework/DocumentModelGenerator.h"

#include <paginax/platform/layout/PageServices.h>

#include <optional>

namespace Paginax {

class CTwoPagesDocumentModelGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_TwoPages; }

    // Both the fold and the instance are so good that no other model need run.
    bool IsSureTwoPagesGenerated() const { return isSure; }

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    CPtr<const IDoublePageSplit> split;
    bool isSure = false;
    CPtr<CDocumentModelGenerator> firstPageGenerator;
    CPtr<CDocumentModelGenerator> secondPageGenerator;

    // Both ask whether the fold found is good enough to read the region as a spread.
    bool shouldSplit() const;
    bool canGenerate() const;
    CPtr<const IDoublePageSplit> findDoublePageSplit() const;
    void initializePages();
    CPtr<CDocumentModelGenerator> createPageGenerator(const CRect& rect) const;
};

} // namespace Paginax
