#include "elements/lines/extended/LineLikelihoodCalculator.h"

namespace Paginax::ExtendedLines {
namespace {

// A kernel is trusted from this many line heights of width on.
constexpr int minTrustedElongation = 2;
// A fragment is a letter of the line when it covers more than this share of the kernel.
constexpr rational minLetterOverlap{ 1, 3 };

// Lines to learn from are good and several kernel heights long.
constexpr CQuality minSampleQuality{ 614 };
constexpr int minSampleWidth = 4;
// From so many elongations on the largest is taken for an accident, and then the second largest too.
constexpr int countToSkipOne = 7;
constexpr int countToSkipTwo = 11;

// An excess of one pixel at this resolution is noise.
constexpr int toleranceResolution = 150;

struct CMapPoint {
    rational x;
    CQuality quality;
};
// The likelihood of an excess, in heights of the shared band, in any text.
constexpr CMapPoint usualExcess{ 1, CQuality{ 819 } };
constexpr CMapPoint largeExcess{ { 3, 2 }, CQuality{ 512 } };
// In this text, as a multiple of the learnt elongation.
constexpr CFuzzyThreshold explainedExcess{ rational(95, 100), rational(2) };
// How much the second counts, by the number of lines.
constexpr CMapPoint fewLines{ 2, CQuality{ 102 } };
constexpr CMapPoint manyLines{ 20, CQuality{ 921 } };

CQuality mapThrough(const CMapPoint& first, const CMapPoint& second, rational x)
{
    return mapInterval(first.x, first.quality, second.x, second.quality, x);
}

// How far the outer rows reach beyond the inner ones at the top or the bottom.
int excessOf(CSInterval outer, CSInterval inner, TSide side)
{
    const int excess = side == SD_Top ? inner.start - outer.start : outer.end - inner.end;
    VEXO_ASSUME(excess >= 0);
    return excess;
}

rational elongationOf(const CLineDocumentModelObject& line, TSide side)
{
    const CSInterval kernel = getKernelInterval(line);
    return { excessOf(getConservativeVertInterval(line), kernel, side), kernel.Length() };
}

} // namespace

CSInterval getKernelInterval(const CLineDocumentModelObject& line)
{
    return (line.Width() >= minTrustedElongation * line.Height() ? line.GetKernelRect() : line.Rect()).VertInterval();
}

CSInterval getConservativeVertInterval(const CLineDocumentModelObject& line)
{
    const CSInterval kernel = getKernelInterval(line);
    CSInterval rows = kernel;
    for (const auto& word : line.GetWordFragments()) {
        if (kernel.Overlap(word->Rect().VertInterval()) > minLetterOverlap * kernel.Length())
            rows |= word->Rect().VertInterval();
    }
    return rows;
}

CQuality mapInterval(rational x1, CQuality q1, rational x2, CQuality q2, rational x)
{
    VEXO_ASSUME(x1 != x2 && q1.IsDefined() && q2.IsDefined());
    const rational value = q1.Value() + (x - x1) * (q2.Value() - q1.Value()) / (x2 - x1);
    return std::clamp(CQuality(value.Trunc()), WorstQuality, BestQuality);
}

CLineLikelihoodCalculator::CLineLikelihoodCalculator(
    const CArray<CPtr<const CLineDocumentModelObject>>& lines, int resolution)
    : resolution(resolution)
    , linesCount(SizeOf(lines))
{
    for (const auto& line : lines) {
        if (line->GetQuality() >= minSampleQuality
            && line->Width() >= minSampleWidth * getKernelInterval(*line).Length()) {
            elongations.push_back(elongationOf(*line, SD_Top));
            elongations.push_back(elongationOf(*line, SD_Bottom));
        }
    }
    std::ranges::stable_sort(elongations);
}

CQuality CLineLikelihoodCalculator::CalcLineLikelihood(
    const CLineDocumentModelObject& left, const CLineDocumentModelObject& right, bool strict) const
{
    const CSInterval band = getKernelInterval(left) & getKernelInterval(right);
    if (!left.OverlapsVertically(right.Rect()) || band.IsEmpty())
        return WorstQuality;

    const CSInterval rows = getConservativeVertInterval(left) | getConservativeVertInterval(right);
    const int tolerance = std::max(resolution / toleranceResolution, 1);
    const auto likelihoodAt = [&](TSide side) {
        const rational excess(std::max(excessOf(rows, band, side) - tolerance, 0), band.Length());
        return calcLikelihood(excess, std::max(elongationOf(left, side), elongationOf(right, side)), strict);
    };
    return likelihoodAt(SD_Top) * likelihoodAt(SD_Bottom);
}

rational CLineLikelihoodCalculator::getBigElongation() const
{
    const int count = SizeOf(elongations);
    const int skipped = count >= countToSkipTwo ? 2 : count >= countToSkipOne ? 1 : 0;
    return count == 0 ? rational() : elongations[count - 1 - skipped];
}

CQuality CLineLikelihoodCalculator::calcLikelihood(rational relativeExcess, rational elongation, bool strict) const
{
    const CQuality general = mapThrough(usualExcess, largeExcess, relativeExcess);
    if (!strict)
        return general;
    const rational expected = std::max(elongation, getBigElongation());
    const CQuality learnt =
        FallingRamp(relativeExcess, explainedExcess.Lower * expected, explainedExcess.Upper * expected);
    const CQuality weight = mapThrough(fewLines, manyLines, linesCount);
    return CQuality::CombineQualities(learnt, weight.Value(), general, weight.Complement().Value());
}

} // namespace Paginax::ExtendedLines
