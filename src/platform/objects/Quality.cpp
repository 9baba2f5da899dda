/*
 * Merges qualities into one by a weighted arithmetic or geometric mean, and writes a quality as
 * text. Both means run through weightedMean, which differs only in the measure it is given, and
 * are rounded to the nearest whole value. Without pieces the result is the worst quality.
 */
#include <paginax/platform/objects/Quality.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Paginax {
namespace {

// The weighted mean of a measure of the pieces' qualities; there must be a piece.
template<class TMeasure>
double weightedMean(std::span<const CQualityPerPiece> pieces, TMeasure measure)
{
    // When every weight is 0 the pieces count equally, so that the sum is not divided by zero.
    const bool countAlike =
        std::ranges::all_of(pieces, [](const CQualityPerPiece& piece) { return piece.weight == 0; });
    double sum = 0;
    double totalWeight = 0;
    for (const CQualityPerPiece& piece : pieces) {
        const double weight = countAlike ? 1 : static_cast<double>(piece.weight);
        // Weightless pieces are skipped before they are measured: 0 times the minus infinity of a
        // logarithm would turn the whole sum into NaN.
        if (weight > 0) {
            sum += weight * measure(std::max(piece.quality, WorstQuality).Value());
            totalWeight += weight;
        }
    }
    VEXO_ASSUME(totalWeight > 0);
    return sum / totalWeight;
}

CQuality nearestQuality(double value)
{
    return CQuality(static_cast<int>(std::lround(value)));
}

} // namespace

CQuality CQuality::CombineQualities(std::span<const CQualityPerPiece> pieces)
{
    if (pieces.empty())
        return WorstQuality;
    return nearestQuality(weightedMean(pieces, [](int quality) { return quality; }));
}

CQuality CQuality::CombineQualities(CQuality first, int64_t firstWeight, CQuality second, int64_t secondWeight)
{
    return CombineQualities(std::array{ CQualityPerPiece(first, firstWeight), CQualityPerPiece(second, secondWeight) });
}

CQuality CQuality::CombineGeometricQualities(std::span<const CQualityPerPiece> pieces)
{
    if (pieces.empty())
        return WorstQuality;
    // The logarithm of the worst quality is minus infinity, which comes back as 0.
    return nearestQuality(std::exp(weightedMean(pieces, [](int quality) { return std::log(quality); })));
}

CQuality CQuality::CombineGeometricQualities(CQuality first, int64_t firstWeight, CQuality second, int64_t secondWeight)
{
    return CombineGeometricQualities(
        std::array{ CQualityPerPiece(first, firstWeight), CQualityPerPiece(second, secondWeight) });
}

} // namespace Paginax

std::wstring Vexo::UnicodeStr(const Paginax::CQuality& quality)
{
    if (!quality.IsDefined())
        return L"undefined";
    const int thousandths = quality.ConvertToInt(0, 1000);
    // Adding 1000 and cutting the first digit keeps the leading zeros: 45 becomes 1045, then 045,
    // and is written as 0.045.
    return std::to_wstring(thousandths / 1000) + L'.' + std::to_wstring(1000 + thousandths % 1000).substr(1);
}
