/*
 * Adjusts the rectangle of a possible table in two independent ways. One function counts how many
 * rules cover each position along an axis and cuts off thinly covered ends. The other lets the
 * rectangle grow into free space within a region, and falls back to the words it cuts when the
 * surroundings are occupied. The growth is tried as a whole first and then side by side.
 */
#include "elements/tables/detection/finder/RectCorrection.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// A stretch that no more than this share of the rules reach is an overhang.
constexpr rational maxOverhangingShare{ 1, 8 };

// How far toward the side a solid block of the given breadth reaches from the region's opposite edge.
int getMaxCoord(const Image::IRegion& region, CSInterval breadth, TSide side)
{
    // Runs are stored by row, so a horizontal search is done on the transposed region.
    if (AxisOf(side) == AX_Horizontal)
        return getMaxCoord(*region.Transposed(), breadth, TransposedSide(side));

    const CSRect bounds = region.Rect();
    int edge = bounds.Side(OppositeSide(side));
    for (; edge != bounds.Side(side); edge += OutwardSign(side)) {
        // Moving up, the row to test lies just above the edge, hence the 1. If rows 100 to 105 are
        // full and row 106 is not, a downward search returns 106.
        const auto runs = region.GetRuns(side == SD_Top ? edge - 1 : edge);
        if (runs.empty() || runs.front() != Image::CRleStroke(breadth.start, breadth.end))
            break;
    }
    return edge;
}

// Grows one side by the margin, or by the part of the strip that the region allows. A rectangular
// part is accepted only if it runs along the whole side.
CSRect expandRectSide(const CSRect& rect, TSide side, int margin, const Image::IRegion& region)
{
    const CSRect strip = rect.OuterStrip(side, margin);
    if (IsObjectInsideRegion(strip, &region))
        return rect | strip;

    const auto part = region.Intersected(strip);
    if (part->IsEmpty())
        return rect;
    const CSRect bounds = part->Rect();
    const TAxis along = CrossAxis(AxisOf(side));
    if (!part->IsRectangular())
        return rect | bounds.WithSide(side, getMaxCoord(*part, bounds.Interval(along), side));
    VEXO_ASSUME(strip.Contains(bounds));
    return bounds.Interval(along) == strip.Interval(along) ? rect | bounds : rect;
}

// Sides grow in turn, each from the rectangle the previous ones left, so later strips also cover
// the corners.
CSRect inflateInsideRegion(const CSRect& rect, int margin, const Image::IRegion& region)
{
    if (IsObjectInsideRegion(rect.Inflated(margin), &region))
        return rect.Inflated(margin);
    CSRect inflated = rect;
    for (const TSide side : AllSides)
        inflated = expandRectSide(inflated, side, margin, region);
    return inflated;
}

} // namespace

// The cut depends on the highest count at any position: below 8 the share truncates to 0 and only
// uncovered ends go, while with 16 the ends reached by 2 or fewer go too. Gaps between the first
// and last run are kept.
CSRect correctRectBySeparators(const CSRect& rect, const CArray<CSRect>& rules, TAxis axis)
{
    CSRect bounds;
    CProfileBuilder coverage(rect.Interval(axis));
    for (const CSRect& rule : rules) {
        const CSRect clip = rule & rect;
        bounds |= clip;
        coverage.Add(clip.Interval(axis));
    }
    const auto profile = coverage.Build();
    const int overhanging = maxOverhangingShare.TruncOf(MaxOf(profile, std::identity(), 0));
    const auto runs = FindRuns(profile, rect.Start(axis), [&](int count) { return count > overhanging; });
    return runs.empty() ? bounds : bounds.WithInterval(axis, runs.front() | runs.back());
}

CSRect correctRectByIntersectedWordFragments(
    const CSRect& rect, const Image::IRegion& region, const CWordFragments& words, int margin)
{
    const CSRect searchRect = inflateInsideRegion(rect, margin, region);
    CSRect corrected = rect;
    bool isClear = true;
    for (const CWordFragment* word : words.GetRectObjects(searchRect)) {
        if (rect.Contains(word->Rect()))
            continue;
        // Any word that is not wholly inside prevents the growth, even one that lies only in the
        // margin.
        isClear = false;
        // Overlap is tested against the original rectangle, so the result does not depend on the
        // order of the words.
        if (word->Overlaps(rect) && searchRect.Contains(word->Rect()))
            corrected |= word->Rect();
    }
    VEXO_ASSUME(corrected.IsEmpty() || searchRect.Contains(corrected));
    return isClear ? searchRect : corrected;
}

} // namespace Paginax
