#include "elements/charts/bars/BarChartsExtractor.h"

#include "elements/charts/bars/BarFinder.h"
#include "elements/charts/common/AxisLocator.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// So many separators must end together to make a base.
constexpr int minEndsAtBase = 4;
// The bars of a group lie closer together than this. In inches.
constexpr rational maxBarsGap{ 1, 2 };
constexpr int minGroupCandidates = 2;
// The longest bar exceeds this. In text heights.
constexpr int minGroupLength = 4;
// A component is too wide for a bar from the largest of: so many text heights, an inch, this part of the region.
constexpr int maxComponentWidth = 8;
constexpr rational maxComponentShare{ 1, 3 };
// The rules of a base, and the bars that start on it, lie within so many points of it, no farther than this share of
// the text height, and a pixel.
constexpr int baseRulesReach = 2;
constexpr int barStartsReach = 1;
constexpr rational baseReachShare{ 1, 8 };
// Two charts are alike in a measure that differs by no more than this share of the text height, and a pixel.
constexpr rational alikeChartsMargin{ 1, 8 };

} // namespace

CBarChartsExtractor::CBarChartsExtractor(
    const Image::IRegion* region, const Folimar::IPageObjects* pageObjects, const CLineFragments* lines, int textHeight)
    : CSpecialChartsExtractor(region, pageObjects, lines, textHeight)
{
}

void CBarChartsExtractor::CreateChartsHypotheses()
{
    createHypotheses(AX_Vertical);
    createHypotheses(AX_Horizontal);
}

void CBarChartsExtractor::createHypotheses(TAxis barsAxis)
{
    const auto separators = ItemsInside(FillSeparatorVariants(&extractedObjects, regionRect, barsAxis == AX_Vertical,
                                            { .black = true, .gradient = true }),
        regionRect);
    for (const TSide side : { StartSide(barsAxis), EndSide(barsAxis) }) {
        CArray<int> histogram(regionRect.Length(barsAxis) + 1);
        for (const CSeparatorVariant& separator : separators)
            ++histogram[separator.Rect().Side(side) - regionRect.Start(barsAxis)];
        mergeHistogram(histogram, resolution);
        createHypothesesAtPoints(histogram, side);
    }
}

void CBarChartsExtractor::createHypothesesAtPoints(const CArray<int>& histogram, TSide baseSide)
{
    const int origin = regionRect.Start(AxisOf(baseSide));
    for (const CSInterval peak : FindRuns(histogram, 0, [](int ends) { return ends >= minEndsAtBase; }))
        createHypothesesAtPoint({ baseSide, origin + Histogram::Max(histogram, peak.start, peak.end) });
}

void CBarChartsExtractor::createHypothesesAtPoint(const CBarsBase& base)
{
    const auto groups =
        createHypothesesRects(getSeparatorsAt(base), getBarCandidatesWithPosition(base), base.StackingAxis());
    for (const CSRect& group : groups)
        createHypothesis(group, base);
}

CSRect CBarChartsExtractor::stripAlong(const CBarsBase& base, int halfWidth) const
{
    return regionRect.WithInterval(base.BarsAxis(), { base.Position - halfWidth, base.Position + halfWidth })
        & regionRect;
}

// The rules that draw the base itself.
CBarChartsExtractor::CAreas CBarChartsExtractor::getSeparatorsAt(const CBarsBase& base) const
{
    const CSRect strip = stripAlong(base, std::min(Pixels(baseRulesReach), baseReachShare.TruncOf(textHeight)) + 1);
    CAreas separators;
    extractedObjects.BlackSeparators(!base.AreBarsVertical()).GetRectObjects(strip, separators);
    SortBySide(separators, StartSide(base.StackingAxis()));
    return ItemsInside(separators, regionRect);
}

CBarChartsExtractor::CAreas CBarChartsExtractor::getBarCandidatesWithPosition(const CBarsBase& base) const
{
    const int tolerance = std::min(Pixels(barStartsReach), baseReachShare.TruncOf(textHeight)) + 1;
    const CSRect strip = stripAlong(base, tolerance);
    const bool isVertical = base.AreBarsVertical();

    CAreas candidates = isVertical ? getRasterComponentsWithPosition(strip) : CAreas();
    extractedObjects.BlackSeparators(isVertical).GetRectObjects(strip, candidates);
    extractedObjects.GradientSeparators(isVertical).GetRectObjects(strip, candidates);
    candidates = leaveOnlyWithPosition(candidates, base, tolerance, regionRect);
    SortBySide(candidates, StartSide(base.StackingAxis()));
    return candidates;
}

// Those in the strip that are narrow enough for an upright bar.
CBarChartsExtractor::CAreas CBarChartsExtractor::getRasterComponentsWithPosition(const CSRect& strip) const
{
    CAreas components;
    extractedObjects.RasterComponents().GetRectObjects(strip, components);
    extractedObjects.GradientComponents().GetRectObjects(strip, components);
    const int maxWidth =
        std::max({ maxComponentWidth * textHeight, resolution, maxComponentShare.TruncOf(regionRect.Width()) });
    std::erase_if(components, [&](const CRectangularArea* component) { return component->Width() >= maxWidth; });
    return components;
}

// The base's own separators bridge the gaps. The candidate that closes a group does not start the next.
CArray<CSRect> CBarChartsExtractor::createHypothesesRects(
    const CAreas& separators, const CAreas& candidates, TAxis stacking) const
{
    const auto lowEdge = SideKey(StartSide(stacking));
    VEXO_ASSUME(std::ranges::is_sorted(separators, {}, lowEdge) && std::ranges::is_sorted(candidates, {}, lowEdge));

    CSRect group;
    int count = 0;
    auto separator = separators.begin();
    const auto isNearGroup = [&](const auto* object) {
        return Gap(object->Rect(), group, stacking) < maxBarsGap.TruncOf(resolution);
    };
    const auto absorbSeparators = [&] {
        for (; separator != separators.end() && isNearGroup(*separator); ++separator)
            group |= (*separator)->Rect();
    };
    const auto isLargeEnough = [&] {
        return count >= minGroupCandidates && group.Length(CrossAxis(stacking)) > minGroupLength * textHeight;
    };

    CArray<CSRect> groups;
    for (const CRectangularArea* candidate : candidates) {
        if (count == 0)
            group = candidate->Rect();
        absorbSeparators();
        if (isNearGroup(candidate)) {
            group |= candidate->Rect();
            ++count;
            continue;
        }
        if (isLargeEnough())
            groups.push_back(group);
        count = 0;
    }
    if (isLargeEnough()) {
        absorbSeparators();
        groups.push_back(group);
    }
    return Filtered(groups, [&](const CSRect& rect) { return region->Contains(rect); });
}

// Also without any bar: the quality disposes of it.
void CBarChartsExtractor::createHypothesis(const CSRect& group, const CBarsBase& base)
{
    CBarFinder::CBars bars = CBarFinder(extractedObjects, regionRect, textHeight, base, group).Find();
    const auto chart = MakeObject<CBarChart>(!base.AreBarsVertical(), IsStartSide(base.Side), base.Position);
    chart->SetRect(group);
    chart->SetBars(std::move(bars.Rects));
    chart->SetBarWidth(bars.Width);
    charts.emplace_back(chart);
}

void CBarChartsExtractor::BuildCharts()
{
    CSpecialChartsExtractor::BuildCharts();
    MergeCharts();
    addCoordinateAxis();
}

void CBarChartsExtractor::addCoordinateAxis()
{
    const CAxisLocator locator(*region, extractedObjects, lines, textHeight);
    for (CChart* hypothesis : charts) {
        PollAnalysisCancellation();
        CBarChart& chart = CheckCast<CBarChart>(*hypothesis);
        if (locator.AddCoordinateAxisTo(chart))
            BuildChart(chart);
        if (locator.AddAxesLegend(chart))
            BuildChart(chart);
    }
}

bool CBarChartsExtractor::ShouldMergeCharts(const CChart& firstChart, const CChart& secondChart) const
{
    const CBarChart& first = CheckCast<CBarChart>(firstChart);
    const CBarChart& second = CheckCast<CBarChart>(secondChart);
    const int margin = alikeChartsMargin.TruncOf(textHeight);
    const auto areAlike = [&](int one, int other) { return std::abs(one - other) <= margin + 1; };

    const bool isWidthUnknown = first.GetBarWidth() == -1 || second.GetBarWidth() == -1;
    return !first.HasOtherAxesThan(second) && first.GetBase().Side == second.GetBase().Side
        && areAlike(first.GetBasePosition(), second.GetBasePosition())
        && (isWidthUnknown || areAlike(first.GetBarWidth(), second.GetBarWidth()))
        && first.Overlaps(second, margin, margin);
}

bool CBarChartsExtractor::IsLineAddingAllowed(const CLineFragment& line, const CChart& chart) const
{
    return !IsLongTextLine(line, CheckCast<CBarChart>(chart));
}

} // namespace Paginax
