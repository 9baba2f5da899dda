// Split points from the white gaps of a table, and the evidence that strengthens or weakens them.
#include "elements/grid/VertTableSplitPointsExtractor.h"

#include "elements/grid/FastTableColumnsBuilder.h"
#include "elements/grid/SplitPointsExtraction.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

struct CGapParams {
    // The text left in a gap, as shares of the profile's median.
    CFuzzyThreshold<rational> MaxValue;
    // In line heights.
    rational SureWidth;
};
constexpr CGapParams usualGaps{ { { 1, 8 }, { 1, 2 } }, { 6, 5 } };
constexpr CGapParams overbuiltGaps{ { { 1, 4 }, { 3, 4 } }, { 4, 5 } };
constexpr int depthWeight = 5;
constexpr int widthWeight = 4;

// Text beside a column gap starts abruptly; a gentle flank costs down to the floor.
constexpr CFuzzyThreshold minFlankSlope{ rational(1), rational(2) };
constexpr CQuality flankFloor{ 768 };

// Good words over the whole width of a gap, as high as so many lines, cost it down to the floor.
constexpr int fullCrossingHeight = 12;
constexpr CQuality crossedGapFloor{ 512 };
// Their weighted widths are counted in these parts of a pixel.
constexpr int crossingPrecision = 100;

// The shares of the table's height at which a white separator becomes a piece of a split point, and at which several
// shorter ones strengthen it.
constexpr rational minAddedSeparatorHeight{ 3, 10 };
constexpr rational minSupportedHeight{ 45, 100 };

// A gap narrower than this may be the space after a stop or a comma. In line heights.
constexpr rational maxPunctuationGapWidth{ 3, 2 };
constexpr CQuality minMarkQuality{ 512 };
constexpr rational minMarkSize{ 1, 7 };
// Marks in this share of the rows are chance.
constexpr rational chanceMarksShare{ 1, 8 };
constexpr CQuality punctuationFloor{ 341 };
// A row of text: the least height of its lines, and the overlap that joins them. In line heights.
constexpr rational minRowHeight{ 1, 2 };
constexpr rational minRowOverlap{ 1, 4 };

// How steeply the text rises by a line height on both sides of the gap's lowest point.
CQuality flanksQuality(const CArray<int>& profile, CInterval gap, int lowest, int lineHeight)
{
    const int level = profile[lowest] + lineHeight;
    const int left = Histogram::ReverseScanWhileL(profile, 0, gap.start, level);
    const int right = Histogram::ScanWhileL(profile, gap.end, SizeOf(profile), level);
    VEXO_ASSUME(left < lowest && lowest < right);

    const auto flankQuality = [&](int flank) {
        if (flank < 0 || flank == SizeOf(profile))
            return flankFloor;
        const rational slope(profile[flank] - profile[lowest], std::abs(flank - lowest));
        return std::max(flankFloor, minFlankSlope.Above(slope));
    };
    return flankQuality(left) * flankQuality(right);
}

// The middle of the widest stretch where the profile is lowest.
int findWhitestIndex(const CArray<int>& profile, CInterval range)
{
    VEXO_ASSUME(!range.IsEmpty());
    const auto values = std::span(profile).subspan(range.start, range.Length());
    const int lowest = std::ranges::min(values);
    const auto runs = FindRuns(values, range.start, [&](int value) { return value == lowest; });
    return BestBy(runs, &CSInterval::Length)->Center();
}

// The rows of text that cross the rectangle.
CArray<CSInterval> fillLineIntervals(const CLineFragments& lines, const CSRect& rect, int lineHeight)
{
    const auto rowLines = Filtered(lines.GetRectObjects(rect), [&](const CLineFragment* line) {
        return !line->IsVertical() && line->Height() >= minRowHeight.TruncOf(lineHeight);
    });
    return IntervalTools::Merged(IntervalsOf(rowLines, AX_Vertical), -minRowOverlap.TruncOf(lineHeight));
}

// The rows that are found on both sides. Both lists are sorted.
CArray<CSInterval> findThroughRows(const CArray<CSInterval>& leftRows, const CArray<CSInterval>& rightRows, int overlap)
{
    CArray<CSInterval> rows;
    auto left = leftRows.begin();
    auto right = rightRows.begin();
    while (left != leftRows.end() && right != rightRows.end()) {
        if (left->Inflated(-overlap).Intersects(*right))
            rows.push_back(*left | *right);
        ++(left->start <= right->start ? left : right);
    }
    return IntervalTools::Merged(std::move(rows), -overlap);
}

// The rows that hold the top of a mark. Both lists are sorted from the top.
int countLinesWithPunctuation(const CArray<CSInterval>& rows, const CArray<const CWordFragment*>& marks)
{
    int count = 0;
    auto row = rows.begin();
    for (const CWordFragment* mark : marks) {
        for (; row != rows.end() && row->start <= mark->Top(); ++row)
            count += row->Contains(mark->Top());
    }
    return count;
}

} // namespace

CChangeableSplitPoints CVertTableSplitPointsExtractor::createWhiteSplitPoints(const CDotted& rejectedDotted) const
{
    const CWhite white =
        Mapped(Filtered(separators, &CSeparatorVariant::IsWhiteSeparator), &CSeparatorVariant::GetWhiteSeparator);
    const CColumns columns = buildTableColumns();
    CArray<CSInterval> gaps = findWhiteGaps(white, rejectedDotted, columns);
    correctGapsByText(columns, gaps);

    CChangeableSplitPoints splitPoints = addWhiteSplitPoints(gaps, rejectedDotted);
    for (const auto& splitPoint : splitPoints) {
        correctWhiteSplitPointByWhiteSeparators(white, *splitPoint);
        penalyzeWhiteSplitPointByPunctuation(*splitPoint);
    }
    return splitPoints;
}

CChangeableSplitPoints CVertTableSplitPointsExtractor::addWhiteSplitPoints(
    const CArray<CSInterval>& gaps, const CDotted& rejectedDotted) const
{
    const CArray<int> profile = fillTextProfile(rejectedDotted, PD_Words);
    const int median = MedianOf(profile).value_or(0);
    const CGapParams& params = isLineOverbuildsProbable ? overbuiltGaps : usualGaps;
    const CFuzzyThreshold maxValue{ params.MaxValue.Lower.TruncOf(median), params.MaxValue.Upper.TruncOf(median) };

    CChangeableSplitPoints splitPoints;
    for (const CSInterval gap : gaps) {
        const CSRect gapRect = rect & rect.WithInterval(AX_Horizontal, gap);
        const CInterval range = gap.Shifted(-rect.left);
        const int lowest = Histogram::Min(profile, range.start, range.end);
        const CQuality sizeQuality = CQuality::CombineQualities(maxValue.Below(profile[lowest]), depthWeight,
            RisingRamp(gapRect.Width(), 0, params.SureWidth.RoundedOf(lineHeight)), widthWeight);
        const CQuality quality =
            flanksQuality(profile, range, lowest, lineHeight) * sizeQuality * crossingWordsFactor(gapRect);
        splitPoints.push_back(SplitPointsExtraction::CreateSplitPoint(AX_Vertical, gapRect, SC_WhiteGap, quality));
    }

    SplitPointsExtraction::MergeTouchingSplitPoints(splitPoints);
    for (const auto& splitPoint : splitPoints)
        splitPoint->SetPosition(rect.left + findWhitestIndex(profile, splitPoint->Across().Shifted(-rect.left)));
    return splitPoints;
}

// The more well-recognised text lies in the gap, the lower.
CQuality CVertTableSplitPointsExtractor::crossingWordsFactor(const CSRect& gapRect) const
{
    const int64_t full = WideProduct(gapRect.Width(), crossingPrecision) * fullCrossingHeight * lineHeight;
    int64_t crossed = 0;
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(gapRect)) {
        const CSRect part = word->Rect() & gapRect;
        crossed += WideProduct(word->TextQuality().ConvertToInt(0, part.Width() * crossingPrecision), part.Height());
        if (crossed > full)
            break;
    }
    return RisingRamp(crossed, 0, full).Complement().Softened(crossedGapFloor);
}

// White separators along the split point strengthen it, and a tall one of about its width becomes a piece of it.
void CVertTableSplitPointsExtractor::correctWhiteSplitPointByWhiteSeparators(
    const CWhite& white, CSplitPoint& splitPoint) const
{
    const CSRect ownRect = splitPoint.Rect();
    const CQuality ownQuality = splitPoint.GetQuality();
    const int position = splitPoint.GetPosition();

    CArray<CSRect> supports;
    CQuality bestQuality = WorstQuality;
    bool hasAdded = false;
    for (const CWhiteSeparator* separator : white) {
        const CSRect clipped = separator->Rect() & rect;
        if (!clipped.SharesPixels(ownRect))
            continue;
        if (clipped.Height() > minAddedSeparatorHeight.TruncOf(rect.Height()) && clipped.Width() / 2 < ownRect.Width()
            && ownRect.Width() < 2 * clipped.Width()) {
            splitPoint |= CSplitPoint(true, clipped, SC_WhiteGap);
            hasAdded = true;
        }
        bestQuality = std::max(bestQuality, separator->Quality());
        supports.push_back(clipped);
    }
    splitPoint.SetPosition(position);

    if (hasAdded || CoveredLength(supports, AX_Vertical) > minSupportedHeight * rect.Height()) {
        const CQuality support = RisingRamp(MaxOf(supports, HeightOf), 0, rect.Height()) | bestQuality;
        splitPoint.SetQuality(CQuality::CombineQualities(ownQuality, 1, std::max(ownQuality, support), 1));
    }
}

// A narrow gap with a punctuation mark in many rows lies inside the text of one column.
void CVertTableSplitPointsExtractor::penalyzeWhiteSplitPointByPunctuation(CSplitPoint& splitPoint) const
{
    if (splitPoint.Width() >= maxPunctuationGapWidth.TruncOf(lineHeight))
        return;
    auto marks = Filtered(objects->WordFragments().GetRectObjects(splitPoint.Rect()), [&](const CWordFragment* word) {
        return word->PunctuationQuality() >= minMarkQuality
            && word->Rect().MaxDimension() >= minMarkSize.TruncOf(lineHeight);
    });
    if (marks.empty())
        return;
    SortByTop(marks);

    const int overlap = minRowOverlap.TruncOf(lineHeight);
    const auto leftRows = fillLineIntervals(*lines, splitPoint.Rect().Extended(SD_Left, lineHeight), lineHeight);
    const auto rightRows = fillLineIntervals(*lines, splitPoint.Rect().Extended(SD_Right, lineHeight), lineHeight);
    CArray<CSInterval> allRows = leftRows;
    AppendArray(rightRows, allRows);
    IntervalTools::MergeAndSortIntervals(allRows, -overlap);
    const int chanceCount = chanceMarksShare.TruncOf(SizeOf(allRows));
    if (SizeOf(marks) <= chanceCount)
        return;

    const auto throughRows = findThroughRows(leftRows, rightRows, overlap);
    const int throughCount = std::min(SizeOf(throughRows), SizeOf(allRows));
    const CQuality quality = FallingRamp(countLinesWithPunctuation(allRows, marks), chanceCount, SizeOf(allRows))
        * FallingRamp(countLinesWithPunctuation(throughRows, marks), chanceMarksShare.TruncOf(throughCount),
            throughCount / 2 + 1);
    splitPoint.SetQuality(splitPoint.GetQuality() * quality.Softened(punctuationFloor));
}

} // namespace Paginax
