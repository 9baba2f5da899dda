/*
 * Picks places to divide a block: along printed rules, at the end of a white gutter, or around a
 * ruled box. Nothing here changes the block; callers get a hypothesis, a yes or no, or a
 * rectangle. Most limits are in line heights, so they follow the size of the text. Candidates are
 * not ranked: the first in list order that passes wins. Several loops stop at a separator that
 * starts too low, so the separator lists must be ordered by top.
 */
#include "models/pgx7/splitter/SeparatorCuts.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A rule divides a block when it reaches this far from either end.
constexpr rational minRuleReach{ 7, 8 };
// In line heights: a gutter has at least this much text on each side,
constexpr int minColumnWidth = 8;
// and a frame is at least this large, as is what remains beside it.
constexpr int minFrameWidth = 16;
constexpr int minFrameHeight = 4;

// Text that merely touches the cut does not block it: with the cut at 50, a fragment from 20 to 50
// passes and one from 20 to 51 fails.
bool checkHypoOnObjects(const CSplitHypothesis& cut, const CRXYCBlock& block)
{
    const TAxis axis = cut.Axis();
    return std::ranges::none_of(block.Objects, [&](const CImageObject& object) {
        return object.HasAny(IOT_LINE_FRAGMENT) && object.Rect().Start(axis) < cut.Position
            && cut.Position < object.Rect().End(axis);
    });
}

// The rule lies within the block across the axis, and covers its middle along it.
bool runsThrough(const CImageObject& rule, const CRXYCBlock& block, TAxis axis)
{
    // Shrinking by 7/8 at both ends turns the interval inside out. A block from 0 to 80 gives 70
    // to 10, which a rule meets if it starts before 10 and ends after 70.
    const CInterval extent = block.Rect().Interval(axis);
    return block.Rect().Interval(CrossAxis(axis)).Contains(rule.Rect().Interval(CrossAxis(axis)))
        && extent.Inflated(-minRuleReach.TruncOf(extent.Length())).Intersects(rule.Rect().Interval(axis));
}

// A horizontal rule is worth a cut only on a page that has columns.
bool hasSignOfColumns(const CRXYCBlock& block)
{
    // The root's separators are searched, not the block's. A black vertical counts wherever it
    // stands; another must reach 8 line heights into the block and share half its own height with
    // it.
    return std::ranges::any_of(block.Root()->Separators, [&](const CImageObject& separator) {
        return separator.SeparatesAs(IOT_VERT_SEPARATOR)
            && (separator.HasAny(IOT_BLACK_VERT_SEPARATOR)
                || block.Overlaps(separator, -minColumnWidth * block.LineHeight, -(separator.Height() / 2)));
    });
}

bool isTouchedByVertical(const CImageObject& rule, int margin)
{
    // Verticals that start above the rule precede it in the list, so the walk begins at the head
    // and may stop once the rule itself has been passed.
    bool isAfterRule = false;
    for (const CImageObject& separator : *rule.List()) {
        if (isAfterRule && separator.Top() >= rule.Bottom())
            break;
        if (separator.SeparatesAs(IOT_VERT_SEPARATOR) && rule.Overlaps(separator, margin, margin))
            return true;
        isAfterRule |= &separator == &rule;
    }
    return false;
}

rational calcTextDensity(const CImageObjectList& objects, const CSRect& rect)
{
    // A gutter on the block's edge leaves an empty side, which must not become a zero denominator.
    if (rect.IsEmpty())
        return 0;
    int64_t textArea = 0;
    for (const CImageObject& object : objects) {
        if (object.HasAny(IOT_TEXT) && object.IsInsideRect(rect))
            textArea += object.Area();
    }
    return { textArea, rect.Area() };
}

// Compares just the rows that gutter and block share. Densities of 0.3 and 0.5 are balanced, since
// 0.6 exceeds 0.5; 0.2 and 0.5 are not. Two empty sides fail too, as 0 is not greater than 0.
bool partsBalancedColumns(const CImageObject& gutter, const CRXYCBlock& block)
{
    const CSRect band =
        block.Rect().WithInterval(AX_Vertical, gutter.Rect().VertInterval() & block.Rect().VertInterval());
    const rational left = calcTextDensity(block.Objects, band.WithSide(SD_Right, gutter.Left()));
    const rational right = calcTextDensity(block.Objects, band.WithSide(SD_Left, gutter.Right()));
    return 2 * std::min(left, right) > std::max(left, right);
}

const CImageObject* findFrameBottom(const CImageObject& top, int tolerance)
{
    const CImageObject* rule = top.Next();
    while (rule != nullptr
        && !(rule->HasAny(IOT_BLACK_HOR_SEPARATOR) && std::abs(rule->Left() - top.Left()) < tolerance
            && std::abs(rule->Right() - top.Right()) < tolerance))
        rule = rule->Next();
    return rule;
}

// The outer edge of the vertical rule that closes one side between the top and the bottom rule.
std::optional<int> findFrameSide(const CRXYCBlock& block, const CSRect& between, TSide side)
{
    const int tolerance = block.LineHeight;
    const CInterval band = CInterval(between.VertInterval()).Inflated(tolerance);
    // Shrunk to its midpoint, so that a short stub near a corner is not taken for the side.
    const CInterval middle = band.Inflated(-(band.Length() / 2));
    const int x = between.Side(side);
    for (const CImageObject& rule : block.Separators) {
        if (!rule.SeparatesAs(IOT_BLACK_VERT_SEPARATOR))
            continue;
        const bool isInPlace = rule.Left() > x - tolerance && rule.Right() < x + tolerance
            && middle.Intersects(rule.Rect().VertInterval());
        if (!isInPlace && rule.Top() <= band.end)
            continue;
        // Two cases end the search here: a rule in place that leaves more than a line height open
        // at top or bottom, and a rule that starts below the band, after which a list ordered by
        // top holds no side.
        if (rule.Top() - between.top > tolerance || between.bottom - rule.Bottom() > tolerance)
            break;
        return rule.Rect().Side(side);
    }
    return std::nullopt;
}

std::optional<CSRect> findFrameUnder(const CImageObject& top, const CRXYCBlock& block)
{
    const CImageObject* bottom = findFrameBottom(top, block.LineHeight);
    if (bottom == nullptr || bottom->Top() - top.Bottom() < minFrameHeight * block.LineHeight)
        return std::nullopt;
    const CSRect between = top.Rect().WithSide(SD_Bottom, bottom->Bottom());
    const auto left =
        top.Left() - block.LineHeight <= block.Left() ? block.Left() : findFrameSide(block, between, SD_Left);
    const auto right = top.Right() >= block.Right() ? block.Right() : findFrameSide(block, between, SD_Right);
    if (!left || !right)
        return std::nullopt;
    return between.WithInterval(AX_Horizontal, { *left, *right });
}

} // namespace

CSplitHypothesis findSplitBySeparator(const CRXYCBlock& block)
{
    for (const CImageObject& rule : block.Separators) {
        if (!rule.SeparatesAs(IOT_BLACK_VERT_SEPARATOR) || !runsThrough(rule, block, AX_Vertical)
            || !block.OverlapsHorizontally(rule.Rect(), -4 * rule.Width()))
            continue;
        const CSplitHypothesis cut{ rule.CenterX(), rule.Width(), SPLIT_Vertical };
        // A rule that comes within a line height of both ends is accepted even if text crosses it;
        // a shorter one must leave the fragments whole.
        const bool spansBlock =
            rule.Top() < block.Top() + block.LineHeight && rule.Bottom() > block.Bottom() - block.LineHeight;
        if (spansBlock || checkHypoOnObjects(cut, block))
            return cut;
    }
    return {};
}

CSplitHypothesis findSplitByHorizontalSeparator(const CRXYCBlock& block)
{
    if (!hasSignOfColumns(block))
        return {};
    for (const CImageObject& rule : block.Separators) {
        if (!rule.HasAny(IOT_BLACK_HOR_SEPARATOR) || !runsThrough(rule, block, AX_Horizontal))
            continue;
        // Whether a vertical rule touches it is a walk down the list.
        Paginax::PollAnalysisCancellation();
        // A rule at least 3 line heights inside the block is enough by itself. Between 1 and 3 it
        // could be a mere border, so a vertical must meet it within half a line height.
        if (block.OverlapsVertically(rule.Rect(), -3 * block.LineHeight)
            || (block.OverlapsVertically(rule.Rect(), -block.LineHeight)
                && isTouchedByVertical(rule, block.LineHeight / 2)))
            return { rule.CenterY(), rule.Height(), SPLIT_Horizontal };
    }
    return {};
}

bool checkHorizontalHypoOnWS(const CRXYCBlock& block, int y)
{
    const int lineHeight = block.LineHeight;
    // The gutters belong to the root, and turning a block moves just the block's own lists, so the
    // two no longer line up once there is skew.
    if (block.Skew != 0 || std::min(y - block.Top(), block.Bottom() - y) > 4 * lineHeight
        || block.Height() < 8 * lineHeight || block.Width() < 2 * minColumnWidth * lineHeight)
        return false;
    for (const CImageObject& gutter : block.Root()->Separators) {
        if (!gutter.HasAny(IOT_WHITE_VERT_SEPARATOR))
            continue;
        if (gutter.Top() > y + lineHeight / 2)
            return false;
        const bool spansBlock =
            gutter.Top() < block.Top() + 3 * lineHeight / 2 && gutter.Bottom() > block.Bottom() - 3 * lineHeight / 2;
        // With a line height of 20, the gutter's end is less than 10 from the row and falls less
        // than 30 short of the block's edge, so the row is less than 40 inside that edge.
        const bool endsAtCut = std::min(std::abs(y - gutter.Top()), std::abs(y - gutter.Bottom())) < lineHeight / 2;
        if (spansBlock && endsAtCut && block.OverlapsHorizontally(gutter.Rect(), -minColumnWidth * lineHeight)
            && partsBalancedColumns(gutter, block))
            return true;
    }
    return false;
}

std::optional<CSRect> findFrame(const CRXYCBlock& block)
{
    const int minWidth = minFrameWidth * block.LineHeight;
    if (block.Height() < minWidth || block.Width() < 2 * minWidth || block.Skew != 0)
        return std::nullopt;
    for (const CImageObject& top : block.Separators) {
        // With a line height of 20 and a block 1000 wide, the top rule must be 320 to 680 wide,
        // which leaves at least 320 outside the frame.
        if (!top.HasAny(IOT_BLACK_HOR_SEPARATOR) || top.Width() < minWidth || top.Width() > block.Width() - minWidth
            || !top.IsInsideRect(block.Rect()))
            continue;
        const std::optional<CSRect> frame = findFrameUnder(top, block);
        if (frame && !CalcChildsRectInRect(block.Objects, *frame, IOT_ANY).IsEmpty())
            return frame;
    }
    return std::nullopt;
}

} // namespace Pgx7
