// Making, combining and tidying regions. A null region raises the internal error.
#pragma once

#include <paginax/platform/image/Region.h>

#include <functional>
#include <initializer_list>
#include <ranges>

namespace ImageWrapper {

// Empty.
Vexo::CPtr<Image::IRegion> CreateRegion();
// Empty for an empty or reversed rectangle. Also takes a CSRect.
Vexo::CPtr<Image::IRegion> CreateRegion(const Vexo::CRect& rect);
// The union of the rectangles.
Vexo::CPtr<Image::IRegion> CreateRegion(std::span<const Vexo::CRect> rects);
Vexo::CPtr<Image::IRegion> CreateRegion(std::span<const CSRect> rects);
Vexo::CPtr<Image::IRegion> CreateRegion(std::initializer_list<Vexo::CRect> rects);

// The union of the items' rectangles: CreateRegion(lines, &CLine::Rect).
template<std::ranges::range Items, class Projection>
Vexo::CPtr<Image::IRegion> CreateRegion(Items&& items, Projection rectOf)
{
    Vexo::CArray<Vexo::CRect> rects;
    for (const auto& item : items)
        rects.push_back(std::invoke(rectOf, item));
    return CreateRegion(rects);
}

// Gathers rectangles and regions in a loop, to be united in one sweep at its end.
class CRegionBuilder {
public:
    void Add(const Vexo::CRect& rect) { rects.push_back(rect); }
    void Add(const Image::IRegion* region);

    Vexo::CPtr<Image::IRegion> Build() const { return CreateRegion(rects); }

private:
    Vexo::CArray<Vexo::CRect> rects;
};

// The union of many regions, or of the items' regions: UniteRegions(words, &CWordFragment::GetRegion).
template<std::ranges::range Items, class Projection = std::identity>
Vexo::CPtr<Image::IRegion> UniteRegions(Items&& items, Projection regionOf = {})
{
    CRegionBuilder builder;
    for (const auto& item : items)
        builder.Add(std::invoke(regionOf, item));
    return builder.Build();
}

// New regions; the arguments stay as they are.
Vexo::CPtr<Image::IRegion> OrRegions(const Image::IRegion* first, const Image::IRegion* second);
Vexo::CPtr<Image::IRegion> AndRegions(const Image::IRegion* first, const Image::IRegion* second);

// Every row becomes one run from its first pixel to its last.
void FillHorzSpaces(Image::IRegion* region);
// Fills the horizontal spaces and links what then still lies apart, so that IRegion::IsCompatible holds. Adds pixels.
void MakeCompatible(Image::IRegion* region);
void FillHoles(Image::IRegion* region);

int CountConnectedComponents(const Image::IRegion* region);

// The region's rectangles in its own order (see IRegion::GetRects), cut to 16 bits.
Vexo::CArray<CSRect> GetRegionRects(const Image::IRegion* region);
// The same into an array, whose content is replaced.
void GetRegionRects(const Image::IRegion* region, Vexo::CArray<CSRect>& rects);

// On every row of the region, the white from x up to its first pixel.
Vexo::CPtr<Image::IRegion> GetRegionBetween(int x, const Image::IRegion* region);
// On every row of the region, the white from its last pixel up to x.
Vexo::CPtr<Image::IRegion> GetRegionBetween(const Image::IRegion* region, int x);

// Writes the bounds and the rectangles to the standard log stream.
void TraceRegion(const Image::IRegion* region);

} // namespace ImageWrapper
