// The measures from which a shadow hypothesis gets its quality. None reports an error: what is unusable is worst.
#pragma once

#include "models/shadow/estimates/ShadedPage.h"

namespace Paginax {

class CPictureClassifier;

// Rates the main piece of the region that is free of the type's shadow. Unless that is worst, sets the result to it.
CQuality createAndEstimateNonShadowRegion(
    const CShadedPage& page, const CShadowDescription& description, TShadowType type, Image::IRegion* result);
// A page is one compact piece with straight edges that run past its text, not through it.
CQuality calculateNonShadowRegionQuality(const CShadedPage& page, const Image::IRegion* region);

// Books what lies in the shadow part as missed text or as shadow. A column close to the page lowers the quality.
void updateQualityByMissedObjects(const CShadedPage& page, const CShadowCut& cut, CShadowBalance& balance);

// For the white margins through which the region's four borders run.
CQuality calcBonusForWhitespaceAroundPage(const CShadedPage& page, const Image::IRegion* nonShadowRegion);

// How much the shadow part looks like a printed picture that reaches the page's edge.
CQuality estimateShadowAsPictureQuality(
    const CShadedPage& page, const CShadowCut& cut, const CPictureClassifier& classifier);

// The region keeps some rules of a table whole and cuts others.
bool hasRemovedTableSeparators(const CShadedPage& page, const Image::IRegion* region);

struct CObjectsDifference {
    static constexpr int NotableWeight = 32;

    // Of text and rules.
    int64_t ContentWeight = 0;
    int64_t NoiseWeight = 0;

    bool IsSlight() const { return std::min(ContentWeight, NoiseWeight) < NotableWeight; }
    bool IsSurelyNotable() const { return std::min(ContentWeight, NoiseWeight) > NotableWeight; }
};

// Weighs what lies in the first region but not in the second, until it is surely notable. The line height may be -1.
CObjectsDifference calcObjectsDifference(
    const CShadedPage& page, int kernelLineHeight, const Image::IRegion* first, const Image::IRegion* second);

} // namespace Paginax
