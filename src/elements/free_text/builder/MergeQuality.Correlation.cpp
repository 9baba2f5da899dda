#include "elements/free_text/builder/MergeQuality.h"

#include "elements/free_text/builder/LineMatching.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"

namespace Paginax::FreeText {
namespace {

using CBlockLine = CTextBlock::CBlockLine;

// Blocks side by side are never merged over this many heights of their fragments or letters.
constexpr int maxSideGap = 8;
// A stacked block is at least this many letter heights wide.
constexpr int minStackedWidth = 3;
// Letters of stacked blocks are alike up to this ratio, and so are the heights of neighbouring lines.
constexpr rational likeLettersRatio{ 5, 4 };
constexpr rational likeLinesRatio{ 11, 10 };
// A line on a block's far side claims it when it is more surely alike and closer than this.
constexpr CQuality closerLineThreshold{ 512 };
// A weak fragment is matched with the other block only from this share of the line height on.
constexpr rational minMatchedHeight{ 3, 4 };
// The gap between two halves of a line, in line heights: free up to the first, impossible from the second.
constexpr int freeLineGap = 3;
constexpr int maxLineGap = 6;
// From this many word spaces on the blocks' own spacing narrows those bounds: with caution at first, when the upper
// one stays at least the given number of line heights, and then fully.
constexpr int fewWordSpaces = 5;
constexpr int manyWordSpaces = 10;
constexpr int cautiousMaxLineGap = 5;

// Each reaches past the other's edge by more than half the narrower one.
bool standOverEachOther(const CRectangularArea& first, const CRectangularArea& second)
{
    return first.OverlapsHorizontally(second.Rect(), -(std::min(first.Width(), second.Width()) / 2));
}

bool hasTextLineBetween(const CContext& context, const CTextBlock& upper, const CTextBlock& lower)
{
    const CBlockLine& above = upper.GetLine(upper.GetLinesCount() - 1);
    const CBlockLine& below = lower.GetLine(0);
    const CSRect gap = CSRect::FromIntervals(
        above.Rect().HorzInterval() & below.Rect().HorzInterval(), { upper.Bottom(), lower.Top() });
    if (gap.IsEmpty())
        return false;
    const int lineHeight = std::min(above.Height(), below.Height());
    return std::ranges::any_of(context.getLines(gap), [&](const CLineFragment* fragment) {
        return fragment->GetTextQuality() >= minTextQualityForExtractAllText
            && fragment->Width() > 3 * fragment->Height() && 3 * fragment->Height() > lineHeight
            && HorizontalOverlap(fragment->Rect(), gap) > lineHeight;
    });
}

// On its side away from the other the block has a line like its own, and nearer than the other is.
bool hasMoreCloseLines(const CContext& context, const CTextBlock& block, const CTextBlock& other)
{
    const int gap = VerticalGap(block.Rect(), other.Rect());
    VEXO_ASSUME(gap >= 1);
    const int lineHeight = block.GetAverageLineHeight();
    const TSide farSide = block.Top() < other.Top() ? SD_Top : SD_Bottom;
    const CSRect probe = block.Rect().OuterStrip(farSide, gap).Inflated(-lineHeight, 0);
    if (probe.IsEmpty())
        return false;
    return std::ranges::any_of(context.getLines(probe), [&](const CLineFragment* line) {
        if (line->GetTextQuality() < minTextQualityForExtractAllText || line->Width() < 2 * line->Height())
            return false;
        const auto [smaller, larger] = std::minmax({ line->Height(), lineHeight });
        const CQuality isAlike = FallingRamp(larger, likeLinesRatio.TruncOf(smaller), 2 * smaller);
        const CQuality isCloser = FallingRamp(VerticalGap(line->Rect(), block.Rect()), gap / 2, gap);
        return isAlike * isCloser > closerLineThreshold;
    });
}

// The stricter tests of stacked blocks, for whole pages.
CQuality calcStackingQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    const bool isFirstUpper = first.Top() < second.Top();
    const CTextBlock& upper = isFirstUpper ? first : second;
    const CTextBlock& lower = isFirstUpper ? second : first;
    const auto [smaller, larger] = LetterHeightsOf(first, second);
    if (!standOverEachOther(upper.GetLine(upper.GetLinesCount() - 1), lower.GetLine(0))
        || minStackedWidth * smaller > std::min(first.Width(), second.Width())
        || hasTextLineBetween(context, upper, lower))
        return WorstQuality;
    if (2 * VerticalGap(first.Rect(), second.Rect()) > smaller
        && (hasMoreCloseLines(context, first, second) || hasMoreCloseLines(context, second, first)))
        return WorstQuality;
    return FallingRamp(larger, likeLettersRatio.TruncOf(smaller), 2 * smaller + 1);
}

// Every fragment that stands beside the other block must continue one of its fragments.
CQuality matchFragments(const CContext& context, const CTextBlock& first, const CTextBlock& second, CQuality quality)
{
    const int minHeight = minMatchedHeight.TruncOf(MinLineHeight(first, second));
    const auto isMatched = [&](const CLineFragment* fragment) {
        return fragment->GetTextQuality() >= wholeLineQuality || fragment->Height() >= minHeight;
    };
    const auto own = Filtered(FragmentsBeside(first, second.Rect()), isMatched);
    const auto others = Filtered(FragmentsBeside(second, first.Rect()), isMatched);
    CArray<bool> hasPartner(others.size());

    CQuality worstMatch = BestQuality;
    for (const CLineFragment* fragment : own) {
        bool isContinued = false;
        for (int i = 0; i < SizeOf(others); ++i) {
            if (!fragment->OverlapsVertically(others[i]->Rect()))
                continue;
            isContinued = hasPartner[i] = true;
            worstMatch = std::min(worstMatch,
                calcTextLinesVertMatching(
                    *fragment, fragment->GetTextQuality(), *others[i], others[i]->GetTextQuality()));
            if (worstMatch * quality < mergeThreshold)
                return worstMatch * quality;
        }
        if (!isContinued)
            return WorstQuality;
    }
    if (HasItem(hasPartner, false))
        return WorstQuality;

    const int space = calcLargestSpace(first, second, isMatched);
    if (space == -1)
        return WorstQuality;
    const int height = std::min(first.MaxFragmentHeight(), second.MaxFragmentHeight());
    return worstMatch * quality * context.SpaceQuality(space, height);
}

// The block's line on a level with the given one.
std::optional<int> findPartnerLine(const CTextBlock& block, const CBlockLine& line)
{
    const auto overlapAt = [&](int index) { return VerticalOverlap(block.GetLine(index).Rect(), line.Rect()); };
    const int index =
        IndexOfFirst(block.Lines(), [&](const CBlockLine& own) { return own.OverlapsVertically(line.Rect()); });
    if (index == -1)
        return std::nullopt;
    return index + 1 < block.GetLinesCount() && overlapAt(index + 1) > overlapAt(index) ? index + 1 : index;
}

// The line lies close under or over a neighbour of its partner.
bool hasNearNeighbour(const CBlockLine& line, const CTextBlock& block, int partner)
{
    return (partner > 0 && isVerticallyClose(line, block.GetLine(partner - 1)))
        || (partner + 1 < block.GetLinesCount() && isVerticallyClose(line, block.GetLine(partner + 1)));
}

CQuality calcLineGapQuality(const CBlockLine& line, const CBlockLine& partner, const CArray<int>& wordSpaces)
{
    const int height = std::min(line.Height(), partner.Height());
    int freeGap = freeLineGap * height;
    int maxGap = maxLineGap * height;
    if (SizeOf(wordSpaces) >= fewWordSpaces) {
        const int widest = wordSpaces.back();
        const int spread = widest - Histogram::FindMedianSorted(wordSpaces);
        const bool areMany = SizeOf(wordSpaces) >= manyWordSpaces;
        maxGap = std::min(maxGap, areMany ? widest + spread : std::max(widest + spread, cautiousMaxLineGap * height));
        freeGap = std::min(freeGap, areMany ? widest : widest + spread / 2);
    }
    VEXO_ASSUME(freeGap <= maxGap);
    return FallingRamp(HorizontalGap(line.Rect(), partner.Rect()), freeGap, maxGap);
}

// Line for line. Every line charges the worst match and the gaps so far again, so long blocks must fit throughout.
CQuality matchLines(const CTextBlock& first, const CTextBlock& second, CQuality quality)
{
    const bool isFirstLower = first.Top() >= second.Top();
    const CTextBlock& lower = isFirstLower ? first : second;
    const CTextBlock& higher = isFirstLower ? second : first;
    const std::optional<int> offset = findPartnerLine(higher, lower.GetLine(0));
    if (!offset)
        return WorstQuality;

    CQuality worstMatch = BestQuality;
    CQuality gaps = BestQuality;
    bool nearNeighbour = false;
    bool closeLines = false;
    CArray<int> wordSpaces;
    for (int i = 0, j = *offset; i < lower.GetLinesCount() && j < higher.GetLinesCount(); ++i, ++j) {
        const CBlockLine& line = lower.GetLine(i);
        const CBlockLine& partner = higher.GetLine(j);
        worstMatch = std::min(worstMatch, calcLineCorrespondenceQuality(lower, i, higher, j));
        if (worstMatch < mergeThreshold)
            return WorstQuality;
        quality *= worstMatch;

        // Once the blocks are seen to interlock, the gaps between their lines no longer count.
        nearNeighbour = nearNeighbour || hasNearNeighbour(line, higher, j);
        closeLines = closeLines || isHorizontallyClose(line, partner);
        if (!nearNeighbour || !closeLines) {
            if (!line.OverlapsHorizontally(partner.Rect())) {
                if (i == 0)
                    wordSpaces = WordSpacesOf(first, second);
                gaps *= calcLineGapQuality(line, partner, wordSpaces);
            }
            quality *= gaps;
        }
        if (quality < mergeThreshold)
            break;
    }
    return quality;
}

} // namespace

CQuality calcVertTextBlockCorrelationQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    if (!standOverEachOther(first, second))
        return WorstQuality;
    const int firstLines = std::max(1, first.GetLinesCount());
    const int secondLines = std::max(1, second.GetLinesCount());
    const int lineHeight = (first.GetAverageLineHeight() * firstLines + second.GetAverageLineHeight() * secondLines)
        / (firstLines + secondLines);
    return ProductWhileMergeable(
        FallingRamp(SignedGap(first.Rect(), second.Rect(), AX_Vertical), lineHeight / 2, 2 * lineHeight),
        [&] { return context.extractAllText ? calcStackingQuality(context, first, second) : BestQuality; });
}

CQuality calcHorzTextBlockCorrelationQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    const int gap = HorizontalGap(first.Rect(), second.Rect());
    if (context.extractAllText) {
        const int letterHeight = LetterHeightsOf(first, second).second;
        const CQuality closeness = FallingRamp(gap, letterHeight, maxSideGap * letterHeight);
        return closeness < mergeThreshold ? closeness : matchLines(first, second, closeness);
    }
    const CQuality closeness =
        FallingRamp(gap, 0, maxSideGap * std::max(first.MaxFragmentHeight(), second.MaxFragmentHeight()));
    return closeness < mergeThreshold ? closeness : matchFragments(context, first, second, closeness);
}

} // namespace Paginax::FreeText
