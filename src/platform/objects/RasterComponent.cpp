#include <paginax/platform/objects/RasterComponent.h>

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Paginax {
namespace {

// A count beyond the range of int is taken as its nearest end, which no page holds, so that the page's rules refuse it
// rather than see a count that wrapped round.
int saturated(int64_t count)
{
    return static_cast<int>(
        std::clamp<int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

CRasterStatistics CRasterStatistics::Solid(int width, int height)
{
    return { .blackPixels = saturated(int64_t{ width } * height),
        .horizontalRuns = height,
        .verticalRuns = width,
        .longestHorizontalRun = width,
        .longestVerticalRun = height };
}

CRasterStatistics CRasterStatistics::Transposed() const
{
    CRasterStatistics result = *this;
    std::swap(result.horizontalRuns, result.verticalRuns);
    std::swap(result.longestHorizontalRun, result.longestVerticalRun);
    return result;
}

// A stroke has about as many runs across it as it is long, and few along it.
int CRasterStatistics::StrokeWidth() const
{
    return std::max(1, RoundDivHalfUp(blackPixels, std::max(1, horizontalRuns + verticalRuns)));
}

CRasterStatistics& CRasterStatistics::operator+=(const CRasterStatistics& other)
{
    blackPixels = saturated(int64_t{ blackPixels } + other.blackPixels);
    holes = saturated(int64_t{ holes } + other.holes);
    horizontalRuns = saturated(int64_t{ horizontalRuns } + other.horizontalRuns);
    verticalRuns = saturated(int64_t{ verticalRuns } + other.verticalRuns);
    longestHorizontalRun = std::max(longestHorizontalRun, other.longestHorizontalRun);
    longestVerticalRun = std::max(longestVerticalRun, other.longestVerticalRun);
    return *this;
}

CRasterComponent::CRasterComponent(const CSRect& rect, const CRasterStatistics& statistics, bool isInverted)
    : CPageObject(rect)
    , statistics(statistics)
    , isInverted(isInverted)
{
}

CRasterObjectInfo::CRasterObjectInfo(const CRasterStatistics& statistics)
    : statistics(statistics)
{
}

void CRasterObjectInfo::AddRasterComponent(const CRasterComponent* component)
{
    components.Add(component);
}

void CRasterObjectInfo::AccumulateRasterComponent(const CRasterComponent* component)
{
    VEXO_ASSUME(component != nullptr);
    AddRasterComponent(component);
    statistics += component->Statistics();
}

} // namespace Paginax
