// Finds the photos, halftones and engravings of a page, and tells them from patterned grounds under text.
#pragma once

#include "platform/extraction/page/Words.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::Extraction {

// Where tiny blobs lie as densely as only a halftone's dots do.
CRunImage FindGrain(const CBlobs& blobs, const CPrintScale& scale);
// As small as a halftone's dot.
bool IsGrainSized(const CBlob& blob, const CPrintScale& scale);

struct CPictures {
    // Pairwise disjoint.
    std::vector<CPtr<Image::IRegion>> photos;
    std::vector<CPtr<Image::IRegion>> textures;
};

// `tones` are the areas of continuous tone of a grey page; `text` the rectangles of the words that are surely text.
CPictures FindPictures(const CBlobs& blobs, const CRunImage& grain, std::vector<CPtr<Image::IRegion>> tones,
    std::span<const CRect> text, const CPrintScale& scale);

// A coarse outline of a drawing; null when it all but fills its rectangle.
CPtr<Image::IRegion> ShapeOfDrawing(const CBlobs& blobs, const CWord& drawing, const CPrintScale& scale);

} // namespace Paginax::Extraction
