// Finds the dark grounds that carry light text.
#pragma once

#include "platform/extraction/page/Words.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::Extraction {

struct CDarkGrounds {
    // Pairwise disjoint.
    std::vector<CPtr<Image::IRegion>> zones;
    // All the zones together.
    CRunImage pixels;
    // The light print in them, as black.
    CRunImage print;
};

// `graphics` holds those blobs of the ink that may be grounds.
CDarkGrounds FindDarkGrounds(const CRunImage& ink, const CRunImage& graphics, const CWordStyle& style);

} // namespace Paginax::Extraction
