// The rating of text intervals.
#include "models/shadow/kernel/TextIntervals.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>
#include <paginax/platform/objects/RectangularObjectsIterator.h>

namespace Paginax {
namespace {

// A fragment of ordinary size is no noise from this quality on; a hieroglyph needs the higher one.
constexpr CQuality minTextQualityForCorrelationEstimation{ 307 };
constexpr CQuality sureTextQualityForCorrelationEstimation{ 460 };
constexpr CQuality VerySureTextQuality{ 921 };

// No single fragment may outweigh its strip.
constexpr int maxWordWeight = 8;
// So many times more noise than text leave nothing of a strip.
constexpr int hopelessNoiseRatio = 4;
// Among noise, text must be at least this dense to count in full.
constexpr rational minTextPerColumn(1, 4);

// The length of all lines, in line heights, below which a page has little text.
constexpr CFuzzyThreshold littleText{ 25, 50 };

// On a page with little text one very sure word lifts its strip, by up to a half.
CQuality calcBonusForVerySureWords(const CLineFragments& lines, TAxis lineAxis)
{
    const int amount = SumOf(lines, [&](const CLineFragment* line) {
        return RoundDivHalfAway(line->Rect().Length(lineAxis), line->Rect().Length(CrossAxis(lineAxis)));
    });
    return CQuality(littleText.Below(amount).Value() / 2);
}

// The weight of a fragment that is so many steps large, summed over the columns of its part in the strip.
int64_t weigh(const CSRect& part, CQuality quality, int steps)
{
    return WideProduct(std::min(quality.ConvertToInt(0, steps), maxWordWeight), part.Width());
}

} // namespace

CTextIntervalsEstimator::CTextIntervalsEstimator(
    const CTextKernelSource& source, const CLineFragments& lines, TAxis lineAxis, int step)
    : source(source)
    , lines(lines)
    , lineAxis(lineAxis)
    , step(step)
    , bonus(calcBonusForVerySureWords(lines, lineAxis))
{
}

CEstimatedTextIntervals CTextIntervalsEstimator::estimateHorzTextIntervals(
    const CSRect& rect, const CArray<CSInterval>& intervals) const
{
    return estimate(rect, lineAxis, intervals);
}

CEstimatedTextIntervals CTextIntervalsEstimator::estimateVertTextIntervals(
    const CSRect& rect, const CArray<CSInterval>& intervals) const
{
    return estimate(rect, CrossAxis(lineAxis), intervals);
}

template<class Iterator>
CEstimatedTextIntervals CTextIntervalsEstimator::estimateStrips(
    const CSRect& rect, TAxis axis, const CArray<CSInterval>& intervals) const
{
    Iterator iterator;
    iterator.Initialize(source.WordFragments);
    return Mapped(intervals, [&](CSInterval interval) {
        iterator.SetNextEnd(interval.end);
        iterator.SetNextStart(interval.start);
        CArray<const CWordFragment*> words;
        iterator.GetObjects(words);

        const CSRect strip = rect.WithInterval(axis, interval);
        const int64_t noise = calculateNoise(strip, words);
        return CEstimatedTextInterval{ .Interval = interval,
            .Normal = calculateIntervalNonShadowQuality(strip, noise, false),
            .Inverted = calculateIntervalNonShadowQuality(strip, noise, true) };
    });
}

CEstimatedTextIntervals CTextIntervalsEstimator::estimate(
    const CSRect& rect, TAxis axis, const CArray<CSInterval>& intervals) const
{
    return axis == AX_Horizontal
        ? estimateStrips<CRectangularObjectsHorzIterator<CWordFragment>>(rect, axis, intervals)
        : estimateStrips<CRectangularObjectsVertIterator<CWordFragment>>(rect, axis, intervals);
}

int64_t CTextIntervalsEstimator::calculateNoise(const CSRect& strip, const CArray<const CWordFragment*>& words) const
{
    const CQuality minTextQuality = source.ExtractionParams.IsCjk() ? sureTextQualityForCorrelationEstimation
                                                                    : minTextQualityForCorrelationEstimation;
    int64_t noise = 0;
    for (const CWordFragment* word : words) {
        const CQuality quality = word->TextQuality();
        const bool isText = quality >= minTextQuality && word->Rect().MaxDimension() >= step;
        if (isText || word->Axis() != lineAxis || word->XObjectInfo() != nullptr)
            continue;
        const CSRect part = calculateIntersectionRect(*word, strip);
        noise += weigh(part, (quality * quality).Complement(), (part.Width() + part.Height()) / (2 * step) + 1);
    }
    return noise;
}

CTextEstimate CTextIntervalsEstimator::calculateIntervalNonShadowQuality(
    const CSRect& strip, int64_t noise, bool isInverted) const
{
    int64_t text = 0;
    bool hasVerySureWord = false;
    for (const CLineFragment* line : lines.GetRectObjects(strip)) {
        if (line->Axis() != lineAxis || line->IsInverted() != isInverted)
            continue;
        for (const CWordFragment* word : line->WordFragments()) {
            // Every word of a rated line has its quality, also one that lies beside the strip.
            VEXO_ASSUME(word->TextQuality().IsDefined());
            // A very sure word vouches for its whole line, also where the line crosses the strip without it.
            hasVerySureWord |= word->TextQuality() > VerySureTextQuality;
            const CSRect part = calculateIntersectionRect(*word, strip);
            if (!part.IsEmpty())
                text += weigh(part, word->TextQuality(), word->Rect().Length(lineAxis) / step);
        }
    }
    if (text == 0)
        return { WorstQuality, 0 };

    CQuality quality = FallingRamp(noise, text / 2, hopelessNoiseRatio * text);
    if (text <= noise)
        quality *= RisingRamp(text, 0, minTextPerColumn.TruncOf(strip.Width()));
    if (hasVerySureWord)
        quality |= bonus;
    return { quality, static_cast<int>(text) };
}

} // namespace Paginax
