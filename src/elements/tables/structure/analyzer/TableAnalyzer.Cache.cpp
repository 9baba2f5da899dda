// Table detection and the output ask for the same rectangles over and over.
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {

// A page has few tables, so a list will do. It is a standard one, and so stays out of the heap of the call.
class CTableAnalyzer::CAnalysisStructureCache {
public:
    struct CRequest {
        // Compared by identity.
        CPtr<const IExtractedObjects> Objects;
        CSRect Rect;
        CTableStructureModels Models;

        bool operator==(const CRequest&) const = default;
    };

    struct CData {
        CRequest Request;
        // Null when the analysis found none.
        CPtr<const CTableStructure> Structure;
    };

    // Null for an unknown request. Valid until the next addition.
    CData* Find(const CRequest& request)
    {
        return FirstThat(entries, [&](const CData& entry) { return entry.Request == request; });
    }
    void Add(const CRequest& request, const CTableStructure* structure) { entries.push_back({ request, structure }); }
    // One entry at a time, in the order in which destroying the list would release them.
    void ReleaseStructures()
    {
        for (CData& entry : entries) {
            PollAnalysisCancellation();
            entry.Structure = nullptr;
        }
        entries.clear();
    }

private:
    CArray<CData> entries;
};

std::unique_ptr<CTableAnalyzer::CAnalysisStructureCache> CTableAnalyzer::analysisStructureCache;

void CTableAnalyzer::InitializeCache()
{
    VEXO_ASSUME(analysisStructureCache == nullptr);
    analysisStructureCache = std::make_unique<CAnalysisStructureCache>();
}

void CTableAnalyzer::CleanUpCache()
{
    VEXO_ASSUME(analysisStructureCache != nullptr);
    analysisStructureCache.reset();
}

void CTableAnalyzer::ReleaseCachedStructures()
{
    VEXO_ASSUME(analysisStructureCache != nullptr);
    analysisStructureCache->ReleaseStructures();
}

bool CTableAnalyzer::getTableStructureFromCache(
    const CTableStructureModels& models, CPtr<const CTableStructure>& structure) const
{
    const auto* entry = analysisStructureCache ? analysisStructureCache->Find({ objects, rect, models }) : nullptr;
    if (entry != nullptr)
        structure = entry->Structure;
    return entry != nullptr;
}

void CTableAnalyzer::cacheTableStructure(const CTableStructure* structure, const CTableStructureModels& models) const
{
    if (analysisStructureCache != nullptr)
        analysisStructureCache->Add({ objects, rect, models }, structure);
}

void CTableAnalyzer::replaceCachedTableStructure(
    const CTableStructure* structure, const CTableStructureModels& models) const
{
    VEXO_ASSUME(analysisStructureCache != nullptr);
    auto* entry = analysisStructureCache->Find({ objects, rect, models });
    VEXO_ASSUME(entry != nullptr);
    entry->Structure = structure;
}

} // namespace Paginax
