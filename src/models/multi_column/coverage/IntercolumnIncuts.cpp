/*
 * Turns the areas and the unused sure incuts of a hypothesis into regions, letting each rectangle
 * grow until something stops it. Growth starts from the bounds of the text, is cut back by the
 * obstacles that face the rectangle, and then by the column incuts that would stick out. The areas
 * go first, because each removes column incuts from the hypothesis and so changes what limits the
 * rectangles grown after it. Touching regions are merged at the end, and the result is dropped if
 * one meets a column's extraction region.
 */
#include "models/multi_column/coverage/IntercolumnIncuts.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

// Pulls a side of the limits back to the obstacle only if the obstacle faces that side of the
// rectangle and the limits run past its near edge. With a rectangle ending at row 200, an obstacle
// starting at 260 and limits ending at 400, the bottom limit becomes 260.
void limitByObstacle(const CSRect& rect, const CSRect& obstacle, CSRect& limits)
{
    for (const TSide side : AllSides) {
        const TAxis across = CrossAxis(AxisOf(side));
        if (rect.Interval(across).Intersects(obstacle.Interval(across)) && GapBeyond(rect, side, obstacle) >= 0
            && GapBeyond(limits, side, obstacle) < 0)
            limits.SetSide(side, obstacle.Side(OppositeSide(side)));
    }
}

// The columns' objects, and the sure incuts and areas but the one that grows.
CArray<CSRect> collectObstacles(
    const CPage& page, const CColumns& columns, const CNonColumnAreas& areas, const CSRect* own)
{
    // The growing rectangle is told apart by address, so own must point into these very arrays. A
    // copy would count as an obstacle to itself and prevent all growth.
    CArray<CSRect> obstacles;
    for (const auto& column : columns)
        AppendArray(RectsOf(column->GetObjects()), obstacles);
    const auto addOthers = [&](const auto& items) {
        for (const auto& item : items) {
            if (&item.Rect != own)
                obstacles.push_back(item.Rect);
        }
    };
    addOthers(page.SureIncuts);
    addOthers(areas);
    return obstacles;
}

// Merges into the region all the later ones that touch it, or come to.
bool absorbLaterRegions(CRegions& regions, int index)
{
    const int count = SizeOf(regions);
    const auto reach = inflateRegionByPixel(regions[index]);
    for (int i = count - 1; i > index; --i) {
        if (reach->HasIntersection(regions[i])) {
            regions[index] = regions[index]->United(regions[i]);
            reach->Unite(inflateRegionByPixel(regions[i]));
            regions.erase(regions.begin() + i);
        }
    }
    return SizeOf(regions) < count;
}

// One sweep can miss a region: if 0 touches 1 and 1 touches 2, the sweep passes 2 before 0 has
// taken in 1. Hence the repeat after each merge, which ends because a merge shortens the array.
void mergeTouchingRegions(CRegions& regions)
{
    for (int i = 0; i < SizeOf(regions);)
        i = absorbLaterRegions(regions, i) ? 0 : i + 1;
}

// An incut region may not reach into the region that any column is extracted from.
bool isColumnBoundedByRegion(const CColumns& columns, const CRegions& regions)
{
    const CRegions columnRegions =
        Mapped(columns, [](const auto& column) { return CPtr(column->GetExtractionRegion()); });
    return std::ranges::any_of(regions, [&](const auto& region) { return MeetsAny(region, columnRegions); });
}

} // namespace

CSRect calculateExpandedRect(
    const CPage& page, const CSRect& rect, const CArray<CColumnIncut>& columnIncuts, const CArray<CSRect>& obstacles)
{
    // What lies outside the text has nothing to grow from.
    if (rect.IsEmpty())
        return rect;
    CSRect limits = page.MainRect.Inflated(page.BlockExpansion()) | rect;
    for (const CSRect& obstacle : obstacles)
        limitByObstacle(rect, obstacle, limits);
    // These come after the obstacles, since whether an incut sticks out depends on the limits left
    // so far.
    for (const CColumnIncut& incut : columnIncuts) {
        if (!limits.Contains(incut.Rect()))
            limitByObstacle(rect, incut.Rect(), limits);
    }
    VEXO_ASSUME(limits.Contains(rect));
    // An obstacle placed diagonally shares neither rows nor columns with the rectangle, so it has
    // moved no side and may still lie within the limits.
    return AnyOverlaps(obstacles, limits) ? rect : limits;
}

CSRect calculateExpandedRect(const CPage& page, const CSRect& rect, const CSRect& obstacle)
{
    return calculateExpandedRect(page, rect, {}, { obstacle });
}

std::optional<CRegions> fillIntercolumnIncutRegions(
    const CPage& page, const CColumnSlots& slots, const CColumnBlocks& blocks, CHypothesis& hypothesis)
{
    const auto expand = [&](const CSRect& rect, const CSRect* own) {
        return calculateExpandedRect(
            page, rect, hypothesis.ColumnIncuts, collectObstacles(page, hypothesis.Columns, blocks.Areas, own));
    };
    CRegions regions;
    for (const CNonColumnAreaDescription& area : blocks.Areas) {
        const CSRect expanded = expand(area.Rect & page.MainRect, &area.Rect);
        std::erase_if(hypothesis.ColumnIncuts, [&](const auto& incut) { return expanded.Contains(incut.Rect()); });
        regions.push_back(Image::MakeRegion(expanded));
    }
    for (int i = 0; i < SizeOf(page.SureIncuts); ++i) {
        const CSRect& incut = page.SureIncuts[i].Rect;
        if (!blocks.UsedIncuts.Has(i) && !slots.IsPossibleColumnBlock(incut, page.MainRect, VF_Beside))
            regions.push_back(Image::MakeRegion(expand(incut, &incut)));
    }
    mergeTouchingRegions(regions);
    if (isColumnBoundedByRegion(hypothesis.Columns, regions))
        return std::nullopt;
    return regions;
}

} // namespace Paginax::MultyColumn
