// Forms the region of a block: it covers some regions with a margin, keeps out of others, stays inside a frame,
// and has a simple staircase for an outline.
#pragma once

#include <paginax/platform/image/Region.h>

namespace Paginax {

class CRegionFormer {
public:
    using TRegions = CArray<CPtr<const Image::IRegion>>;

    // The working types, defined in the former's own headers.
    class CBorder;
    class CBorders;
    class CDistanceLine;
    class CDistanceMap;

    // The frame must not be empty. Notches of the outline that are small for the line height (in pixels) are filled;
    // zero or less leaves them. The arrays are borrowed and must outlive the former. The auxiliary regions have no
    // effect.
    CRegionFormer(const Image::IRegion* frame, int resolution, int lineHeight, const TRegions& regionsToCover,
        const TRegions& regionsToAvoid, const TRegions& auxiliaryRegions = noRegions);

    // Never null. Holds all that is to be covered within the frame, and may fall into several parts.
    // `tight`: the sides follow the covered regions at about `margin` pixels; else they go as far out as they can.
    // `simplifyFarObstacles`: an obstacle whose bounding rectangle is beyond the margin counts as that rectangle.
    CPtr<Image::IRegion> FormRegion(int margin, bool tight, bool simplifyFarObstacles) const;

private:
    static const TRegions noRegions;

    const CPtr<const Image::IRegion> frame;
    const int resolution;
    const int lineHeight;
    const TRegions& regionsToCover;
    const TRegions& regionsToAvoid;
    const TRegions& auxiliaryRegions;

    void createBorders(bool correct, const TRegions& obstacles, CBorders& inner, CBorders& outer) const;
    void breakBorders(const CBorders& inner, CBorders& outer) const;
    void straightenBorders(CBorders& borders) const;
    int getMaxBorderDistance() const;
    int getMaxBorderDifference() const;
    CPtr<Image::IRegion> createRegion(const TRegions& regions) const;
    static CPtr<Image::IRegion> createRegion(const CRect& rect, const CBorders& borders);
    CPtr<Image::IRegion> correctRegion(
        const Image::IRegion* formed, const Image::IRegion* covered, const Image::IRegion* avoided) const;
    static bool isSimpleRegion(const Image::IRegion* region, const CBorders& borders);
};

} // namespace Paginax
