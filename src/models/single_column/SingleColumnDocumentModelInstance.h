// One text column, and an instance for each area that cuts into it.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "models/single_column/ColumnAnalysis.h"

namespace Paginax {

class CSingleColumnDocumentModelInstance : public CDocumentModelInstance {
public:
    // The penalty is the generator's judgement of the column in its region.
    CSingleColumnDocumentModelInstance(const CDocumentModelGenerator& generator,
        const CTextColumnDocumentModelObject* column, CIncutInstances incutInstances, CQuality penalty);

    // Never null.
    const CTextColumnDocumentModelObject* GetColumn() const { return column; }
    // From the bottom up.
    const CIncutInstances& GetIncutInstances() const { return incutInstances; }

    int GetLineHeight() const override { return column->GetLineHeight(); }
    int GetInterlineDistance() const override { return column->GetInterlineDistance(); }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CTextColumnDocumentModelObject> column;
    const CIncutInstances incutInstances;
    const CQuality penalty;

    CQuality calculateQuality() const;
    CQuality calculateIncutsPenalty() const;
    CQuality calculateSingleColumnBonus() const;
};

} // namespace Paginax
