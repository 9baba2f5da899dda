// The incut of a box is more than its frame: words stick out of it, and a caption may stand above or below.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// A box that its crossing words enlarge by more is not set apart from the text. In line heights, and of its area.
constexpr int maxHeightGrowth = 4;
constexpr int maxWidthGrowth = 2;
constexpr rational maxAreaGrowth{ 1, 5 };
// How far captions, and the text beside the incut, are sought. In sizes of the incut.
constexpr int searchDistance = 2;
constexpr int minSearchHeight = 2;
// Smaller fragments, in square pixels, do not bound the free space.
constexpr int maxSpeckArea = 25;
// A rule beyond a row sets it off as much as a gap of so many line heights.
constexpr int ruleGapBonus = 2;
// How many pixels a rule may stick out of the gap it lies in.
constexpr int ruleTolerance = 2;
// The more rows are taken in, the more clearly their gap must lead. For the second row and those after it.
constexpr std::array minLeads{ rational(1, 10), rational(1, 5), rational(2, 5), rational(1, 2), rational(4, 5) };

// Whether the best ratio leads the second by enough for a caption that ends with this row.
bool checkRatioIsSufficient(rational best, rational second, int rowIndex)
{
    VEXO_ASSUME(rowIndex >= 0 && second > 0 && best >= second);
    if (rowIndex == 0)
        return true;
    if (rowIndex > SizeOf(minLeads))
        return false;
    // The quotient of two ratios of areas does not fit a rational.
    const rational factor = minLeads[rowIndex - 1] + 1;
    return __int128_t{ best.Numerator() } * second.Denominator() * factor.Denominator()
        > __int128_t{ second.Numerator() } * best.Denominator() * factor.Numerator();
}

bool liesWithinHorizontally(const CSRect& row, const CSRect& incut)
{
    return incut.HorzInterval().Contains(row.HorzInterval());
}

// The rows of the words from the incut outward, up to the first that is wider than the incut.
CArray<CSRect> groupIntoRows(CArray<const CWordFragment*> words, const CSRect& incut, TSide end)
{
    SortBySide(words, OppositeSide(end));
    if (end == SD_Top)
        std::ranges::reverse(words);
    VEXO_ASSUME(GapBeyond(incut, end, words.front()->Rect()) > 0);

    CArray<CSRect> rows{ words.front()->Rect() };
    for (const CWordFragment* word : words | std::views::drop(1)) {
        if (!liesWithinHorizontally(rows.back(), incut))
            break;
        if (word->OverlapsVertically(rows.back()))
            rows.back() |= word->Rect();
        else
            rows.push_back(word->Rect());
    }
    return rows;
}

// The rows between two y values that come in either order.
CInterval rowsBetween(int first, int second)
{
    return { std::min(first, second), std::max(first, second) };
}

} // namespace

// Empty for a box that is refused.
CSRect CTextColumnIncutsFinder::calculateFullIncutRect(const CSRect& block) const
{
    const CSRect expanded = expandRectByWordFragments(block);
    VEXO_ASSUME(block.IsEmpty() || expanded.Contains(block));
    if (!expanded.IsEmpty() && !regionRect.Contains(expanded))
        return {};
    if (lineHeight != -1
        && (expanded.Height() - block.Height() > maxHeightGrowth * lineHeight
            || expanded.Width() - block.Width() > maxWidthGrowth * lineHeight))
        return {};

    const int64_t addedArea = expanded.Area() - block.Area();
    VEXO_ASSUME(addedArea >= 0);
    if (addedArea > maxAreaGrowth.FloorOf(block.Area()))
        return {};
    return expandIncutWithWords(expanded, SD_Top) | expandIncutWithWords(expanded, SD_Bottom);
}

// Grows until no word crosses or touches an edge.
CSRect CTextColumnIncutsFinder::expandRectByWordFragments(CSRect rect) const
{
    while (true) {
        CSRect grown = rect;
        for (const TSide side : AllSides) {
            const CSRect edge = rect.InnerStrip(side, 1).Extended(side, 1);
            for (const CWordFragment* word : objects->WordFragments().GetRectObjects(edge)) {
                if (Inset(rect, side, word->Rect()) < 0)
                    grown |= word->Rect();
            }
        }
        if (grown == rect)
            return rect;
        rect = grown;
    }
}

// Takes in the rows of words at one end that stand apart from the text around.
CSRect CTextColumnIncutsFinder::expandIncutWithWords(const CSRect& incut, TSide end) const
{
    const CSRect searchArea = incut.OuterStrip(end, searchDistance * incut.Height()) & regionRect;
    if (searchArea.Height() < minSearchHeight)
        return incut;
    const auto words = Filtered(objects->WordFragments().GetRectObjects(searchArea),
        [&](const CWordFragment* word) { return region->HasIntersection(word->Rect()); });
    if (words.empty())
        return incut;

    CRects rows = groupIntoRows(words, incut, end);
    if (!liesWithinHorizontally(rows.front(), incut))
        return incut;
    // When no wide row ends the list, the rest of the search area does.
    if (liesWithinHorizontally(rows.back(), incut))
        rows.push_back(searchArea.WithSide(OppositeSide(end), rows.back().Side(end)));

    const std::optional<int> bestRow = findBestRow(incut, rows, end);
    return bestRow && checkDistances(incut, rows, *bestRow, end) ? incut | rows[*bestRow] : incut;
}

// The row up to which the incut has most free space around it for its area, if that is clearly so.
std::optional<int> CTextColumnIncutsFinder::findBestRow(const CSRect& incut, const CRects& rows, TSide end) const
{
    const TSide nearEnd = OppositeSide(end);
    // Between the nearest words beside the incut.
    CInterval freeColumns = incut.HorzInterval();
    const auto boundFreeColumns = [&](CInterval reach, CInterval probeRows) {
        const CSRect leftProbe = CSRect::FromIntervals({ reach.start, incut.left }, probeRows);
        const CSRect rightProbe = CSRect::FromIntervals({ incut.right, reach.end }, probeRows);
        freeColumns = { calcOutermostFragmentEdge(leftProbe, SD_Right).value_or(freeColumns.start),
            calcOutermostFragmentEdge(rightProbe, SD_Left).value_or(freeColumns.end) };
    };
    int64_t area = incut.Area();
    const auto freeShareUpTo = [&](const CSRect& row) {
        const int height = rowsBetween(row.Side(nearEnd), incut.Side(nearEnd)).Length();
        const int64_t freeArea = WideProduct(freeColumns.Length(), height) - area;
        VEXO_ASSUME(area > 0 && freeArea >= 0);
        return rational(freeArea, area);
    };

    boundFreeColumns(freeColumns.Inflated(searchDistance * incut.Width()),
        rowsBetween(rows.front().Side(nearEnd), incut.Side(nearEnd)));
    rational best = freeShareUpTo(rows.front());
    rational second = best;
    std::optional<int> bestRow;
    for (int index = 0; index + 1 < SizeOf(rows); ++index) {
        const CSRect& row = rows[index];
        const CSRect& previous = index == 0 ? incut : rows[index - 1];
        boundFreeColumns(freeColumns, rowsBetween(rows[index + 1].Side(nearEnd), row.Side(nearEnd)));
        area += WideProduct(-Inset(previous, end, row), row.Width());
        const rational share = freeShareUpTo(rows[index + 1]);
        if (share > best) {
            second = std::exchange(best, share);
            bestRow = index;
        } else {
            second = std::max(second, share);
        }
    }
    return bestRow && checkRatioIsSufficient(best, second, *bestRow) ? bestRow : std::nullopt;
}

// Whether the gap beyond the row is the widest so far, and no rule parts the rows from the incut.
bool CTextColumnIncutsFinder::checkDistances(const CSRect& incut, const CRects& rows, int rowIndex, TSide end) const
{
    const int lastIndex = SizeOf(rows) - 2;
    VEXO_ASSUME(0 <= rowIndex && rowIndex <= lastIndex);
    const auto gapBefore = [&](int index) {
        const CSRect& previous = index == 0 ? incut : rows[index - 1];
        const int height = GapBeyond(previous, end, rows[index]);
        VEXO_ASSUME(height >= 0);
        return previous.OuterStrip(end, height).WithInterval(AX_Horizontal, incut.HorzInterval());
    };

    if (isHSeparatorInRect(gapBefore(0)))
        return false;
    const CSRect outerGap = gapBefore(rowIndex + 1);
    if (outerGap.Height() == 0 && rowIndex == lastIndex)
        return true;
    const int outerDistance = outerGap.Height() + (isHSeparatorInRect(outerGap) ? ruleGapBonus * lineHeight : 0);
    return std::ranges::all_of(
        std::views::iota(0, rowIndex + 1), [&](int index) { return gapBefore(index).Height() <= outerDistance; });
}

// The edge of the region's words in the probe that comes nearest to that side of it without reaching it.
std::optional<int> CTextColumnIncutsFinder::calcOutermostFragmentEdge(const CSRect& probe, TSide side) const
{
    const auto inset = [&](const CWordFragment* word) { return Inset(probe, side, word->Rect()); };
    const auto words = Filtered(objects->WordFragments().GetRectObjects(probe), [&](const CWordFragment* word) {
        return inset(word) > 0 && word->Area() > maxSpeckArea && region->Contains(word->Rect());
    });
    if (words.empty())
        return std::nullopt;
    return LeastBy(words, inset)->Rect().Side(side);
}

bool CTextColumnIncutsFinder::isHSeparatorInRect(const CSRect& rect) const
{
    return std::ranges::any_of(objects->HorzBlackSeparators().GetRectObjects(rect), [&](const CBlackSeparator* rule) {
        return rect.VertInterval().Inflated(ruleTolerance).Contains(rule->Rect().VertInterval())
            && HorizontalOverlap(rule->Rect(), rect) > rect.Width() / 2;
    });
}

} // namespace Paginax
