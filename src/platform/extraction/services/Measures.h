// The two small conversions by which the page services and the classifiers judge what they have measured.
#pragma once

#include <paginax/platform/objects/Quality.h>

#include <algorithm>

namespace Paginax::Services {

// Worst at one value, best at another, linear between them and flat beyond. The best value may be the smaller one.
struct CRamp {
    double Worst;
    double Best;

    constexpr CQuality At(double value) const
    {
        const double share = std::clamp((value - Worst) / (Best - Worst), 0.0, 1.0);
        return CQuality(static_cast<int>(share * BestQuality.Value()));
    }
};

// At least one pixel.
constexpr int PointsToPixels(int points, int resolution)
{
    constexpr int pointsPerInch = 72;
    return std::max(1, points * resolution / pointsPerInch);
}

// 0 of nothing.
constexpr double ShareOf(int64_t part, int64_t whole)
{
    return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

} // namespace Paginax::Services
