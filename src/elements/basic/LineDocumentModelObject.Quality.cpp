// How well words sit on a line's kernel, and how good the line is. Sizes are shares of the kernel's height, and
// depend on how far the letters of the script reach beyond it.
#include "elements/basic/LineDocumentModelObject.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

using Folimar::TTextGraphicsType;

// The words count little against the line's shape: one part in six of a geometric mean.
constexpr int shapeWeight = 5;
constexpr int wordsWeight = 1;
// A word weighs from 0 to this much in the means, by its text quality.
constexpr int maxWordWeight = 4;
// The means are held tighter to the kernel for every so much weight, up to a limit.
constexpr int weightPerTightening = 16;
constexpr int maxTightening = 8;
// Spaces this wide, in kernel heights, suggest two lines; but they cost no more than a third.
constexpr CFuzzyThreshold wideSpace{ 4, 16 };
constexpr CQuality wideSpaceFloor{ 682 };

CFuzzyThreshold<int> calculateHeightThresholdForWordFragment(int kernelHeight, TTextGraphicsType script)
{
    if (IsArabic(script))
        return { 7 * kernelHeight / 2, 4 * kernelHeight };
    return { IsCjk(script) ? 5 * kernelHeight / 2 : 2 * kernelHeight, 3 * kernelHeight };
}

CFuzzyThreshold<int> calculateUpperDistanceThreshold(int kernelHeight, TTextGraphicsType script)
{
    if (IsArabic(script))
        return { 165 * kernelHeight / 100, 2 * kernelHeight };
    return { HasStackedMarks(script) ? kernelHeight : kernelHeight / 2, 5 * kernelHeight / 2 };
}

CFuzzyThreshold<int> calculateLowerDistanceThreshold(int kernelHeight, TTextGraphicsType script)
{
    if (script == Folimar::TGT_Arabic)
        return { 18 * kernelHeight / 10, 2 * kernelHeight };
    return { kernelHeight, 3 * kernelHeight / 2 };
}

// Where the top and the bottom of a word are expected.
struct CWordPositions {
    CFuzzyInterval<int> Top;
    CFuzzyInterval<int> Bottom;
};

CWordPositions calculateIntervalsForWordFragment(int upper, int base, TTextGraphicsType script, bool widePositions)
{
    const int height = base - upper;
    const auto share = [&](int numerator, int denominator) { return MulDivHalfAway(height, numerator, denominator); };
    if (IsArabic(script)) {
        return { { upper - 2 * height, upper - share(3, 2), upper + height, base },
            { base - share(1, 2), base - share(1, 3), base + share(3, 2), base + 2 * height } };
    }
    if (widePositions) {
        return { { upper - share(7, 4), upper - share(3, 2), upper + share(5, 8), base },
            { upper, base - share(5, 8), base + share(3, 4), base + share(3, 2) } };
    }
    if (HasStackedMarks(script)) {
        return { { upper - share(19, 12), upper - share(4, 3), upper + share(11, 24), upper + share(5, 6) },
            { base - share(5, 6), base - share(11, 24), base + share(7, 12), base + share(4, 3) } };
    }
    return { { upper - share(5, 4), upper - height, upper + share(1, 8), upper + share(1, 2) },
        { base - share(1, 2), base - share(1, 8), base + share(1, 4), base + height } };
}

bool shouldCheckMeanOfTopsAndBottoms(const IObjectsExtractionParams& params)
{
    return !params.IsCjk() && !params.HasDiacritics() && !params.IsFromSourceDocument();
}

CFuzzyInterval<int> stretched(const CFuzzyIntervalBase<rational>& interval, int scale, int shift)
{
    const auto place = [&](rational bound) { return bound.RoundedOf(scale) + shift; };
    return { place(interval.FuzzyBegin), place(interval.SureBegin), place(interval.SureEnd), place(interval.FuzzyEnd) };
}

// Slivers narrower than a third of the kernel are doubtful.
CQuality widthQuality(int width, int kernelHeight)
{
    return RisingRamp(width, 0, kernelHeight / 3);
}

// The words' tops and bottoms, weighted by their text quality. Always along y, also on a vertical line.
struct CWordMeans {
    int Weight = 0;
    int64_t TopSum = 0;
    int64_t BottomSum = 0;

    explicit CWordMeans(const CArray<CPtr<const CWordFragment>>& words)
    {
        for (const auto& word : words) {
            const int wordWeight = word->TextQuality().ConvertToInt(0, maxWordWeight);
            Weight += wordWeight;
            TopSum += WideProduct(word->Top(), wordWeight);
            BottomSum += WideProduct(word->Bottom(), wordWeight);
        }
    }

    int64_t Top() const { return RoundDivHalfAway(TopSum, Weight); }
    int64_t Bottom() const { return RoundDivHalfAway(BottomSum, Weight); }
    int64_t Height() const { return RoundDivHalfAway(BottomSum - TopSum, Weight); }

    // Where a mean is expected around a line of the kernel: the more words, the closer.
    CFuzzyInterval<int> Around(int kernelLine, const CFuzzyThreshold<int>& distance) const
    {
        const int tightening = std::clamp(Weight / weightPerTightening, 1, maxTightening);
        const int sure = distance.Lower / tightening;
        const int fuzzy = distance.Upper / tightening + 1;
        return { kernelLine - fuzzy, kernelLine - sure, kernelLine + sure, kernelLine + fuzzy };
    }
};

} // namespace

CQuality CLineDocumentModelObject::CalculateWordFragmentQuality(const CWordFragment& wordFragment,
    const IObjectsExtractionParams* params, bool useTextQuality, bool widePositions) const
{
    const TTextGraphicsType script = params->TextGraphicsType();
    const int kernelHeight = GetKernelHeight();
    const CSInterval across = wordFragment.Rect().Interval(CrossAxis(Axis()));

    CQuality result = widthQuality(wordFragment.Width(), kernelHeight)
        * calculateHeightThresholdForWordFragment(kernelHeight, script).Below(across.Length());
    if (useTextQuality)
        result *= wordFragment.TextQuality();
    if (result == WorstQuality || baseLine + kernelHeight < across.start || across.end < upperLine - kernelHeight)
        return WorstQuality;

    const auto [top, bottom] = calculateIntervalsForWordFragment(upperLine, baseLine, script, widePositions);
    return CalculateWordFragmentKernelCorrelationQuality(wordFragment, top, bottom) * result;
}

CQuality CLineDocumentModelObject::CalculateWordFragmentKernelCorrelationQuality(
    const CWordFragment& wordFragment, const CFuzzyIntervalBase<int>& top, const CFuzzyIntervalBase<int>& bottom) const
{
    const CSInterval across = wordFragment.Rect().Interval(CrossAxis(Axis()));
    return bottom.Contains(across.End()) * top.Contains(across.Start());
}

CQuality CLineDocumentModelObject::CalculateWordFragmentKernelCorrelationQuality(const CWordFragment& wordFragment,
    const CFuzzyIntervalBase<rational>& top, const CFuzzyIntervalBase<rational>& bottom) const
{
    return CalculateWordFragmentKernelCorrelationQuality(
        wordFragment, stretched(top, GetKernelHeight(), upperLine), stretched(bottom, GetKernelHeight(), baseLine));
}

CQuality CLineDocumentModelObject::calculateQuality(const IObjectsExtractionParams* params, bool widePositions) const
{
    if (isCjkNumeral)
        return BestQuality;
    if (wordFragments.empty())
        return WorstQuality;

    CArray<CQualityPerPiece> pieces;
    pieces.reserve(wordFragments.size());
    for (const auto& word : wordFragments)
        pieces.emplace_back(CalculateWordFragmentQuality(*word, params, true, widePositions), word->Area());
    CQuality result =
        CQuality::CombineGeometricQualities(BestQuality, shapeWeight, CQuality::CombineQualities(pieces), wordsWeight);

    const TTextGraphicsType script = params->TextGraphicsType();
    const int kernelHeight = GetKernelHeight();
    const auto upperDistance = calculateUpperDistanceThreshold(kernelHeight, script);
    const auto lowerDistance = calculateLowerDistanceThreshold(kernelHeight, script);
    const CSInterval across = Rect().Interval(CrossAxis(Axis()));
    VEXO_ASSUME(!across.IsEmpty());
    result = result * upperDistance.Below(upperLine - across.start) * lowerDistance.Below(across.end - baseLine);

    if (const CWordMeans means(wordFragments); means.Weight > 0) {
        if (shouldCheckMeanOfTopsAndBottoms(*params)) {
            result = result * means.Around(upperLine, upperDistance).Contains(means.Top())
                * means.Around(baseLine, lowerDistance).Contains(means.Bottom());
        }
        result = result * RisingRamp(means.Height(), kernelHeight / 4, 2 * kernelHeight / 3)
            * calculateHeightThresholdForWordFragment(kernelHeight, script).Below(means.Height());
    }

    if (maxSpaceWidth != -1)
        result *= wideSpace.Times(kernelHeight).Below(maxSpaceWidth).Softened(wideSpaceFloor);
    return result;
}

} // namespace Paginax
