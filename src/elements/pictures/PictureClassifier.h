// How much a region of the page looks like a picture, by two opinions of which either may convince: that of a trained
// classifier, and a bonus for standing alone in white space.
//
// Cheap to create. The isolation bonus analyses the whole page on first use, so whoever wants it keeps the classifier.
#pragma once

#include "toolset/fuzzy/FuzzyInterval.h"

#include <paginax/platform/layout/Classification.h>
#include <paginax/platform/layout/PageObjects.h>

#include <memory>

namespace Paginax {

class CPictureClassifier {
public:
    bool UseClassifier = true;
    bool UseIsolationBonus = false;
    // The narrowest white gap around the region, in line heights, at which the bonus begins and at which it is full.
    CFuzzyThreshold<rational> IsolationThreshold{ rational(1), rational(2) };

    // Borrows both; neither may be null.
    CPictureClassifier(const Folimar::IPageObjects* pageObjects, const IObjectsExtractionParams* params);
    ~CPictureClassifier();

    // The region must not be empty. The trained classifier has a say only on a page with gradient images.
    CQuality EstimateQuality(const Image::IRegion* region, TClassifierType type) const;

private:
    struct CIsolationBonusData;

    const Folimar::IPageObjects* const pageObjects;
    const IObjectsExtractionParams* const params;
    mutable std::unique_ptr<CIsolationBonusData> isolationData;

    CQuality estimateQualityByClassifier(const Image::IRegion* region, TClassifierType type) const;
    CQuality calculateBonusForIsolation(const Image::IRegion* region) const;
    const CIsolationBonusData& getIsolationBonusData() const;
};

} // namespace Paginax
