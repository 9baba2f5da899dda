/*
 * Fits light-on-dark parts into the corners of an area and settles how much of it each one takes.
 * The order of calls matters: classification picks the corner and sets the two flags, gap fitting
 * reads those flags to know which two edges are still free, and area creation cuts regions from
 * the final rectangles. A part carries its content rectangle and its wider bounds side by side,
 * and the caller takes the bounds away from the rest of the area. All three steps change the parts
 * in place, and the first and last may also remove some.
 */
#include "models/legacy_compound/inversion/InvertedParts.h"

#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Legacy {
namespace {

// A gap is sought this far beyond a part's bounds, in expansions of a block.
constexpr int gapSearchDepth = 2;

bool tryToAnchor(const CSRect& areaRect, const CRects& normalRects, CInvertedPagePart& part)
{
    // The first corner that fits wins, so a part with room on several sides goes to the top before
    // the bottom and to the left before the right.
    for (const TSide vertical : { SD_Top, SD_Bottom }) {
        for (const TSide horizontal : { SD_Left, SD_Right }) {
            // Only the two sides that face the corner move: bounds from 300 to 400 in an area from
            // 0 to 1000 become 0 to 400 for a left corner, and 300 to 1000 for a right one.
            const CSRect corner =
                part.bounds.WithSide(vertical, areaRect.Side(vertical)).WithSide(horizontal, areaRect.Side(horizontal));
            if (corner.IsEmpty() || AnyOverlaps(normalRects, corner))
                continue;
            part.bounds = corner;
            part.isTop = vertical == SD_Top;
            part.isLeft = horizontal == SD_Left;
            return true;
        }
    }
    return false;
}

// Rows from the top, each from the left. A row is what shares some height with its topmost part.
void sortRectsByLogicalOrder(CInvertedParts& parts)
{
    SortBy(parts, [](const CInvertedPagePart& part) { return part.rect.top; });
    for (auto row = parts.begin(); row != parts.end();) {
        const CSInterval rows = row->rect.VertInterval();
        // Rows are not chained. With heights 0 to 10, 5 to 20 and 12 to 30, the third part misses
        // the first and starts a new row, though it meets the second. The partition must be
        // stable, so that what remains still begins with its topmost part.
        const auto rowEnd = std::stable_partition(row + 1, parts.end(),
            [&](const CInvertedPagePart& part) { return part.rect.VertInterval().Intersects(rows); });
        SortBy(std::span(row, rowEnd), [](const CInvertedPagePart& part) { return part.rect.left; });
        row = rowEnd;
    }
}

void addRectangularObjectsToHistogramDeriv(
    const auto& collection, const CSRect& rect, TAxis axis, CProfileBuilder& builder)
{
    for (const CRectangularArea* object : collection.GetRectObjects(rect))
        builder.Add((object->Rect() & rect).Interval(axis));
}

// The first stretch of the rectangle along the axis that nothing covers, unless that is just its last pixel.
CSInterval findGapOnHistogram(const IExtractedObjects& objects, const CSRect& rect, TAxis axis)
{
    if (rect.Length(axis) <= 1)
        return {};
    // One position more than the strip has. Objects are clipped to the strip, so this last count
    // stays zero and the search for a zero always ends inside the profile.
    CProfileBuilder builder({ rect.Start(axis), rect.End(axis) + 1 });
    addRectangularObjectsToHistogramDeriv(objects.RasterComponents(), rect, axis, builder);
    for (const bool isVertical : { false, true }) {
        addRectangularObjectsToHistogramDeriv(objects.BlackSeparators(isVertical), rect, axis, builder);
        addRectangularObjectsToHistogramDeriv(objects.DottedSeparators(isVertical), rect, axis, builder);
    }
    addRectangularObjectsToHistogramDeriv(objects.WordFragments(), rect, axis, builder);

    const CArray<int> profile = builder.Build();
    const int start = Histogram::ScanWhileNE(profile, 0, SizeOf(profile), 0);
    if (start >= rect.Length(axis) - 1)
        return {};
    return CSInterval(start, Histogram::ScanWhileE(profile, start, SizeOf(profile), 0)).Shifted(rect.Start(axis));
}

// What the zones that hold the rectangle have in common: by their shapes if any holds it so, else by their rectangles.
// Null when none holds it.
CPtr<const Image::IRegion> findContainsInvertedZoneRegion(const CSRect& rect, const CInvertedZones& zones)
{
    CPtr<const Image::IRegion> byShapes;
    CPtr<const Image::IRegion> byRects;
    const auto narrow = [](CPtr<const Image::IRegion>& common, const CPtr<const Image::IRegion>& region) {
        common = common != nullptr ? CPtr<const Image::IRegion>(common->Intersected(region)) : region;
    };
    for (const CInvertedZone* zone : zones) {
        if (!zone->Rect().Contains(rect))
            continue;
        narrow(byRects, Image::MakeRegion(zone->Rect()));
        if (zone->GetRegion()->Contains(CRect(rect)))
            narrow(byShapes, zone->GetRegion());
    }
    return byShapes != nullptr ? byShapes : byRects;
}

// A third of the way from one position to the other.
int thirdOfWay(int from, int to)
{
    return (2 * from + to) / 3;
}

} // namespace

bool classifyInvertedRects(const CSRect& areaRect, const CRects& normalRects, CInvertedParts& parts)
{
    // A part that reaches no corner keeps the bounds it came with, since anchoring writes to a
    // part only on success.
    const auto rejected =
        Mapped(ExtractIf(parts, [&](CInvertedPagePart& part) { return !tryToAnchor(areaRect, normalRects, part); }),
            &CInvertedPagePart::bounds);
    if (std::ranges::any_of(parts, [&](const CInvertedPagePart& part) { return AnyOverlaps(rejected, part.rect); }))
        return false;
    sortRectsByLogicalOrder(parts);
    return true;
}

void setBoundsToGaps(const CDocumentModelContext& context, CInvertedPagePart& part)
{
    const IExtractedObjects& objects = context.ExtractedObjects();
    const auto zone = findContainsInvertedZoneRegion(part.rect, objects.InvertedZones());
    // The second side sees the rectangle and bounds as the first side left them.
    for (const TSide side : { part.isTop ? SD_Bottom : SD_Top, part.isLeft ? SD_Right : SD_Left }) {
        const CSRect strip = part.bounds.Extended(side, gapSearchDepth * MaxBlockExpansion(context))
                                 .WithSide(OppositeSide(side), part.rect.Side(side));
        const CSInterval gap = findGapOnHistogram(objects, strip, AxisOf(side));
        if (gap.IsEmpty())
            continue;
        const int nearEnd = IsStartSide(side) ? gap.end : gap.start;
        const int farEnd = IsStartSide(side) ? gap.start : gap.end;
        // For a gap from 200 to 230 below a part, the content edge goes to 210 and the bounds to
        // 220, so the content never passes the bounds.
        const CSRect moved = part.rect.WithSide(side, thirdOfWay(nearEnd, farEnd));
        // Leaving the zone gives up the move for both rectangles on this side, so they stay
        // consistent.
        if (zone != nullptr && !zone->Contains(CRect(moved)))
            continue;
        part.rect = moved;
        part.bounds.SetSide(side, thirdOfWay(farEnd, nearEnd));
    }
}

void createInvertedAreas(const CDocumentModelContext& context, const Image::IRegion* areaRegion, CInvertedParts& parts)
{
    for (CInvertedPagePart& part : parts) {
        // Clipping to the bounds keeps the region out of what the caller leaves to the rest.
        const auto region = areaRegion->Intersected(part.rect.Inflated(MaxBlockExpansion(context)) & part.bounds);
        region->Intersect(context.GetRegion());
        // Looked up afresh, because the rectangle may have grown since the gaps were fitted.
        if (const auto zone = findContainsInvertedZoneRegion(part.rect, context.ExtractedObjects().InvertedZones()))
            region->Intersect(zone);
        part.region = region;
    }
    std::erase_if(parts, [](const CInvertedPagePart& part) { return part.region->IsEmpty(); });
}

} // namespace Paginax::Legacy
