// Merges the blocks of a CJK page into areas of one text direction.
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using TDirection = TCjkTextDirectionDetectorResult;

// Of a separator's length and of its area, for it to belong to an area.
constexpr rational minInsideShare{ 3, 4 };

// Drops the difference between only and mostly. None and equal both count as undecided.
TCjkOrientation leaningOf(TDirection direction)
{
    switch (direction) {
    case CTDDR_OnlyHorizontal:
    case CTDDR_MostlyHorizontal:
        return CJKO_Horizontal;
    case CTDDR_OnlyVertical:
    case CTDDR_MostlyVertical:
        return CJKO_Vertical;
    case CTDDR_None:
    case CTDDR_Equal:
        return CJKO_Unknown;
    }
    VEXO_UNREACHABLE();
}

// An undecided area joins either side, but not another undecided one.
bool areCompatible(TDirection first, TDirection second)
{
    const int undecidedCount = (leaningOf(first) == CJKO_Unknown) + (leaningOf(second) == CJKO_Unknown);
    return undecidedCount == 1 || (undecidedCount == 0 && leaningOf(first) == leaningOf(second));
}

TDirection mergeType(TDirection first, TDirection second)
{
    // This rests on the order of the enumerators: none must be the lowest, and the horizontal
    // values must lie below equal. Otherwise equal merged with horizontal would come out as
    // vertical. Two identical values stay as they are, while only horizontal with mostly
    // horizontal gives mostly horizontal.
    const auto [low, high] = std::minmax(first, second);
    if (low == CTDDR_None || low == high)
        return high;
    VEXO_ASSUME(areCompatible(low, high));
    return leaningOf(low) == CJKO_Horizontal ? CTDDR_MostlyHorizontal : CTDDR_MostlyVertical;
}

bool liesMostlyIn(const CPageSeparator& separator, const CCjkDocumentModelGenerator::CChildContextLocalization& area)
{
    const CSRect& rect = separator.Rect();
    const TAxis across = CrossAxis(separator.Axis());
    // The thickness of the rule must lie wholly within the area's box, its length only for three
    // quarters. A rule 200 long and 4 thick needs 150 of its length in the box and 600 of its 800
    // pixels in the exact region. For a single pixel the share truncates to 0, so the test for an
    // intersection is needed as well.
    return area.Rect.Interval(across).Contains(rect.Interval(across))
        && Overlap(rect, area.Rect, separator.Axis()) >= minInsideShare.TruncOf(separator.Length())
        && area.Region->HasIntersection(rect)
        && area.Region->IntersectionArea(rect) >= minInsideShare.TruncOf(rect.Area());
}

} // namespace

CCjkDocumentModelGenerator::CChildContextLocalization::CChildContextLocalization(const CRxycBlock& block)
    : Rect(block.Rect())
    , Region(block.GetExactRegion()->Copy())
    , Direction(block.GetCjkTextDirection())
{
}

void CCjkDocumentModelGenerator::findContextLocalizations(
    const CRxycCoverage& coverage, CAreas& vertical, CAreas& horizontal)
{
    CAreas areas = Mapped(coverage.Blocks(), [](const CRxycBlock* block) { return CChildContextLocalization(*block); });
    // A merge removes areas and shifts the indexes, so the search starts again from the last area.
    // It ends because each merge leaves at least one area fewer, and by then every remaining pair
    // has been tried in vain.
    for (int target = SizeOf(areas) - 1; target >= 0;) {
        bool hasMerged = false;
        for (int source = target - 1; source >= 0 && !hasMerged; --source)
            hasMerged = mergeBlocks(target, source, areas);
        target = hasMerged ? SizeOf(areas) - 1 : target - 1;
    }
    for (const CChildContextLocalization& area : areas | std::views::reverse)
        (leaningOf(area.Direction) == CJKO_Vertical ? vertical : horizontal).push_back(area);
}

// The two become their bounding box, which takes in all that it overlaps, or nothing changes.
bool CCjkDocumentModelGenerator::mergeBlocks(int target, int source, CAreas& areas)
{
    if (!areCompatible(areas[target].Direction, areas[source].Direction))
        return false;
    CArray<bool> isMember(areas.size());
    isMember[target] = isMember[source] = true;
    CSRect rect = areas[target].Rect | areas[source].Rect;
    TDirection direction = mergeType(areas[target].Direction, areas[source].Direction);

    // Passes go on until one adds nothing, since a grown box may reach an area already passed
    // over. On one row, areas at 0 to 10 and 30 to 40 give a box of 0 to 40. That takes in one at
    // 20 to 60, and the box then meets one at 50 to 70.
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        for (int i = 0; i < SizeOf(areas); ++i) {
            if (isMember[i] || !areas[i].Rect.Intersects(rect))
                continue;
            // Up to this point only local variables have changed, so giving up leaves the areas
            // untouched. The direction tested is that of the whole group so far, not of the first
            // pair.
            if (!areCompatible(areas[i].Direction, direction))
                return false;
            rect |= areas[i].Rect;
            direction = mergeType(areas[i].Direction, direction);
            isMember[i] = hasGrown = true;
        }
    }

    areas[target].Rect = rect;
    areas[target].Direction = direction;
    // The exact outline gives way to the full box, which also covers the gaps between the members.
    areas[target].Region = Image::MakeRegion(rect);
    // Erasing from the end keeps the indexes still to be visited valid. The target itself may move
    // down, so the caller must not go on using its old index.
    for (int i = SizeOf(areas) - 1; i >= 0; --i) {
        if (isMember[i] && i != target)
            areas.erase(areas.begin() + i);
    }
    return true;
}

// The area gets the whole of the rules that lie mostly in it.
void CCjkDocumentModelGenerator::correctSubGeneratorsRegion(
    CChildContextLocalization& area, const CAreasView& all) const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    CArray<const CPageSeparator*> separators;
    for (const bool isVertical : { false, true }) {
        objects.BlackSeparators(isVertical).GetRectObjects(area.Rect, separators);
        objects.DottedSeparators(isVertical).GetRectObjects(area.Rect, separators);
    }
    // All rules are judged before any is added, so the region does not grow between the tests and
    // the order of the rules makes no difference.
    std::erase_if(separators, [&](const CPageSeparator* separator) {
        return !liesMostlyIn(*separator, area) || hasBadIntersection(separator->Rect(), area, all);
    });
    for (const CPageSeparator* separator : separators)
        area.Region->Unite(separator->Rect());
    // A rule may reach beyond the region under analysis, and this cuts the excess off again.
    area.Region->Intersect(Context().GetRegion());
}

bool CCjkDocumentModelGenerator::hasBadIntersection(
    const CSRect& rect, const CChildContextLocalization& area, const CAreasView& all)
{
    return std::ranges::any_of(all, [&](const CChildContextLocalization* other) {
        // The area is told from the others by its address, so it must be an element of the view
        // itself. A copy would meet its own original and lose its rules. Overlapping another
        // area's box does no harm until its exact region is touched.
        return other != &area && other->Rect.Intersects(rect) && other->Region->HasIntersection(rect);
    });
}

} // namespace Paginax
