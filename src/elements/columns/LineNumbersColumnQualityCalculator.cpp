/*
 * Rates how well a rectangle fits a column of line numbers, in two independent ways. One
 * recognizes the text and takes the share of words that are short digit strings. The other
 * extracts lines and checks how even their heights and steps are, lowering the result for
 * horizontal rules. An empty rectangle gets the best quality from both, so callers must not read
 * that as proof of numbers.
 */
#include "elements/columns/LineNumbersColumnQualityCalculator.h"

#include "elements/lines/LinesExtractor.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

constexpr std::wstring_view sureNumbers = L"0123456789";
constexpr int maxDigitsCount = 5;
constexpr CFuzzyThreshold minRecognizedLinesCount{ 5, 12 };
constexpr int minLinesCount = 3;

// What an odd height and an odd step cost a line that has neighbours on both sides; at an end either costs 1.
constexpr int heightErrors = 2;
constexpr int minStepErrors = 2;
constexpr int maxStepErrors = 5;
constexpr int errorsSavedAtEnds = 4;

constexpr int hopelessRulesCount = 5;
constexpr CQuality minRulesPenalty{ 512 };

struct CLinesStatistics {
    int MedianHeight = 0;
    // From bottom to bottom.
    int MedianStep = 0;
};

bool isLineNumber(const CWordRecognitionVariant* word)
{
    // Empty text needs its own test, since find_first_not_of finds no wrong character in it
    // either.
    return !word->Text.empty() && SizeOf(word->Text) <= maxDigitsCount
        && word->Text.find_first_not_of(sureNumbers) == CUnicodeString::npos;
}

// Within that share of the normal value, both bounds truncated.
bool isNear(int value, int normal, rational tolerance)
{
    // With a normal value of 20 and a tolerance of 1/8 the bounds are 17 and 22, both included.
    return (1 - tolerance).TruncOf(normal) <= value && value <= (1 + tolerance).TruncOf(normal);
}

CLinesStatistics calcLinesStatistics(const CArray<CSRect>& lines)
{
    const auto stepTo = [&](int index) { return lines[index].bottom - lines[index - 1].bottom; };
    // Needs at least two lines, or there is no step to take the median of.
    // GetQualityWithoutRecognition makes sure of three.
    return { *MedianOf(lines, HeightOf), *MedianOf(std::views::iota(1, SizeOf(lines)), stepTo) };
}

CQuality calcPenaltyByLines(const CArray<CSRect>& lines, const CLinesStatistics& normal)
{
    constexpr rational tight{ 1, 8 };
    constexpr rational loose{ 1, 4 };
    // Lines in the order of their base lines may still end out of order.
    const int step = std::max(0, normal.MedianStep);
    // For a step of 40 the corners are 20, 35, 45 and 60. The inner two match the tight test
    // below, so the graded cost starts where that test fails.
    const CFuzzyInterval steps{ step / 2, (1 - tight).TruncOf(step), (1 + tight).TruncOf(step), step + step / 2 };
    const int last = SizeOf(lines) - 1;

    int errors = 0;
    for (int i = 0; i <= last; ++i) {
        const bool isAtEnd = i == 0 || i == last;
        // If the neighbours are one normal step apart, the line between them is extra. It costs a
        // single error and skips its own height and step tests; the next line is still measured
        // from it.
        if (!isAtEnd && isNear(lines[i + 1].bottom - lines[i - 1].bottom, step, tight)) {
            ++errors; // an intruder between two regular lines
            continue;
        }
        if (!isNear(lines[i].Height(), normal.MedianHeight, tight))
            errors += isAtEnd || isNear(lines[i].Height(), normal.MedianHeight, loose) ? 1 : heightErrors;
        // The first line has no predecessor to measure a step from.
        if (i == 0)
            continue;
        const int ownStep = lines[i].bottom - lines[i - 1].bottom;
        // The steps next to either end cost 1 at most; those further in cost more the further they
        // are from normal.
        if (!isNear(ownStep, step, tight))
            errors += i == 1 || i == last
                ? 1
                : steps.Contains(ownStep).Complement().ConvertToInt(minStepErrors, maxStepErrors);
    }
    // Ten lines give a divisor of 7 * 10 - 4 = 66, so 11 errors take away a sixth of the quality.
    return CQuality(errors, (heightErrors + maxStepErrors) * SizeOf(lines) - errorsSavedAtEnds).Complement();
}

} // namespace

CQuality CLineNumbersColumnQualityCalculator::GetQualityByRecognition(
    const CSRect& rect, const Folimar::IRecognizedObjects* recognized) const
{
    if (rect.IsEmpty() || !recognized->IsRecognitionAvailable())
        return BestQuality;
    const auto text =
        recognized->RecognizeText(Folimar::RecognitionRect(*pageObjects, *recognized, rect), false, isRightToLeft);
    const auto words = text->BestVariants();
    // Also keeps the share below from being divided by zero.
    if (words.empty())
        return WorstQuality;
    const CQuality numbersShare(CountIf(words, isLineNumber), SizeOf(words));
    // The share is counted over words but the threshold over lines: a few clean numbers are weak
    // evidence until the count of lines nears twelve.
    return minRecognizedLinesCount.Above(SizeOf(text->Lines())) * (numbersShare | numbersShare);
}

CQuality CLineNumbersColumnQualityCalculator::GetQualityWithoutRecognition(const CSRect& rect) const
{
    if (rect.IsEmpty())
        return BestQuality;
    const auto lines = extractLines(rect);
    if (SizeOf(lines) < minLinesCount)
        return WorstQuality;
    const CLinesStatistics normal = calcLinesStatistics(lines);
    return calcPenaltyHorzSeparators(rect, normal.MedianHeight) * calcPenaltyByLines(lines, normal);
}

CArray<CSRect> CLineNumbersColumnQualityCalculator::extractLines(const CSRect& rect) const
{
    CLinesExtractor extractor(Image::MakeRegion(rect), pageObjects, {}, false, false, false);
    extractor.ProhibitDropCaps(true);
    CLineExtractionResult result;
    extractor.Extract(result);
    return RectsOf(result.Lines);
}

CQuality CLineNumbersColumnQualityCalculator::calcPenaltyHorzSeparators(const CSRect& rect, int medianHeight) const
{
    const auto rules =
        FillHorzSeparatorVariants(pageObjects->ExtractedObjects(), rect, { .black = true, .dotted = true });
    // A rule counts only if it lies within the rectangle's height and reaches into it by more than
    // half a line: over 10 pixels for a median height of 20. Shorter dashes are ignored.
    const int count = CountIf(rules, [&](const CSeparatorVariant& rule) {
        return rect.VertInterval().Contains(rule.Rect().VertInterval())
            && HorizontalOverlap(rect, rule.Rect()) > medianHeight / 2;
    });
    // The ramp ends at five rules, so further ones change nothing.
    return FallingRamp(count, 0, hopelessRulesCount).Softened(minRulesPenalty);
}

} // namespace Paginax
