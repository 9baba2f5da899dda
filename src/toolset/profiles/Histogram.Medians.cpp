/*
 * Finds the value at a given place in a list, and the place of a given value. Lists come either
 * written out or packed as values with counts. For the first kind a quantile becomes an index; for
 * packs it becomes a target that the running count must reach. The reverse functions count what
 * lies below and level with a value and leave the fraction to middleRank.
 */
#include "toolset/profiles/Histogram.h"

#include <algorithm>

using Vexo::rational;
using Vexo::SizeOf;

namespace Histogram {
namespace {

bool isProperQuantile(rational quantile)
{
    return quantile > 0 && quantile < 1;
}

std::int64_t totalCount(std::span<const CPackOfInts> packs)
{
    VEXO_ASSUME(!packs.empty());
    std::int64_t total = 0;
    for (const CPackOfInts& pack : packs) {
        VEXO_ASSUME(pack.Count >= 0);
        total += pack.Count;
    }
    return total;
}

// The packs must be sorted and the target no greater than their total, or the loop runs out. For
// (3, 1), (5, 2), (9, 1) a target of 2 gives 5. A target of 0 is met by the first pack.
int valueWhereCountReaches(std::span<const CPackOfInts> packs, std::int64_t target)
{
    std::int64_t count = 0;
    for (const CPackOfInts& pack : packs) {
        count += pack.Count;
        if (count >= target)
            return pack.Value;
    }
    VEXO_UNREACHABLE();
}

rational middleRank(std::int64_t belowCount, std::int64_t equalCount, std::int64_t total)
{
    VEXO_ASSUME(total > 0);
    // Doubling both parts keeps the half weight in whole numbers. In 1, 2, 2, 5 the value 2 has
    // one below and two equal: (2 + 2) / 8 = 1/2.
    const rational rank = rational(2 * belowCount + equalCount, 2 * total).Reduced();
    VEXO_ASSUME(rank >= 0 && rank <= 1);
    return rank;
}

} // namespace

int FindMedian(std::vector<int>& values)
{
    std::ranges::sort(values);
    return FindMedianSorted(values);
}

int FindMedianSorted(std::span<const int> values)
{
    VEXO_ASSUME(!values.empty());
    return values[values.size() / 2];
}

int FindSyMedian(std::vector<int>& values, rational quantile)
{
    std::ranges::sort(values);
    return FindSyMedianSorted(values, quantile);
}

int FindSyMedianSorted(std::span<const int> values, rational quantile)
{
    VEXO_ASSUME(!values.empty() && isProperQuantile(quantile));
    // A quantile below 1 keeps the index inside the list: 10 values and 1/4 give index 2.
    return values[quantile.FloorOf(SizeOf(values))];
}

rational FindSyMedianReverse(std::span<const int> values, int value)
{
    // For a missing value the equal range is empty and sits where the value would go, so the
    // elements before it still count as below.
    const auto equal = std::ranges::equal_range(values, value);
    return middleRank(equal.begin() - values.begin(), SizeOf(equal), SizeOf(values));
}

int FindMedian(std::vector<CPackOfInts>& packs)
{
    std::ranges::sort(packs, CPackOfIntComparer());
    return FindMedianSorted(packs);
}

int FindMedianSorted(std::span<const CPackOfInts> packs)
{
    return valueWhereCountReaches(packs, totalCount(packs) / 2);
}

int FindSyMedian(std::vector<CPackOfInts>& packs, rational quantile)
{
    VEXO_ASSUME(isProperQuantile(quantile));
    std::ranges::sort(packs, CPackOfIntComparer());
    return valueWhereCountReaches(packs, quantile.RoundedOf(totalCount(packs)));
}

rational FindSyMedianReverse(std::span<const CPackOfInts> packs, int value)
{
    std::int64_t belowCount = 0;
    std::int64_t equalCount = 0;
    for (const CPackOfInts& pack : packs) {
        // Stopping here relies on the packs being sorted by value.
        if (pack.Value > value)
            break;
        (pack.Value < value ? belowCount : equalCount) += pack.Count;
    }
    return middleRank(belowCount, equalCount, totalCount(packs));
}

} // namespace Histogram
