// Qualities of shares and likenesses, and the combination of the qualities of a range of objects.
// Keys are as in ranges/Selection.h.
#pragma once

#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/Quality.h>

namespace Paginax {

// The smaller of two measures over the larger, truncated. Neither is negative; two zeros are alike.
constexpr CQuality Likeness(std::int64_t first, std::int64_t second)
{
    return first == second ? BestQuality : CQuality(std::min(first, second), std::max(first, second));
}

// Whether the larger of two measures is at most `maxRatio` times the smaller, exactly; in 128 bits, so that the
// measures may be products of two counts.
constexpr bool AreWithinRatio(__int128_t first, __int128_t second, rational maxRatio)
{
    return std::max(first, second) * maxRatio.Denominator() <= std::min(first, second) * maxRatio.Numerator();
}

// The product from left to right; best for no items.
template<class Range, class Key = std::identity>
CQuality QualityOfAll(Range&& items, Key quality = {})
{
    CQuality result = BestQuality;
    for (auto&& item : items)
        result *= std::invoke(quality, item);
    return result;
}

// The "or" from left to right; worst for no items.
template<class Range, class Key = std::identity>
CQuality QualityOfAny(Range&& items, Key quality = {})
{
    CQuality result = WorstQuality;
    for (auto&& item : items)
        result |= std::invoke(quality, item);
    return result;
}

// The argument of CQuality::CombineQualities and CQuality::CombineGeometricQualities.
template<class Range, class Key, class Weight>
std::vector<CQualityPerPiece> QualityPiecesOf(Range&& items, Key quality, Weight weight)
{
    return Mapped(
        items, [&](auto&& item) { return CQualityPerPiece(std::invoke(quality, item), std::invoke(weight, item)); });
}

} // namespace Paginax
