/*
 * Grows the tables of a block and cuts them out. Split passes one list of horizontal lines and one
 * array of zones through the whole expansion: a line taken by one zone is gone for the next, and
 * each zone sees the others as grown so far. Regions that meet are then united before the blocks
 * are made.
 */
#include "elements/xycut/cjk/RxycSplitterByTables.h"

#include "elements/xycut/cjk/LineRectsFinder.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// With a zone other than the one at the index.
bool hasIntersectionWithTableZone(const CSRect& rect, const CArray<CSRect>& zones, int index)
{
    return std::ranges::any_of(
        zones, [&](const CSRect& zone) { return &zone != &zones[index] && zone.SharesPixels(rect); });
}

// Returns after one union, because the erasure invalidates the iterators and the larger region may
// now meet one that was passed over. The caller repeats this until no two meet.
bool mergeFirstMeetingPair(CArray<CPtr<Image::IRegion>>& regions)
{
    for (auto first = regions.begin(); first != regions.end(); ++first) {
        const auto second =
            std::find_if(first + 1, regions.end(), [&](const auto& region) { return region->HasIntersection(*first); });
        if (second != regions.end()) {
            (*first)->Unite(*second);
            regions.erase(second);
            return true;
        }
    }
    return false;
}

} // namespace

CRxycSplitterByTables::CRxycSplitterByTables(
    const CRxycBlock& block, const CArray<CSRect>& tableRects, const CLineFragments& lineFragments)
    : block(block)
    , tableZones(Filtered(tableRects, [&](const CSRect& table) { return isRectInBlock(table, block); }))
    , lineFragments(lineFragments)
{
}

bool CRxycSplitterByTables::Split(CRxycSplitResult& result) const
{
    if (tableZones.empty())
        return false;
    CLines lines = fillLinesOutsideTables(/*isVertical*/ false);
    // The expansion relies on this order to reach the nearest lines first.
    SortByTop(lines);
    CZones zones = tableZones;
    expandTableZones(lines, zones);
    createSplitResult(createBlocksRegions(zones), result);
    return true;
}

CRxycSplitterByTables::CLines CRxycSplitterByTables::fillLinesOutsideTables(bool isVertical) const
{
    // A line that sticks out of the block would carry a zone over its edge.
    return Filtered(lineFragments.GetRectObjects(block.Rect()), [&](const CLineFragment* line) {
        return line->IsVertical() == isVertical && line->IsInsideRect(block.Rect())
            && !isLineInTable(*line, tableZones);
    });
}

void CRxycSplitterByTables::expandTableZones(CLines& lines, CZones& zones) const
{
    for (int index = 0; index < SizeOf(zones); ++index) {
        // Lines go before the empty strips: once they are inside the zone, the strip beyond them
        // may be free of lines and can be taken too.
        expandTableZoneByHorzLines(zones, index, SD_Top, lines);
        expandTableZoneByHorzLines(zones, index, SD_Bottom, lines);
        expandTableZoneByNoLines(zones, index);
    }
}

// Takes lines above or below the zone out of the sorted list, nearest first, up to the first that cannot be taken.
void CRxycSplitterByTables::expandTableZoneByHorzLines(CZones& zones, int index, TSide side, CLines& lines) const
{
    CSRect& zone = zones[index];
    // Walks a copy, because the lines taken are erased from the list on the way.
    CLines candidates = lines;
    if (side == SD_Top) {
        std::erase_if(candidates, [&](const CLineFragment* line) { return line->Top() >= zone.top; });
        std::ranges::reverse(candidates);
    }
    for (const CLineFragment* line : candidates) {
        // The zone grows during the walk, so a wide line taken early can bring lines further out
        // into reach that the table itself did not overlap.
        if (!line->OverlapsHorizontally(zone) || (side == SD_Bottom && line->Bottom() <= zone.bottom))
            continue;
        if (!canMergeTableZoneWithRect(zones, index, line->Rect()))
            return;
        zone |= line->Rect();
        std::erase(lines, line);
    }
}

void CRxycSplitterByTables::expandTableZoneByNoLines(CZones& zones, int index) const
{
    // Left and right come last, so that their strips run along the full height gained above and
    // below.
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right }) {
        const CSRect strip = findAdditionalRect(zones, index, side);
        if (!strip.IsEmpty() && !overlapsWithLine(strip, lineFragments, true, true))
            zones[index] |= strip;
    }
}

// The strip from a side of the zone to the edge of the block, or to another zone in the way.
CSRect CRxycSplitterByTables::findAdditionalRect(const CZones& zones, int index, TSide side) const
{
    const CSRect& zone = zones[index];
    CSRect strip = zone.OuterStrip(side, Inset(block.Rect(), side, zone));
    for (const CSRect& other : zones) {
        // The nearest zone sets the end in whatever order they come. Below a zone that ends at
        // 300, others that start at 700 and 500 cut the strip to 700, then to 500; after 500, the
        // one at 700 no longer meets it.
        if (&other != &zone && other.SharesPixels(strip))
            strip.SetSide(side, other.Side(OppositeSide(side)));
    }
    return strip;
}

bool CRxycSplitterByTables::canMergeTableZoneWithRect(const CZones& zones, int index, const CSRect& rect) const
{
    const CSRect merged = zones[index] | rect;
    // The union is tested, not the line alone, since it also covers the ground between the two.
    return !hasIntersectionWithTableZone(merged, zones, index)
        && !overlapsWithLine(merged, lineFragments, /*verticalLinesCount*/ true, /*horizontalLinesCount*/ false);
}

CRxycSplitterByTables::CRegions CRxycSplitterByTables::createBlocksRegions(const CZones& zones) const
{
    CRegions regions = Mapped(zones, [](const CSRect& zone) { return ImageWrapper::CreateRegion(zone); });
    while (mergeFirstMeetingPair(regions)) { }
    for (const auto& region : regions)
        region->Intersect(block.Rect());
    return regions;
}

void CRxycSplitterByTables::createSplitResult(const CRegions& regions, CRxycSplitResult& result) const
{
    CArray<CSRect> cutouts;
    for (const auto& region : regions) {
        result.AddBlock(block, *region);
        // A united region need not be a rectangle, so its pieces are cut out, not its bounds.
        AppendArray(ImageWrapper::GetRegionRects(region), cutouts);
    }
    result.AddRestBlock(block, cutouts).CopySplitPointsOf(block);
}

} // namespace Paginax
