// Two to eight text columns side by side, with an instance for each incut and for the strips above and below them.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/TextColumnIncutDocumentModelInstance.h"

namespace Paginax {

class CMultyColumnDocumentModelInstance : public CDocumentModelInstance {
public:
    using CColumns = CArray<CPtr<const CTextColumnDocumentModelObject>>;
    using CIncuts = CArray<CTextColumnIncutDocumentModelInstance>;

    // Every incut carries an instance. The header and the footer may be null.
    CMultyColumnDocumentModelInstance(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const ITableAnalysisParams* tableParams, int generatorId, CColumns columns, CIncuts incutInstances,
        const CDocumentModelInstance* header, const CDocumentModelInstance* footer, CQuality quality,
        TAlignment alignment);

    // From left to right.
    const CColumns& GetColumns() const { return columns; }
    // Those inside the columns, then those between and across them.
    const CIncuts& GetIncutInstances() const { return incutInstances; }
    // Single-column instances; null where there is no strip.
    const CDocumentModelInstance* GetHeader() const { return header; }
    const CDocumentModelInstance* GetFooter() const { return footer; }
    // What most of the columns' text has.
    TAlignment GetAlignment() const { return alignment; }

    // Means over the columns' main text; -1 when there is none.
    int GetLineHeight() const override { return lineHeight; }
    int GetInterlineDistance() const override { return interlineDistance; }

protected:
    CQuality EstimateQuality() const override { return quality; }
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CColumns columns;
    const CIncuts incutInstances;
    const CPtr<const CDocumentModelInstance> header;
    const CPtr<const CDocumentModelInstance> footer;
    const CQuality quality;
    const int lineHeight;
    const int interlineDistance;
    const TAlignment alignment;
};

} // namespace Paginax
