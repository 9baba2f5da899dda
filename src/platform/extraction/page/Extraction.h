// From an image to the objects on it: the entry points for the rest of the extraction. A host goes through
// IPageExtractor instead.
#pragma once

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class IObjectsExtractionParams;

// The objects of an image of any colour type with square pixels, in its coordinates. Ink outside the region is
// ignored, also in the result's black-and-white image; a null region stands for the whole image. When given,
// blackWhite is what BinarizePage made of the whole image; it is taken in place of binarising the image again.
CPtr<const IExtractedObjects> ExtractObjects(const Image::IImage& image, const IObjectsExtractionParams& params,
    const Image::IRegion* region = nullptr, const Image::IImage* blackWhite = nullptr);

// The black-and-white image that ExtractObjects works on. Tints come out white and dark grounds black.
CPtr<const Image::IImage> BinarizePage(const Image::IImage& image);

// The 8-connected components of a black-and-white image, by top, then left.
CPtr<CRasterComponents> ExtractRasterComponents(const Image::IImage& image);

// All the ink of a black-and-white image as one word fragment, with qualities, kind and kernel; null for a blank image.
CPtr<CWordFragment> ExtractWordFragment(const Image::IImage& image, const IObjectsExtractionParams& params);

} // namespace Paginax
