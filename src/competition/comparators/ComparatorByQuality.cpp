/*
 * Gives a reading points for the lead of its estimated quality over the other's. A lead of zero or
 * less gives nothing, so at most one side of a pair scores. On a photographed page the points are
 * capped when the own reading has complex pictures, the other is a shadow instance, and some
 * picture is not wholly inside the other's effective region.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/shadow/ShadowDocumentModelInstance.h"

namespace Paginax {
namespace {

constexpr int maxPoints = 64;
// On a photograph, the surroundings of the page pass for good pictures.
constexpr int maxPointsOfPicturesInShadow = 8;

bool isComplexPictureVsShadow(const CDocumentModelInstance& better, const CDocumentModelInstance& worse)
{
    const auto* pictures = FindInstance<CComplexPicturesDocumentModelInstance>(better);
    if (pictures == nullptr || DynamicCast<CShadowDocumentModelInstance>(&worse) == nullptr)
        return false;
    const auto unshaded = worse.GetEffectiveRegion();
    return std::ranges::any_of(
        pictures->GetPictures(), [&](const auto& picture) { return !unshaded->Contains(picture->Rect()); });
}

} // namespace

int CDocumentModelInstancesComparatorByQuality::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    if (own.GetEstimatedQuality() <= other.GetEstimatedQuality())
        return 0;
    const int points = (own.GetEstimatedQuality() - other.GetEstimatedQuality()).ConvertToInt(0, maxPoints);
    const bool isCapped = context.GetPageObjects()->IsPhotographed() && isComplexPictureVsShadow(own, other);
    // The cap is a ceiling and not a factor: 40 points become 8, while 5 points stay 5.
    return isCapped ? std::min(points, maxPointsOfPicturesInShadow) : points;
}

} // namespace Paginax
