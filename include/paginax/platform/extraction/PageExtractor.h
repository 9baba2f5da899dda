// How a host that has only an image gets the page objects for the analysis.
//
//     const auto extractor = Vexo::CreateObject<Paginax::IPageExtractor>(Paginax::PageExtractorName);
//     const auto page = extractor->ExtractPage(*image, *Paginax::CreateObjectsExtractionParams());
#pragma once

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class IPageExtractor : public virtual IObject {
public:
    // Finds the words, separators, pictures and zones of an image of any colour type, in the image's coordinates.
    // Only the region is looked at; null stands for the whole image. The image's two resolutions must be equal, and
    // its lines level: see Image::EvenOutResolution and IImageServices::DetectSkew. Resolutions that differ or lie
    // outside the page's range (CheckPageResolution) are the internal error before anything is extracted. A host
    // that has measured the skew on what Binarize gave for this very image, and did not turn it, passes that as
    // blackWhite, so that the image is not binarised again.
    virtual CPtr<const Folimar::IPageObjects> ExtractPage(const Image::IImage& image,
        const IObjectsExtractionParams& params, const Image::IRegion* region = nullptr,
        const Image::IImage* blackWhite = nullptr) const = 0;

    // The black-and-white image that the objects would be found on; a quick one to measure the skew on.
    virtual CPtr<const Image::IImage> Binarize(const Image::IImage& image) const = 0;
};

inline constexpr wchar_t PageExtractorName[] = L"Paginax.PageExtractor";

} // namespace Paginax
