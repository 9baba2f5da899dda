/*
 * Finds the rows between header and footer by looking for bands of the main rectangle that nothing
 * occupies. Occupied rows are collected from blocks, garbage, inverted zones and drawn rules; the
 * gaps between them are then filtered, so that spacing within a text does not count as a border.
 * The gaps nearest to the middle row, one above and one below, become the borders. The middle part
 * is then widened to take in its rules and edge words, and only after that are the strips measured
 * against its height.
 */
#include "models/multi_column/division/InitialRects.h"

#include "elements/grid/SplitPoint.h"
#include "models/multi_column/Evidence.h"
#include "models/multi_column/Strips.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

constexpr CSeparatorKinds drawnRules{ .black = true, .dotted = true };
// Smaller lengths are noise of the scan. In inches.
constexpr rational precision{ 1, 100 };

// In line heights: rules this near the sides frame the page, and hold no rows together; nothing lower is a strip.
constexpr int frameZone = 2;
// This also serves as the margin within which a gap is too near the end of the text to cut off a
// strip.
constexpr rational minStripHeight{ 2, 3 };

// In interline distances: blocks nearer than the first are one text, further than the last never; below the middle
// one, their type may differ somewhat.
constexpr rational sureTextGap{ 1, 2 };
constexpr int mixedTextGap = 2;
constexpr int maxTextGap = 3;
constexpr int maxLineHeightRatio = 2;

// How far the columns' own rules may lie from them. In line heights.
constexpr int ruleReachAbove = 9;
// The reach above and below counts only when there is no strip at that end; otherwise the search
// goes as far as the strip.
constexpr int ruleReachBelow = 3;
constexpr int ruleReachBeside = 1;
// The share of a word's area that must already lie inside for the word to be taken in whole.
constexpr rational minEmbeddedWordShare{ 1, 3 };

// At 300 dots per inch this is 3 pixels. At 72 the fraction truncates to 0, and the lower bound of
// 1 keeps the tests that use it meaningful.
int precisionInPixels(const CPage& page)
{
    return std::max(1, precision.TruncOf(page.Context.Resolution()));
}

CArray<CSInterval> findOccupiedRows(const CPage& page)
{
    const CSRect& main = page.MainRect;
    CArray<CSInterval> rows = IntervalsOf(page.Coverage->Blocks(), AX_Vertical);
    AppendArray(IntervalsOf(page.GarbageBlocks, AX_Vertical), rows);
    for (const CInvertedZone* zone : page.Objects().InvertedZones().GetRectObjects(main))
        rows.push_back(zone->Rect().VertInterval().Inflated(page.Objects().InvertedZoneMargin()));
    // On a main rect narrower than both frame zones the probe keeps no width, at the left zone's edge.
    CSRect inner = main.Inflated(-frameZone * page.LineHeight, 0);
    inner.right = std::max(inner.left, inner.right);
    AppendArray(IntervalsOf(FillVertSeparatorVariants(&page.Objects(), inner, drawnRules), AX_Vertical), rows);

    // Clipping comes before merging, so that what lies outside the main rectangle turns empty and
    // cannot create gaps beyond its rows.
    for (CSInterval& interval : rows)
        interval &= main.VertInterval();
    std::erase_if(rows, [](CSInterval interval) { return interval.IsEmpty(); });
    return IntervalTools::Merged(rows, 0);
}

// The blocks near a row on that side of it. One that a later, nearer block screens is dropped.
CBlocks getCoverageBlocks(int y, const CRxycCoverage& coverage, int maxDistance, TSide side)
{
    // Measured from the row outwards to the near edge of the block. For row 500 and the upper
    // side, a block ending at 480 is 20 away; a block that straddles the row comes out negative
    // and is skipped.
    const auto distanceTo = [&](const CRxycBlock* block) {
        return OutwardSign(side) * (block->Rect().Side(OppositeSide(side)) - y);
    };
    CBlocks blocks;
    for (const CRxycBlock* block : coverage.Blocks()) {
        const int distance = distanceTo(block);
        if (distance < 1 || distance > maxDistance)
            continue;
        std::erase_if(blocks, [&](const CRxycBlock* other) {
            return block->ContainsHorizontally(other->Rect()) && distanceTo(other) > distance;
        });
        blocks.push_back(block);
    }
    return blocks;
}

// With an interline distance of 40, blocks closer than 20 belong together whatever their type, and
// those more than 120 apart never do. Between these, line heights of 30 and 36 at 300 dots per
// inch differ by more than the precision of 3, so they pass at a gap of 60 but not at 100, the
// limit being 80.
bool isVerticallyCloseBlocks(const CPage& page, const CRxycBlock& first, const CRxycBlock& second)
{
    const int gap = VerticalGap(first.Rect(), second.Rect());
    if (!first.OverlapsHorizontally(second.Rect()) || gap > maxTextGap * page.InterlineDistance)
        return false;
    if (gap < sureTextGap * page.InterlineDistance)
        return true;
    const auto [smaller, larger] = std::minmax({ first.GetLineHeight(), second.GetLineHeight() });
    // Testing the smaller height is enough to catch a -1 in either block.
    return smaller != -1 && AreWithinRatio(smaller, larger, maxLineHeightRatio)
        && (larger - smaller < precisionInPixels(page) || gap < mixedTextGap * page.InterlineDistance);
}

bool isLargeGapByCoverage(const CPage& page, CSInterval gap)
{
    const int reach = maxTextGap * page.InterlineDistance;
    if (gap.Length() > reach)
        return true;
    // Both searches start from the centre of the gap, and a single close pair across it is enough
    // to make it spacing inside a text.
    const CBlocks below = getCoverageBlocks(gap.Center(), *page.Coverage, reach, SD_Bottom);
    return std::ranges::none_of(getCoverageBlocks(gap.Center(), *page.Coverage, reach, SD_Top), [&](const auto* upper) {
        return std::ranges::any_of(
            below, [&](const auto* lower) { return isVerticallyCloseBlocks(page, *upper, *lower); });
    });
}

// Drops the gaps that hug an end of the range, that lie inside a text, or that the gutters run through.
void filterCoverageHorzIntervals(const CPage& page, CSInterval range, CArray<CSInterval>& gaps)
{
    // At a line height of 30 the margin is 20 pixels. The gaps are in order from top to bottom, so
    // only the first and the last are looked at here.
    const int margin = minStripHeight.TruncOf(page.LineHeight);
    if (!gaps.empty() && gaps.front().start - range.start < margin)
        gaps.erase(gaps.begin());
    if (!gaps.empty() && range.end - gaps.back().end < margin)
        gaps.pop_back();
    std::erase_if(gaps, [&](CSInterval gap) {
        // The separator test is made only for gaps shorter than three interline distances; a
        // taller band stands even if separators stick into it.
        return !isLargeGapByCoverage(page, gap)
            || (gap.Length() < maxTextGap * page.InterlineDistance
                && hasStickingMCSeparators(page, page.MainRect.WithInterval(AX_Vertical, gap)));
    });
}

CSRect getSeparatorsRect(const CPage& page, const CSRect& zone, bool isVertical)
{
    return GetBoundingRect(
        FillSeparatorVariants(&page.Objects(), zone & page.Context.GetRect(), isVertical, drawnRules));
}

CSRect expandMainRectByEmbeddedWords(const CPage& page, const CSRect& rect, const CSRect& limit)
{
    CSRect result = rect;
    // The search uses the rectangle as it came in, so a word taken in does not draw further words
    // after it. A word with an area of 900 needs 300 of it inside, and must fit the limit
    // entirely.
    for (const CWordFragment* word : page.Objects().WordFragments().GetRectObjects(rect)) {
        if (limit.Contains(word->Rect())
            && IntersectionArea(word->Rect(), rect) >= minEmbeddedWordShare.TruncOf(word->Area()))
            result |= word->Rect();
    }
    return result;
}

CSRect expandMainRect(const CPage& page, const CInitialRects& strips)
{
    const auto& [header, footer, middle] = strips;
    CSRect limit = page.Context.GetRect();
    CSRect result = middle;
    const auto addRulesBeyond = [&](TSide end, const CSRect& strip, int reach) {
        // At a line height of 30, rules are sought up to 270 pixels above when there is no header
        // and 90 below when there is no footer. Next to a strip the search stops at its edge.
        const int depth = strip.IsEmpty() ? reach * page.LineHeight : GapBeyond(middle, end, strip);
        result |= getSeparatorsRect(page, middle.OuterStrip(end, depth), false);
        // The limit moves to the near edge of the strip, so that neither rules nor words can make
        // the middle overlap it.
        if (!strip.IsEmpty() && GapBeyond(limit, end, strip) < 0)
            limit.SetSide(end, strip.Side(OppositeSide(end)));
    };
    addRulesBeyond(SD_Top, header, ruleReachAbove);
    addRulesBeyond(SD_Bottom, footer, ruleReachBelow);
    result &= page.Context.GetRect();

    // The side rules are sought beyond the width that the horizontal rules have given, but only
    // along the rows of the original middle.
    const CSRect widened = middle.WithInterval(AX_Horizontal, result.HorzInterval());
    for (const TSide side : { SD_Left, SD_Right })
        result |= getSeparatorsRect(page, widened.OuterStrip(side, ruleReachBeside * page.LineHeight), true);
    return expandMainRectByEmbeddedWords(page, result & limit, limit);
}

} // namespace

std::optional<CInitialRects> calculateInitialRectsByHorzGaps(const CPage& page)
{
    const CSRect& main = page.MainRect;
    const CArray<CSInterval> occupied = findOccupiedRows(page);
    if (occupied.empty())
        return std::nullopt;
    auto gaps = Filtered(
        IntervalTools::GapsBetween(occupied), [&](CSInterval gap) { return gap.Length() >= precisionInPixels(page); });
    filterCoverageHorzIntervals(page, main.VertInterval(), gaps);

    const int middleRow = main.CenterY();
    // Past this test each gap lies wholly above or below the middle row, which the search below
    // relies on.
    if (std::ranges::any_of(gaps, [&](CSInterval gap) { return gap.Contains(middleRow); }))
        return std::nullopt;
    CInitialRects strips{ {}, {}, main };
    // Main rows 0 to 1000 with gaps 100 to 130 and 900 to 940 give a header to 100, a middle from
    // 130 to 900 and a footer from 940. Gaps further out stay inside the strips. Without gaps both
    // strips are empty and the middle is the whole text.
    const auto firstBelow = std::ranges::find_if(gaps, [&](CSInterval gap) { return gap.end > middleRow; });
    if (firstBelow != gaps.begin()) {
        strips.Header = main.WithSide(SD_Bottom, std::prev(firstBelow)->start);
        strips.Middle.top = std::prev(firstBelow)->end;
    }
    if (firstBelow != gaps.end()) {
        strips.Footer = main.WithSide(SD_Top, firstBelow->end);
        strips.Middle.bottom = firstBelow->start;
    }
    // The middle row lies in no gap, so it is left between the two borders.
    VEXO_ASSUME(!strips.Middle.IsEmpty());
    strips.Middle = expandMainRect(page, strips);

    if (!isModelHeaderOrFooter(*page.Coverage, strips.Header, strips.Middle.Height())
        || !isModelHeaderOrFooter(*page.Coverage, strips.Footer, strips.Middle.Height()))
        return std::nullopt;
    return strips;
}

// A block may have no cut at an end. One that only touches the range has no overlap and adds
// nothing, so no empty intervals are appended.
void addHorzBordersAsIntervals(const CRxycBlock& block, CSInterval range, CArray<CSInterval>& intervals)
{
    for (const TSide end : { SD_Top, SD_Bottom }) {
        const CSplitPoint* cut = block.GetSplitPoint(end);
        if (cut != nullptr && cut->IsExplicit() && range.Overlap(cut->Rect().VertInterval()) > 0)
            intervals.push_back(range & cut->Rect().VertInterval());
    }
}

} // namespace Paginax::MultyColumn
