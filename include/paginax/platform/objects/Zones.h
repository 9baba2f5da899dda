// Grounds other than blank paper.
#pragma once

#include <paginax/platform/objects/PageObject.h>
#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularObjectsContainer.h>

namespace Paginax {

// A dark ground that carries light text. The zones of a page do not overlap.
class CInvertedZone : public CPageObject {
public:
    explicit CInvertedZone(const CSRect& rect, CQuality quality = BestQuality);

    CQuality Quality() const { return quality; }

    // Appends the zone's outline as rectangles one pixel thick that lie just inside it: the upper and the lower edges
    // to one array, the left and the right edges to the other.
    void GetBorderRects(CArray<CSRect>& horizontal, CArray<CSRect>& vertical) const;

private:
    CQuality quality;
};

// A halftone or patterned ground.
class CTextureArea : public CPageObject {
public:
    using CPageObject::CPageObject;
};

class CInvertedZones : public CFastObject, public CRectangularObjectsContainer<const CInvertedZone> { };
class CTextureAreas : public CFastObject, public CRectangularObjectsContainer<const CTextureArea> { };

} // namespace Paginax
