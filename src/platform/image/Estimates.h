// The measurements behind the image services.
#pragma once

#include <paginax/platform/image/ImageServices.h>

#include <optional>

namespace Image {

// A null region is the whole image.
CColorValue FindBackgroundColor(const IImage& image, const IRegion* region);
// The degrees clockwise that level the lines; nothing when the image shows none.
std::optional<rational> FindSkewAngle(const IImage& image, unsigned flags);

} // namespace Image
