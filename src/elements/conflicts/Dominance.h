// When one of two conflicting objects is so much larger, or so much better, that details do not matter.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/objects/Quality.h>

namespace Paginax::Conflicts {

inline constexpr rational SuperiorAreaRatio{ 5, 2 };
inline constexpr CQuality InferiorQualityShare{ 896 };

constexpr bool IsSuperiorArea(int64_t area, int64_t other)
{
    return area > SuperiorAreaRatio.TruncOf(other);
}

constexpr bool DominatesByArea(const CSRect& rect, const CSRect& other)
{
    return rect.Contains(other) && IsSuperiorArea(rect.Area(), other.Area());
}

constexpr bool IsSuperiorQuality(CQuality quality, CQuality other)
{
    return other < quality * InferiorQualityShare;
}

} // namespace Paginax::Conflicts
