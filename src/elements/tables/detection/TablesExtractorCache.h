// Remembers the tables found during one analysis, so that the page models that look at the same region, or at a part of
// it, need not search again.
#pragma once

#include "elements/tables/structure/TableDocumentModelObject.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CTablesExtractorCache {
public:
    using CResults = CArray<CTableDocumentModelObjectStructure>;

    // Extractions that differ in anything else answer for each other.
    struct CTablesExtractorParams {
        CPtr<const Image::IRegion> Region;
        // These two are compared by identity, and held so that no later object can take their addresses.
        CPtr<const Folimar::IPageObjects> PageObjects;
        CPtr<const IObjectsExtractionParams> ExtractionParams;
        bool ColumnMode = false;
        bool OnlyExplicitTablesMode = false;
    };

    // Finding and saving are for the time between these two.
    void Initialize() { initialized = true; }
    void Cleanup();
    bool IsInitialized() const { return initialized; }

    // The region's tables according to the first entry that covers it and has no table across its border.
    std::optional<CResults> FindResults(const CTablesExtractorParams& params) const;
    void SaveResults(const CTablesExtractorParams& params, const CResults& results);

private:
    struct CCachedResult {
        CTablesExtractorParams Params;
        CSRect Rect;
        CResults Results;
    };

    bool initialized = false;
    CArray<CCachedResult> cachedResults;

    static bool areParamsFitToCached(
        const CTablesExtractorParams& params, const CSRect& rect, const CCachedResult& cached);
};

} // namespace Paginax
