// Black and dotted rules that run down through a column with its lines on both sides.
#include "elements/columns/quality/TextColumnQualityCalculator.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "toolset/fuzzy/Qualities.h"

namespace Paginax {
namespace {

// Less of a word beside a rule, in points, does not count as text.
constexpr int minWordSizeInPuncts = 4;
// The lines on the poorer side at which a rule divides as surely as it is a rule, and beyond which it does so anyway.
constexpr CFuzzyThreshold dividedLines{ 1, 4 };
constexpr CFuzzyThreshold manyDividedLines{ 4, 8 };
// With one line only, how long the rule must run beside the text, in kernel heights. Hieroglyphs have strokes that pass
// for rules.
constexpr CFuzzyThreshold singleLineOverlap{ 1, 2 };
constexpr CFuzzyThreshold cjkSingleLineOverlap{ 4, 8 };

using CLines = CTextColumnQualityCalculator::CLines;

// A line with text on both sides counts twice.
struct CLinesBeside {
    int leftCount = 0;
    int rightCount = 0;
    int overlap = 0;
    int kernelHeightsSum = 0;

    int MinCount() const { return std::min(leftCount, rightCount); }
    CQuality OverlapQuality(const CFuzzyThreshold<int>& threshold) const
    {
        return threshold.Times(RoundDivHalfAway(kernelHeightsSum, leftCount + rightCount)).Above(overlap);
    }
};

bool hasTextOnSide(const CLineDocumentModelObject& line, const CSRect& rule, TSide side, int minSize)
{
    if (GapBeyond(rule, side, line.Rect()) > 0)
        return true;
    const auto isText = [&](const auto& word) {
        return word->Width() >= minSize && -Inset(rule, side, word->Rect()) > minSize;
    };
    const auto& words = line.GetWordFragments();
    if (side == SD_Left) {
        const auto isReached = [&](const auto& word) { return word->Left() < rule.right; };
        return std::ranges::any_of(words | std::views::take_while(isReached), isText);
    }
    const auto isReached = [&](const auto& word) { return word->Right() >= rule.left; };
    return std::ranges::any_of(words | std::views::reverse | std::views::take_while(isReached), isText);
}

CLinesBeside addLinesCountFromSides(const CSRect& rule, CLines lines, int resolution)
{
    CLinesBeside beside;
    for (const CLineDocumentModelObject* line : lines) {
        if (line->GetUpperLine() > rule.bottom)
            break;
        if (line->GetBaseLine() < rule.top)
            continue;
        const int minSize = std::min(FromPunctsToPixels(minWordSizeInPuncts, resolution), line->GetKernelHeight());
        for (const TSide side : { SD_Left, SD_Right }) {
            if (!hasTextOnSide(*line, rule, side, minSize))
                continue;
            ++(side == SD_Left ? beside.leftCount : beside.rightCount);
            beside.overlap += VerticalOverlap(line->Rect(), rule);
            beside.kernelHeightsSum += line->GetKernelHeight();
        }
    }
    return beside;
}

CQuality calculateBlackSeparatorPenalty(const CBlackSeparator& rule, const CLinesBeside& beside, bool isCjk)
{
    const int count = beside.MinCount();
    if (count > dividedLines.Upper)
        return (manyDividedLines.Above(count) | rule.Quality()).Complement();
    const CQuality division = count == 1 ? beside.OverlapQuality(isCjk ? cjkSingleLineOverlap : singleLineOverlap)
                                         : dividedLines.Above(count);
    return (division * rule.Quality()).Complement();
}

// Whether it is only full stops or leader dots of successive lines.
bool isSeparatorFromText(const CDottedSeparator& separator, CLines lines)
{
    return separator.Dots() != nullptr && std::ranges::all_of(*separator.Dots(), [&](const CRasterComponent* dot) {
        const auto* line =
            FirstThat(lines, [&](const auto* candidate) { return dot->OverlapsVertically(candidate->Rect()); });
        return line != nullptr && line->Rect().VertInterval().Inflated(1).Contains(dot->Rect().VertInterval());
    });
}

CQuality calculateDottedSeparatorPenalty(const CDottedSeparator& separator, CLines lines, int resolution)
{
    const CLinesBeside beside = addLinesCountFromSides(separator.Rect(), lines, resolution);
    if (beside.MinCount() == 0 || isSeparatorFromText(separator, lines))
        return BestQuality;
    if (beside.MinCount() == 1)
        return beside.OverlapQuality(singleLineOverlap).Complement();
    return (dividedLines.Above(beside.MinCount()) * separator.Quality()).Complement();
}

} // namespace

CQuality CTextColumnQualityCalculator::CalculateSeparatorsQuality(CLines lines, const CColumn& column) const
{
    return calculateWhiteSeparatorsQuality(lines, column) * CalculateBlackAndDottedSeparatorsQuality(lines, column);
}

CQuality CTextColumnQualityCalculator::CalculateBlackAndDottedSeparatorsQuality(
    CLines lines, const CColumn& column) const
{
    return calculateBlackSeparatorsQuality(lines, column) * calculateDottedSeparatorsQuality(lines, column);
}

CQuality CTextColumnQualityCalculator::calculateBlackSeparatorsQuality(CLines lines, const CColumn& column) const
{
    return QualityOfAll(objects->VertBlackSeparators().GetRectObjects(column.Rect()), [&](const CBlackSeparator* rule) {
        const CLinesBeside beside = addLinesCountFromSides(rule->Rect(), lines, objects->Resolution());
        return calculateBlackSeparatorPenalty(*rule, beside, params->IsCjk());
    });
}

CQuality CTextColumnQualityCalculator::calculateDottedSeparatorsQuality(CLines lines, const CColumn& column) const
{
    return QualityOfAll(
        objects->VertDottedSeparators().GetRectObjects(column.Rect()), [&](const CDottedSeparator* dots) {
            return calculateDottedSeparatorPenalty(*dots, lines, objects->Resolution());
        });
}

} // namespace Paginax
