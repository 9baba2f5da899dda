// A spread: an instance for each of its pages, and the fold between them.
#pragma once

#include "framework/DocumentModelInstance.h"

#include <paginax/platform/layout/PageServices.h>

namespace Paginax {

class CTwoPagesDocumentModelInstance : public CDocumentModelInstance {
public:
    CTwoPagesDocumentModelInstance(const CDocumentModelGenerator& generator, const CDocumentModelInstance* firstPage,
        const CDocumentModelInstance* secondPage, const IDoublePageSplit* split);

    // In reading order, which need not be from left to right.
    const CDocumentModelInstance* GetFirstPage() const { return firstPage; }
    const CDocumentModelInstance* GetSecondPage() const { return secondPage; }
    const IDoublePageSplit* GetDoublePageSplit() const { return split; }

    // That of both pages together.
    CPtr<const Image::IRegion> CalculateEffectiveRegion() const;

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CDocumentModelInstance> firstPage;
    const CPtr<const CDocumentModelInstance> secondPage;
    const CPtr<const IDoublePageSplit> split;

    CQuality estimatePagesCorrelationQuality() const;
};

} // namespace Paginax
