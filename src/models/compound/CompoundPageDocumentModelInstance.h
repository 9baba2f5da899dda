// A region made of areas, each a complete instance of another model. Both compound generators produce it.
#pragma once

#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CCompoundPageDocumentModelInstance : public CDocumentModelInstance {
public:
    using CInstances = CArray<CPtr<const CDocumentModelInstance>>;

    // The quality is the generator's judgement of the whole; the areas' own qualities are not consulted.
    CCompoundPageDocumentModelInstance(
        const CDocumentModelGenerator& generator, CInstances instances, CQuality quality);

    // In reading order.
    const CInstances& GetInstances() const { return instances; }

protected:
    CQuality EstimateQuality() const override { return quality; }
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CInstances instances;
    const CQuality quality;
};

} // namespace Paginax
