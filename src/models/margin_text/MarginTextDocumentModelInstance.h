// A main text, as some other model reads it, with a column of notes in one margin or in both.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CMarginTextDocumentModelInstance : public CDocumentModelInstance {
public:
    using CColumn = CTextColumnDocumentModelObject;

    // A column's quality is the generator's judgement of it as a margin. One of the columns may be null.
    CMarginTextDocumentModelInstance(const CDocumentModelGenerator& generator, const CColumn* leftColumn,
        CQuality leftColumnQuality, const CColumn* rightColumn, CQuality rightColumnQuality,
        const CDocumentModelInstance* mainTextInstance);

    // What an instance with these margins reaches when its main text is perfect.
    static CQuality CalculateMaxPossibleQuality(
        const CColumn* leftColumn, CQuality leftQuality, const CColumn* rightColumn, CQuality rightQuality);

    // Null when that margin holds no notes.
    const CColumn* GetLeftColumn() const { return leftColumn; }
    const CColumn* GetRightColumn() const { return rightColumn; }
    // Never null.
    const CDocumentModelInstance* GetMainTextInstance() const { return mainTextInstance; }

protected:
    CQuality EstimateQuality() const override;
    CPtr<CFoundLayout> CreateLayout() const override;
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override;

private:
    const CPtr<const CColumn> leftColumn;
    const CQuality leftColumnQuality;
    const CPtr<const CColumn> rightColumn;
    const CQuality rightColumnQuality;
    const CPtr<const CDocumentModelInstance> mainTextInstance;

    static CQuality doEstimateQuality(const CColumn* leftColumn, CQuality leftQuality, const CColumn* rightColumn,
        CQuality rightQuality, CQuality mainQuality);
};

} // namespace Paginax
