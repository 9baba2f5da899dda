// Finds where the large pictures of a region lie, from its gradient components alone, and the empty strips that part
// them from what lies beside them. A local object: make it, ask, drop it.
#pragma once

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycCoverage;

class CComplexPicturesSeedsCreator {
public:
    CComplexPicturesSeedsCreator(const IExtractedObjects* extractedObjects, const Image::IRegion* region);

    // The smallest side that counts as picture-sized in the region, in pixels.
    static int GetMinPictureSize(const IExtractedObjects* extractedObjects, const Image::IRegion* region);

    // The gradient components that meet the region, are large for it and are no big word. In the page's order.
    [[nodiscard]] CArray<const CRasterComponent*> CollectLargeComponents() const;
    // The connected parts of those components that are still large once clipped to the region.
    [[nodiscard]] CArray<CPtr<Image::IRegion>> CreateSeeds() const;

    // The empty ranges of columns, or of rows, that cross the whole region next to a picture; disjoint and in order.
    // They cross no obstacle and, without the permission, do not run between the lines of a text block.
    [[nodiscard]] CArray<CSInterval> FindVertDivisionIntervals(const CArray<CSRect>& pictureRects,
        const CArray<CSRect>& obstacleRects, bool maySplitText, const CRxycCoverage& coverage) const;
    [[nodiscard]] CArray<CSInterval> FindHorzDivisionIntervals(const CArray<CSRect>& pictureRects,
        const CArray<CSRect>& obstacleRects, bool maySplitText, const CRxycCoverage& coverage) const;
    // Whether the strip is no more than the space between two lines of a block. A vertical one never is.
    bool CanSplitText(const CSRect& strip, bool isVertical, const CRxycCoverage& coverage) const;

private:
    struct CDivision;
    struct CHorzSearch;

    const int minPictureSize;
    const CPtr<const Image::IRegion> region;
    const CPtr<const IExtractedObjects> extractedObjects;
    // No background image of the source document meets the region, or one lies under all of it.
    const bool ignoreBackgroundXImages;

    bool isPictureSized(const CSRect& rect) const;
    bool hasLargeWordOverlapping(const CSRect& rect) const;
    CArray<CPtr<Image::IRegion>> createPicturesRegions() const;
    CPtr<Image::IRegion> createPicturesRegionTotal(const CArray<const CRasterComponent*>& components) const;
    void filterSeeds(CArray<CPtr<Image::IRegion>>& seeds) const;
    bool isSuspiciousBackgroundXImage(const CWordFragment& image) const;

    int minStrip() const;
    CArray<int> createOccupancyProfile(const CArray<CSRect>& pictureRects, const CArray<CSRect>& obstacleRects) const;
    void filterVertTextSplitIntervals(CArray<CSInterval>& intervals, const CRxycCoverage& coverage) const;
    CDivision findHorzDivisionInterval(CSInterval gap, TSide from, const CHorzSearch& search) const;
    CDivision correctDivisionByBackgroundXImages(TAxis axis, CSInterval interval) const;
    CArray<CSInterval> preferSure(CArray<CDivision> divisions) const;
};

} // namespace Paginax
