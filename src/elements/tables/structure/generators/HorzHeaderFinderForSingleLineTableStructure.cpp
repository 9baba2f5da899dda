/*
 * Finds how many rows at the top and bottom of a table of single-line rows are headers, either by
 * the rules that set them off or by text that runs across columns there but not in the body. The
 * search by rules picks a boundary for each header, checks it against the boundaries of the body,
 * and at last makes sure that the body rows hold one line each. Counts and skipped marks go into a
 * description that must refer to the same split point lists as the finder. Boundary i lies under
 * row i, so n boundaries make n + 1 rows. The static functions serve callers that have no finder.
 */
#include "elements/tables/structure/generators/HorzHeaderFinderForSingleLineTableStructure.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "elements/tables/structure/generators/TextRows.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CFinder = CHorzHeaderFinderForSingleLineTableStructure;

// A boundary between rows of the body spans so much of the table's width, and is present over so much.
constexpr rational minBodySplitSpan{ 1, 2 };
constexpr rational minBodySplitCoverage{ 1, 4 };
// A header needs a body to stand out from.
constexpr int minBodyRows = 3;
// The rule of a header against the table's width, and against a border of its own kind.
constexpr rational minHeaderRuleShare{ 1, 2 };
constexpr rational minHeaderRuleToBorder{ 3, 4 };
// A lower rule takes over when it is clearly wider: by this factor and so many line heights.
constexpr rational widerRuleFactor{ 9, 8 };
constexpr int widerRuleExcess = 2;
// Rules meet when they come within a point, and within this share of the line height, of each other.
constexpr int junctionTolerancePoints = 1;
// At 300 dots per inch a point is about 4 pixels, so with a line height of 40 the point decides,
// and not the 10 pixels of this share.
constexpr rational maxJunctionTolerance{ 1, 4 };
// So many vertical rules that end or begin in a band mark it as a level of the header.
constexpr int minHeaderJunctions = 3;
// How much of the stretch around a corner a vertical rule must cover.
constexpr rational minCornerCoverage{ 1, 8 };
// Columns are unruled when fewer of their boundaries than this are drawn; as many must begin in a header's band.
constexpr rational notableColumnsShare{ 1, 3 };

int calculateSplitWidth(const CSplitPoint& splitPoint, unsigned cause)
{
    return TableTools::GetSeparatorOfTypeLength(splitPoint, cause);
}

// From the first solid piece to the last, along the split; empty without any.
CSInterval getExplicitPart(const CSplitPoint& splitPoint)
{
    // Gaps between solid pieces are covered too: pieces from 10 to 50 and from 90 to 120 give 10
    // to 120.
    CSInterval part;
    for (const CSplitRect& piece : splitPoint.GetSplitRects()) {
        if (piece.HasCause(SC_Strong))
            part |= piece.Rect.Interval(splitPoint.Axis());
    }
    return part;
}

bool hasStackedLines(const CArray<CSRect>& lineRects)
{
    // Lines are stacked if they share some horizontal stretch but no vertical one. Two lines side
    // by side at different heights are not.
    for (auto first = lineRects.begin(); first != lineRects.end(); ++first) {
        for (auto second = first + 1; second != lineRects.end(); ++second) {
            if (first->HorzInterval().Intersects(second->HorzInterval())
                && !first->VertInterval().Intersects(second->VertInterval()))
                return true;
        }
    }
    return false;
}

bool isPossibleSingleLineRow(const CSRect& tableRect, const CLineFragments& lines, int lineHeight, int top, int bottom)
{
    VEXO_ASSUME(top < bottom);
    const CSRect row = tableRect.WithInterval(AX_Vertical, { top, bottom });
    const CArray<CSRect> lineRects = RectsOf(GoodLinesInside(lines, row, lineHeight));
    return FormOneTextRow(lineRects) && !hasStackedLines(lineRects);
}

bool hasLineCrosses(const CLineFragments& lines, const CSplitPoint& splitPoint, int from, int to)
{
    // The probe is a narrow strip around the boundary. A line must reach across its whole width
    // and lie entirely between the two heights, so one that sticks out of the band does not count.
    const CSRect probe(splitPoint.GetPosition() - 1, from, splitPoint.GetPosition() + 1, to);
    return std::ranges::any_of(lines.GetRectObjects(probe), [&](const CLineFragment* line) {
        return line->ContainsHorizontally(probe) && probe.VertInterval().Contains(line->Rect().VertInterval());
    });
}

CArray<CSRect> solidPiecesOf(std::span<const CPtr<const CSplitPoint>> splitPoints)
{
    CArray<CSRect> pieces;
    for (const auto& splitPoint : splitPoints) {
        for (const CSplitRect& piece : splitPoint->GetSplitRects()) {
            if (piece.HasCause(SC_Strong))
                pieces.push_back(piece.Rect);
        }
    }
    return pieces;
}

int countRulesEndingAt(int y, const CSplitPoints& vert, int tolerance)
{
    return CountIf(vert, [&](const auto& column) {
        const CSInterval part = getExplicitPart(*column);
        // The comparison is strict: with a tolerance of 4, an end 3 away meets the height and one
        // 4 away does not. Only the lowest solid end matters, so a rule that goes on further down
        // is not counted.
        return !part.IsEmpty() && std::abs(part.end - y) < tolerance;
    });
}

int countRulesHangingFrom(const CSRect& rule, const CSplitPoints& vert, int tolerance)
{
    return CountIf(vert, [&](const auto& column) {
        if (column->GetPosition() < rule.left - tolerance || column->GetPosition() > rule.right + tolerance)
            return false;
        const CSInterval part = getExplicitPart(*column);
        // A vertical rule that comes from above and passes through the horizontal one starts
        // elsewhere and does not count as hanging from it.
        return !part.IsEmpty() && std::abs(part.start - rule.CenterY()) < tolerance;
    });
}

// The two ends may be closed by different columns. Being near an end is not enough for a column:
// it must also be solid around the height of the rule.
bool isClosedOnBothSides(const CSRect& rule, const CSplitPoints& vert, int tolerance)
{
    const auto isClosedAt = [&](int x) {
        return std::ranges::any_of(vert, [&](const auto& column) {
            VEXO_ASSUME(column->IsVertical());
            return std::abs(column->GetPosition() - x) < tolerance
                && column->HasCauseInInterval(
                    rule.CenterY() - tolerance, rule.CenterY() + tolerance, minCornerCoverage, SC_Strong);
        });
    };
    return isClosedAt(rule.left) && isClosedAt(rule.right);
}

// Whether the columns of an unruled table begin in the band (top, bottom]. The count is heeded only at a piece that
// begins elsewhere.
bool doUnruledColumnsBeginIn(int top, int bottom, const CSplitPoints& vert)
{
    // The share is truncated: 10 boundaries give 3. With fewer than 3 boundaries it is 0, and the
    // answer is false at once.
    const int notableCount = notableColumnsShare.TruncOf(SizeOf(vert));
    if (CountIf(vert, &CSplitPoint::IsExplicit) >= notableCount)
        return false;
    int beginningCount = 0;
    for (const auto& column : vert) {
        for (const CSplitRect& piece : column->GetSplitRects()) {
            if (top < piece.Rect.top && piece.Rect.top <= bottom) {
                ++beginningCount;
                break;
            }
            if (beginningCount > notableCount)
                return true;
        }
    }
    return false;
}

bool isStrictlySurer(unsigned first, unsigned second)
{
    // Asked both ways, so that two causes which the comparison ranks alike are not strictly surer
    // in either direction.
    return TableTools::IsFirstSplitCauseMoreSure(first, second)
        && !TableTools::IsFirstSplitCauseMoreSure(second, first);
}

bool isInOrder(const CSplitPoints& splitPoints)
{
    return std::ranges::is_sorted(splitPoints, {}, &CSplitPoint::GetPosition)
        && std::ranges::is_sorted(splitPoints, {}, &CSplitPoint::Top);
}

} // namespace

CFinder::CHorzHeaderFinderForSingleLineTableStructure(const CSRect& rect, int resolution, const CLineFragments* lines,
    int lineHeight, const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert)
    : rect(rect)
    , resolution(resolution)
    , lines(lines)
    , lineHeight(lineHeight)
    , borders(borders)
    , horz(horz)
    , vert(vert)
{
}

bool CFinder::FindHeadersBySplits(unsigned cause, CTableHorzHeaderDescription& description) const
{
    // Counts and marks are indexes into these lists, so the description must refer to the very
    // same objects; an equal copy fails the check.
    VEXO_ASSUME(&description.HorzSplitPoints == &horz && &description.VertSplitPoints == &vert);
    // These are aliases of the caller's fields, so each change shows in the description, also when
    // the answer is false.
    int& topRows = description.TopHeaderRowsCount = 0;
    int& bottomRows = description.BottomHeaderRowsCount = 0;
    const int rows = SizeOf(horz) + 1;
    // Four rows are the least: one for a header and three for the body.
    if (rows <= minBodyRows)
        return false;

    const CHeader top = detectPossibleTopHeaderBySplitPoints(cause);
    CHeader bottom = detectPossibleBottomHeaderBySplitPoints(cause);
    if (top.RowsCount == 0 && bottom.RowsCount == 0)
        return false;
    // A bottom header has one row or is none at all. It also gives way when both headers together
    // would leave no row between them.
    if (rows <= top.RowsCount + bottom.RowsCount || bottom.RowsCount > 1)
        bottom = {};
    topRows = top.RowsCount;
    bottomRows = bottom.RowsCount;
    if (rows - topRows < minBodyRows)
        return false;

    VEXO_ASSUME(bottom.Skipped.IsEmpty() || top.Skipped.FindLastElement() <= bottom.Skipped.FindFirstElement());
    description.SkippedSplitPoints = top.Skipped;
    // The check may set bottomRows to 0 through the description. The body is therefore counted
    // again after it, and the marks of the bottom header are added only if that header still
    // stands.
    if (!checkBodySplitPoints(description) || rows - topRows - bottomRows < minBodyRows)
        return false;
    if (bottomRows > 0)
        description.SkippedSplitPoints |= bottom.Skipped;
    return areSingleLines(topRows, SizeOf(horz) - bottomRows);
}

// A header must be set off more surely than the rows of the body are. Failing that, the bottom one is dropped, and the
// top one makes the answer false. Marks the short split points on the way.
bool CFinder::checkBodySplitPoints(CTableHorzHeaderDescription& description) const
{
    const int topRows = description.TopHeaderRowsCount;
    int& bottomRows = description.BottomHeaderRowsCount;
    const unsigned topCause = topRows == 0 ? SC_None : horz[topRows - 1]->GetCause();
    const unsigned bottomCause = bottomRows == 0 ? SC_None : horz[SizeOf(horz) - bottomRows]->GetCause();

    // The limit is read anew on each pass: once the bottom header is dropped, the boundary above
    // it is tested like one of the body.
    for (int i = topRows; i < SizeOf(horz) - bottomRows; ++i) {
        const CSplitPoint& splitPoint = *horz[i];
        // A short boundary is not compared with the headers, so even a sure cause does no harm to
        // them here.
        if (IsHeaderOnlySplitPoint(splitPoint, rect))
            description.SkippedSplitPoints.Set(i);
        else if (isStrictlySurer(splitPoint.GetCause(), topCause))
            return false;
        else if (!splitPoint.HasCause(bottomCause) && isStrictlySurer(splitPoint.GetCause(), bottomCause))
            bottomRows = 0;
    }
    return true;
}

void CFinder::FindHeadersByVerticalSplits(CTableHorzHeaderDescription& description) const
{
    description.TopHeaderRowsCount = 0;
    description.BottomHeaderRowsCount = 0;
    if (SizeOf(horz) < minBodyRows)
        return;

    // Only the first and the last row can become headers here; all rows between them are the body.
    const int bodyTop = horz.front()->GetPosition();
    const int bodyBottom = horz.back()->GetPosition();
    for (const auto& column : vert) {
        // A column that text crosses within the body says nothing about headers. A single one that
        // is clear there and crossed in the first or last row is enough.
        if (hasLineCrosses(*lines, *column, bodyTop, bodyBottom))
            continue;
        if (hasLineCrosses(*lines, *column, rect.top, bodyTop))
            description.TopHeaderRowsCount = 1;
        if (hasLineCrosses(*lines, *column, bodyBottom, rect.bottom))
            description.BottomHeaderRowsCount = 1;
    }
}

bool CFinder::IsHeaderOnlySplitPoint(const CSplitPoint& splitPoint, const CSRect& tableRect)
{
    // Either test suffices. In a table 1000 wide, a split point that reaches over 600 but has
    // pieces of 240 in all is short, while one with 500 and 250 is not.
    return !splitPoint.IsVertical()
        && (splitPoint.Length() < minBodySplitSpan * tableRect.Width()
            || calculateSplitWidth(splitPoint, SC_Any) < minBodySplitCoverage * tableRect.Width());
}

bool CFinder::IsPossibleSingleLineSplitPoints(const CSRect& tableRect, const CLineFragments& lines, int lineHeight,
    const CSplitPoints& horz, const CTableBorders& borders, int firstRow, int lastRow)
{
    int top = RowTop(horz, borders, tableRect, firstRow);
    for (int row = firstRow; row < lastRow; ++row) {
        // The top stays where it was, so the lines above and below a short boundary have to form
        // one row together.
        if (IsHeaderOnlySplitPoint(*At(horz, row), tableRect))
            continue;
        const int bottom = horz[row]->GetPosition();
        // The exchange passes on the old top and leaves this bottom as the top of the next row.
        if (!isPossibleSingleLineRow(tableRect, lines, lineHeight, std::exchange(top, bottom), bottom))
            return false;
    }
    // The last row is tested apart, because its lower edge may be the border or the table's own
    // edge rather than a split point. With firstRow equal to lastRow it is the only one tested.
    return isPossibleSingleLineRow(tableRect, lines, lineHeight, top, RowBottom(horz, borders, tableRect, lastRow));
}

// Both lists must be sorted, since the index into the second moves only forward. With split points
// at 100, 200 and 300, a rule at 150 goes in between the first two if it overlaps neither, one at
// 200 is left out in favour of the split point there, and one at 50 goes in front if it is clear
// of the first.
void CFinder::MergeHeaderSplitPoints(const CSplitPoints& header, CSplitPoints& splitPoints)
{
    if (header.empty())
        return;
    VEXO_ASSUME(isInOrder(header) && isInOrder(splitPoints));

    int upper = 0;
    for (const auto& rule : header) {
        const auto isClearOf = [&](int index) { return !rule->OverlapsVertically(splitPoints[index]->Rect()); };
        while (upper + 1 < SizeOf(splitPoints) && rule->GetPosition() >= splitPoints[upper + 1]->GetPosition())
            ++upper;
        // The merge ends once upper stands on the last split point, so nothing is put in behind
        // that one. An empty list or a single split point stays as it is.
        if (upper + 1 >= SizeOf(splitPoints))
            break;

        const int upperPosition = splitPoints[upper]->GetPosition();
        if (rule->GetPosition() == upperPosition) {
            ++upper;
        } else if (rule->GetPosition() < upperPosition) {
            // The insertion shifts the split point that upper stood on by one, and upper moves
            // along with it.
            if (isClearOf(upper))
                splitPoints.insert(splitPoints.begin() + upper++, rule);
        } else if (isClearOf(upper) && isClearOf(upper + 1)) {
            splitPoints.insert(splitPoints.begin() + upper + 1, rule);
        }
    }
    VEXO_ASSUME(isInOrder(splitPoints));
}

bool CFinder::areSingleLines(int firstRow, int lastRow) const
{
    return IsPossibleSingleLineSplitPoints(rect, *lines, lineHeight, horz, borders, firstRow, lastRow);
}

int CFinder::minHeaderRuleWidth(TSide side, unsigned cause) const
{
    // A missing border makes no demand. A table 1000 wide whose border is drawn over 800 asks for
    // 600; without the border it asks for 500.
    const int borderWidth = borders[side] == nullptr ? 0 : calculateSplitWidth(*borders[side], cause);
    return std::max(minHeaderRuleShare.TruncOf(rect.Width()), minHeaderRuleToBorder.TruncOf(borderWidth));
}

CDynamicBitSet CFinder::indexesWithout(unsigned cause, int from, int to) const
{
    CDynamicBitSet indexes;
    for (int i = from; i < to; ++i)
        indexes.Set(i, !horz[i]->HasCause(cause));
    return indexes;
}

CFinder::CHeader CFinder::detectPossibleTopHeaderBySplitPoints(unsigned cause) const
{
    const int best = findBestHeaderSplitPointIndex(cause);
    // Boundary best closes the header, so rows 0 to best belong to it, which makes best + 1. The
    // boundaries above it that are not drawn are marked as skipped.
    return best == NotFound ? CHeader() : CHeader{ best + 1, indexesWithout(SC_Explicit, 0, best) };
}

CFinder::CHeader CFinder::detectPossibleBottomHeaderBySplitPoints(unsigned cause) const
{
    const int minWidth = minHeaderRuleWidth(SD_Bottom, cause);
    const auto hasCause = [&](const auto& splitPoint) { return splitPoint->HasCause(cause); };
    const auto isWide = [&](const auto& splitPoint) {
        return hasCause(splitPoint) && calculateSplitWidth(*splitPoint, cause) > minWidth;
    };
    const auto below = [&](int index) { return std::span(horz).subspan(index + 1); };
    const int count = SizeOf(horz);

    // The first wide boundary may open a header of several rows. With 5 boundaries of the cause
    // under it, 2 of them wide, 4 is less than 5 and they are mostly short. With none under it the
    // test fails, and the last wide boundary is tried.
    const int first = IndexOfFirst(horz, isWide);
    if (first == NotFound)
        return {};
    // Mostly short rules under it belong to a header.
    if (2 * CountIf(below(first), isWide) < CountIf(below(first), hasCause))
        return { count - first, indexesWithout(cause, first + 1, count) };

    // This search cannot miss, since first has been found. With 10 boundaries, index 2 from the
    // end is 10 - 1 - 2 = 7.
    const int last = count - 1 - IndexOfFirst(horz | std::views::reverse, isWide);
    // No drawn boundary may follow the one that opens the header. Those that remain are thus all
    // marked as skipped.
    if (std::ranges::any_of(below(last), &CSplitPoint::IsExplicit))
        return {};
    return { count - last, indexesWithout(SC_Explicit, last + 1, count) };
}

int CFinder::findBestHeaderSplitPointIndex(unsigned cause) const
{
    const int minWidth = minHeaderRuleWidth(SD_Top, cause);
    int best = NotFound;
    int bestWidth = 0;
    for (int i = 0; i < SizeOf(horz); ++i) {
        const int width = calculateSplitWidth(*horz[i], cause);
        if (!horz[i]->HasCause(cause) || width < minWidth)
            continue;
        // A later rule takes over if the band above it looks like a header level, even if it is
        // narrower; otherwise it must be clearly wider. With a best width of 800 and a line height
        // of 20 it must exceed 900 + 40 = 940.
        if (best == NotFound || isGoodHeaderPart(best, i)
            || width > widerRuleFactor.TruncOf(bestWidth) + widerRuleExcess * lineHeight) {
            best = i;
            bestWidth = width;
        } else if (best + 1 < i) {
            // A rejected rule directly below the best one is passed over, but one further down
            // ends the search.
            break;
        }
    }
    return best;
}

// Whether the band between two rules looks like a further level of the header rather than the start of the body.
bool CFinder::isGoodHeaderPart(int first, int last) const
{
    // Rows first + 1 to last lie between the two rules. If one of them holds more than a single
    // line, the band cannot belong to the body.
    if (!areSingleLines(first + 1, last))
        return true;

    const int top = horz[first]->GetPosition();
    const int bottom = horz[last]->GetPosition();
    const int tolerance =
        std::min(FromPunctsToPixels(junctionTolerancePoints, resolution), maxJunctionTolerance.TruncOf(lineHeight));
    // The pieces come from the boundaries strictly between the two rules; for neighbours there are
    // none, and just the junctions with the lower rule and the beginning columns can speak for a
    // header.
    const CArray<CSRect> innerRules = solidPiecesOf(std::span(horz).subspan(first + 1, last - first - 1));
    // One vertical rule may count twice, as hanging from an inner rule and as ending at the lower
    // one.
    const int junctions = countRulesEndingAt(bottom, vert, tolerance)
        + SumOf(innerRules, [&](const CSRect& rule) { return countRulesHangingFrom(rule, vert, tolerance); });

    // One of three signs is enough. For the last one the band is widened by half a line height at
    // each end, so that columns which begin slightly outside it are still found.
    return junctions >= minHeaderJunctions || std::ranges::any_of(innerRules, [&](const CSRect& rule) {
        return isClosedOnBothSides(rule, vert, tolerance);
    }) || doUnruledColumnsBeginIn(top - lineHeight / 2, bottom + lineHeight / 2, vert);
}

} // namespace Paginax
