#include "elements/charts/bars/BarFinder.h"

#include "toolset/geometry/Points.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// How far from the base a bar may start: so many points, no more than this share of the text height, and a pixel.
constexpr int baseTolerance = 2;
constexpr rational baseToleranceShare{ 1, 4 };
// A fraction of the commonest distance between bounds is the width, if it is this common against it.
constexpr rational minSubmultipleShare{ 2, 3 };
// The outlines are believed rather than the real bars when they cover so many times as much.
constexpr rational outlinesAdvantage{ 3, 2 };
// A separator is a bar's other outline when it lies within this share of the text height, and a pixel, from the
// expected edge, and runs beside the bound along more than this share of the longer of the two.
constexpr rational closingSeparatorReach{ 1, 8 };
constexpr rational minClosingOverlapShare{ 1, 4 };
// The closing sides of a candidate bar are looked for in its middle, this share of its breadth in from its sides at the
// most.
constexpr rational closedSideMargin{ 1, 4 };
// A candidate is a black bar when zones and ink cover more than this share of it.
constexpr rational minBlackBarShare{ 1, 4 };

// The index, or else a neighbour with a greater count.
int climb(const CArray<int>& histogram, int index)
{
    if (histogram[index + 1] > histogram[index])
        return index + 1;
    return histogram[index - 1] > histogram[index] ? index - 1 : index;
}

} // namespace

void mergeHistogram(CArray<int>& histogram, int resolution)
{
    const int radius = FromPunctsToPixels(1, resolution) + 1;
    const int size = SizeOf(histogram);
    if (size <= radius)
        return;
    CArray<int> sumBefore{ 0 };
    AppendArray(histogram, sumBefore);
    Histogram::Integrate(sumBefore);
    for (int i = 0; i < size; ++i)
        histogram[i] = sumBefore[std::min(size, i + radius)] - sumBefore[std::max(0, i - radius)];
}

CBarFinder::CBarFinder(const IExtractedObjects& objects, const CSRect& regionRect, int textHeight,
    const CBarsBase& base, const CSRect& group)
    : objects(objects)
    , regionRect(regionRect)
    , textHeight(textHeight)
    , base(base)
    , group(group)
    , stacking(base.StackingAxis())
    , tolerance(BarTolerance(textHeight))
{
}

template<class TCollection>
CBarFinder::CSeparators CBarFinder::separatorsAtBase(const TCollection& separators) const
{
    CSeparators found;
    separators.GetRectObjects(group, found);
    const int maxDistance =
        std::min(FromPunctsToPixels(baseTolerance, objects.Resolution()), baseToleranceShare.TruncOf(textHeight));
    return leaveOnlyWithPosition(found, base, maxDistance + 1, regionRect);
}

CBarFinder::CBars CBarFinder::Find() const
{
    const bool isVertical = base.AreBarsVertical();
    CSeparators bounds = separatorsAtBase(objects.BlackSeparators(isVertical));
    int width = -1;
    CSeparators realBars = getRealBars(bounds, width);
    const bool areManyReal =
        isVertical ? SizeOf(bounds) <= SizeOf(realBars) + 1 : SizeOf(realBars) >= SizeOf(bounds) / 2 + 1;

    AppendArray(separatorsAtBase(objects.GradientSeparators(isVertical)), bounds);
    SortBySide(bounds, StartSide(stacking));
    SortBySide(realBars, StartSide(stacking));
    if (realBars.empty())
        return findAllBars(bounds, {}, calcBarWidthByBounds(bounds));

    CBars bars = findAllBars(bounds, realBars, width);
    if (areManyReal)
        return bars;

    // The few thick separators may be no more than the shaded sides of wider, outlined bars.
    AppendArray(realBars, bounds);
    SortBySide(bounds, StartSide(stacking));
    if (const int outlinedWidth = calcBarWidthByBounds(bounds); outlinedWidth > width) {
        CBars outlined = findAllBars(bounds, {}, outlinedWidth);
        if (outlinesAdvantage.TruncOf(SizeOf(bars.Rects) * width) < SizeOf(outlined.Rects) * outlinedWidth)
            return outlined;
    }
    return bars;
}

// Takes out the separators of the typical bar thickness, and drops the still thicker ones.
CBarFinder::CSeparators CBarFinder::getRealBars(CSeparators& separators, int& width) const
{
    const auto thicknessOf = LengthKey(stacking);
    const auto thick = Filtered(separators, [&](const auto* item) { return thicknessOf(item) >= textHeight / 2; });
    if (thick.empty())
        return {};
    width = *MedianOf(thick, thicknessOf);

    const int margin = FromPunctsToPixels(1, objects.Resolution()) / 2 + 1;
    CSeparators realBars = ExtractIf(separators, [&](const auto* item) { return thicknessOf(item) > width - margin; });
    std::erase_if(realBars, [&](const CPageSeparator* bar) {
        VEXO_ASSUME(bar->Axis() == base.BarsAxis());
        return thicknessOf(bar) >= width + margin;
    });
    std::ranges::reverse(realBars);
    return realBars;
}

// The commonest distance across two consecutive bounds; or its half or third, where bounds are often missing.
int CBarFinder::calcBarWidthByBounds(const CSeparators& bounds) const
{
    const int minWidth = textHeight / 2;
    CArray<int> histogram(group.Length(stacking) + 1);
    for (int i = 1; i < SizeOf(bounds); ++i) {
        const int distance = highEdge(bounds[i]->Rect()) - lowEdge(bounds[i - 1]->Rect());
        if (minWidth < distance && distance < SizeOf(histogram) / 2)
            ++histogram[distance];
    }
    mergeHistogram(histogram, objects.Resolution());

    const int peak = Histogram::Max(histogram);
    for (const int divisor : { 2, 3 }) {
        if (peak / divisor <= minWidth)
            break;
        const int width = climb(histogram, peak / divisor);
        if (histogram[width] > minSubmultipleShare.TruncOf(histogram[peak]))
            return width;
    }
    return peak;
}

// Both arrays are sorted by their low edge.
CBarFinder::CBars CBarFinder::findAllBars(const CSeparators& bounds, const CSeparators& realBars, int width) const
{
    CBars bars{ {}, width };
    if (width < textHeight / 2)
        return bars;

    int next = 0;
    for (const CPageSeparator* realBar : realBars) {
        while (next < SizeOf(bounds) && highEdge(bounds[next]->Rect()) < highEdge(realBar->Rect()))
            addBound(bounds, next++, bars);
        addRealBar(realBar->Rect(), bounds, next, bars.Rects);
    }
    while (next < SizeOf(bounds))
        addBound(bounds, next++, bars);
    return bars;
}

// Also uses up the bounds in the bar and at its high edge.
void CBarFinder::addRealBar(const CSRect& bar, const CSeparators& bounds, int& nextBound, CArray<CSRect>& bars) const
{
    if (bars.empty() || std::abs(highEdge(bar) - highEdge(bars.back())) > tolerance)
        bars.push_back(bar);

    CSRect& last = bars.back();
    for (; nextBound < SizeOf(bounds); ++nextBound) {
        const CSRect& bound = bounds[nextBound]->Rect();
        if (lowEdge(bound) > highEdge(last) + tolerance)
            break;
        if (isNear(lowEdge(bound), highEdge(last)))
            last |= bound;
    }
}

void CBarFinder::addBound(const CSeparators& bounds, int index, CBars& bars) const
{
    if (bars.Rects.empty())
        return startBar(bounds, index, bars);

    const CSRect& bound = bounds[index]->Rect();
    const int lastEdge = highEdge(bars.Rects.back());
    if (isNear(highEdge(bound), lastEdge)) {
        bars.Rects.back() |= bound;
    } else if (isNear(highEdge(bound), lastEdge + bars.Width)) {
        // It may as well close the gap to the next bar.
        const CSRect adjacent = bound.WithSide(StartSide(stacking), lastEdge);
        if (checkOrthogonalBounds(adjacent) || isBlackBarFastCheck(adjacent))
            bars.Rects.push_back(adjacent);
    } else if (highEdge(bound) > lastEdge + bars.Width) {
        startBar(bounds, index, bars);
    }
}

// Takes the bound for the high edge of a bar and looks for the low one.
void CBarFinder::startBar(const CSeparators& bounds, int index, CBars& bars) const
{
    const CSRect& bound = bounds[index]->Rect();
    const int expected = highEdge(bound) - bars.Width;
    for (int i = index - 1; i >= 0 && lowEdge(bounds[i]->Rect()) >= expected - tolerance; --i) {
        if (isNear(lowEdge(bounds[i]->Rect()), expected))
            return bars.Rects.push_back(bounds[i]->Rect() | bound);
    }
    if (const CPageSeparator* separator = findSeparatorAtPos(expected, bound)) {
        const CSRect bar = separator->Rect() | bound;
        if (bars.Rects.empty() || lowEdge(bar) > lowEdge(bars.Rects.back()))
            bars.Rects.push_back(bar);
    }
}

// One that runs beside the bound, whether or not it starts at the base.
const CPageSeparator* CBarFinder::findSeparatorAtPos(int position, const CSRect& bound) const
{
    const CSRect strip = bound.WithInterval(stacking,
                             CInterval(position, position).Inflated(closingSeparatorReach.TruncOf(textHeight) + 1))
        & group;
    if (strip.IsEmpty())
        return nullptr;
    CSeparators separators;
    objects.BlackSeparators(base.AreBarsVertical()).GetRectObjects(strip, separators);
    objects.GradientSeparators(base.AreBarsVertical()).GetRectObjects(strip, separators);

    const TAxis along = base.BarsAxis();
    return FirstThat(separators, [&](const CPageSeparator* separator) {
        return Overlap(separator->Rect(), bound, along)
            > minClosingOverlapShare.TruncOf(std::max(separator->Length(), bound.Length(along)));
    });
}

// Separators close both ends of the bar.
bool CBarFinder::checkOrthogonalBounds(const CSRect& candidate) const
{
    const TAxis along = base.BarsAxis();
    const CSRect middle =
        candidate.InflatedAlong(stacking, -std::min(closedSideMargin.TruncOf(candidate.Length(stacking)), tolerance));
    const auto isClosedAt = [&](int end) {
        return hasBlackOrGradientSeparatorInRect(middle.WithInterval(along, { end - tolerance, end + tolerance }));
    };
    return isClosedAt(candidate.Start(along)) && isClosedAt(candidate.End(along));
}

// One across the bars.
bool CBarFinder::hasBlackOrGradientSeparatorInRect(const CSRect& rect) const
{
    const bool isVertical = !base.AreBarsVertical();
    return !objects.BlackSeparators(isVertical).GetRectObjects(rect).empty()
        || !objects.GradientSeparators(isVertical).GetRectObjects(rect).empty();
}

bool CBarFinder::isBlackBarFastCheck(const CSRect& rect) const
{
    const int64_t zonesArea = SumOf(objects.InvertedZones().GetRectObjects(rect),
        [&](const CInvertedZone* zone) { return ObjectRectIntersectionArea(*zone, rect); });
    return zonesArea + TotalAreaInside(objects.RasterComponents().GetRectObjects(rect), rect)
        > minBlackBarShare.TruncOf(rect.Area()) + 1;
}

} // namespace Paginax
