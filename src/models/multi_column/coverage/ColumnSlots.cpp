/*
 * Cuts the main rectangle into equal slots and answers how a rectangle lies to them, from a strict
 * test for blocks that fill a slot to a loose one for blocks that may belong to it. The tests
 * share one tolerance, taken from the page's line height and gap width. The slots keep a reference
 * to the page, which must outlive them.
 */
#include "models/multi_column/coverage/ColumnSlots.h"

namespace Paginax::MultyColumn {
namespace {

// The tolerance of alignment is the larger of these.
constexpr rational toleranceInLineHeights{ 5, 2 };
constexpr rational toleranceInGaps{ 3, 2 };
// In points.
constexpr int maxBoundMargin = 10;

// A sure block against its slot, in tolerances. Text may be ragged on the right.
constexpr rational maxExcessWidth{ 1, 2 };
constexpr int maxMissingWidth = 3;
constexpr rational maxRightIndent{ 5, 2 };

// In line heights.
constexpr rational maxSureLineHeight{ 3, 2 };
constexpr int nearDistance = 4;
constexpr int maxOverhang = 2;

} // namespace

CColumnSlots::CColumnSlots(const CPage& page, int count)
    : page(page)
    , count(count)
    , origin(page.MainRect.left)
    , width(page.MainRect.Width() / count)
    , pitch(width + 1)
    , tolerance(std::max(toleranceInLineHeights.TruncOf(page.LineHeight), toleranceInGaps.TruncOf(page.GapWidth)))
{
    // The width is a divisor below, so there may be no more columns than the main rectangle has
    // pixels across.
    VEXO_ASSUME(width > 0);
}

CInterval CColumnSlots::Bounds(int index) const
{
    const CInterval extent = page.MainRect.HorzInterval();
    // The margin always exceeds the tolerance, so an edge just within tolerance of its slot still
    // lies strictly inside the bounds.
    const int margin = std::max(std::min(page.ToPixels(maxBoundMargin), page.GutterSpanWidth()), tolerance + 1);
    return CInterval(EvenDivision(extent, index, count), EvenDivision(extent, index + 1, count)).Inflated(margin);
}

int CColumnSlots::FindColumnIndex(const CSRect& rect) const
{
    // In a rectangle 1000 wide with 3 columns the pitch is 334, and an offset of 1000 gives 2;
    // divided by the width, 333, it would give 3.
    return (rect.CenterX() - origin) / pitch;
}

int CColumnSlots::FindPossibleColumnIndex(const CSRect& rect) const
{
    const int index = FindColumnIndex(rect);
    const CInterval slot(origin + index * pitch, origin + (index + 1) * pitch);
    // A negative gap width counts as zero, as it would otherwise shrink the slot.
    const bool fits = slot.Inflated(std::max(page.GapWidth, 0)).Contains(CInterval(rect.HorzInterval()));
    return 0 <= index && index < count && fits ? index : NotFound;
}

bool CColumnSlots::IsSureColumnBlock(const CSRect& rect, int lineHeight) const
{
    if (lineHeight == -1 || lineHeight > maxSureLineHeight * page.LineHeight
        || rect.Width() > width + maxExcessWidth.TruncOf(tolerance)
        || rect.Width() < width - maxMissingWidth * tolerance)
        return false;
    // With a width of 300 and a tolerance of 50, a block may be 150 to 325 wide, start less than
    // 50 after the slot's left edge and end less than 125 before its right edge.
    const int slotLeft = origin + (rect.CenterX() - origin) / width * width;
    return rect.left - slotLeft < tolerance && slotLeft + width - rect.right < maxRightIndent.TruncOf(tolerance);
}

bool CColumnSlots::IsPossibleColumnBlock(const CSRect& rect, const CSRect& columnsRect, TVerticalFit fit) const
{
    const CSInterval rows = rect.VertInterval();
    const CSInterval columnRows = columnsRect.VertInterval();
    const bool fitsVertically = fit == VF_Near
        ? columnRows.Inflated(nearDistance * page.LineHeight).Intersects(rows)
        : columnRows.Intersects(rows) && columnRows.Inflated(maxOverhang * page.LineHeight).Contains(rows);
    const int index = FindPossibleColumnIndex(rect);
    // Each slot on the way may add a line height of drift.
    return fitsVertically && rect.Width() <= pitch && index != NotFound
        && rect.left - origin >= index * (pitch - page.LineHeight)
        && rect.right - origin <= (index + 1) * (pitch + page.LineHeight);
}

bool CColumnSlots::ShouldSplitBlock(const CSRect& rect) const
{
    const auto isOnSlotEdge = [&](int x) {
        const int offset = (x - origin) % width;
        return std::min(offset, width - offset) < tolerance;
    };
    // With slots of 300 and a tolerance of 50, a block from 10 to 590 crosses one edge and starts
    // near another, so it is split; one from 100 to 450 is not. Offsets must not be negative, or
    // the remainder would be too.
    const int crossedEdges = (rect.right - origin) / width - (rect.left - origin) / width;
    return crossedEdges > 1 || (crossedEdges == 1 && (isOnSlotEdge(rect.left) || isOnSlotEdge(rect.right)));
}

} // namespace Paginax::MultyColumn
