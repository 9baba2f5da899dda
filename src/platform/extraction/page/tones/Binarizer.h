// Tells ink from ground. A pixel is ink when it is clearly darker than the ground around it, or dark in itself.
// So tints and stains come out white, and a ground that carries light text comes out black, whatever its shade.
#pragma once

#include "platform/objects/blobs/RunImage.h"

namespace Paginax::Extraction {

class CToneMap;

CRunImage Binarize(const CToneMap& tones);

} // namespace Paginax::Extraction
