/*
 * Judges whether the margin columns of `own` are real, by looking at how their lines sit in the
 * paragraphs of a rival that has no margin text. Each margin line is scored by how badly it fits
 * the paragraph that absorbed it, and the scores of a column are set against the number of
 * absorbed lines. A high mean speaks for the margin and a low one against it. `pointsOf` adds up
 * both sides, so the result runs from -20 to 40.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CLine = CLineDocumentModelObject;
using CParagraph = CParagraphDocumentModelObject;
using CParagraphs = CArray<const CParagraph*>;

// How much a margin line stands apart in the other reading
constexpr int foreignLineScore = 10;
constexpr int farLineScore = 7;
constexpr int wideLineScore = 3;
constexpr int loneLineScore = 2;

// By the mean score of a margin's lines
constexpr int minConvincingScore = 5;
constexpr int convincingMarginPoints = 20;
constexpr int maxDoubtfulScore = 2;
constexpr int doubtfulMarginPoints = -10;

// In kernel heights of the margin line.
constexpr rational farFromLeftMargin{ 5 };
constexpr rational farFromRightMargin{ 3, 2 };
constexpr rational minLargerKernel{ 7, 5 };
constexpr int maxParagraphDistance = 5;
// In heights of the line.
constexpr int maxNarrowLineWidth = 5;
constexpr int minAlignedLinesCount = 3;

void findParagraphs(const CDocumentModelInstance& instance, CParagraphs& paragraphs)
{
    if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(instance))
        AppendArray(single->GetColumn()->GetParagraphs(), paragraphs);
}

// Those of a single column, or of the single columns of a compound page.
CParagraphs tryToFindParagraphs(const CDocumentModelInstance& instance)
{
    CParagraphs paragraphs;
    findParagraphs(instance, paragraphs);
    for (const CDocumentModelInstance* part : PartsOf(instance))
        findParagraphs(*part, paragraphs);
    return paragraphs;
}

// Null when no paragraph encloses the line; among several, the first one wins.
const CParagraph* findParagraphForLine(const CLine& line, const CParagraphs& paragraphs)
{
    return FirstThat(paragraphs, [&](const CParagraph* paragraph) { return line.IsInsideRect(paragraph->Rect()); });
}

// The line that holds the margin line at its own height and in a like size.
const CLine* findCorrelatedLine(const CLine& line, const CParagraph& paragraph)
{
    const CLine* holder =
        FirstThat(paragraph.GetLines(), [&](const auto& next) { return line.IsInsideRect(next->Rect()); });
    // For a margin line with a kernel height of 10, a holder of 14 or more is too large to be the
    // same text.
    if (holder == nullptr || holder->GetKernelHeight() >= minLargerKernel * line.GetKernelHeight())
        return nullptr;
    // The middle of the holder's letters must fall between the margin line's upper line and base
    // line; enclosure by the rectangle alone does not put them on one row.
    const int middle = (holder->GetUpperLine() + holder->GetBaseLine()) / 2;
    return line.GetUpperLine() <= middle && middle <= line.GetBaseLine() ? holder : nullptr;
}

// To the holder's words on the side of the main text, if there are any.
std::optional<int> calculateGapNearLine(const CLine& line, const CLine& holder, TSide margin)
{
    // Cuts the holder at the inner edge of the margin line, so that its own words and those
    // further out do not count. For a left margin, the window starts at the line's right edge.
    const CSRect window = holder.Rect().WithSide(margin, line.Rect().Side(OppositeSide(margin)));
    const CSRect words = GetBoundingRect(ItemsInside(holder.GetWordFragments(), window));
    return words.IsEmpty() ? std::nullopt : std::optional(HorizontalGap(line.Rect(), words));
}

// The main text beside the line has a straight edge toward the margin.
bool isConfirmedByParagraphAlignment(const CLine& line, const CParagraphs& paragraphs, TSide margin)
{
    const CParagraph* beside = FirstThat(paragraphs, [&](const CParagraph* paragraph) {
        return paragraph->OverlapsVertically(line.Rect())
            && HorizontalGap(paragraph->Rect(), line.Rect()) <= maxParagraphDistance * line.GetKernelHeight();
    });
    // A left margin needs a main text that is flush left and a right margin one that is flush
    // right, with at least three lines to show it.
    return beside != nullptr && SizeOf(beside->GetLines()) >= minAlignedLinesCount
        && (margin == SD_Left ? IsFlushLeft(beside->GetAlignment()) : IsFlushRight(beside->GetAlignment()));
}

// Goes from the strongest sign of a separate text to the weakest: no matching line gives 10, no
// words beside it 2, a far gap 7, and a wide line with a fair gap 3. Zero means that the line
// reads as part of the paragraph.
int scoreLineInParagraph(const CLine& line, const CParagraph& paragraph, const CParagraphs& mainText, TSide margin)
{
    const CLine* holder = findCorrelatedLine(line, paragraph);
    if (holder == nullptr)
        return foreignLineScore;
    const auto gap = calculateGapNearLine(line, *holder, margin);
    if (!gap)
        return loneLineScore;
    // At a kernel height of 10, a gap is far from 50 on the left but already from 15 on the right.
    // On the right, a straight edge of the main text will do in place of the gap.
    if (*gap >= (margin == SD_Left ? farFromLeftMargin : farFromRightMargin).TruncOf(line.GetKernelHeight())
        || (margin == SD_Right && isConfirmedByParagraphAlignment(line, mainText, margin)))
        return farLineScore;
    return *gap >= line.GetKernelHeight() && line.Width() > maxNarrowLineWidth * line.Height() ? wideLineScore : 0;
}

int calcMarginTextBonus(
    const CTextColumnDocumentModelObject* column, const CParagraphs& mainText, const CParagraphs& others, TSide margin)
{
    if (column == nullptr)
        return 0;
    int score = 0;
    int absorbedCount = 0;
    for (const CLine* line : LinesOfColumn(*column)) {
        if (const CParagraph* paragraph = findParagraphForLine(*line, others)) {
            ++absorbedCount;
            score += scoreLineInParagraph(*line, *paragraph, mainText, margin);
        } else if (std::ranges::any_of(
                       others, [&](const auto* other) { return other->OverlapsVertically(line->Rect()); })) {
            // Such a line stands beside the rival's text but outside it. It raises the score
            // without raising the count, which lifts the mean.
            score += foreignLineScore;
        }
    }
    // With a count of zero, any score would pass the next test as convincing.
    if (absorbedCount == 0)
        return 0;
    // With four absorbed lines, a score of 20 or more gives 20 points, 8 or less gives -10, and
    // anything between gives 0.
    if (score >= minConvincingScore * absorbedCount)
        return convincingMarginPoints;
    return score <= maxDoubtfulScore * absorbedCount ? doubtfulMarginPoints : 0;
}

} // namespace

int CDocumentModelInstancesComparatorByMarginText::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* page = FindInstanceOnlyIn<CMarginTextDocumentModelInstance>(own, other);
    if (page == nullptr)
        return 0;
    const CParagraphs mainText = tryToFindParagraphs(*page->GetMainTextInstance());
    const CParagraphs others = tryToFindParagraphs(other);
    return calcMarginTextBonus(page->GetLeftColumn(), mainText, others, SD_Left)
        + calcMarginTextBonus(page->GetRightColumn(), mainText, others, SD_Right);
}

} // namespace Paginax
