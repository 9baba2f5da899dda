// Small images written as text: '#' is black, '.' is white.
#pragma once

#include <paginax/platform/image/Transformations.h>

#include <string>
#include <vector>

namespace Image {

using CArt = std::vector<std::string>;

CPtr<IImage> FromArt(const CArt& rows, TColorType type = CT_BlackWhite, int resolution = 300);
// Grey and colour pixels show black when darker than middle grey. An invalid line raises the internal error.
CArt ToArt(const IImage* image);

} // namespace Image
