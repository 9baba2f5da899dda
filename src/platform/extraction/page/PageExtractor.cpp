/*
 * Makes page extraction available as a registered class. Binarizing is passed straight on;
 * extracting checks the resolution first, then finds the objects and bundles them with their
 * images, parameters and region.
 */
#include "platform/extraction/page/Extraction.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/layout/StoredPageObjects.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>

namespace Paginax {
namespace {

class CPageExtractor : public IPageExtractor {
public:
    CPtr<const Image::IImage> Binarize(const Image::IImage& image) const override { return BinarizePage(image); }

    CPtr<const Folimar::IPageObjects> ExtractPage(const Image::IImage& image, const IObjectsExtractionParams& params,
        const Image::IRegion* region, const Image::IImage* blackWhite) const override
    {
        CheckPageResolution(&image);
        const auto objects = ExtractObjects(image, params, region, blackWhite);
        // A black-and-white source serves as its own black-and-white image and leaves the colour
        // image null; for other sources the extracted objects supply it. Parameters and region are
        // duplicated, so later changes to the caller's own do not reach the page.
        return MakeObject<Folimar::CPageObjects>(Folimar::CPageContent{ .OriginalImage = &image,
            .ColorImage = image.IsBlackWhite() ? nullptr : &image,
            .BlackWhiteImage = image.IsBlackWhite() ? &image : &objects->PageImage(),
            .ExtractedObjects = objects,
            .ExtractionParams = params.Duplicate(),
            .Region = region == nullptr ? nullptr : region->Copy() });
    }
};

const CClassRegistrar<CPageExtractor> registrar(PageExtractorName);

} // namespace
} // namespace Paginax
