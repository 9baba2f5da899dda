#include "platform/extraction/page/PhotoReaches.h"

#include <algorithm>

namespace Paginax::Extraction {
namespace {

std::vector<CRect> surroundingRects(const std::vector<CPtr<Image::IRegion>>& reaches)
{
    std::vector<CRect> rects;
    for (const auto& reach : reaches)
        rects.push_back(reach->SurroundingRect());
    return rects;
}

// The grid's cell: the middle size of the photos, so that most lie in a cell or a few.
int usualSize(std::vector<CRect> rects)
{
    if (rects.empty())
        return 0;
    const auto middle = rects.begin() + SizeOf(rects) / 2;
    std::ranges::nth_element(rects, middle, {}, [](const CRect& rect) { return rect.MaxDimension(); });
    return middle->MaxDimension();
}

} // namespace

CPhotoReaches::CPhotoReaches(std::vector<CPtr<Image::IRegion>> allReaches)
    : reaches(std::move(allReaches))
    , rects(surroundingRects(reaches))
    , grid(rects, usualSize(rects))
{
}

int CPhotoReaches::OwnerOf(const CRect& rect) const
{
    const auto owns = [&](int index) { return rects[index].Contains(rect) && reaches[index]->HasIntersection(rect); };
    if (rect.IsEmpty())
        return firstOf(owns);
    // One that holds a rectangle with pixels meets it.
    int owner = -1;
    grid.ForEach(rect, [&](int index) {
        if ((owner < 0 || index < owner) && owns(index))
            owner = index;
    });
    return owner;
}

bool CPhotoReaches::AnyCovers(const CRect& rect, double share) const
{
    const auto covers = [&](int index) {
        return static_cast<double>(reaches[index]->IntersectionArea(rect)) >= static_cast<double>(rect.Area()) * share;
    };
    if (rect.IsEmpty() || share <= 0)
        return firstOf(covers) >= 0;
    // One that covers a positive share of a rectangle with pixels meets it.
    bool isCovered = false;
    grid.ForEach(rect, [&](int index) { isCovered = isCovered || covers(index); });
    return isCovered;
}

} // namespace Paginax::Extraction
