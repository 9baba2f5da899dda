#include <paginax/platform/objects/Zones.h>

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

// The pixels whose neighbour on that side is outside the region, as whole straight pieces.
void appendEdges(const Image::IRegion& region, TSide side, CArray<CSRect>& edges)
{
    const CPoint inward = CPoint::FromAxis(AxisOf(side), -OutwardSign(side), 0);
    const CPtr<Image::IRegion> covered = region.Copy();
    covered->Offset(inward.x, inward.y);
    // Two edges of one side never touch but at a corner, so each connected part is one rectangle.
    for (const CPtr<Image::IRegion>& edge : region.Subtracted(covered)->GetConnectedRegions())
        edges.push_back(edge->Rect());
}

} // namespace

CInvertedZone::CInvertedZone(const CSRect& rect, CQuality quality)
    : CPageObject(rect)
    , quality(quality)
{
}

void CInvertedZone::GetBorderRects(CArray<CSRect>& horizontal, CArray<CSRect>& vertical) const
{
    for (const TSide side : AllSides) {
        CArray<CSRect>& edges = AxisOf(side) == AX_Vertical ? horizontal : vertical;
        if (HasIrregularShape())
            appendEdges(*Shape(), side, edges);
        else
            edges.push_back(Rect().InnerStrip(side, 1));
    }
}

} // namespace Paginax
