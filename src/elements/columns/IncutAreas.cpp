/*
 * Cuts the incuts out of a column's region. Both public functions share one subtraction and differ
 * only in the rectangle they supply for an incut; an incut of irregular shape bypasses that
 * rectangle and is removed by its own region. All the cut areas are gathered first and subtracted
 * in one go.
 */
#include "elements/columns/IncutAreas.h"

#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

CSRect stretchedRect(const CTextColumnIncut& incut, const CSRect& regionRect, TIncutStretch stretch)
{
    CSRect rect = incut.Rect;
    // An incut that is on neither side keeps its rectangle under IST_OwnSide. Taking the minimum
    // means that stretching never shrinks: with the region starting at 100, a left edge of 140
    // moves to 100, but one of 90 stays.
    if (stretch == IST_BothSides || incut.IsLeft())
        rect.left = std::min(rect.left, regionRect.left);
    if (stretch == IST_BothSides || incut.IsRight())
        rect.right = std::max(rect.right, regionRect.right);
    return rect;
}

template<class RectKey>
CPtr<const Image::IRegion> subtractIncuts(
    const Image::IRegion* region, const CArray<CTextColumnIncut>& incuts, RectKey rectOf)
{
    if (incuts.empty())
        return region;
    ImageWrapper::CRegionBuilder builder;
    for (const CTextColumnIncut& incut : incuts) {
        if (incut.HasIrregularShape())
            builder.Add(incut.GetRegion());
        else
            builder.Add(rectOf(incut));
    }
    return region->Subtracted(builder.Build());
}

// The bounds of the objects that lie in both the rectangle and the region. Dots are taken by their rectangle.
template<class Objects>
CSRect calculateObjectsRect(const Objects& objects, const CSRect& rect, const Image::IRegion* region)
{
    // Stays empty if no object qualifies. An object that crosses the edge of the rectangle or of
    // the region is left out whole, not clipped.
    CSRect bounds;
    for (const auto* object : objects.GetRectObjects(rect)) {
        const bool isShaped = !std::same_as<Objects, CDottedSeparators> && object->HasIrregularShape();
        if (object->IsInsideRect(rect)
            && (isShaped ? region->Contains(object->Shape()) : region->Contains(object->Rect())))
            bounds |= object->Rect();
    }
    return bounds;
}

CSRect contentRect(const IExtractedObjects& objects, const CSRect& rect, const Image::IRegion* region)
{
    CSRect content = calculateObjectsRect(objects.WordFragments(), rect, region);
    for (const bool isVertical : { false, true }) {
        content |= calculateObjectsRect(objects.BlackSeparators(isVertical), rect, region);
        content |= calculateObjectsRect(objects.DottedSeparators(isVertical), rect, region);
    }
    return content;
}

} // namespace

CPtr<const Image::IRegion> CalculateRegionWithoutTextColumnIncuts(
    const Image::IRegion* region, const CArray<CTextColumnIncut>& incuts, TIncutStretch stretch)
{
    return subtractIncuts(
        region, incuts, [&](const CTextColumnIncut& incut) { return stretchedRect(incut, region->Rect(), stretch); });
}

CPtr<const Image::IRegion> CalculateExtractionRegion(
    const Image::IRegion* region, const CArray<CTextColumnIncut>& incuts, const IExtractedObjects& objects)
{
    return subtractIncuts(region, incuts, [&](const CTextColumnIncut& incut) {
        const CSRect rect = stretchedRect(incut, region->Rect(), IST_OwnSide);
        const CSRect content = contentRect(objects, rect, region);
        // Without content there is no margin to halve, and the bounds of nothing must not enter
        // the averages below.
        if (content.IsEmpty())
            return rect;
        // Each free edge moves halfway to the content, while the incut's own side stays at the
        // region's edge. Rounding goes outward, so an odd pixel falls to the incut: a top of 100
        // with content from 121 gives 110, a bottom of 200 with content down to 181 gives 191.
        return CSRect(incut.IsLeft() ? rect.left : FloorDiv(rect.left + content.left, 2),
            FloorDiv(rect.top + content.top, 2), incut.IsRight() ? rect.right : CeilDiv(rect.right + content.right, 2),
            CeilDiv(rect.bottom + content.bottom, 2));
    });
}

} // namespace Paginax
