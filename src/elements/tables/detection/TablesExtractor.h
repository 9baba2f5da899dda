// Finds the tables of a region. Rectangles that may hold one are analysed and scored, split where they span two, grown
// along their rules and their text, and at last compete wherever they overlap.
//
//     CTablesExtractor extractor(region, pageObjects, tableParams);
//     extractor.SetColumnMode(true);
//     for (const auto& table : extractor.Extract()) ...
#pragma once

#include "elements/tables/detection/TableSearchArea.h"
#include "elements/tables/detection/finder/TableHypothesis.h"
#include "elements/tables/structure/TableDocumentModelObject.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CTableAnalyzer;
class CTablesExtractorCache;

class CTablesExtractor {
public:
    struct CHypothesis;
    using CHypotheses = CArray<CHypothesis>;
    using CRegions = CArray<CPtr<const Image::IRegion>>;

    // Tables that overlap the picture regions score lower. All modes start off.
    CTablesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const ITableAnalysisParams* tableAnalysisParams, CRegions pictureRegions = {});

    // Only tables bounded by rules are looked for.
    bool IsOnlyExplicitTablesMode() const { return onlyExplicitTablesMode; }
    void SetOnlyExplicitTablesMode(bool value) { onlyExplicitTablesMode = value; }
    // The region is one text column, and a table without a frame must span it.
    bool IsColumnMode() const { return columnMode; }
    void SetColumnMode(bool value) { columnMode = value; }
    // Doubtful tables are accepted too.
    bool IsAggressiveExtraction() const { return aggressiveExtraction; }
    void SetAggressiveExtraction(bool value) { aggressiveExtraction = value; }
    // Gutters beside those of the page.
    void AddWhiteSeparators(const CArray<CPtr<const CWhiteSeparator>>& separators);

    // New, updated objects; none for a region without tables.
    [[nodiscard]] CArray<CPtr<CTableDocumentModelObject>> Extract() const;

    // Between these two, an extraction answers later ones over the same region or a part of it.
    static void InitializeCache();
    static void CleanupCache();

private:
    class CExpansion;
    using CResults = CArray<CTableDocumentModelObjectStructure>;

    static std::unique_ptr<CTablesExtractorCache> cache;

    bool onlyExplicitTablesMode = false;
    bool columnMode = false;
    bool aggressiveExtraction = false;
    const CTableSearchArea area;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const IObjectsExtractionParams> extractionParams;
    const CPtr<const ITableAnalysisParams> tableAnalysisParams;
    const CRegions pictureRegions;
    CArray<CPtr<const CWhiteSeparator>> additionalWhiteSeparators;
    // Built on first need, and shared by all analyses.
    mutable CPtr<const CLineFragments> horzLineFragments;
    mutable CPtr<const CLineFragments> vertLineFragments;
    // Those refused for their quality too. The expansions stop when it grows large.
    mutable int createdHypothesesCount = 0;

    CResults extract() const;
    CResults findTables() const;
    void expandAndFilterHypotheses(CHypotheses& hypotheses) const;
    void expandAndFilterOnPage(CExpansion& expansion, CHypotheses& hypotheses) const;
    void expandAndFilterInColumn(CExpansion& expansion, CHypotheses& hypotheses) const;
    void splitOverbuildedHypotheses(CHypotheses& hypotheses) const;
    void splitHypothesesVertically(CHypotheses& hypotheses) const;
    CHypotheses splitHypothesisVertically(const CHypothesis& hypothesis) const;
    void splitToSingleLineTables(CResults& results) const;
    CPtr<const CTableStructure> createSingleLineTable(const CTableStructure& table) const;

    CTableStructureModels allowedModels() const;
    bool areOnlyRuledModelsAllowed() const;
    CQuality minSubQuality() const;
    void buildLineFragments() const;
    CTableAnalyzer analyzerOf(const CSRect& rect) const;
    CHypotheses createHypotheses() const;
    CTableHypotheses findTableHypotheses() const;
    void doCreateHypotheses(const CTableHypotheses& candidates, CHypotheses& hypotheses) const;
    std::optional<CHypothesis> analyzeHypothesis(const CSRect& rect, TTableHypothesisType type) const;
    std::optional<CHypothesis> createHypothesis(const CTableStructure* structure, TTableHypothesisType type) const;
    void calculateTableQuality(CHypothesis& hypothesis) const;
};

} // namespace Paginax
