// Whether a region in the shadow holds text, and whether it is a picture. The same regions come up for every pair of
// instances, so the lines and the classifications are kept.
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "elements/pictures/PictureClassifier.h"
#include "framework/DocumentModelContext.h"
#include "framework/DocumentModelInstance.h"

#include <deque>

namespace Paginax {

bool HasVerticalText(const CFoundTextBlock& block);

class CShadowRegionMeasures {
public:
    // The context must outlive the object.
    explicit CShadowRegionMeasures(const CDocumentModelContext& context)
        : context(context)
    {
    }

    // Negative for clean text, positive for noise. The region is read as the instance's block would be.
    int objectsInShadowRegionPenalty(
        const Image::IRegion* region, const CFoundTextBlock& block, const CDocumentModelInstance& instance);
    // The same for plain horizontal text.
    int objectsInShadowRegionPenalty(const Image::IRegion* region, bool ignoreGarbage);
    // Valid as long as this object.
    const CLineExtractionResult& extractLinesInFoundBlock(
        const CFoundTextBlock& block, const CDocumentModelInstance& instance);
    CQuality getPictureQuality(const Image::IRegion* region);

private:
    struct CLinesRequest {
        CPtr<const Folimar::IPageObjects> PageObjects;
        CPtr<const Image::IRegion> Region;
        bool IsInverted;
        bool IsVerticalCjk;
    };
    struct CCachedLineExtractionResult {
        CLinesRequest Request;
        CLineExtractionResult Result;

        bool IsSutableRequest(const CLinesRequest& other) const;
    };
    struct CPictureClassificationResult {
        CPtr<const Image::IRegion> Region;
        CQuality Quality;

        bool IsSutableRequest(const Image::IRegion* other) const { return Region->IsEqualTo(other); }
    };

    const CDocumentModelContext& context;
    std::deque<CCachedLineExtractionResult> lineExtractionCache;
    CArray<CPictureClassificationResult> pictureClassificationCache;
    std::optional<CPictureClassifier> pictureClassifier;

    CLinesRequest createRequest(
        const Image::IRegion* region, const CFoundTextBlock& block, const CDocumentModelInstance& instance) const;
    const CLineExtractionResult& extractLines(const CLinesRequest& request);
    int objectsInShadowRegionPenalty(const CLinesRequest& request, bool ignoreGarbage);
    const CPictureClassifier& getPictureClassifier();
};

} // namespace Paginax
