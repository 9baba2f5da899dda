// Pre-printed legal paper has a column of line numbers in its left margin, and perhaps one in its right, set off by
// rules or by white gaps. The text between them is analysed by a competition of its own.
//
// The numbers are rated first by their geometry and then by recognition. A poor rating costs a step without an
// instance, so that competitors can overtake before more is spent.
#pragma once

#include "elements/columns/LineNumbersColumnQualityCalculator.h"
#include "framework/DocumentModelGenerator.h"

#include <optional>

namespace Paginax {

class CLegalPreprintedDocumentModelGenerator : public CDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_LegalPreprinted; }
    // It runs before competitors of an equal bound.
    int GetSortingPriority() const override;

    // The numbers are so good that no other model need run.
    bool HasIdealLineNumbering() const { return hasIdealLineNumbering; }
    // Undefined until both ratings are known.
    CQuality getPreprintedFormQuality() const;

protected:
    void DoInitialize() override;
    CPtr<CDocumentModelInstance> DoGenerate() override { return generatePage(); }
    CQuality DoGetMaxPossibleQuality() const override;

private:
    struct CZones;

    CPtr<const Image::IRegion> basicRegion;
    CPtr<CDocumentModelGenerator> basicGenerator;
    int lineHeight = -1;
    // Either may be empty.
    CSRect leftNumberingColumn;
    CSRect rightNumberingColumn;
    CQuality preRecognizedQuality;
    CQuality digitsQuality;
    bool hasIdealLineNumbering = false;

    bool initialize();
    int calculateLineHeight() const;
    CSRect calculateObjectsRect() const;
    std::optional<CZones> findZones() const;
    bool looksLikeLeftBorder(const CSRect& separator) const;
    bool looksLikeRightBorder(const CSRect& separator) const;
    CPtr<const Image::IRegion> calculateBasicRegion(const CZones& zones) const;

    CPtr<CDocumentModelInstance> generatePage();
    bool passes(CQuality quality, CQuality minQuality);
    CLineNumbersColumnQualityCalculator numbersCalculator() const;
    CQuality calculatePreRecognizedQuality() const;
    CQuality calculatePreRecognizedQuality(const CSRect& column) const;
    CQuality findDigitsQuality() const;
    CQuality findDigitsQuality(const CSRect& column) const;
    void calculatePreprintQuality() { digitsQuality = findDigitsQuality(); }
    void initializeBasicGenerator();
    CPtr<CDocumentModelInstance> generateBasicInstance();
};

} // namespace Paginax
