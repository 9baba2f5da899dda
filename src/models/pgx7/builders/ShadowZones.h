// The shadow zones that the final cleaner has found, held as copies and asked through a spatial index: an object is
// judged only against the zones around it, not against every zone of a stained page.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularAreasMapBody.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Pgx7 {

// The children of a zone, asked by position: a shadow of a noisy scan holds thousands of pieces, and every doubtful
// object in it is put to them.
class CZoneParts {
public:
    explicit CZoneParts(const CImageObject& zone);

    // ChildIntersectionArea of the zone and the rectangle: the overlap of the children from the first down to the
    // first whose top lies at or below the rectangle's bottom, or the zone's own without children.
    int64_t CoveredArea(const CSRect& rect) const;
    // Whether the rectangle lies on a dense child of the zone (LiesOnDensePart of any).
    bool LiesOnDensePart(const CSRect& rect) const;

private:
    const CImageObject& zone;
    Paginax::CRectangularAreasMapBody index;
    // Of the children in list order: the highest top up to each.
    std::vector<int> highestTops;

    const CImageObject& childAt(int number) const;
};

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

    // Of a zone that AnyAround hands to its test.
    const CZoneParts& PartsOf(const CImageObject& zone) const;

private:
    CImageObjectList zones;
    Paginax::CRectangularAreasMapBody index;
    // In the order of the zones, and the place of each zone there.
    std::vector<std::unique_ptr<CZoneParts>> parts;
    std::unordered_map<const CImageObject*, int> numbers;

    // A query that every zone around the rectangle meets strictly, empty and reversed rectangles included.
    static CSRect reach(const CSRect& rect);
};

} // namespace Pgx7
