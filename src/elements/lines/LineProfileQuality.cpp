#include "elements/lines/LineProfileQuality.h"

#include "toolset/profiles/Histogram.h"

#include <cmath>

namespace Paginax {
namespace {

// In points.
constexpr CFuzzyThreshold legibleKernelHeight{ rational(2), rational(33, 10) };
// In the line's own heights: a sliver is no line, and a short word hardly one.
constexpr rational minLineWidth{ 1, 3 };
constexpr int sureLineWidth = 2;
// A poor peak alone does not condemn a line.
constexpr CQuality projectionFloor{ 256 };
// A clear peak rises from less than this share of its height on both sides; the kernel holds nearly its top.
constexpr double maxFootLevel = 0.5;
constexpr double minKernelLevel = 0.9;
// Only words count for covering the kernel. One that misses it by an eighth of the line's height counts for nothing.
constexpr CQuality minWordQuality{ 267 };
constexpr int missPenalty = 8;

int levelOf(double share, int peak)
{
    return static_cast<int>(std::ceil(share * peak));
}

CQuality calculateSalientAreasEstimation(const CLineDocumentModelObject& line)
{
    int coveredWidth = 0;
    int totalWidth = 0;
    for (const auto& word : line.GetWordFragments()) {
        if (word->TextQuality() < minWordQuality)
            continue;
        const int topShift = word->Top() - line.GetUpperLine();
        const int bottomShift = word->Bottom() - line.GetBaseLine();
        const bool coversKernel = topShift <= 0 && bottomShift >= 0;
        const int miss = coversKernel ? 0 : std::max(std::abs(topShift), std::abs(bottomShift));
        coveredWidth += std::max(MulDivHalfAway(word->Width(), line.Height() - missPenalty * miss, line.Height()), 0);
        totalWidth += word->Width();
    }
    return totalWidth == 0 ? WorstQuality : CQuality(coveredWidth, totalWidth);
}

} // namespace

CLineProfileQuality::CLineProfileQuality(std::span<const int> profile, int top, int margin, int resolution)
    : profile(profile)
    , top(top)
    , margin(margin)
    , resolution(resolution)
{
}

void CLineProfileQuality::calculateLinesQualities(const CArray<CPtr<CLineDocumentModelObject>>& lines) const
{
    for (const auto& line : lines) {
        if (!line->IsCjkNumeral())
            line->SetQuality(calculateLineQuality(*line));
    }
}

CQuality CLineProfileQuality::calculateLineQuality(const CLineDocumentModelObject& line) const
{
    const CQuality size = legibleKernelHeight.InPixels(resolution).Above(line.GetKernelHeight());
    const CQuality elongation =
        RisingRamp(line.Width(), minLineWidth.TruncOf(line.Height()), sureLineWidth * line.Height());
    return calculateSalientAreasEstimation(line)
        * (size * elongation * calculateProjectionWidthEstimation(line).Softened(projectionFloor));
}

// Best or worst.
CQuality CLineProfileQuality::calculateProjectionWidthEstimation(const CLineDocumentModelObject& line) const
{
    const int upper = line.GetUpperLine() - top;
    const int base = line.GetBaseLine() - top;
    VEXO_ASSUME(0 <= upper && upper < base && base <= SizeOf(profile));

    // The feet of the peak: where the profile stops falling on the way into the kernel.
    int upperFoot = upper;
    while (upperFoot + 1 < base && profile[upperFoot + 1] < profile[upperFoot])
        ++upperFoot;
    int lowerFoot = base - 1;
    while (lowerFoot > upper + 1 && profile[lowerFoot - 1] < profile[lowerFoot])
        --lowerFoot;
    if (lowerFoot <= upper + 1 || upperFoot >= lowerFoot)
        return WorstQuality;

    const int peak = profile[Histogram::Max(profile, upperFoot, lowerFoot)];
    const int footLevel = levelOf(maxFootLevel, peak);
    const bool isClear = peak > 0 && (profile[upperFoot] < footLevel || upperFoot < margin)
        && (profile[lowerFoot] < footLevel || lowerFoot >= SizeOf(profile) - margin)
        && profile[Histogram::Max(profile, upper, base)] >= levelOf(minKernelLevel, peak);
    return isClear ? BestQuality : WorstQuality;
}

} // namespace Paginax
