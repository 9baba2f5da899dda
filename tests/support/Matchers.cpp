/*
 * Compares rectangles side by side within a tolerance and prints values for failure messages. Both
 * factories build the same matcher and differ only in the tolerance they give.
 */
#include "support/Matchers.h"

namespace Paginax {

CNearMatcher::CNearMatcher(const CRect& expected, int tolerance)
    : expected(expected)
    , tolerance(tolerance)
{
}

void CNearMatcher::DescribeTo(std::ostream* stream) const
{
    *stream << "lies within " << tolerance << " pixels of " << expected;
}

void CNearMatcher::DescribeNegationTo(std::ostream* stream) const
{
    *stream << "lies more than " << tolerance << " pixels from " << expected;
}

bool CNearMatcher::matches(const CRect& actual, std::ostream* explanation) const
{
    // Written before the comparison, so that the rectangle is described whether or not it matches.
    // A caller that wants no explanation passes null.
    if (explanation != nullptr)
        *explanation << "whose rectangle is " << actual;
    return std::ranges::all_of(
        AllSides, [&](TSide side) { return std::abs(actual.Side(side) - expected.Side(side)) <= tolerance; });
}

CNearMatcher Near(const CRect& rect, int tolerance)
{
    return { rect, tolerance };
}

CNearMatcher HasRect(const CRect& rect)
{
    return { rect, 0 };
}

void PrintTo(CQuality quality, std::ostream* stream)
{
    *stream << "quality " << quality.Value();
}

} // namespace Paginax
