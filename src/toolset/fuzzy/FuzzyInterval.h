// Soft decisions: ramps and trapezoids that turn a measure into a quality.
//
//     constexpr CFuzzyThreshold captionDistance{ rational(1), rational(2) };
//     captionDistance.Below(rational(gap, lineHeight));
//     FallingRamp(gap, lineHeight / 2, 2 * lineHeight);
//
// Measures and bounds are integers of any width, rationals, doubles or qualities; integers mix with the next two.
// Between the bounds the result is the fraction of the way, truncated. Bounds may be negative; equal or reversed ones
// make a step just above the lower bound.
#pragma once

#include "toolset/geometry/Points.h"

#include <paginax/platform/objects/Quality.h>

#include <algorithm>
#include <concepts>
#include <type_traits>

namespace Paginax {
namespace Detail {

// The type in which a ramp is computed.
template<class... T>
using TRampValue = std::conditional_t<(std::integral<T> && ...), std::int64_t, std::common_type_t<T...>>;

// (to - from) / (upper - lower), for from and to in order between the bounds.
template<class T>
constexpr CQuality ShareOfRamp(T from, T to, T lower, T upper)
{
    const T whole = upper - lower;
    // A difference of rationals that leaves 32 bits is approximated, and could come out above the whole.
    const T part = std::min(to - from, whole);
    if constexpr (std::floating_point<T>)
        return CQuality(static_cast<int>(part / whole * BestQuality.Value()));
    else
        return CQuality(part, whole);
}

} // namespace Detail

// Worst up to and including the lower bound, best from the upper one on.
template<class Measure, class Lower, class Upper>
constexpr CQuality RisingRamp(Measure measure, Lower lower, Upper upper)
{
    using T = Detail::TRampValue<Measure, Lower, Upper>;
    if (T(measure) <= T(lower))
        return WorstQuality;
    if (T(measure) >= T(upper))
        return BestQuality;
    return Detail::ShareOfRamp<T>(lower, measure, lower, upper);
}

// Best up to and including the lower bound, worst from the upper one on. Both ramps truncate, so this is not quite
// the complement of the rising one.
template<class Measure, class Lower, class Upper>
constexpr CQuality FallingRamp(Measure measure, Lower lower, Upper upper)
{
    using T = Detail::TRampValue<Measure, Lower, Upper>;
    if (T(measure) <= T(lower))
        return BestQuality;
    if (T(measure) >= T(upper))
        return WorstQuality;
    return Detail::ShareOfRamp<T>(measure, upper, lower, upper);
}

// A bound that lies somewhere between two values.
template<class T>
struct CFuzzyThresholdBase {
    T Lower{};
    T Upper{};

    // Spelt out, because the static analyser does not follow a derived class's aggregate initialisation of its base.
    constexpr CFuzzyThresholdBase() = default;
    constexpr CFuzzyThresholdBase(T lower, T upper)
        : Lower(lower)
        , Upper(upper)
    {
    }

    // How surely the threshold is less than the measure: the rising ramp.
    constexpr CQuality LessThan(const auto& measure) const { return RisingRamp(measure, Lower, Upper); }
    // How surely the threshold is greater than the measure: the falling ramp.
    constexpr CQuality GreaterThan(const auto& measure) const { return FallingRamp(measure, Lower, Upper); }
};

// The form for tuning values: it deduces its type, and reads from the side of the measure.
template<class T>
struct CFuzzyThreshold : CFuzzyThresholdBase<T> {
    constexpr CFuzzyThreshold() = default;
    constexpr CFuzzyThreshold(T lower, T upper)
        : CFuzzyThresholdBase<T>(lower, upper)
    {
    }

    // How surely the measure lies above the threshold: the rising ramp.
    constexpr CQuality Above(const auto& measure) const { return this->LessThan(measure); }
    // How surely the measure lies below the threshold: the falling ramp.
    constexpr CQuality Below(const auto& measure) const { return this->GreaterThan(measure); }

    // A threshold stated in points, each bound converted by FromPunctsToPixels.
    constexpr CFuzzyThreshold<int> InPixels(int resolution) const
    {
        return { FromPunctsToPixels(this->Lower, resolution), FromPunctsToPixels(this->Upper, resolution) };
    }

    // A threshold stated in units such as line heights, both bounds multiplied exactly.
    constexpr CFuzzyThreshold Times(int unit) const { return { this->Lower * unit, this->Upper * unit }; }
};

template<class Lower, class Upper>
CFuzzyThreshold(Lower, Upper) -> CFuzzyThreshold<std::common_type_t<Lower, Upper>>;

// A trapezoid: the rising ramp over the first two corners times the falling ramp over the last two.
template<class T>
struct CFuzzyIntervalBase {
    T FuzzyBegin;
    T SureBegin;
    T SureEnd;
    T FuzzyEnd;

    constexpr CFuzzyIntervalBase(T fuzzyBegin, T sureBegin, T sureEnd, T fuzzyEnd)
        : FuzzyBegin(fuzzyBegin)
        , SureBegin(sureBegin)
        , SureEnd(sureEnd)
        , FuzzyEnd(fuzzyEnd)
    {
        VEXO_ASSUME(sureBegin <= sureEnd);
    }

    constexpr CQuality Contains(const auto& measure) const
    {
        return RisingRamp(measure, FuzzyBegin, SureBegin) * FallingRamp(measure, SureEnd, FuzzyEnd);
    }
};

// The form for tuning values, as CFuzzyThreshold.
template<class T>
struct CFuzzyInterval : CFuzzyIntervalBase<T> {
    using CFuzzyIntervalBase<T>::CFuzzyIntervalBase;

    constexpr CFuzzyInterval<int> InPixels(int resolution) const
    {
        return { FromPunctsToPixels(this->FuzzyBegin, resolution), FromPunctsToPixels(this->SureBegin, resolution),
            FromPunctsToPixels(this->SureEnd, resolution), FromPunctsToPixels(this->FuzzyEnd, resolution) };
    }

    constexpr CFuzzyInterval Times(int unit) const
    {
        return { this->FuzzyBegin * unit, this->SureBegin * unit, this->SureEnd * unit, this->FuzzyEnd * unit };
    }
};

template<class A, class B, class C, class D>
CFuzzyInterval(A, B, C, D) -> CFuzzyInterval<std::common_type_t<A, B, C, D>>;

} // namespace Paginax
