#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"

namespace Paginax {
namespace {

constexpr int maxPoints = 64;

} // namespace

int CDocumentModelInstancesComparatorByQuality::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    if (own.GetEstimatedQuality() <= other.GetEstimatedQuality())
        return 0;
    const int points = (own.GetEstimatedQuality() - other.GetEstimatedQuality()).ConvertToInt(0, maxPoints);
    return points;
}

} // namespace Paginax
