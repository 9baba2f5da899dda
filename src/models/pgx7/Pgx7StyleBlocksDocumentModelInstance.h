// The layout that the older engine found. It is complete when made, and always of the same middling quality, so that
// it wins only where no other model does well.
#pragma once

#include "framework/DocumentModelInstance.h"

namespace Pgx7 {

class CPgx7StyleBlocksDocumentModelInstance : public Paginax::CDocumentModelInstance {
public:
    static constexpr Paginax::CQuality ModelQuality{ 512 };

    // On the generator's context. The measures are in page pixels, -1 when unknown.
    CPgx7StyleBlocksDocumentModelInstance(const Paginax::CDocumentModelGenerator& generator,
        Paginax::CFoundLayout* layout, const Image::IRegion* objectsRegion, int lineHeight, int interlineDistance)
        : CDocumentModelInstance(generator)
        , layout(layout)
        , objectsRegion(objectsRegion)
        , lineHeight(lineHeight)
        , interlineDistance(interlineDistance)
    {
    }

    int GetLineHeight() const override { return lineHeight; }
    int GetInterlineDistance() const override { return interlineDistance; }

protected:
    Paginax::CQuality EstimateQuality() const override { return ModelQuality; }
    CPtr<Paginax::CFoundLayout> CreateLayout() const override { return layout; }
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return objectsRegion; }

private:
    const CPtr<Paginax::CFoundLayout> layout;
    const CPtr<const Image::IRegion> objectsRegion;
    const int lineHeight;
    const int interlineDistance;
};

} // namespace Pgx7
