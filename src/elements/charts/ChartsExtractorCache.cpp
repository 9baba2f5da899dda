/*
 * Keeps the outcome of earlier searches and answers a request from the first one that fits. All
 * parameters must agree, and the region must be the same or, if allowed, lie within the saved one.
 * An enclosing result serves only when the smaller region cuts none of its rectangles, and then
 * gives just the charts inside. Saving appends, so an index stays good until the cleanup.
 */
#include "elements/charts/ChartsExtractorCache.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/runtime/InternalHeapManager.h"

namespace Paginax {
namespace {

// Some rectangle lies partly in the region and partly outside.
bool wereRectsBroken(const CArray<CSRect>& rects, const Image::IRegion* region)
{
    return std::ranges::any_of(rects,
        [&](const CSRect& rect) { return HasRegionIntersection(rect, region) && !IsObjectInsideRegion(rect, region); });
}

} // namespace

void CChartsExtractorCache::Cleanup()
{
    isInitialized = false;
    results.clear();
}

bool CChartsExtractorCache::areParamsFitToCached(
    const CChartsExtractorParams& query, const CSRect& queryRect, const CCachedResult& cached, bool allowEnclosing)
{
    const CChartsExtractorParams& saved = cached.Params;
    // An empty rectangle passes here whatever was saved; the regions themselves are still compared
    // below.
    const bool doesRectFit =
        allowEnclosing ? queryRect.IsEmpty() || cached.Rect.Contains(queryRect) : queryRect == cached.Rect;
    return doesRectFit && query.PageObjects == saved.PageObjects && query.ExtractionParams == saved.ExtractionParams
        && query.RecognizedObjects == saved.RecognizedObjects && query.IsRightToLeft == saved.IsRightToLeft
        && query.Kinds == saved.Kinds
        && (allowEnclosing ? saved.Region->Contains(query.Region) : saved.Region->IsEqualTo(query.Region));
}

int CChartsExtractorCache::FindResults(const CChartsExtractorParams& params, bool allowEnclosing, CCharts& charts) const
{
    VEXO_ASSUME(isInitialized && charts.empty());
    const CSRect rect = params.Region->Rect();
    for (int index = 0; index < SizeOf(results); ++index) {
        const CCachedResult& result = results[index];
        if (!areParamsFitToCached(params, rect, result, allowEnclosing))
            continue;
        if (rect == result.Rect && params.Region->IsEqualTo(result.Params.Region)) {
            charts = result.Charts;
            return index;
        }
        VEXO_ASSUME(allowEnclosing);
        // Suppose a hypothesis spans 100 to 300 and the new region ends at 200. A search there
        // would have seen only part of it and might have found something else, so the result is
        // passed over.
        if (wereRectsBroken(result.HypothesesRects, params.Region)
            || wereRectsBroken(RectsOf(result.Charts), params.Region))
            continue;
        charts = Filtered(result.Charts, [&](const CChart* chart) {
            const bool isInside = IsObjectInsideRegion(chart->Rect(), params.Region, rect);
            // The test of the charts' rectangles above has left out every result that the region cuts.
            VEXO_ASSUME(isInside || !HasRegionIntersection(chart->Rect(), params.Region));
            return isInside;
        });
        return index;
    }
    return -1;
}

int CChartsExtractorCache::SaveResults(
    const CChartsExtractorParams& params, const CArray<CSRect>& hypothesesRects, const CCharts& charts)
{
    VEXO_ASSUME(isInitialized);
    // Must stand before the record is added, because copying its arrays allocates memory.
    const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetNullMemoryManager());
    results.push_back({ params, params.Region->Rect(), hypothesesRects, charts });
    return SizeOf(results) - 1;
}

} // namespace Paginax
