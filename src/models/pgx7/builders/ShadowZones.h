// The shadow zones that the final cleaner has found, held as copies and asked through a spatial index: an object is
// judged only against the zones around it, not against every zone of a stained page.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularAreasMapBody.h>

namespace Pgx7 {

class CShadowZones {
public:
    // Keeps a copy of the object.
    void Add(const CImageObject& object);

    // Whether a zone whose rectangle, grown by 1, contains `rect` passes the test. The test must not change anything;
    // which zones it is asked of, and in what order, is left open.
    template<class TTest>
    bool AnyAround(const CSRect& rect, TTest&& test) const
    {
        for (const int found : index.FindRectObjects(reach(rect))) {
            const auto& zone = static_cast<const CImageObject&>(*index.GetObjects().Object(found));
            if (zone.Rect().Inflated(1).Contains(rect) && test(zone))
                return true;
        }
        return false;
    }

private:
    CImageObjectList zones;
    Paginax::CRectangularAreasMapBody index;

    // A query that every zone around the rectangle meets strictly, empty and reversed rectangles included.
    static CSRect reach(const CSRect& rect);
};

} // namespace Pgx7
