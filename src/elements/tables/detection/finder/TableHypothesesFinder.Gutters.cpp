// The source that finds a table in a text column by nothing but gaps of one height with sparse text between them.
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// The ends of a table's gaps differ by less. In line heights.
constexpr int gapEndsTolerance = 2;
// A table needs so many gaps that are wider than a space between words, which is given in line heights.
constexpr int minWideGapsCount = 2;
constexpr rational maxWordSpace{ 3, 4 };
// Only better lines tell where the text begins and ends.
constexpr CQuality doubtfulTextQuality{ 768 };
// A sparse column has more text than so many squares of a line height, but less than this share of its area.
constexpr int maxEmptyColumnText = 3;
constexpr rational sparseTextShare{ 1, 3 };
// The white above and below a line that counts as its own. In line heights.
constexpr rational lineLeading{ 1, 4 };

CArray<CSRect> unifyWhiteSeparatorsByIntersection(CArray<CSRect> white, const CSRect& regionRect)
{
    CArray<CSRect> gaps;
    while (!white.empty()) {
        CSRect gap = white.front() & regionRect;
        white.erase(white.begin());
        const auto meetsGap = [&](const CSRect& separator) { return separator.Intersects(gap); };
        for (auto met = ExtractIf(white, meetsGap); !met.empty(); met = ExtractIf(white, meetsGap))
            gap |= UnionOfRects(met, [&](const CSRect& separator) { return separator & regionRect; });
        gaps.push_back(gap);
    }
    return gaps;
}

bool isParallelVertSeparators(const CSRect& first, const CSRect& second, int lineHeight)
{
    return std::max(std::abs(first.top - second.top), std::abs(first.bottom - second.bottom))
        < gapEndsTolerance * lineHeight;
}

struct CGapsGroup {
    CSRect Rect;
    // From the left.
    CArray<CSRect> Gaps;
};

// Takes the last gap out of the list, and all that are as high as it.
CGapsGroup buildWhiteSepHypothesis(CArray<CSRect>& gaps, const CSRect& regionRect, int lineHeight)
{
    CGapsGroup group{ gaps.back().WithInterval(AX_Horizontal, regionRect.HorzInterval()), { gaps.back() } };
    gaps.pop_back();
    for (size_t count = 0; count < group.Gaps.size();) {
        count = group.Gaps.size();
        for (int i = SizeOf(gaps) - 1; i >= 0; --i) {
            if (!isParallelVertSeparators(gaps[i], group.Rect, lineHeight))
                continue;
            group.Rect |= gaps[i];
            group.Gaps.push_back(gaps[i]);
            gaps.erase(gaps.begin() + i);
        }
    }
    SortByLeft(group.Gaps);
    return group;
}

// Without good text the rectangle turns inside out.
CSRect specifyHypothesisLeftRightByText(const CSRect& rect, const CLineFragments& lines, int lineHeight)
{
    const auto text = Filtered(lines.GetRectObjects(rect), [&](const CLineFragment* line) {
        return line->GetTextQuality() > doubtfulTextQuality && line->Height() > lineHeight / 2;
    });
    const int left = MinOf(text, &CLineFragment::Left, rect.right);
    const int right = MaxOf(text, &CLineFragment::Right, rect.left);
    return { std::max(rect.Left(), left - 1), rect.top, std::min(rect.Right(), right + 1), rect.bottom };
}

void removeSeparatorsOutOfRect(const CSRect& rect, CArray<CSRect>& gaps)
{
    std::erase_if(gaps, [&](const CSRect& gap) { return !gap.IsEmpty() && !rect.Contains(gap); });
}

bool hasWideSeparator(const CArray<CSRect>& gaps, int lineHeight)
{
    const auto isWide = [&](const CSRect& gap) { return gap.Width() > maxWordSpace.TruncOf(lineHeight) + 1; };
    return CountIf(gaps, isWide) >= minWideGapsCount;
}

bool isFewTextInside(const CSRect& strip, const CLineFragments& lines, int lineHeight)
{
    if (strip.Width() <= lineHeight)
        return false;
    const std::int64_t textArea = SumOf(lines.GetRectObjects(strip), [&](const CLineFragment* line) {
        return IntersectionArea(line->Rect().Inflated(0, lineLeading.TruncOf(lineHeight)), strip);
    });
    return textArea > maxEmptyColumnText * Square(lineHeight) && textArea < sparseTextShare.TruncOf(strip.Area());
}

bool hasFewTextInAtLeastOneTableColumn(const CGapsGroup& group, const CLineFragments& lines, int lineHeight)
{
    CSRect rest = group.Rect;
    for (const CSRect& gap : group.Gaps) {
        if (isFewTextInside(rest.WithSide(SD_Right, gap.left), lines, lineHeight))
            return true;
        rest.left = gap.right;
    }
    return isFewTextInside(rest, lines, lineHeight);
}

} // namespace

// These hypotheses do not count toward the finder's limit.
CTableHypotheses CTableHypothesesFinder::createHypothesesByWhiteSeparatorsOnly(
    const CSeparators& white, const CLineFragments& lines, int lineHeight) const
{
    VEXO_ASSUME(columnMode);
    CTableHypotheses found;
    CArray<CSRect> gaps = unifyWhiteSeparatorsByIntersection(RectsOf(white), regionRect);
    while (SizeOf(gaps) >= minWideGapsCount) {
        CGapsGroup group = buildWhiteSepHypothesis(gaps, regionRect, lineHeight);
        if (SizeOf(group.Gaps) < minWideGapsCount)
            continue;
        group.Rect = specifyHypothesisLeftRightByText(group.Rect, lines, lineHeight);
        removeSeparatorsOutOfRect(group.Rect, group.Gaps);
        if (hasWideSeparator(group.Gaps, lineHeight) && hasFewTextInAtLeastOneTableColumn(group, lines, lineHeight))
            found.push_back({ group.Rect, THT_WhiteSeparatorsOnly });
    }
    return found;
}

} // namespace Paginax
