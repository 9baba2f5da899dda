#include "elements/division/structure/FinalRegions.h"

#include "elements/division/structure/StructureAreas.h"
#include "elements/division/structure/WhiteSpace.h"
#include "found/FoundBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/regions/RegionFormer.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using TRegions = CRegionFormer::TRegions;
using TBand = std::span<const CRect>;

// A column follows its text closely, so the notches of its outline are left as they are.
constexpr int noNotchFilling = -1;

// The rectangles at the front of a region's list that lie in the same rows.
TBand firstBand(TBand rects)
{
    return { rects.begin(),
        std::ranges::find_if(rects, [&](const CRect& rect) { return rect.top != rects.front().top; }) };
}

// Fills the rows between two bands at the first place where they face each other. Empty when there is none.
CRect bridgeBetween(TBand upperBand, TBand lowerBand)
{
    VEXO_ASSUME(upperBand.front().bottom <= lowerBand.front().top);
    for (const CRect& upper : upperBand) {
        for (const CRect& lower : lowerBand) {
            if (HorizontalOverlap(upper, lower) > 0)
                return CRect::FromIntervals(upper.HorzInterval() & lower.HorzInterval(), { upper.bottom, lower.top });
        }
    }
    return {};
}

CPtr<Image::IRegion> removeHorzGaps(const Image::IRegion& region)
{
    const CArray<CRect> rects = region.GetRects();
    CArray<CRect> bridged = rects;
    TBand previous;
    for (TBand rest = rects; !rest.empty(); rest = rest.subspan(previous.size())) {
        const TBand band = firstBand(rest);
        if (!previous.empty())
            bridged.push_back(bridgeBetween(previous, band));
        previous = band;
    }
    return ImageWrapper::CreateRegion(bridged);
}

// The former keeps separate parts apart, so they are linked first.
CPtr<const Image::IRegion> correctRegionForRegionFormer(const Image::IRegion& region)
{
    return removeHorzGaps(*removeHorzGaps(region)->Transposed())->Transposed();
}

CPtr<const Image::IRegion> makeInitialRegion(const CStructureArea& area)
{
    ImageWrapper::CRegionBuilder region;
    for (const CDivisionWord* word : area.Words) {
        if (word->HasIrregularShape())
            region.Add(word->Shape());
        else
            region.Add(word->Rect());
    }
    for (const CSRect& rect : area.AdditionalRects)
        region.Add(rect);
    return region.Build();
}

TRegions makeInitialRegions(const TStructureAreas& areas)
{
    return Mapped(areas, makeInitialRegion);
}

TRegions correctRegionsForRegionFormer(const TRegions& regions)
{
    return Mapped(regions, [](const auto& region) { return correctRegionForRegionFormer(*region); });
}

// Each area avoids the finished regions of the areas before it and the bare contents of those after it.
TRegions fillStructureRegions(const CWhiteSpace& space, const TStructureAreas& areas)
{
    const int resolution = space.Objects.Resolution();
    const int margin = FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), resolution);
    TRegions regions = correctRegionsForRegionFormer(makeInitialRegions(areas));
    for (int index = 0; index < SizeOf(regions); ++index) {
        PollAnalysisCancellation();
        const TRegions own{ regions[index] };
        TRegions others = regions;
        others.erase(others.begin() + index);
        regions[index] =
            CRegionFormer(space.Region, resolution, noNotchFilling, own, others).FormRegion(margin, true, true);
    }
    return regions;
}

bool hasRegionsInVertInterval(const TRegions& regions, CSInterval interval)
{
    return std::ranges::any_of(
        regions, [&](const auto& region) { return region->Rect().VertInterval().Overlap(interval) > 0; });
}

} // namespace

std::optional<CFinalRegions> CreateFinalRegions(const CWhiteSpace& space, const TColumnStructures& columns)
{
    const auto areas = CreateStructureAreas(space, columns);
    if (!areas)
        return std::nullopt;
    const TRegions areaRegions = fillStructureRegions(space, *areas);

    CFinalRegions regions;
    CArray<ImageWrapper::CRegionBuilder> columnParts(columns.size());
    for (int index = 0; index < SizeOf(areaRegions); ++index) {
        if (const auto column = (*areas)[index].ColumnIndex)
            columnParts[*column].Add(areaRegions[index]);
        else
            regions.Others.push_back(areaRegions[index]);
    }
    for (const ImageWrapper::CRegionBuilder& parts : columnParts)
        regions.Columns.push_back(parts.Build());
    return regions;
}

bool CheckFinalRegions(const CFinalRegions& regions, CSInterval vertInterval)
{
    if (vertInterval.IsEmpty())
        return true;
    const CSRect columns = GetBoundingRect(regions.Columns);
    return !hasRegionsInVertInterval(regions.Others, { vertInterval.start, columns.top })
        && !hasRegionsInVertInterval(regions.Others, { columns.bottom, vertInterval.end });
}

} // namespace Paginax
