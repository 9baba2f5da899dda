// Two text columns with the numbers of their lines between them, or one with the numbers on its right.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CTwoColumnsWithLineNumbersColumnBetweenInstance : public CDocumentModelInstance {
public:
    using CColumn = CTextColumnDocumentModelObject;

    // The right column may be null. The columns' quality is the generator's judgement, beside their own.
    CTwoColumnsWithLineNumbersColumnBetweenInstance(const CDocumentModelGenerator& generator, const CColumn* left,
        const CColumn* right, CQuality columnsQuality, const CSRect& lineNumbersRect, CQuality lineNumbersQuality);

    const CColumn* GetLeftColumn() const { return left; }
    const CColumn* GetRightColumn() const { return right; }
    const CSRect& GetLineNumbersRect() const { return lineNumbersRect; }
    CQuality GetLineNumbersQuality() const { return lineNumbersQuality; }

    int GetLineHeight() const override { return meanOf(&CColumn::GetLineHeight); }
    int GetInterlineDistance() const override { return meanOf(&CColumn::GetInterlineDistance); }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CColumn> left;
    const CPtr<const CColumn> right;
    const CQuality columnsQuality;
    const CSRect lineNumbersRect;
    const CQuality lineNumbersQuality;

    CArray<const CColumn*> columns() const;
    int meanOf(int (CColumn::*measure)() const) const;
};

} // namespace Paginax
