/*
 * Builds regions from rectangles and changes or combines them through the region interface. The
 * creation functions lead to a fresh empty region that is then given its rectangles in one call.
 * The tidying functions ask a region for a derived set of rectangles or holes and put that back
 * into the same region, while the combining ones return new regions.
 */
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/base/Text.h>

#include <iostream>

namespace ImageWrapper {

using Image::IRegion;
using Vexo::CArray;
using Vexo::CPtr;
using Vexo::CRect;

namespace {

// The sides are cut, not clamped: 40000 becomes -25536. A rectangle keeps its meaning only if its
// sides lie between -32768 and 32767.
CSRect cutTo16Bits(const CRect& rect)
{
    return { static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.right),
        static_cast<int16_t>(rect.bottom) };
}

// The white between x and the given side of the region. Where x lies behind that side, a band is reversed and void.
CPtr<IRegion> createBand(const IRegion* region, Vexo::TSide side, int x)
{
    VEXO_ASSUME(region != nullptr);
    // Filled rectangles span a row from its first pixel to its last, so gaps inside the row never
    // get into the band. For rows from 10 to 50, the left side and x = 4 give the band 4 to 10,
    // and the right side with x = 60 gives 50 to 60. With the left side and x = 12 the band would
    // run from 12 to 10 and adds nothing.
    return CreateRegion(region->GetFilledRects(),
        [=](const CRect& rows) { return rows.WithSide(OppositeSide(side), rows.Side(side)).WithSide(side, x); });
}

} // namespace

CPtr<IRegion> CreateRegion()
{
    return Vexo::CreateObject<IRegion>(L"Image.Region");
}

CPtr<IRegion> CreateRegion(const CRect& rect)
{
    CPtr<IRegion> region = CreateRegion();
    region->SetRect(rect);
    return region;
}

CPtr<IRegion> CreateRegion(std::span<const CRect> rects)
{
    CPtr<IRegion> region = CreateRegion();
    region->SetRects(rects);
    return region;
}

CPtr<IRegion> CreateRegion(std::span<const CSRect> rects)
{
    return CreateRegion(CArray<CRect>(rects.begin(), rects.end()));
}

CPtr<IRegion> CreateRegion(std::initializer_list<CRect> rects)
{
    // The span selects the overload for spans; passing the list on as it is would call this
    // function again.
    return CreateRegion(std::span(rects));
}

void CRegionBuilder::Add(const IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    // A rectangular region is fully described by its bounds, which saves fetching an array. Either
    // way the rectangles are copied, so the region may change or go away before Build.
    if (region->IsRectangular()) {
        Add(region->SurroundingRect());
        return;
    }
    const CArray<CRect> parts = region->GetRects();
    rects.insert(rects.end(), parts.begin(), parts.end());
}

CPtr<IRegion> OrRegions(const IRegion* first, const IRegion* second)
{
    VEXO_ASSUME(first != nullptr && second != nullptr);
    return first->United(second);
}

CPtr<IRegion> AndRegions(const IRegion* first, const IRegion* second)
{
    VEXO_ASSUME(first != nullptr && second != nullptr);
    return first->Intersected(second);
}

void FillHorzSpaces(IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    region->SetRects(region->GetFilledRects());
}

void MakeCompatible(IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    region->SetRects(region->GetCompatibleRects());
}

void FillHoles(IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    // The holes come as separate regions and are united first, so that the region itself is
    // changed only once.
    region->Unite(UniteRegions(region->GetHolesRegions()));
}

int CountConnectedComponents(const IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    return Vexo::SizeOf(region->GetConnectedRegions());
}

CArray<CSRect> GetRegionRects(const IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    const CArray<CRect> wideRects = region->GetRects();
    CArray<CSRect> rects(wideRects.size());
    std::ranges::transform(wideRects, rects.begin(), cutTo16Bits);
    return rects;
}

void GetRegionRects(const IRegion* region, CArray<CSRect>& rects)
{
    // The other form finishes before the assignment, so a null region raises the error while the
    // old content is still there.
    rects = GetRegionRects(region);
}

CPtr<IRegion> GetRegionBetween(int x, const IRegion* region)
{
    return createBand(region, Vexo::SD_Left, x);
}

CPtr<IRegion> GetRegionBetween(const IRegion* region, int x)
{
    return createBand(region, Vexo::SD_Right, x);
}

void TraceRegion(const IRegion* region)
{
    VEXO_ASSUME(region != nullptr);
    const auto text = [](const CRect& rect) { return Vexo::ToUtf8(UnicodeStr(rect)); };
    std::clog << "Region with surrounding rect " << text(region->SurroundingRect()) << '\n';
    // Counts in the order of GetRects, so the numbers match the indices in GetRegionRects; the
    // sides printed here are not cut to 16 bits.
    int number = 0;
    for (const CRect& rect : region->GetRects())
        std::clog << "Rect #" << number++ << " -> " << text(rect) << '\n';
}

} // namespace ImageWrapper
