/*
 * Looks up the inverted zones that meet the block, gives each a child block flagged as inverted,
 * and puts the remainder into a rest block. With no such zone the result stays untouched and Split
 * returns false.
 */
#include "elements/xycut/splitters/RxycSplitterByInversion.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

CRxycSplitterByInversion::CRxycSplitterByInversion(const IExtractedObjects& objects, const CRxycBlock& block)
    : objects(objects)
    , block(block)
{
}

bool CRxycSplitterByInversion::Split(CRxycSplitResult& result) const
{
    const auto zones = fillInvertedZones();
    if (zones.empty())
        return false;
    fillSplitResult(zones, result);
    return true;
}

CArray<const CInvertedZone*> CRxycSplitterByInversion::fillInvertedZones() const
{
    // The lookup goes by the block's rectangle, which may span parts already cut out, so each zone
    // is tested against the exact region too.
    const auto region = block.GetExactRegion();
    return Filtered(objects.InvertedZones().GetRectObjects(block.Rect()),
        [&](const CInvertedZone* zone) { return HasObjectRegionIntersection(zone, region, block.Rect()); });
}

void CRxycSplitterByInversion::fillSplitResult(
    const CArray<const CInvertedZone*>& zones, CRxycSplitResult& result) const
{
    CArray<CSRect> zoneRects;
    for (const CInvertedZone* zone : zones) {
        VEXO_ASSUME(zone->Overlaps(block));
        const auto shape = zone->GetRegion();
        CRxycBlock& child = result.AddBlock(block, zone->Rect() & block.Rect());
        child.SetFlag(RBF_Inverted);
        child.SetExcludeRects(
            ImageWrapper::GetRegionRects(ImageWrapper::CreateRegion(zone->Rect())->Subtracted(shape)));
        // The rest loses only the zone's true shape; the parts of its rectangle outside that
        // shape, excluded from the child above, are not taken from it.
        AppendArray(ImageWrapper::GetRegionRects(shape), zoneRects);
    }
    result.AddRestBlock(block, zoneRects);
}

} // namespace Paginax
