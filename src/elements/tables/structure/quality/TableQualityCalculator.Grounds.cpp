// The table against the page's inverted zones and textures.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace TableQuality;

namespace {

// Each zone that lies across the table's edge costs an eighth.
constexpr CFuzzyThreshold invertedZonesIntersectionCountThreshold{ 0, 8 };
// A rule this many pixels from a zone touches it.
constexpr int zoneRuleDistance = 2;

// The share lost shrinks as the table grows: 8 in 24 with 8 cells, 8 in 64 with 48. The added 16
// keeps it at half or less, however small the table.
CQuality getInvertedZoneWithCellBadIntersectionPenalty(int cellsCount)
{
    return PenaltyOf(8, cellsCount + 16);
}

bool hasXGoodOverlap(const CBlackSeparators& separators, const CInvertedZone& zone)
{
    return std::ranges::any_of(
        separators.GetRectObjects(zone.Rect().Inflated(zoneRuleDistance)), &CBlackSeparator::HasShape);
}

// A rule counts as soon as it comes near the zone, but a word has to lie wholly inside, so a text
// cut by the zone's edge does not vouch for it.
bool hasShapedContents(const CInvertedZone& zone, const IExtractedObjects& objects)
{
    return hasXGoodOverlap(objects.HorzBlackSeparators(), zone) || hasXGoodOverlap(objects.VertBlackSeparators(), zone)
        || std::ranges::any_of(objects.WordFragments().GetRectObjects(zone.Rect()),
            [&](const CWordFragment* word) { return word->HasShape() && word->IsInsideRect(zone.Rect()); });
}

// How far the zone is from covering none or all of the cell.
int calculateCutDepth(const CTableCell& cell, const CInvertedZone& zone, TAxis axis)
{
    // In a cell 100 pixels wide an overlap of 30 gives 30 and one of 90 gives 10.
    const int overlap = Overlap(cell.Rect(), zone.Rect(), axis);
    return std::min(overlap, cell.Rect().Length(axis) - overlap);
}

} // namespace

CQuality CTableQualityCalculator::calculateInvertedZonesIntersectionQuality(
    const IExtractedObjects& objects, bool checkContents) const
{
    const int margin = 3 * LineHeightOr(structure, 0) / 2;
    const CQuality cutCellPenalty = getInvertedZoneWithCellBadIntersectionPenalty(cellsCount);

    CQuality cellsQuality = BestQuality;
    int badZonesCount = 0;
    for (const CInvertedZone* zone : objects.InvertedZones()) {
        if (!structure.Rect().Inflated(margin).Contains(zone->Rect())) {
            // A zone that reaches no deeper into the table than the margin is left out altogether:
            // it is neither counted nor measured against the cells.
            if (!structure.Rect().Inflated(-margin).Intersects(zone->Rect()))
                continue;
            // With checkContents a zone across the edge is bad if it holds no shaped rule or word;
            // otherwise meeting the table is enough. Good or bad, it still goes on to the cells.
            if (checkContents ? !hasShapedContents(*zone, objects) : HasObjectRectIntersection(zone, structure.Rect()))
                ++badZonesCount;
        }
        for (const CTableCell* cell : cells)
            cellsQuality *= getCellWithInvertedZoneIntersectionPenalty(*cell, *zone).Softened(cutCellPenalty);
    }
    return cellsQuality * invertedZonesIntersectionCountThreshold.Below(badZonesCount);
}

CQuality CTableQualityCalculator::getCellWithInvertedZoneIntersectionPenalty(
    const CTableCell& cell, const CInvertedZone& zone) const
{
    if (!HasObjectRectIntersection(zone, cell.Rect()))
        return BestQuality;
    // The fallback is 1 because with 0 the vertical ramp would run from -1 to 0, and a depth of 0
    // would already score worst.
    const int lineHeight = LineHeightOr(structure, 1);
    // For a zone 40 high, a cell 80 high and lines of 20, cuts up to 19 are free and from 40 on
    // score worst.
    const CFuzzyThreshold verticalDepth{ std::min({ zone.Height() / 2, cell.Height() / 4, lineHeight - 1 }),
        std::min({ zone.Height() + 1, cell.Height() / 2, 2 * lineHeight }) };
    const CFuzzyThreshold horizontalDepth{ std::min({ zone.Width() / 2, cell.Width() / 8, lineHeight + 1 }),
        std::min({ zone.Width() + 1, cell.Width() / 4, 5 * lineHeight / 2 + 1 }) };
    // A deep cut on one axis spoils the product; a zone that covers the whole cell has depth 0 on
    // both and costs nothing.
    return horizontalDepth.Below(calculateCutDepth(cell, zone, AX_Horizontal))
        * verticalDepth.Below(calculateCutDepth(cell, zone, AX_Vertical));
}

bool CTableQualityCalculator::isInsideTextureAreas(const CTextureAreas& areas, const CSRect& rect) const
{
    const int tolerance = LineHeightOr(structure, 0) / 4 + 1;
    // One area has to hold the whole rectangle; two adjoining areas that cover it together do not
    // count.
    return std::ranges::any_of(
        areas, [&](const CTextureArea* area) { return area->Rect().Inflated(tolerance).Contains(rect); });
}

bool CTableQualityCalculator::isInsideTexturedStrips(const CSRect& rect) const
{
    const auto isInsideAny = [&](const CArray<CStrip>& strips, bool isVertical) {
        return std::ranges::any_of(
            strips, [&](const CStrip& strip) { return isInsideTexturedStrip(rect, strip, isVertical); });
    };
    return isInsideAny(structure.GetHorzStrips(), false) || isInsideAny(structure.GetVertStrips(), true);
}

bool CTableQualityCalculator::isInsideTexturedStrip(const CSRect& rect, const CStrip& strip, bool isVertical) const
{
    // The strip replaces the table's extent on one axis and keeps it on the other, so a vertical
    // strip runs the table's full height.
    return structure.Rect().WithInterval(isVertical ? AX_Horizontal : AX_Vertical, strip).Inflated(1).Contains(rect);
}

} // namespace Paginax
