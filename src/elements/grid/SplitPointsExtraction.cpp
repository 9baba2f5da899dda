/*
 * Turns the edges of inverted zones into thin split points, unites split points that touch, and
 * tells dotted rules from rows of characters. For each zone the code finds the position of an
 * edge, cuts a narrow band around it out of the table, and wraps that band as a split point with
 * the zone's quality. These come out in the order of the zones, so they have to be sorted before
 * touching ones can be merged.
 */
#include "elements/grid/SplitPointsExtraction.h"

#include "toolset/profiles/Histogram.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <map>

namespace Paginax::SplitPointsExtraction {
namespace {

// Larger dots may be characters. In line heights.
constexpr rational maxDotSize{ 1, 2 };
constexpr rational maxBigDotsShare{ 1, 3 };

// Where most of the zone's outline on that side lies. Edges that two rectangles of its shape share cancel out.
int findZoneEdge(const CInvertedZone& zone, TSide side)
{
    if (!zone.HasIrregularShape())
        return zone.Rect().Side(side);

    // For a right side, take rectangles [0, 10) of height 20 and [10, 30) of height 5. Position 10
    // gets 20 - 5 = 15 and position 30 gets 5, so the median is 10. The map also keeps the
    // positions ascending, as the median search requires.
    std::map<int, int> exposedLengths;
    for (const CRect& rect : zone.Shape()->GetRects()) {
        const int length = rect.Length(CrossAxis(AxisOf(side)));
        exposedLengths[rect.Side(side)] += length;
        exposedLengths[rect.Side(OppositeSide(side))] -= length;
    }
    CArray<Histogram::CPackOfInts> edges;
    for (const auto& [position, length] : exposedLengths) {
        if (length > 0)
            edges.push_back({ position, length });
    }
    return Histogram::FindMedianSorted(edges);
}

} // namespace

CPtr<CSplitPoint> CreateSplitPoint(TAxis axis, const CSRect& rect, unsigned cause, CQuality quality)
{
    const auto splitPoint = MakeObject<CSplitPoint>(axis == AX_Vertical, rect, cause);
    splitPoint->SetQuality(quality);
    return splitPoint;
}

void AddEdgeSplitPoint(TAxis axis, const CSRect& area, int edge, const CSRect& tableRect, unsigned cause,
    CQuality quality, CChangeableSplitPoints& splitPoints)
{
    // An edge on the table's border keeps one pixel of the two: with the table starting at 100,
    // [99, 101) is clipped to [100, 101).
    const CSRect band = tableRect & area.WithInterval(CrossAxis(axis), { edge - 1, edge + 1 });
    if (!band.IsEmpty())
        splitPoints.push_back(CreateSplitPoint(axis, band, cause, quality));
}

CChangeableSplitPoints CreateInversionSplitPoints(TAxis axis, const IExtractedObjects& objects, const CSRect& tableRect)
{
    const TAxis across = CrossAxis(axis);
    CChangeableSplitPoints splitPoints;
    for (const CInvertedZone* zone : objects.InvertedZones().GetRectObjects(tableRect)) {
        for (const TSide side : { StartSide(across), EndSide(across) }) {
            const int edge = findZoneEdge(*zone, side);
            // Both comparisons are strict, so an edge on the table's own border makes no split
            // point.
            if (tableRect.Start(across) < edge && edge < tableRect.End(across))
                AddEdgeSplitPoint(axis, zone->Rect(), edge, tableRect, SC_Inversion, zone->Quality(), splitPoints);
        }
    }
    return splitPoints;
}

void MergeTouchingSplitPoints(CChangeableSplitPoints& splitPoints)
{
    // Going backwards, the split points after the current one are already merged and no longer
    // touch each other. That is why the reach can stay fixed while the current one grows: [10,
    // 12), [12, 15) and [15, 17) first become [10, 12) and [12, 17), then [10, 17).
    for (int i = SizeOf(splitPoints) - 1; i >= 0; --i) {
        CSplitPoint& current = *splitPoints[i];
        const int reach = current.Across().end;
        auto other = splitPoints.begin() + i + 1;
        while (other != splitPoints.end() && (*other)->Across().start <= reach) {
            if (current.Across().Gap((*other)->Across()) == 0) {
                current |= **other;
                other = splitPoints.erase(other);
            } else {
                ++other;
            }
        }
    }
}

void SortAndMergeSplitPoints(CChangeableSplitPoints& splitPoints)
{
    SortBy(splitPoints, [](const auto& splitPoint) { return splitPoint->Across().start; });
    MergeTouchingSplitPoints(splitPoints);
}

bool IsDottedRule(const CDottedSeparator& separator, int lineHeight, int (CSRect::*dotSize)() const)
{
    // A period of -1 is rejected like one wider than a line.
    const int period = separator.CalculateDotPeriod();
    if (period == -1 || period > lineHeight)
        return false;
    const CRasterComponents* dots = separator.Dots();
    const auto isBig = [&](const CRasterComponent* dot) {
        return std::invoke(dotSize, dot->Rect()) > maxDotSize * lineHeight;
    };
    // Without a list of dots the period alone decides. With a line height of 30, dots over 15
    // pixels are big, and 3 of 9 may be.
    return dots == nullptr || CountIf(*dots, isBig) <= maxBigDotsShare * dots->Count();
}

} // namespace Paginax::SplitPointsExtraction
