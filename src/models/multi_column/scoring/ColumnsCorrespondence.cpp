/*
 * Measures how well a set of columns fits together as one page, by separate penalties that the
 * caller multiplies. Some rate a column against the whole group, others take neighbours from left
 * to right and compare what stands side by side. The latter share one walk down two lists, which
 * needs both in order from top to bottom. Nothing is kept between calls. A measure of -1 means
 * unknown and is replaced by a fallback or left out of the test.
 */
#include "models/multi_column/scoring/ColumnsCorrespondence.h"

#include "elements/paragraphs/AlignmentCalculator.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::MultyColumn {
namespace {

using CLine = CLineDocumentModelObject;
using CParagraph = CParagraphDocumentModelObject;

// What one column costs at most.
constexpr CQuality maxAlignmentPenalty{ 682 };
constexpr CQuality maxColumnWidthPenalty{ 256 };
// Charged for the top and the bottom apart, so a column can pay it twice.
constexpr CQuality maxPenaltyForVerticalInconsistence{ 896 };

// For a column that does not know them. In points.
constexpr int defaultSpaceWidth = 12;
// Serves the gap between neighbours, while the height measure falls back on the larger value
// below.
constexpr int defaultGutterLineHeight = 8;
constexpr int defaultLineHeight = 12;

// The gap between neighbouring objects, in spaces or line heights, whichever is more. Straight edges show a gutter
// even when there is hardly any.
constexpr CFuzzyThreshold straightEdgesGap{ rational(-1), rational(3, 4) };
// For a unit of 20 pixels, ragged edges are judged between gaps of 10 and 20, straight ones
// between -20 and 15.
constexpr CFuzzyThreshold raggedEdgesGap{ rational(1, 2), rational(1) };
// A slight skew narrows the gap between tall objects.
constexpr rational skewAllowance{ 1, 128 };

// In median widths.
constexpr CFuzzyInterval columnWidth{ rational(3, 4), rational(7, 8), rational(9, 8), rational(5, 4) };
// How many lines a column may fall short at an end.
constexpr CFuzzyThreshold missingLines{ 2, 5 };

// The pairs of lines side by side that rule out chance: of those that are plainly apart, and of all.
constexpr CFuzzyThreshold coincidentPairs{ 2, 8 };
// Pairs with any gap between them are weaker evidence, so more of them are needed.
constexpr CFuzzyThreshold allPairs{ 5, 15 };
constexpr CQuality maxCoincidencePenalty{ 512 };
// A gap between two lines that is no space.
constexpr int gutterToMaxSpace = 2;
// Asked of the lower of the two lines, together with gutterToSpace, when the widest spaces do not
// settle the matter.
constexpr int gutterToLineHeight = 2;
constexpr rational gutterToSpace{ 3, 2 };

// In word gaps.
constexpr CFuzzyThreshold stripOverhang{ 1, 3 };

// -1 marks an unknown measure; 0 is taken as known.
int knownOr(int measure, int fallback)
{
    return measure == -1 ? fallback : measure;
}

// Goes down two lists at once, so that all objects that stand side by side meet.
template<class List, class Visitor>
void walkSideBySide(const List& left, const List& right, Visitor visit)
{
    // The object that ends higher moves on, since nothing further down the other list can reach
    // it. With 0 to 50 on the left and 0 to 20 and 25 to 60 on the right, the left one meets both.
    // When two end level, the second list moves first.
    for (auto first = left.begin(), second = right.begin(); first != left.end() && second != right.end();) {
        if ((*first)->OverlapsVertically((*second)->Rect()))
            visit(**first, **second);
        // Both iterators have one type, so the conditional yields the iterator itself and not a
        // copy, and the increment lasts.
        ++((*first)->Bottom() < (*second)->Bottom() ? first : second);
    }
}

// Null for what is no paragraph. The callers then take the object's own edges as straight, or
// count its height in place of lines.
const CParagraph* asParagraph(const CDocumentModelObject& object)
{
    return object.GetDocumentModelObjectType() == DMOT_Paragraph ? CheckCast<CParagraph>(&object) : nullptr;
}

// Nothing for ragged text.
std::optional<int> straightRightEdge(const CDocumentModelObject& object)
{
    const CParagraph* paragraph = asParagraph(object);
    if (paragraph == nullptr)
        return object.Right();
    if (!IsFlushRight(paragraph->GetAlignment()))
        return std::nullopt;
    // The nearer of the two, so that the edge never lies to the right of the object itself.
    return std::min(paragraph->GetRightPosition(), object.Right());
}

std::optional<int> straightLeftEdge(const CDocumentModelObject& object)
{
    const CParagraph* paragraph = asParagraph(object);
    if (paragraph == nullptr)
        return object.Left();
    if (!IsFlushLeft(paragraph->GetAlignment()))
        return std::nullopt;
    // A negative first-line indent moves the edge inward by its size: position 100 with an indent
    // of -20 gives 120. A positive indent changes nothing.
    return std::max(paragraph->GetLeftPosition() + std::max(0, -paragraph->GetFirstLineIndent()), object.Left());
}

// The gap runs from the right edge of the left object to the left edge of the right one, and is
// negative when they overlap. A paragraph without a straight edge is measured by its rectangle,
// and one such edge is enough to bring in the ragged thresholds.
CQuality calculatePenaltyForHorizontalOverlap(
    const CDocumentModelObject& left, const CDocumentModelObject& right, int lineHeight, int spaceWidth)
{
    const auto gapStart = straightRightEdge(left);
    const auto gapEnd = straightLeftEdge(right);
    const int gap = gapEnd.value_or(right.Left()) - gapStart.value_or(left.Right());
    // Two objects that together span 640 rows are forgiven 5 pixels.
    const int allowance = skewAllowance.TruncOf((left.Rect() | right.Rect()).Height());
    const auto& threshold = gapStart && gapEnd ? straightEdgesGap : raggedEdgesGap;
    const int unit = std::max(spaceWidth, lineHeight);
    return RisingRamp(gap + allowance, threshold.Lower.TruncOf(unit), threshold.Upper.TruncOf(unit));
}

// Space width and line height are averaged over both columns, with a default for a side that has
// none. Every pair of objects that meets in the walk then multiplies the result, so several close
// pairs cost more than one.
CQuality calculatePairOverlapPenalty(const CPage& page, const CColumn& left, const CColumn& right)
{
    const auto meanOf = [&](int (CColumn::*measure)() const, int defaultPoints) {
        const int fallback = page.ToPixels(defaultPoints);
        return (knownOr((left.*measure)(), fallback) + knownOr((right.*measure)(), fallback)) / 2;
    };
    const int spaceWidth = meanOf(&CColumn::GetSpaceWidth, defaultSpaceWidth);
    const int lineHeight = meanOf(&CColumn::GetLineHeight, defaultGutterLineHeight);
    CQuality quality = BestQuality;
    walkSideBySide(left.GetObjects(), right.GetObjects(), [&](const auto& first, const auto& second) {
        quality *= calculatePenaltyForHorizontalOverlap(first, second, lineHeight, spaceWidth);
    });
    return quality;
}

// The incut must share some of the column's width. One that just touches the end counts, as a gap
// of 0 is enough.
bool hasIncutBeyond(const CColumn& column, TSide end, const CIncutInstances& incuts)
{
    return std::ranges::any_of(incuts, [&](const auto& incut) {
        return column.OverlapsHorizontally(incut.Incut.Rect) && GapBeyond(column.Rect(), end, incut.Incut.Rect) >= 0;
    });
}

struct CLinePairsCount {
    // Those that are further apart than words of one line.
    int Coincident = 0;
    // All the pairs that are counted, whatever their gap, so it is never below Coincident.
    int Total = 0;
};

CArray<CPtr<const CLine>> fillLines(const CColumn& column)
{
    CArray<CPtr<const CLine>> lines;
    for (const CParagraph* paragraph : column.GetParagraphs())
        AppendArray(paragraph->GetLines(), lines);
    return lines;
}

// The incut must meet the column and the rows of the line, and lie beyond the given side. Touching
// is not enough here, unlike in hasIncutBeyond.
bool hasIncutBeside(const CLine& line, TSide side, const CColumn& column, const CIncutInstances& incuts)
{
    return std::ranges::any_of(incuts, [&](const auto& incut) {
        const CSRect& rect = incut.Incut.Rect;
        return column.Overlaps(rect) && line.OverlapsVertically(rect) && GapBeyond(line.Rect(), side, rect) > 0;
    });
}

// With widest spaces of 10 and 12, a gap below 12 is a space and one above 24 a gutter. In
// between, or where a widest space is unknown, the gap must reach both twice the lower line's
// height and one and a half spaces: for a height of 10 and a space of 8, that is 20.
bool areApart(const CLine& left, const CLine& right)
{
    const int gap = right.Left() - left.Right();
    const int maxSpace = std::max(left.GetMaxSpaceWidth(), right.GetMaxSpaceWidth());
    if (maxSpace != -1 && gap < maxSpace)
        return false;
    if (left.GetMaxSpaceWidth() != -1 && right.GetMaxSpaceWidth() != -1 && gap > gutterToMaxSpace * maxSpace)
        return true;
    // The space of the right line comes first, then that of the left. If neither is known, the
    // height decides alone.
    const int space = knownOr(right.GetSpaceWidth(), left.GetSpaceWidth());
    return gap >= gutterToLineHeight * std::min(left.Height(), right.Height())
        && (space == -1 || gap >= gutterToSpace * space);
}

void calcLinePairsCount(
    const CPage& page, const CColumn& left, const CColumn& right, const CIncutInstances& incuts, CLinePairsCount& count)
{
    const int lineHeight = left.GetLineHeight() != -1 && right.GetLineHeight() != -1
        ? std::min(page.LineHeight, right.GetLineHeight())
        : knownOr(left.GetLineHeight(), knownOr(right.GetLineHeight(), page.LineHeight));
    // The height is a divisor below, so zero leaves this pair of columns uncounted, lines
    // included.
    if (lineHeight == 0)
        return;

    // What is not text counts by its height.
    int otherHeight = 0;
    walkSideBySide(left.GetObjects(), right.GetObjects(), [&](const auto& first, const auto& second) {
        if (asParagraph(first) == nullptr || asParagraph(second) == nullptr)
            otherHeight += VerticalOverlap(first.Rect(), second.Rect());
    });
    // The heights are summed before the division, so small pieces add up: overlaps of 15 and 25 at
    // a line height of 20 make 2 pairs, not 1. They count as apart without a look at the gap.
    count.Coincident += otherHeight / lineHeight;
    count.Total += otherHeight / lineHeight;

    walkSideBySide(fillLines(left), fillLines(right), [&](const CLine& first, const CLine& second) {
        // An incut stands at the side of one of the lines, so the pair is no evidence and enters
        // neither count.
        if (hasIncutBeside(first, SD_Right, left, incuts) || hasIncutBeside(second, SD_Left, right, incuts))
            return;
        ++count.Total;
        count.Coincident += areApart(first, second);
    });
}

} // namespace

// The objects of all columns go in as one list, so the answer is that of the text as a whole and
// not a vote column by column.
TAlignment calculateAlignment(const CColumns& columns)
{
    CArray<CPtr<const CDocumentModelObject>> objects;
    for (const auto& column : columns)
        AppendArray(column->GetObjects(), objects);
    return CAlignmentCalculator::CalculateAlignmentByMainParagraphs(objects);
}

// A column that dissents costs less among many: its quality is 1/2 among two and 3/4 among four,
// before it is softened. An undefined alignment is rated worst, which leads formHypothesis to give
// up.
CQuality calculateAlignmentPenalty(const CColumns& columns, TAlignment alignment)
{
    if (alignment == A_Undefined)
        return WorstQuality;
    const CQuality dissent = CQuality(SizeOf(columns) - 1, SizeOf(columns)).Softened(maxAlignmentPenalty);
    return QualityOfAll(
        columns, [&](const auto& column) { return column->GetAlignment() == alignment ? BestQuality : dissent; });
}

CQuality calculateIntercolumnOverlapPenalty(const CPage& page, const CColumns& columns)
{
    CQuality quality = BestQuality;
    for (int i = 1; i < SizeOf(columns); ++i)
        quality *= calculatePairOverlapPenalty(page, *columns[i - 1], *columns[i]);
    return quality;
}

CQuality calculateWidthPenalty(const CColumns& columns)
{
    // A single odd column hardly moves the median, so it is the one that stands out. At a median
    // of 400 the four limits are 300, 350, 450 and 500.
    const int median = MedianOf(columns, WidthOf).value();
    const CFuzzyIntervalBase<int> usual(columnWidth.FuzzyBegin.TruncOf(median), columnWidth.SureBegin.TruncOf(median),
        columnWidth.SureEnd.TruncOf(median), columnWidth.FuzzyEnd.TruncOf(median));
    return QualityOfAll(
        columns, [&](const auto& column) { return usual.Contains(column->Width()).Softened(maxColumnWidthPenalty); });
}

CQuality calculateHeightPenalty(const CPage& page, const CColumns& columns, const CIncutInstances& incuts)
{
    VEXO_ASSUME(SizeOf(columns) >= MinColumnCount);
    const auto lineHeightOf = [&](const auto& column) {
        return knownOr(column->GetLineHeight(), page.ToPixels(defaultLineHeight));
    };
    const int lineHeight = MeanOf(columns, lineHeightOf).Trunc();
    // An unknown interline distance is replaced by the line height of the same column.
    const int interline = MeanOf(columns, [&](const auto& column) {
        return knownOr(column->GetInterlineDistance(), lineHeightOf(column));
    }).Trunc();
    // Between n lines there are n - 1 distances. At a line height of 20 and a distance of 10, the
    // limits for 2 and 5 lines are 50 and 140.
    const auto heightOf = [&](int lines) { return lines * lineHeight + (lines - 1) * interline; };
    const CFuzzyThreshold shortfall{ heightOf(missingLines.Lower), heightOf(missingLines.Upper) };

    // The outermost top and bottom of all the columns set the measure, so one that sticks out
    // makes the others fall short.
    const CSRect bounds = GetBoundingRect(columns);
    CQuality quality = BestQuality;
    for (const auto& column : columns) {
        for (const TSide end : { SD_Top, SD_Bottom }) {
            if (!hasIncutBeyond(*column, end, incuts))
                quality *=
                    shortfall.Below(Inset(bounds, end, column->Rect())).Softened(maxPenaltyForVerticalInconsistence);
        }
    }
    return quality;
}

CQuality calculateCoincidenceLikePenalty(const CPage& page, const CColumns& columns, const CIncutInstances& incuts)
{
    // One count runs over all gutters, so three columns gather evidence from two of them.
    CLinePairsCount count;
    for (int i = 1; i < SizeOf(columns); ++i)
        calcLinePairsCount(page, *columns[i - 1], *columns[i], incuts, count);
    // Either kind of evidence is enough: 8 pairs that are apart reach the upper limit, and so do
    // 15 pairs of which few are.
    return std::max(coincidentPairs.Above(count.Coincident).Softened(maxCoincidencePenalty),
        allPairs.Above(count.Total).Softened(maxCoincidencePenalty));
}

CQuality calculateColumnsHeaderOrFooterCorrespondence(
    const CPage& page, const CColumns& columns, const CDocumentModelInstance* strip)
{
    if (strip == nullptr)
        return BestQuality;
    const CSRect bounds = GetBoundingRect(columns);
    const auto fit = [&](TSide side) {
        // Inset is negative where the strip sticks out, so its sign is turned. With a gap width of
        // 10 the limits are overhangs of 10 and 30.
        return stripOverhang.Times(page.GapWidth).Below(-Inset(bounds, side, strip->GetObjectsRegion()->Rect()));
    };
    return fit(SD_Left) * fit(SD_Right);
}

} // namespace Paginax::MultyColumn
