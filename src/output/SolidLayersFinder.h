// Makes vector picture blocks of the solid layers of a page: the rectangles filled with one colour other than the
// paper's. They are its inverted zones, the boxes of gradient separators, and the tinted boxes of black ones.
#pragma once

#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

struct CSeparatorKinds;

class CSolidLayersFinder {
public:
    explicit CSolidLayersFinder(const Folimar::IPageObjects* pageObjects);

    // Of the layers that lie wholly in the region, in the order of their kinds above. The region and the blocks are in
    // image coordinates.
    [[nodiscard]] CArray<CPtr<Folimar::IVectorPictureBlock>> Find(const Image::IRegion& region) const;

private:
    struct CHypothesis;
    using CHypotheses = CArray<CHypothesis>;

    const CPtr<const Folimar::IPageObjects> pageObjects;

    void findByInvertedZones(const Image::IRegion& region, CHypotheses& hypotheses) const;
    void findBySeparatorBoxes(const Image::IRegion& region, CSeparatorKinds kinds, CHypotheses& hypotheses) const;
    CPtr<const Image::IRegion> convertRegion(const Image::IRegion& objectsRegion, const Image::IRegion& region) const;
    void detectBackgroundColors(CHypotheses& hypotheses) const;
    CArray<Image::CColorValue> detectBackgroundColors(const CArray<CPtr<const Image::IRegion>>& objectsRegions) const;
    Image::CColorValue detectBackgroundColor(const Image::IRegion* objectsRegion) const;
    CPtr<Image::IRegion> toObjects(const Image::IRegion& imageRegion) const;
    void filterHypothesesByBackgroundColor(CHypotheses& hypotheses) const;
};

} // namespace Paginax
