// How surely one rectangle holds another. The threshold is on how far the inner one sticks out, at either end.
#pragma once

#include "toolset/fuzzy/FuzzyInterval.h"

#include <paginax/platform/base/Geometry.h>

namespace Paginax::FuzzyRectangularArea {

constexpr CQuality Contains(CSInterval outer, CSInterval inner, const CFuzzyThresholdBase<int>& threshold)
{
    return threshold.GreaterThan(inner.end - outer.end) * threshold.GreaterThan(outer.start - inner.start);
}

constexpr CQuality ContainsVertically(
    const CSRect& outer, const CSRect& inner, const CFuzzyThresholdBase<int>& threshold)
{
    return Contains(outer.VertInterval(), inner.VertInterval(), threshold);
}

constexpr CQuality ContainsHorizontally(
    const CSRect& outer, const CSRect& inner, const CFuzzyThresholdBase<int>& threshold)
{
    return Contains(outer.HorzInterval(), inner.HorzInterval(), threshold);
}

} // namespace Paginax::FuzzyRectangularArea
