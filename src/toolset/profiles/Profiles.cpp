/*
 * Records each weighted interval as a step up at its start and a step down at its end, then
 * integrates the steps into the profile.
 */
#include "toolset/profiles/Profiles.h"

#include "toolset/profiles/Histogram.h"

namespace Paginax {

CProfileBuilder::CProfileBuilder(CInterval extent)
    : extent(extent)
    , steps(std::max(0, extent.Length()) + 1)
{
}

void CProfileBuilder::Add(CInterval interval, int weight)
{
    const CInterval inside = interval & extent;
    if (inside.IsEmpty())
        return;
    steps[inside.start - extent.start] += weight;
    // An interval that reaches the end of the extent steps down in the extra last slot, which
    // Build leaves out.
    steps[inside.end - extent.start] -= weight;
}

std::vector<int> CProfileBuilder::Build() const
{
    std::vector<int> profile(steps.begin(), steps.end() - 1);
    Histogram::Integrate(profile);
    return profile;
}

} // namespace Paginax
