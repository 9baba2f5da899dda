// Finds the rows, columns and cells of a rectangle that may hold a table. One generator for each allowed model proposes
// structures; they are completed, scored and compared, and the best one wins however poor it is.
//
//     const auto lines = CTableAnalyzer::BuildLineFragments(rect, objects, params);
//     const CTableAnalyzer analyzer(rect, pageObjects, params, false, lines.Horizontal, lines.Vertical);
//     const auto table = analyzer.Analyze(CTableAnalyzer::GetAllowedTableModels(tableParams, false), false);
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CTableStructuresComparator;
class ITableAnalysisParams;

// Neither is null.
struct CTableLineFragments {
    // These are cut at the grid of a structure. Lines of vertical text are among them.
    CPtr<const CLineFragments> Horizontal;
    // These are taken into a structure whole. The analyzer's own builder leaves them empty.
    CPtr<const CLineFragments> Vertical;
};

class CTableAnalyzer {
public:
    // The rectangle must not be empty. The aggressive mode is that of the quality calculator.
    CTableAnalyzer(const CSRect& rect, const Folimar::IPageObjects* pageObjects, const IObjectsExtractionParams* params,
        bool aggressive, const CLineFragments* horizontalLines, const CLineFragments* verticalLines);
    ~CTableAnalyzer();

    // What the host's parameters ask for, less what the settings prohibit.
    static CTableStructureModels GetAllowedTableModels(const ITableAnalysisParams* params, bool ignoreSingleLine);
    // The text of a rectangle that is not empty, in lines that stop at vertical separators and inverted zones.
    static CTableLineFragments BuildLineFragments(
        const CSRect& rect, const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* params);

    // The best structure, or null. It may be shared with the cache and with earlier callers.
    // With the flag a large and clean ruled table ends the search, and is marked by HasSkippedModels.
    CPtr<const CTableStructure> Analyze(const CTableStructureModels& models, bool allowSkipModels) const;
    // The whole rectangle as one cell of the worst quality; never null.
    CPtr<CTableStructure> CreateEmptyTable() const;

    // Sets the cells' objects rectangles and the structure's flags. False when these contradict its model.
    static bool PostAnalyzeTableStructure(
        CTableStructure& structure, const IExtractedObjects* extracted, bool textureIntersection);

    // Between these two, results are remembered by extracted objects, rectangle and models.
    static void InitializeCache();
    static void CleanUpCache();
    // Releases the remembered structures one by one, asking the host before each; the cache stays set up. A large page
    // leaves a great many of them.
    static void ReleaseCachedStructures();

private:
    class CAnalysisStructureCache;

    static std::unique_ptr<CAnalysisStructureCache> analysisStructureCache;

    const CSRect rect;
    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const IObjectsExtractionParams> params;
    const bool isTextured;
    const bool aggressive;
    const CTableLineFragments lines;
    int lineHeight = -1;
    // Keeps alive those that the variants refer to.
    CPtr<const CWhiteSeparators> whiteSeparators;
    CArray<CSeparatorVariant> separators;
    std::unique_ptr<CTableStructuresComparator> comparator;

    void initialize();
    void fillSeparators();

    bool getTableStructureFromCache(const CTableStructureModels& models, CPtr<const CTableStructure>& structure) const;
    void cacheTableStructure(const CTableStructure* structure, const CTableStructureModels& models) const;
    void replaceCachedTableStructure(const CTableStructure* structure, const CTableStructureModels& models) const;

    CPtr<const CTableStructure> doAnalyze(const CTableStructureModels& models, bool allowSkipModels) const;
    CSRect calculateContentBox() const;
    CPtr<CTableStructure> generateTableStructure(
        const CSRect& box, const CTableStructureModels& models, bool allowSkipModels) const;
    void acceptTableStructures(const CArray<CPtr<CTableStructure>>& structures, CPtr<CTableStructure>& best) const;
    void acceptTableStructure(CTableStructure& structure, CPtr<CTableStructure>& best) const;
    CQuality calculateTableStructureQuality(const CTableStructure& structure) const;

    CArray<CStrip> findTexturedStrip(bool vertical) const;
    CArray<CStrip> findStripCandidates(const CArray<const CWordFragment*>& words, bool vertical) const;
    bool hasGoodIntersection(const CWordFragment& word) const;
    bool isTexturedRect(const CSRect& stripRect) const;
    CSplitPoints extractHorzSplitPoints(
        const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const;
    CSplitPoints extractVertSplitPoints(
        const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const;
    template<class Extractor>
    CSplitPoints extractSplitPoints(
        const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const;
    void filterTexturedSplitPoints(const CArray<CStrip>& strips, CChangeableSplitPoints& splitPoints) const;
};

} // namespace Paginax
