// Medians and means of a measure over a range of objects; keys are as in Selection.h.
//
//     lineHeight = WeightedMedianOf(lines, &CLineFragment::Height, &CLineFragment::Width).value_or(-1);
#pragma once

#include "toolset/profiles/Histogram.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

// The upper median, as Histogram::FindMedian gives it; nothing for an empty range.
template<class Range, class Key = std::identity>
std::optional<TKeyOf<Range, Key>> MedianOf(Range&& items, Key key = {})
{
    auto values = Mapped(items, key);
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + SizeOf(values) / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The key at place floor(size * quantile) in ascending order; nothing for an empty range.
template<class Range, class Key = std::identity>
std::optional<int> QuantileOf(Range&& items, rational quantile, Key key = {})
{
    auto values = Mapped(items, [&](auto&& item) -> int { return std::invoke(key, item); });
    if (values.empty())
        return std::nullopt;
    return Histogram::FindSyMedian(values, quantile);
}

template<class Range, class Key, class Weight>
std::vector<Histogram::CPackOfInts> PacksOf(Range&& items, Key key, Weight weight)
{
    return Mapped(items, [&](auto&& item) {
        return Histogram::CPackOfInts{ std::invoke(key, item), std::invoke(weight, item) };
    });
}

// The median of Histogram::FindMedian over packs; nothing when there are none.
inline std::optional<int> WeightedMedianOf(std::vector<Histogram::CPackOfInts> packs)
{
    if (packs.empty())
        return std::nullopt;
    return Histogram::FindMedian(packs);
}

template<class Range, class Key, class Weight>
std::optional<int> WeightedMedianOf(Range&& items, Key key, Weight weight)
{
    return WeightedMedianOf(PacksOf(items, key, weight));
}

// A weighted mean of integers, summed in 64 bits and read with a stated rounding. Reading an empty one is an
// internal error.
class CMean {
public:
    constexpr void Add(std::int64_t value, std::int64_t weight = 1)
    {
        sum += value * weight;
        totalWeight += weight;
    }

    constexpr bool IsEmpty() const { return totalWeight == 0; }
    constexpr std::int64_t Sum() const { return sum; }
    constexpr std::int64_t TotalWeight() const { return totalWeight; }

    // Toward zero, as integer division.
    constexpr int Trunc() const { return static_cast<int>(MulDivTrunc(sum, 1, totalWeight)); }
    constexpr int Floor() const { return static_cast<int>(FloorDiv(sum, totalWeight)); }
    constexpr int Ceil() const { return static_cast<int>(CeilDiv(sum, totalWeight)); }
    constexpr int RoundHalfUp() const { return static_cast<int>(RoundDivHalfUp(sum, totalWeight)); }
    constexpr int RoundHalfAway() const { return static_cast<int>(RoundDivHalfAway(sum, totalWeight)); }

    constexpr rational Exact() const
    {
        VEXO_ASSUME(!IsEmpty());
        return { sum, totalWeight };
    }

private:
    std::int64_t sum = 0;
    std::int64_t totalWeight = 0;
};

template<class Range, class Key, class Weight>
CMean WeightedMeanOf(Range&& items, Key key, Weight weight)
{
    CMean mean;
    for (auto&& item : items)
        mean.Add(std::invoke(key, item), std::invoke(weight, item));
    return mean;
}

template<class Range, class Key = std::identity>
CMean MeanOf(Range&& items, Key key = {})
{
    return WeightedMeanOf(items, key, [](const auto&) { return 1; });
}

} // namespace Paginax
