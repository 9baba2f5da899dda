/*
 * Keeps each saved extraction in a list and answers a later request from the first entry that can
 * stand for it, scanning in the order of saving. An empty list found here means a region known to
 * have no tables, while nullopt means that the search must be run.
 */
#include "elements/tables/detection/TablesExtractorCache.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/InternalHeapManager.h"

namespace Paginax {
namespace {

// The tables of a text column must span it, so a narrower column may have others. In pixels.
constexpr int columnWidthTolerance = 1;

} // namespace

void CTablesExtractorCache::Cleanup()
{
    initialized = false;
    // Also releases the regions, page objects and parameters that the entries hold.
    cachedResults.clear();
}

auto CTablesExtractorCache::FindResults(const CTablesExtractorParams& params) const -> std::optional<CResults>
{
    VEXO_ASSUME(initialized);
    const CSRect rect = params.Region->Rect();
    const auto isInside = [&](const auto& table) { return IsObjectInsideRegion(table.Rect, params.Region, rect); };
    const auto crossesBorder = [&](const auto& table) {
        return HasObjectRegionIntersection(table.Rect, params.Region, rect) && !isInside(table);
    };
    for (const CCachedResult& cached : cachedResults) {
        if (!areParamsFitToCached(params, rect, cached))
            continue;
        if (rect == cached.Rect && cached.Params.Region->IsEqualTo(params.Region))
            return cached.Results;
        // A table across the border rules out this entry only, and the scan goes on. Tables wholly
        // outside are dropped.
        if (std::ranges::none_of(cached.Results, crossesBorder))
            return Filtered(cached.Results, isInside);
    }
    return std::nullopt;
}

void CTablesExtractorCache::SaveResults(const CTablesExtractorParams& params, const CResults& results)
{
    VEXO_ASSUME(initialized);
    // Must precede the copying below, since the entries outlive this call and the caller's memory
    // manager may not.
    const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetNullMemoryManager());
    cachedResults.push_back({ params, params.Region->Rect(), results });
}

bool CTablesExtractorCache::areParamsFitToCached(
    const CTablesExtractorParams& params, const CSRect& rect, const CCachedResult& cached)
{
    if (!rect.IsEmpty() && !cached.Rect.Contains(rect))
        return false;
    // With a cached width of 600, a request 599 wide passes and one 598 wide does not.
    if (cached.Params.ColumnMode && cached.Rect.Width() > rect.Width() + columnWidthTolerance)
        return false;
    return params.PageObjects == cached.Params.PageObjects && params.ExtractionParams == cached.Params.ExtractionParams
        && params.ColumnMode == cached.Params.ColumnMode
        && params.OnlyExplicitTablesMode == cached.Params.OnlyExplicitTablesMode
        && cached.Params.Region->Contains(params.Region);
}

} // namespace Paginax
