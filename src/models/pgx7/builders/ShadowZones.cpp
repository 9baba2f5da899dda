#include "models/pgx7/builders/ShadowZones.h"

#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"

#include <climits>

namespace Pgx7 {

CZoneParts::CZoneParts(const CImageObject& zone)
    : zone(zone)
{
    int highestTop = INT_MIN;
    for (const CImageObject& child : zone.Children) {
        index.AddObject(&child);
        highestTop = std::max(highestTop, child.Top());
        highestTops.push_back(highestTop);
    }
}

// The walk ends at the first child whose top reaches the bottom, which is where the highest top so far first does;
// the children it passes that do not meet the rectangle add nothing.
int64_t CZoneParts::CoveredArea(const CSRect& rect) const
{
    if (!zone.HasChildren())
        return zone.GetIntersectionArea(rect);
    const auto end = static_cast<int>(std::ranges::lower_bound(highestTops, int{ rect.bottom }) - highestTops.begin());
    int64_t area = 0;
    for (const int number : index.FindRectObjects(rect)) {
        if (number < end)
            area += childAt(number).GetIntersectionArea(rect);
    }
    return area;
}

// Only a child that meets the rectangle narrowed by a pixel can be dense beneath it.
bool CZoneParts::LiesOnDensePart(const CSRect& rect) const
{
    return std::ranges::any_of(index.FindRectObjects(rect.Inflated(-1, 0)),
        [&](int number) { return Pgx7::LiesOnDensePart(rect, childAt(number)); });
}

const CImageObject& CZoneParts::childAt(int number) const
{
    return static_cast<const CImageObject&>(*index.GetObjects().Object(number));
}

void CShadowZones::Add(const CImageObject& object)
{
    const CImageObject* zone = zones.AddLast(object.MakeCopy());
    index.AddObject(zone);
    numbers.emplace(zone, SizeOf(parts));
    parts.push_back(std::make_unique<CZoneParts>(*zone));
}

const CZoneParts& CShadowZones::PartsOf(const CImageObject& zone) const
{
    const auto found = numbers.find(&zone);
    VEXO_ASSUME(found != numbers.end());
    return *parts[found->second];
}

// A zone grown by 1 around the rectangle starts at most 1 past its left edge and ends at most 1 before its right one,
// and so it meets the rectangle's normalised extent grown by 2 on every side, held within the coordinates' range.
CSRect CShadowZones::reach(const CSRect& rect)
{
    return CSRect(CRect(rect).Normalized().Inflated(2));
}

} // namespace Pgx7
