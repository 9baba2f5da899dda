#include "elements/free_text/builder/MergeQuality.h"

#include "elements/free_text/builder/LineMatching.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax::FreeText {
namespace {

// A lone word that is this surely a mark may also join text from above or below.
constexpr CQuality minGraphicWordQuality{ 615 };
// A mark joins from no further above or below than this many line heights.
constexpr rational maxGraphicWordGap{ 2, 3 };
// Non-text that covers more than this share of a text block belongs to it.
constexpr rational maxCoveredTextShare{ 4, 10 };
// Non-text beside text: no taller than the first, and nearer than the second, in heights of the text's fragments.
constexpr rational maxNonTextHeight{ 11, 10 };
constexpr int maxNonTextGap = 5;
// Blocks whose lines overlap a little are still stacked when this share of the narrower lies over the other.
constexpr rational stackedOverlap{ 95, 100 };
// The weights of the threshold against a merge that has to wait: one that swallows foreign text, and one of unlike or
// distant blocks.
constexpr int swallowingDelay = 5;
constexpr int unlikenessDelay = 2;
// Letters are alike while the smaller have this share of the larger's height.
constexpr rational minLikeLettersShare{ 2, 3 };

bool isText(const CTextBlock& block)
{
    // A little below good text.
    return block.GetTextQuality() >= CQuality::CombineQualities(goodTextQuality, 10, WorstQuality, 1);
}

bool seemsToBePartOf(const CTextBlock& part, const CTextBlock& whole)
{
    return part.GetTextQuality() <= goodTextQuality && part.Overlaps(whole)
        && 2 * part.Area() < Square(whole.GetAverageLineHeight());
}

// The blocks stand one above the other rather than side by side.
bool hasVertRelation(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    const int overlap = VerticalOverlap(first.Rect(), second.Rect());
    if (overlap == 0)
        return true;
    const int fragmentHeight = std::min(first.MaxFragmentHeight(), second.MaxFragmentHeight());
    if (context.extractAllText && 2 * overlap < fragmentHeight
        && HorizontalOverlap(first.Rect(), second.Rect()) > stackedOverlap * std::min(first.Width(), second.Width()))
        return true;
    return 3 * overlap <= fragmentHeight && 3 * overlap <= MinLineHeight(first, second);
}

CQuality calcTextMergeQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    VEXO_ASSUME(!context.noiseTextMode);
    const bool areStacked = hasVertRelation(context, first, second);
    const int height = first.MaxFragmentHeight();
    const int difference = std::abs(second.MaxFragmentHeight() - height);
    // Hieroglyphs of one line are all of a height.
    const CQuality heightMatch = context.hieroglyphicText && !areStacked
        ? FallingRamp(difference, height / 6, height / 2 + 1)
        : FallingRamp(difference, height / 2, 2 * height);
    return ProductWhileMergeable(
        heightMatch,
        [&] {
            return areStacked ? calcVertTextBlockCorrelationQuality(context, first, second)
                              : calcHorzTextBlockCorrelationQuality(context, first, second);
        },
        [&] { return calcOptionalGeometryPenalty(context, first, second); });
}

CQuality calcNonTextMergeQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    VEXO_ASSUME(!context.noiseTextMode);
    if (context.extractAllText)
        return WorstQuality;
    if (IntersectionArea(first.Rect(), second.Rect()) > std::min(first.Area(), second.Area()) / 2)
        return BestQuality;

    const int distance = VerticalGap(first.Rect(), second.Rect()) + HorizontalGap(first.Rect(), second.Rect());
    const int lineHeight = context.goodTextLineHeight;
    const bool areLetterPieces = std::max(first.Height(), second.Height()) < lineHeight
        && 2 * std::min(first.Height(), second.Height()) < lineHeight;
    const int reach =
        areLetterPieces ? lineHeight : std::min(first.Rect().MinDimension(), second.Rect().MinDimension());
    return FallingRamp(distance, 0, reach);
}

// How well the non-text continues the tallest of the text's fragments beside it.
CQuality calcContinuationQuality(const CContext& context, const CTextBlock& text, const CTextBlock& nonText)
{
    const CPtr<const CLineFragment> line = BestBy(FragmentsBeside(text, nonText.Rect()), HeightOf);
    if (line == nullptr)
        return WorstQuality;

    const auto spaceQuality = [&] {
        const bool isTextLeft = nonText.Left() >= text.Left();
        const int space =
            calcLargestSpace(line->Rect().VertInterval(), isTextLeft ? text : nonText, isTextLeft ? nonText : text);
        return space == -1 ? WorstQuality : context.SpaceQuality(space, line->Height());
    };
    const CQuality quality = ProductWhileMergeable(
        FallingRamp(HorizontalGap(text.Rect(), nonText.Rect()), 0, maxNonTextGap * line->Height()), spaceQuality,
        [&] { return calcTextLinesVertMatching(*line, line->GetTextQuality(), nonText, nonText.GetTextQuality()); });
    // Lowered a little, so that text merges with text first.
    return quality < mergeThreshold ? quality : CQuality::CombineQualities(quality, 3, mergeThreshold, 1);
}

CQuality calcTextWithNonTextMergeQuality(const CContext& context, const CTextBlock& text, const CTextBlock& nonText)
{
    VEXO_ASSUME(!context.noiseTextMode);
    if (context.extractAllText)
        return WorstQuality;
    if (IntersectionArea(text.Rect(), nonText.Rect()) > maxCoveredTextShare.FloorOf(text.Area()))
        return BestQuality;

    const CWordFragment* word = nonText.OnlyWord();
    if (word != nullptr && word->PunctuationQuality() >= minGraphicWordQuality) {
        if (nonText.OverlapsHorizontally(text.Rect())) {
            return FallingRamp(
                VerticalGap(text.Rect(), nonText.Rect()), 0, maxGraphicWordGap.TruncOf(text.GetAverageLineHeight()));
        }
    } else if (!nonText.OverlapsVertically(text.Rect())
        || nonText.Height() > maxNonTextHeight * text.MaxFragmentHeight()) {
        return WorstQuality;
    }
    return calcContinuationQuality(context, text, nonText);
}

CQuality calcNoiseModeMergeQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    if (first.HasSureText() && second.HasSureText())
        return calcNoiseTextWithNoiseTextMergeQuality(context, first, second);
    if (first.HasSureText())
        return calcNoiseTextWithLineFragmentMergeQuality(context, first, second);
    if (second.HasSureText())
        return calcNoiseTextWithLineFragmentMergeQuality(context, second, first);
    return WorstQuality;
}

int64_t commonArea(const CAdditionalTextBlock& first, const CAdditionalTextBlock& second)
{
    if (!second.HasIrregularShape())
        return ObjectRectIntersectionArea(first, second.Rect());
    return ObjectRegionIntersectionArea(first, second.ExactRegion(), second.Rect());
}

} // namespace

CQuality calcMergeQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    if (context.noiseTextMode)
        return calcNoiseModeMergeQuality(context, first, second);

    bool isFirstText = isText(first);
    bool isSecondText = isText(second);
    if (!context.extractAllText && isFirstText && isSecondText) {
        isFirstText = !seemsToBePartOf(first, second);
        isSecondText = !isFirstText || !seemsToBePartOf(second, first);
    }
    if (isFirstText && isSecondText)
        return calcTextMergeQuality(context, first, second);
    if (isFirstText)
        return calcTextWithNonTextMergeQuality(context, first, second);
    if (isSecondText)
        return calcTextWithNonTextMergeQuality(context, second, first);
    return calcNonTextMergeQuality(context, first, second);
}

CQuality calcEmergencyMergeQuality(const CTextBlock& first, const CTextBlock& second)
{
    const int64_t area = commonArea(first.ResultBlock(), second.ResultBlock());
    return Square(MinLineHeight(first, second)) < 2 * area ? BestQuality : WorstQuality;
}

CQuality correctMergeQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second, CQuality quality)
{
    VEXO_ASSUME(quality >= mergeThreshold);
    if (!context.extractAllText)
        return quality;
    if (calcGeometryPenalty(context, first, second) < BestQuality)
        return CQuality::CombineQualities(mergeThreshold, swallowingDelay, quality, 1);

    const auto [smaller, larger] = LetterHeightsOf(first, second);
    if (smaller < minLikeLettersShare * larger || VerticalGap(first.Rect(), second.Rect()) > larger)
        return CQuality::CombineQualities(mergeThreshold, unlikenessDelay, quality, 1);
    if (std::abs(first.Left() - second.Left()) < smaller) {
        const int alignedLines = std::max(1, first.GetLinesCount() + second.GetLinesCount() - 1);
        return CQuality::CombineQualities(quality, 1, BestQuality, alignedLines);
    }
    return first.OverlapsVertically(second.Rect()) ? quality
                                                   : CQuality::CombineQualities(mergeThreshold, 1, quality, 2);
}

} // namespace Paginax::FreeText
