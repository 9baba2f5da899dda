#include "models/pgx7/builders/ShadowZones.h"

namespace Pgx7 {

void CShadowZones::Add(const CImageObject& object)
{
    index.AddObject(zones.AddLast(object.MakeCopy()));
}

// A zone grown by 1 around the rectangle starts at most 1 past its left edge and ends at most 1 before its right one,
// and so it meets the rectangle's normalised extent grown by 2 on every side, held within the coordinates' range.
CSRect CShadowZones::reach(const CSRect& rect)
{
    return CSRect(CRect(rect).Normalized().Inflated(2));
}

} // namespace Pgx7
