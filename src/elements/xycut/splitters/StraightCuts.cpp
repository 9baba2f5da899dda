#include "elements/xycut/splitters/StraightCuts.h"

namespace Paginax::StraightCuts {

using namespace RxycTools;

bool IsTooShort(const CRxycBlock& block, const CSplitPoint& splitPoint, rational minCovering, int maxExpansion)
{
    const TAxis axis = splitPoint.Axis();
    const auto fallsShort = [&](int covered, int needed) {
        return covered < minCovering * needed || covered + maxExpansion < needed;
    };
    const int kernelLength = CalculateKernelLength(block, axis, splitPoint.GetPosition());
    if (kernelLength == 0)
        return fallsShort(Overlap(splitPoint.Rect(), block.Rect(), axis), block.Rect().Length(axis));
    return fallsShort(CalculateKernelIntersection(block, axis, splitPoint.Rect()), kernelLength);
}

void filterSplitPoints(const CRxycBlock& block, CSplitPoints& splitPoints)
{
    CSplitPoints crossing = FilterIntersectedWithBlockWordFragments(block, splitPoints);
    if (splitPoints.empty())
        splitPoints = std::move(crossing);
}

CSplitPoints chooseSplitHypothesis(const CRxycBlock& block, CSplitPoints horizontal, CSplitPoints vertical)
{
    if (horizontal.empty())
        return vertical;
    if (vertical.empty())
        return horizontal;
    const bool isVerticalBetter =
        CalculateSplitResultQuality(block, true, vertical) > CalculateSplitResultQuality(block, false, horizontal);
    return std::move(isVerticalBetter ? vertical : horizontal);
}

} // namespace Paginax::StraightCuts
