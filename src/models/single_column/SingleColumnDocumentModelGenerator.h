// Reads a region as one text column: first with all the incuts that can be found, then with the sure ones, then with
// none. Each of these stages takes one step.
#pragma once

#include "elements/xycut/RxycPage.h"
#include "models/single_column/ColumnAnalysis.h"

namespace Paginax {

class CTextColumnIncutsFinder;

class CSingleColumnDocumentModelGenerator : public CDocumentModelGenerator {
public:
    using CIncuts = CArray<CTextColumnIncut>;

    std::optional<TDocumentModels> GetModel() const override { return DM_SingleColumn; }
    // Whatever other models are allowed.
    bool IsIdentical(const CDocumentModelGenerator* other) const override;

    // Marks those that are too narrow or too wide for a column of that width, so that they are not analysed.
    static void setUnsureIncutsAsNoise(CIncuts& incuts, int width);

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override;
    CQuality DoGetMaxPossibleQuality() const override { return hasPendingStage() ? BestQuality : WorstQuality; }

private:
    using CColumn = CTextColumnDocumentModelObject;

    // Without the garbage at its bounds.
    std::unique_ptr<CRxycCoverage> coverage;
    // The region up to that garbage.
    CPtr<const Image::IRegion> columnRegion;
    // The region within the bounds of the coverage.
    CPtr<const Image::IRegion> clippedRegion;
    std::optional<CLineExtractionResult> lines;
    bool isWithIncutsPending = true;
    bool isWithSureIncutsPending = true;
    bool isWithoutIncutsPending = true;

    bool hasPendingStage() const { return isWithIncutsPending || isWithSureIncutsPending || isWithoutIncutsPending; }
    bool initialize();
    CPtr<CDocumentModelInstance> generatePage();

    CPtr<CColumn> extractColumn(CIncuts& incuts);
    CPtr<CColumn> extractColumnWithIncuts(CIncuts& incuts);
    CPtr<CColumn> extractColumnWithSureIncuts(CIncuts& incuts);
    CPtr<CColumn> extractColumnWithoutIncuts(CIncuts& incuts);
    CLineExtractionResult& extractLines();
    void doExtractLines(CLineExtractionResult& result) const;
    CIncuts findIncuts(bool onlySure);
    CPtr<CColumn> doExtractColumn(CIncuts& incuts) const;

    CPtr<CDocumentModelInstance> createInstance(const CColumn& column, CIncuts& incuts) const;
    CTextColumnIncutDocumentModelInstance createIncutInstance(const CTextColumnIncut& incut) const;
    CPtr<CDocumentModelInstance> generateIncutInstance(const CTextColumnIncut& incut) const;
    CQuality calculateColumnPenalty(const CColumn& column, const CIncuts& incuts) const;
    static CQuality calculateColumnPenalty(const CColumn& column);
};

} // namespace Paginax
