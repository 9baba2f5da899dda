#include "models/shadow/kernel/AnotherPageTextKernelExtractor.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "models/shadow/kernel/ShadowTextKernelExtractor.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// More than the lean of the lines alone can give.
constexpr CQuality minKernelQuality{ 513 };
// The facing page lies at an angle to the main one: sideways shift of its line ends for each pixel down.
constexpr CFuzzyThreshold leaningEdge{ rational(0), rational(1, 10) };
// Its text is cut by the edge of the scan. In line heights.
constexpr CFuzzyThreshold borderDistance{ 0, 3 };

// The upper and the lower corner of every object that ends a row at the given side.
CArray<CPoint> findRowEnds(const CShadowTextKernel& kernel, TSide side)
{
    const CRectangularObjectsMap<const CRectangularArea> index(kernel.Objects);
    CArray<CPoint> corners;
    for (const CRectangularArea* object : kernel.Objects) {
        const CSRect& rect = object->Rect();
        if (index.GetRectObjects(BandBetween(rect, side, kernel.Rect)).empty()) {
            corners.emplace_back(rect.Side(side), rect.top);
            corners.emplace_back(rect.Side(side), rect.bottom);
        }
    }
    return corners;
}

// Of x over y, by least squares.
rational calculateSlope(const CArray<CPoint>& points)
{
    const int64_t sumX = SumOf(points, [](CPoint point) { return int64_t{ point.x }; });
    const int64_t sumY = SumOf(points, [](CPoint point) { return int64_t{ point.y }; });
    const int count = SizeOf(points);
    int64_t covariance =
        SumOf(points, [](CPoint point) { return WideProduct(point.x, point.y); }) - sumX * sumY / count;
    int64_t variance = SumOf(points, [](CPoint point) { return Square(point.y); }) - Square(sumY) / count;
    while (std::max(std::abs(covariance), std::abs(variance)) > std::numeric_limits<int>::max()) {
        covariance /= 2;
        variance /= 2;
    }
    VEXO_ASSUME(variance != 0);
    return { covariance, variance };
}

// Up to a half, for a kernel at the given side of the main text whose edge toward it leans.
CQuality calculateBonusForSkew(const CShadowTextKernel& kernel, TSide side)
{
    VEXO_ASSUME(!kernel.Rect.IsEmpty());
    const CArray<CPoint> rowEnds = findRowEnds(kernel, OppositeSide(side));
    if (rowEnds.empty())
        return WorstQuality;
    return CQuality(leaningEdge.Above(calculateSlope(rowEnds).Abs()).Value() / 2);
}

} // namespace

CAnotherPageTextKernelExtractor::CAnotherPageTextKernelExtractor(const CShadowTextKernel& mainTextKernel,
    const CSRect& rect, const CTextKernelSource& source, const CTextKernelLines& lines)
    : MainTextKernel(mainTextKernel)
    , Rect(rect)
    , source(source)
    , lines(lines)
{
}

CAnotherPageTextKernel CAnotherPageTextKernelExtractor::Extract() const
{
    const CAnotherPageTextKernel left = extract(SD_Left);
    const CAnotherPageTextKernel right = extract(SD_Right);
    const CQuality leftQuality = estimate(left, SD_Left);
    const CQuality rightQuality = estimate(right, SD_Right);
    if (leftQuality == rightQuality || std::max(leftQuality, rightQuality) < minKernelQuality)
        return {};
    return leftQuality > rightQuality ? left : right;
}

CAnotherPageTextKernel CAnotherPageTextKernelExtractor::extract(TSide side) const
{
    const CSRect strip = Rect.WithSide(OppositeSide(side), MainTextKernel.Rect.Side(side));
    if (strip.IsEmpty())
        return {};
    CShadowTextKernelExtractor extractor(strip, source, lines);
    extractor.SetAnotherPageMode(true);
    CShadowTextKernel kernel = extractor.Extract();
    if (VerticalOverlap(kernel.Rect, MainTextKernel.Rect) == 0)
        return {};
    return { std::move(kernel), side == SD_Left };
}

CQuality CAnotherPageTextKernelExtractor::estimate(const CShadowTextKernel& kernel, TSide side) const
{
    if (kernel.Rect.IsEmpty())
        return WorstQuality;
    return calculatePenaltyForFarBorder(kernel, side)
        * (calculateBonusForSkew(kernel, side) | calculateBonusForSeparationFromMainText(kernel));
}

// How much of the height of the gap between the two kernels the fold of the book fills.
CQuality CAnotherPageTextKernelExtractor::calculateBonusForSeparationFromMainText(const CShadowTextKernel& kernel) const
{
    VEXO_ASSUME(!kernel.Rect.IsEmpty());
    const CSRect& own = MainTextKernel.Rect;
    const CSRect gap =
        CSRect::FromIntervals({ std::min(kernel.Rect.right, own.right), std::max(kernel.Rect.left, own.left) },
            kernel.Rect.VertInterval() | own.VertInterval());

    const auto heightInGap = [&](const CPageObject* object) {
        return calculateIntersectionRect(*object, gap).Height();
    };
    const int foldHeight = SumOf(source.WordFragments, heightInGap)
        + SumOf(Filtered(source.BlackSeparators, &CBlackSeparator::IsVertical), heightInGap)
        + TotalLength(source.ExtractedObjects.VertGradientSeparators().GetRectObjects(gap), AX_Vertical);
    return RisingRamp(foldHeight, 0, gap.Height());
}

CQuality CAnotherPageTextKernelExtractor::calculatePenaltyForFarBorder(
    const CShadowTextKernel& kernel, TSide side) const
{
    VEXO_ASSUME(!kernel.Rect.IsEmpty() && kernel.LineHeight != -1);
    return borderDistance.Times(kernel.LineHeight).Below(Inset(Rect, side, kernel.Rect));
}

} // namespace Paginax
