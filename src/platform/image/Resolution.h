// The rules about resolutions that files, transformers and services share.
#pragma once

#include <algorithm>

namespace Image {

// Programs that know no resolution write 72 or 96, and no page is scanned finer than the upper bound.
inline constexpr int MinPlausibleResolution = 100;
inline constexpr int MaxPlausibleResolution = 2400;

constexpr bool IsPlausibleResolution(int resolution)
{
    return MinPlausibleResolution <= resolution && resolution <= MaxPlausibleResolution;
}

constexpr int HalvedResolution(int resolution)
{
    return std::max(1, resolution / 2);
}

constexpr int DoubledResolution(int resolution)
{
    return 2 * resolution;
}

} // namespace Image
