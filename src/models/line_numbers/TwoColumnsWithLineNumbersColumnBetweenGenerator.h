// Looks for a narrow column of line numbers in the middle of the text or at its right edge, and reads what lies on
// either side as a text column. The numbers are found by their geometry, and confirmed by recognition. Runs once.
#pragma once

#include "elements/columns/LineNumbersColumnQualityCalculator.h"
#include "elements/columns/TextColumnDocumentModelObject.h"
#include "framework/DocumentModelGenerator.h"

namespace Paginax {

class CTwoColumnsWithLineNumbersColumnBetweenGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_TwoColumnsWithLineNumbersColumnBetween; }

    // The numbers and both columns are so good that no other model need run.
    bool IsIdealInstanceFound() const { return isIdealInstanceFound; }

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override;

private:
    struct CRatedColumn {
        CPtr<const CTextColumnDocumentModelObject> Column;
        CQuality Quality = WorstQuality;
    };

    // The region's content without the garbage around it.
    CSRect kernelRect;
    CSRect lineNumbersRect;
    // That of the numbers by their geometry.
    CQuality maxQuality;
    bool isIdealInstanceFound = false;

    CLineNumbersColumnQualityCalculator numbersCalculator() const;
    void setKernelRect();
    bool findLineNumbersColumn();
    bool findLineNumbersColumnInCenter();
    bool findLineNumbersColumnInRight();
    CArray<int> createWordsHistogram(const CSRect& rect) const;
    bool checkLineNumbersColumnBySeparators() const;
    CSRect calcRefinedLineNumbersColumn() const;
    CRatedColumn extractColumn(const CSRect& rect) const;
    CQuality calculateColumnQuality(const Image::IRegion* region, const CTextColumnDocumentModelObject& column) const;
};

} // namespace Paginax
