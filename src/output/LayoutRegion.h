// The way of a separator's or a layer's region from the page objects into the caller's layout.
#pragma once

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

// Cuts a region in image coordinates to the image. Null when nothing is left, or when the rest does not lie wholly in
// the analysed region.
inline CPtr<const Image::IRegion> FitIntoLayout(
    const Image::IRegion& imageRegion, const Folimar::IPageObjects& pageObjects, const Image::IRegion& analyzedRegion)
{
    const CPtr<const Image::IRegion> visible = imageRegion.Intersected(pageObjects.ImageRect());
    return !visible->IsEmpty() && analyzedRegion.Contains(visible) ? visible : nullptr;
}

} // namespace Paginax
