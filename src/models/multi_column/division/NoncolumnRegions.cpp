/*
 * Prepares the regions left over by the columns by filling their horizontal gaps and splitting
 * those that belong to several places. Filling and cutting call each other: where the filling
 * would trespass on a column, the region is cut at a free row and each part is filled in its turn.
 * A compatible region is then cut at an end of the columns if it has a clear edge there; an
 * incompatible one is replaced by its compatible form, or split along the blocks of the page if
 * that form would meet a column.
 */
#include "models/multi_column/division/NoncolumnRegions.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/ImageMeasurements.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/raster/RleLine.h>

namespace Paginax::MultyColumn {
namespace {

// In line heights: how far a region must reach into a block to share in it, and across a row to straddle it.
constexpr rational minBlockOverlap{ 1, 2 };
// The region must reach further than this on both sides of the row.
constexpr int minStraddle = 1;
// The edge to cut at is sought this far from the columns' end, and leaves as much on both sides. In line heights.
constexpr int edgeSearchRadius = 2;
// It is no shorter than either of these.
constexpr rational minEdgeToRegionWidth{ 1, 6 };
// This bound rules for narrow regions: at a line height of 30 it is 120 pixels, which a sixth of
// the width exceeds only above 720.
constexpr int minEdgeInLineHeights = 4;

// The connected parts above the row, then those below.
CRegions cutAtRow(const Image::IRegion* region, int y)
{
    CRegions parts;
    // Setting the bottom side to the row leaves the part above it, and setting the top side leaves
    // the part below.
    for (const TSide side : { SD_Bottom, SD_Top })
        AppendArray(region->Intersected(region->Rect().WithSide(side, y))->GetConnectedRegions(), parts);
    return parts;
}

// The middle of the widest band of the filling that lies between its trespasses on the columns and the region's words.
std::optional<int> findFreeRow(
    const CPage& page, const CRegions& columns, const Image::IRegion* region, const Image::IRegion* filling)
{
    CArray<CSInterval> taken;
    for (const auto& column : columns) {
        if (column->HasIntersection(filling))
            taken.push_back(column->Intersected(filling)->Rect().VertInterval());
    }
    // The filling touches no column, so no cut is needed.
    if (taken.empty())
        return std::nullopt;
    const CSInterval rows = filling->Rect().VertInterval();
    const auto band = region->Intersected(region->Rect().WithInterval(AX_Vertical, rows));
    AppendArray(IntervalsOf(getWordFragments(page, band), AX_Vertical), taken);

    // Free bands are sought only between taken rows. With a filling over rows 100 to 300,
    // trespasses at 100 to 160 and 250 to 300 and a word at 200 to 230, the bands are 160 to 200
    // and 230 to 250, and the cut falls at 180.
    const auto free =
        Mapped(IntervalTools::GapsBetween(IntervalTools::Merged(taken, 0)), [&](CSInterval gap) { return gap & rows; });
    const CSInterval* widest = BestBy(free, &CSInterval::Length);
    if (widest == nullptr || widest->IsEmpty())
        return std::nullopt;
    return widest->Center();
}

CRegions safeFillRegion(const CPage& page, const CRegions& columns, const Image::IRegion* region)
{
    if (!ImageWrapper::HasHorzSpaces(region, 0, 0))
        return { region };
    // The filling is tried on a copy, because the cut needs the region as it was. What the copy
    // has gained is the filling itself.
    const auto filled = region->Copy();
    ImageWrapper::FillHorzSpaces(filled);
    if (const auto y = findFreeRow(page, columns, region, filled->Subtracted(region)))
        return safeFillHorzGaps(page, columns, cutAtRow(region, *y));
    // Reached both when the filling meets no column and when no free row was found; the filled
    // copy is used either way.
    return { filled };
}

bool isFirstRegionEmbeddedInSecond(const Image::IRegion* first, const Image::IRegion* second)
{
    // An empty region counts as embedded in any other. Comparing rectangles first spares the full
    // test where it cannot succeed.
    return first->IsEmpty() || (second->Rect().Contains(first->Rect()) && second->Contains(first));
}

// Of equal parts the earlier stays.
void removeEmbeddedParts(CRegions& parts)
{
    for (int i = 0; i < SizeOf(parts); ++i) {
        for (int j = SizeOf(parts) - 1; j > i; --j) {
            if (isFirstRegionEmbeddedInSecond(parts[j], parts[i])) {
                parts.erase(parts.begin() + j);
            } else if (isFirstRegionEmbeddedInSecond(parts[i], parts[j])) {
                parts.erase(parts.begin() + i);
                // After the erasure another part stands at i, so the inner loop starts again from
                // the last part to compare it with all that follow.
                j = SizeOf(parts);
            }
        }
    }
}

// Along the children of the smallest block that holds the region.
bool splitByTree(const CPage& page, const Image::IRegion* region, const CRxycBlock& block, CRegions& parts)
{
    const CSRect bounds = region->Rect();
    const int margin = -minBlockOverlap.TruncOf(page.LineHeight);
    CBlocks hits;
    for (const CRxycBlock& child : block.Children()) {
        // The negative margin demands a real overlap: at a line height of 30 the region must reach
        // 15 pixels into the child.
        if (!child.Overlaps(bounds, margin, margin))
            continue;
        // While a single child holds the whole region, the split is left to that child's own
        // children.
        if (child.Rect().Contains(bounds) && child.GetExactRegion()->Contains(region))
            return splitByTree(page, region, child, parts);
        if (region->HasIntersection(child.GetExactRegion()))
            hits.push_back(&child);
    }
    // With one block or none there is no border to split along, and the parts stay untouched.
    if (hits.size() < 2)
        return false;

    for (const CRxycBlock* hit : hits) {
        // The blocks are widened by a pixel before the cut, so neighbouring parts may share pixels
        // along their border and one may even lie inside another.
        for (const auto& part :
            inflateRegionByPixel(hit->GetExactRegion())->Intersected(region)->GetConnectedRegions()) {
            ImageWrapper::MakeCompatible(part);
            parts.push_back(part);
        }
    }
    // The array also holds the parts of regions split before, so these take part in the comparison
    // too.
    removeEmbeddedParts(parts);
    return true;
}

bool splitRegion(const CPage& page, const Image::IRegion* region, CRegions& parts)
{
    return splitByTree(page, region, page.RxycPage().GetRootBlock(), parts);
}

bool intersectsWords(const CPage& page, const CSRect& rect)
{
    return std::ranges::any_of(page.Objects().WordFragments().GetRectObjects(rect),
        [&](const CWordFragment* word) { return HasObjectRectIntersection(word, rect); });
}

// The row of the region's strongest horizontal edge near y, if a cut there is sound.
std::optional<int> checkBestSplitPos(const CPage& page, const Image::IRegion* region, int y)
{
    const CSRect bounds = region->Rect();
    const int radius = edgeSearchRadius * page.LineHeight;
    // This also keeps the loop below within the region's rows, since it reads the line above each
    // row it tests.
    const auto hasRoomAround = [&](int row) { return bounds.top <= row - radius && row + radius <= bounds.bottom; };
    if (!hasRoomAround(y))
        return std::nullopt;

    CArray<Image::CRleStroke> difference(Image::MaxLineSize(bounds.Width()));
    int bestRow = y;
    int bestLength = 0;
    for (int row = y - radius + 1; row < y + radius; ++row) {
        // The pixels that differ between two neighbouring lines form the edge. Where a line
        // covering 0 to 600 is followed by one covering 0 to 200, the edge is 400 long. Of equally
        // long edges the upper one is kept.
        RLELine::Xor(region->GetLine(row - 1), region->GetLine(row), difference.data());
        const int length = SumOf(Image::Strokes(difference.data()), &Image::CRleStroke::Length);
        if (length > bestLength) {
            bestRow = row;
            bestLength = length;
        }
    }
    // The room is checked again because the best row may have moved away from y. Words are sought
    // in a thin band around the cut, so that it does not run through text.
    if (bestLength < std::max(minEdgeToRegionWidth.TruncOf(bounds.Width()), minEdgeInLineHeights * page.LineHeight)
        || !hasRoomAround(bestRow) || intersectsWords(page, { bounds.left, bestRow - 1, bounds.right, bestRow + 1 }))
        return std::nullopt;
    return bestRow;
}

bool tryToSplitAt(const CPage& page, const Image::IRegion* region, int y, CRegions& parts)
{
    const auto row = checkBestSplitPos(page, region, y);
    if (row)
        AppendArray(cutAtRow(region, *row), parts);
    return row.has_value();
}

// Only the first end that the region straddles is tried.
bool tryToSplitAtColumnsEnd(const CPage& page, const Image::IRegion* region, CSInterval columnRows, CRegions& parts)
{
    const int reach = minStraddle * page.LineHeight;
    for (const int y : { columnRows.Start(), columnRows.End() }) {
        // With columns starting at 200 and a line height of 30, a region over rows 150 to 400
        // straddles that end, since 150 is above 170 and 400 is below 230.
        if (region->Rect().top < y - reach && y + reach < region->Rect().bottom)
            return tryToSplitAt(page, region, y, parts);
    }
    return false;
}

} // namespace

void splitNoncolumnRegions(const CPage& page, const CRegions& columns, CRegions& others)
{
    const CSInterval columnRows = calcVertInterval(columns);
    CRegions whole;
    CRegions parts;
    for (const auto& region : safeFillHorzGaps(page, columns, others)) {
        if (region->IsCompatible()) {
            if (!tryToSplitAtColumnsEnd(page, region, columnRows, parts))
                whole.push_back(region);
            continue;
        }
        // The compatible form may cover more than the region does, so it is accepted only if it
        // meets no column; otherwise the region itself is split, or kept whole if the blocks do
        // not divide it.
        const auto compatible = ImageWrapper::CreateRegion(region->GetCompatibleRects());
        if (!MeetsAny(compatible, columns))
            whole.push_back(compatible);
        else if (!splitRegion(page, region, parts))
            whole.push_back(region);
    }
    // The array is replaced only after the loop: first the regions kept whole, then all the parts.
    // The parts are not split further.
    others = std::move(whole);
    AppendArray(parts, others);
}

// Takes the regions one by one, and is called again from within for the pieces of a region that
// had to be cut.
CRegions safeFillHorzGaps(const CPage& page, const CRegions& columns, const CRegions& regions)
{
    CRegions pieces;
    for (const auto& region : regions)
        AppendArray(safeFillRegion(page, columns, region), pieces);
    return pieces;
}

} // namespace Paginax::MultyColumn
