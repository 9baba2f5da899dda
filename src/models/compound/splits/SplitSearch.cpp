/*
 * Collects the rectangles that must not be cut, projects them onto one axis at a time, and takes
 * the empty stretches between the projections as candidate splits. Horizontal gaps are handled
 * first, then vertical ones: gaps may be merged over thin bands of noise, are turned into splits,
 * filtered, and reduced to one winner per direction. The two winners then compete by the same
 * rule. Merging has to come before filtering, because the filter judges a gap by its final extent.
 * No state is kept between calls.
 */
#include "models/compound/splits/SplitSearch.h"

#include "models/compound/splits/SplitChoice.h"
#include "models/compound/splits/SplitFilter.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CBoxes = CArray<const CSeparatorsBox*>;
using CSplits = CPointerArray<CSimpleSplit>;

// An area must be larger than this to be split. In line heights.
constexpr int minSplitHeight = 2;
constexpr int minSplitWidth = 8;

// A table that takes less of a box with an inverted zone has only strayed into it.
constexpr rational minTableShareOfBox{ 1, 2 };
// An inverted zone that comes nearer to the sides of a box is the box itself. In points.
constexpr int invertedZoneMargin = 1;
// A shaped picture that lies so much in boxes is only their frames and grounds.
constexpr rational boxedPictureShare{ 9, 10 };

// Two gaps are one when both are this wide, the band between them is this thin, and its lines are this poor and short.
// Lengths are in line heights.
constexpr rational minMergedGap{ 1, 5 };
constexpr rational minMergedGapWithDiacritics{ 1, 2 };
constexpr rational maxMergedBand{ 2, 3 };
constexpr CQuality maxBandLineQuality{ 716 };
constexpr int maxBandLinesLength = 2;

bool hasInvertedZoneInside(const CSRect& rect, const CPageArea& area)
{
    const int margin = FromPunctsToPixels(invertedZoneMargin, area.Resolution());
    return std::ranges::any_of(area.GetPageAreaObjects({ PAOT_InvertedZone }, rect),
        [&](const CPageAreaObject* zone) { return zone->IsInsideRect(rect, margin, 0); });
}

// The table's rectangle already covers such a box, so dropping it opens no gap there. It does take
// the box out of the tests of textures, tables and pictures that follow.
void processConflictedSeparatorsBoxes(const CPageAreaObjectList& tables, CBoxes& boxes)
{
    std::erase_if(boxes, [&](const CSeparatorsBox* box) {
        return std::ranges::any_of(tables, [&](const auto* table) { return box->IsInsideRect(table->Rect()); });
    });
}

// A texture that touches a table or a box goes as a whole, so its part outside them no longer
// blocks a gap. In an area without tables the textures all stay, even over boxes.
void processConflictedTextures(const CPageAreaObjectList& tables, const CBoxes& boxes, CPageAreaObjectList& textures)
{
    if (tables.empty())
        return;
    std::erase_if(textures, [&](const CPageAreaObject* texture) {
        return AnyOverlaps(tables, texture->Rect()) || AnyOverlaps(boxes, texture->Rect());
    });
}

void processConflictedTables(const CPageArea& area, const CBoxes& boxes, CPageAreaObjectList& tables)
{
    // All three conditions must hold for the same box. For a box of area 1001 the threshold rounds
    // up to 501: a table that covers 500 of it is dropped if the box holds an inverted zone, one
    // that covers 501 stays.
    std::erase_if(tables, [&](const CPageAreaObject* table) {
        return std::ranges::any_of(boxes, [&](const CSeparatorsBox* box) {
            return box->Overlaps(*table)
                && IntersectionArea(table->Rect(), box->Rect()) < minTableShareOfBox.CeilOf(box->Area())
                && hasInvertedZoneInside(box->Rect(), area);
        });
    });
}

void processConflictedPictures(const CBoxes& boxes, CPageAreaObjectList& pictures)
{
    // The shares of all boxes are added up, so several small boxes can rule out one picture. With
    // an area of 1000, a picture goes at 900 inside boxes and stays at 899. Rectangular pictures
    // are kept however much of them is boxed.
    std::erase_if(pictures, [&](const CPageAreaObject* picture) {
        const auto areaInBox = [&](const auto* box) { return ObjectRectIntersectionArea(picture, box->Rect()); };
        return !picture->IsRectangular() && SumOf(boxes, areaInBox) >= boxedPictureShare.CeilOf(GetObjectArea(picture));
    });
}

// Each conflict is judged among the survivors of those before it.
void processConflictedUndivisibleObjects(const CPageArea& area, CPageAreaObjectList& textures,
    CPageAreaObjectList& tables, CBoxes& boxes, CPageAreaObjectList& pictures)
{
    processConflictedSeparatorsBoxes(tables, boxes);
    processConflictedTextures(tables, boxes, textures);
    processConflictedTables(area, boxes, tables);
    processConflictedPictures(boxes, pictures);
}

CArray<CSRect> collectUndivisibleObjectsForSplitSearch(
    const CPageArea& area, const CPageAreaObjectTypes& types, bool skipGarbageLines)
{
    // The intersection leaves an empty set for a kind that the caller did not ask for. Boxes are
    // fetched below without this test.
    const auto objectsOf = [&](TPageAreaObjectType type) {
        return area.FillObjects(types & CPageAreaObjectTypes{ type });
    };
    CPageAreaObjectList tables = objectsOf(PAOT_Table);
    CPageAreaObjectList pictures = objectsOf(PAOT_Picture);
    CPageAreaObjectList textures = objectsOf(PAOT_TextureArea);
    CBoxes boxes = area.GetIncapsulatedObjects<CSeparatorsBoxPAObject>(area.Rect());

    processConflictedUndivisibleObjects(area, textures, tables, boxes, pictures);

    // These kinds are taken out of the general query because it would bring back the objects that
    // the conflicts have just removed. Their survivors are appended separately.
    constexpr CPageAreaObjectTypes conflicting{ PAOT_Table, PAOT_Picture, PAOT_SeparatorsBox, PAOT_TextureArea };
    CArray<CSRect> rects = RectsOf(area.FillObjects(types - conflicting, skipGarbageLines));
    AppendArray(RectsOf(tables), rects);
    AppendArray(RectsOf(pictures), rects);
    AppendArray(RectsOf(textures), rects);
    AppendArray(RectsOf(boxes), rects);
    return rects;
}

// The margins of an area are no gaps.
CArray<CSInterval> fillGaps(const CArray<CSRect>& rects, TAxis across)
{
    // Touching and overlapping projections fuse first. Rectangles at 10-40, 35-60 and 80-100 leave
    // the single gap 60-80, and nothing before 10 or after 100.
    return IntervalTools::GapsBetween(IntervalTools::Merged(IntervalsOf(rects, across), 0));
}

bool shouldMergeGaps(const CPageArea& area, TAxis across, CSInterval first, CSInterval second, bool hasDiacritics)
{
    const CSInterval band(first.end, second.start);
    VEXO_ASSUME(!first.IsEmpty() && !second.IsEmpty() && !band.IsEmpty());
    const int lineHeight = std::min(area.LineHeight(), area.Root().LineHeight());
    const int minGap = (hasDiacritics ? minMergedGapWithDiacritics : minMergedGap).TruncOf(lineHeight);
    // Each gap must also be at least as wide as the band. With a line height of 30, gaps of 25 and
    // 28 around a band of 18 pass; a band of 21 fails, being over 20. The narrowest gap allowed is
    // 6, or 15 with diacritics.
    if (std::min(first.Length(), second.Length()) < std::max(minGap, band.Length())
        || band.Length() > maxMergedBand * lineHeight)
        return false;

    const CSRect bandRect = area.Rect().WithInterval(across, band);
    const auto objects = ItemsInside(
        area.GetPageAreaObjects({ PAOT_LineFragment, PAOT_SeparatorsBox, PAOT_InvertedZone }, bandRect, true),
        bandRect);
    const auto isPoorLine = [](const CPageAreaObject* object) {
        return object->GetType() == PAOT_LineFragment
            && object->Wrapped<CLineFragmentPAObject>().GetTextQuality() <= maxBandLineQuality;
    };
    // A box or an inverted zone in the band forbids the merge, as does one good line. If nothing
    // is found, both tests pass. The length is measured along the gap.
    return std::ranges::all_of(objects, isPoorLine)
        && TotalLength(objects, CrossAxis(across)) <= maxBandLinesLength * lineHeight;
}

// A gap that has grown may take in a neighbour that it could not before.
void mergeCloseGaps(const CPageArea& area, TAxis across, bool hasDiacritics, CArray<CSInterval>& gaps)
{
    // Repeats until a pass merges nothing. With a line height of 30 and only noise between, take
    // gaps 100-120, 130-138 and 142-160. The first pair fails, as 8 is less than the band of 10,
    // but the others join into 130-160. The next pass then yields 100-160.
    for (int countBefore = 0; countBefore != SizeOf(gaps);) {
        countBefore = SizeOf(gaps);
        CArray<CSInterval> merged;
        for (const CSInterval gap : gaps) {
            if (!merged.empty() && shouldMergeGaps(area, across, merged.back(), gap, hasDiacritics))
                merged.back().end = gap.end;
            else
                merged.push_back(gap);
        }
        gaps = std::move(merged);
    }
}

CSplits createSimpleSplits(const CPageArea& area, const CArray<CSInterval>& gaps, bool isVertical)
{
    CSplits splits;
    // Splits are numbered in gap order, before filtering removes some of them.
    for (const CSInterval gap : gaps)
        splits.push_back(std::make_unique<CSimpleSplit>(area, gap, isVertical, SizeOf(splits)));
    return splits;
}

void filterSimpleSplits(CSplits& splits, bool isStrict)
{
    std::erase_if(splits, [&](const auto& split) { return ShouldFilterSimpleSplit(*split, isStrict); });
}

std::unique_ptr<CSimpleSplit> takeBest(CSplits splits)
{
    const int best = FindBestSplitIndex(splits);
    return best == NotFound ? nullptr : std::move(splits[best]);
}

} // namespace

std::unique_ptr<CSimpleSplit> FindSimpleSplit(const CPageArea& area, const CSplitSearchParams& params)
{
    const CArray<CSRect> rects = collectUndivisibleObjectsForSplitSearch(area, params.Types, params.MergeGaps);
    CSplits finalists;
    for (const bool isVertical : { false, true }) {
        const TAxis across = isVertical ? AX_Horizontal : AX_Vertical;
        // An area exactly at the limit is not split: with a line height of 30 it must be higher
        // than 60 for a horizontal gap and wider than 240 for a vertical one.
        if (area.Rect().Length(across) <= (isVertical ? minSplitWidth : minSplitHeight) * area.LineHeight())
            continue;
        CArray<CSInterval> gaps = fillGaps(rects, across);
        if (params.MergeGaps)
            mergeCloseGaps(area, across, params.HasDiacritics, gaps);
        CSplits candidates = createSimpleSplits(area, gaps, isVertical);
        // A strict search loses each vertical split here, so only a horizontal one can reach the
        // final.
        filterSimpleSplits(candidates, params.IsStrict);
        // Without this test a null would get among the finalists, which are compared by
        // dereferencing them.
        if (!candidates.empty())
            finalists.push_back(takeBest(std::move(candidates)));
    }
    // The vertical winner was added last, so it prevails when the two are equal.
    return takeBest(std::move(finalists));
}

} // namespace Paginax
