/*
 * Decides whether column regions were proposed before, so that nearly equal ones are recognized
 * too. Cached variants with the same number of columns are compared column by column, each column
 * part by part from the top, and each part first by area and then by the pixels around its
 * objects.
 */
#include "models/multi_column/Proposals.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax::MultyColumn {
namespace {

constexpr rational minCommonShare{ 9, 10 };
// Half the width of a seam, in line heights.
constexpr rational seamRadius{ 1, 4 };

CSRect getColumnObjectsRect(const CPage& page, const Image::IRegion* region)
{
    // Whole words and rules are joined, so the result may reach beyond the region; the caller
    // intersects the two.
    CSRect result = GetBoundingRect(getWordFragments(page, region));
    for (const CBlackSeparator* rule : page.Objects().HorzBlackSeparators().GetRectObjects(region->Rect())) {
        if (region->HasIntersection(rule->Rect()))
            result |= rule->Rect();
    }
    return result;
}

bool isColumnRegionPartsEqual(const CPage& page, const Image::IRegion* first, const Image::IRegion* second)
{
    const std::int64_t largerArea = std::max(AreaOf(first), AreaOf(second));
    // A cheap test before the region arithmetic: for areas of 1000 and 800, the bounding
    // rectangles must share at least 900.
    if (IntersectionArea(first->Rect(), second->Rect()) < minCommonShare.CeilOf(largerArea))
        return false;
    const auto difference = first->Intersected(getColumnObjectsRect(page, first));
    difference->Xor(second->Intersected(getColumnObjectsRect(page, second)));
    const int radius = std::max(seamRadius.TruncOf(page.LineHeight), page.BlockExpansion());
    // Shrinking removes whatever is no wider than twice the radius. At a line height of 40 the
    // radius is at least 10, so a strip 20 pixels wide does not count as a difference.
    return difference->IsEmpty() || difference->Inflated(-radius, -radius)->IsEmpty();
}

CArray<CPtr<Image::IRegion>> partsByTop(const Image::IRegion* region)
{
    auto parts = region->GetConnectedRegions();
    SortByTop(parts);
    return parts;
}

bool isColumnRegionsEqual(const CPage& page, const Image::IRegion* first, const Image::IRegion* second)
{
    // Regions with different numbers of connected parts are unequal.
    return std::ranges::equal(partsByTop(first), partsByTop(second),
        [&](const auto& one, const auto& other) { return isColumnRegionPartsEqual(page, one, other); });
}

} // namespace

bool hasEqualCachedColumnRegions(const CPage& page, const CColumnRegionsCache& cache, const CRegions& regions)
{
    const auto areEqual = [&](const auto& one, const auto& other) { return isColumnRegionsEqual(page, one, other); };
    for (int i = 0; i < cache.GetVariantsCount(SizeOf(regions)); ++i) {
        if (std::ranges::equal(regions, cache.GetColumnRegions(SizeOf(regions), i), areEqual))
            return true;
    }
    return false;
}

} // namespace Paginax::MultyColumn
