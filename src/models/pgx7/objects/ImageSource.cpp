#include "models/pgx7/objects/ImageSource.h"

#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/StretchGeometry.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <cmath>
#include <numbers>

namespace Pgx7 {
namespace {

// The engine's thresholds were tuned on coarse images, and finer ones only cost time.
constexpr int maxWorkingResolution = 239;
constexpr int maxHalvings = 32;
constexpr double degreesInHalfTurn = 180;

} // namespace

CImageSource::CImageSource(const Paginax::IExtractedObjects* objects, rational skewAngle)
{
    const int halvings = GetStretchLogRatio(objects->Resolution());
    VEXO_ASSUME(halvings <= maxHalvings);
    WorkingImage = ImageWrapper::StretchImage(&objects->PageImage(), halvings);
    ReductionFactor = 1 << halvings;
    Resolution = objects->Resolution() / ReductionFactor;
    Height = WorkingImage->GetHeight();
    Width = WorkingImage->GetWidth();
    SkewTangent = std::tan(skewAngle.ToDouble() * std::numbers::pi / degreesInHalfTurn);
}

int CImageSource::GetStretchLogRatio(int resolution)
{
    if (resolution <= maxWorkingResolution)
        return 0;
    int halvings = 1;
    while (ImageWrapper::CalculateStretchedImageResolution(resolution, halvings) > maxWorkingResolution)
        ++halvings;
    return halvings;
}

int CImageSource::margin(int distanceIfPositive, int distanceIfNegative) const
{
    const int distance = SkewTangent > 0 ? distanceIfPositive : distanceIfNegative;
    return static_cast<int>(std::floor(distance * std::abs(SkewTangent)));
}

} // namespace Pgx7
