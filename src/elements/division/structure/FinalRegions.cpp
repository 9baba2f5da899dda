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
#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <climits>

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

// A crowded page has a great many areas, and each is a step of its own.
TRegions makeInitialRegions(const TStructureAreas& areas)
{
    return Mapped(areas, [](const CStructureArea& area) {
        PollAnalysisCancellation();
        return makeInitialRegion(area);
    });
}

TRegions correctRegionsForRegionFormer(const TRegions& regions)
{
    return Mapped(regions, [](const auto& region) {
        PollAnalysisCancellation();
        return correctRegionForRegionFormer(*region);
    });
}

// The bounding rectangles of the regions that are formed in turn, by index: those not formed yet as they were given,
// the formed ones as they came out.
class CRegionsInTurn {
public:
    explicit CRegionsInTurn(const TRegions& regions)
        : given(Mapped(regions, [](const auto& region) { return CRectangularArea(region->Rect()); }))
    {
        formed.reserve(given.size());
        givenMap.SetEstimatedObjectsCount(SizeOf(given));
        for (const CRectangularArea& rect : given)
            givenMap.AddObject(&rect);
    }

    // Ascending. Every region but the one at the index whose rectangle overlaps the reach: the former drops the rest
    // at once, so they need not be handed to it.
    CArray<int> FindOthersReaching(int index, const CRect& reach) const
    {
        const CSRect query(clamped(reach.left), clamped(reach.top), clamped(reach.right), clamped(reach.bottom));
        CArray<int> before = indexesOf(formedMap.GetRectObjects(query), formed);
        CArray<int> after = indexesOf(givenMap.GetRectObjects(query), given);
        std::erase_if(after, [&](int other) { return other <= index; });
        CArray<int> all;
        std::ranges::merge(before, after, std::back_inserter(all));
        return all;
    }

    // Called for each index in turn.
    void SetFormed(const Image::IRegion& region)
    {
        const CRectangularArea& rect = formed.emplace_back(region.Rect());
        if (!rect.Rect().IsEmpty())
            formedMap.AddObject(&rect);
    }

private:
    // Fixed in size, so that the maps' pointers stay valid.
    const CArray<CRectangularArea> given;
    CArray<CRectangularArea> formed;
    CRectangularObjectsMap<const CRectangularArea> givenMap;
    CRectangularObjectsMap<const CRectangularArea> formedMap;

    static int clamped(int coordinate) { return std::clamp(coordinate, SHRT_MIN, SHRT_MAX); }

    static CArray<int> indexesOf(const CArray<const CRectangularArea*>& found, const CArray<CRectangularArea>& rects)
    {
        return Mapped(found, [&](const CRectangularArea* rect) { return static_cast<int>(rect - rects.data()); });
    }
};

} // namespace

TRegions FormRegionsInTurn(const Image::IRegion* frame, int resolution, int margin, TRegions regions)
{
    VEXO_ASSUME(margin >= 0);
    CRegionsInTurn rects(regions);
    for (int index = 0; index < SizeOf(regions); ++index) {
        PollAnalysisCancellation();
        const TRegions own{ regions[index] };
        const TRegions others = Mapped(rects.FindOthersReaching(index, CRect(regions[index]->Rect()).Inflated(margin)),
            [&](int other) { return regions[other]; });
        regions[index] = CRegionFormer(frame, resolution, noNotchFilling, own, others).FormRegion(margin, true, true);
        rects.SetFormed(*regions[index]);
    }
    return regions;
}

namespace {

// Each area avoids the finished regions of the areas before it and the bare contents of those after it.
TRegions fillStructureRegions(const CWhiteSpace& space, const TStructureAreas& areas)
{
    const int resolution = space.Objects.Resolution();
    const int margin = FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), resolution);
    return FormRegionsInTurn(
        space.Region, resolution, margin, correctRegionsForRegionFormer(makeInitialRegions(areas)));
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
