#include "elements/free_text/builder/MergeQuality.h"

#include "elements/free_text/builder/LineMatching.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::FreeText {
namespace {

using CBlockLine = CTextBlock::CBlockLine;

// Letters this many times taller than the text's rule out a plain fragment, and another text.
constexpr int maxPlainLettersRatio = 3;
constexpr int maxTextLettersRatio = 4;
// The gap between the rectangles costs nothing up to one fragment height and rules the merge out at this many.
constexpr int maxSideGap = 8;
// A space is one of the block's own unless it is wider than nearly all of those.
constexpr CFuzzyThreshold wordSpaceRank{ rational(80, 100), rational(95, 100) };
// The fewer the lines, the more spaces it takes to trust their statistics.
constexpr int minSpacesInTwoLines = 15;
constexpr int minSpacesInThreeLines = 10;
// Two texts are close whatever their word spaces within this many line heights.
constexpr CFuzzyThreshold closeTextsGap{ 1, 3 };

// A fragment that opens a new line needs no further proof when it is this many line heights long.
constexpr int sureLineLength = 4;
// A shorter one: what it keeps at one to two heights of length; when longer; when also taller than the text.
constexpr CQuality shortLineQuality{ 716 };
constexpr CQuality longLineQuality{ 819 };
constexpr CQuality tallLongLineQuality{ 921 };
// What it gains by being aligned with the text, and again by having several letters.
constexpr CQuality newLineBonus{ 341 };

// Overlapping texts with letters more alike than this may have any spaces.
constexpr CQuality likeLettersQuality{ 819 };
// Two texts whose lines would be rearranged by the merge.
constexpr CQuality brokenLinesPenalty{ 716 };
// Stacked texts overlap by at least this share of the narrower.
constexpr rational minStackedOverlap{ 4, 10 };
// A weak fragment takes part in measuring the space from this share of the line height on.
constexpr rational minMeasuredHeight{ 4, 5 };

CQuality calcLettersLikeness(const CTextBlock& first, const CTextBlock& second, int maxRatio)
{
    const auto [smaller, larger] = LetterHeightsOf(first, second);
    VEXO_ASSUME(smaller >= 0);
    return smaller == 0 ? WorstQuality : FallingRamp(larger, smaller, maxRatio * smaller);
}

CQuality calcSideGapQuality(const CTextBlock& first, const CTextBlock& second)
{
    const int height = std::max(first.MaxFragmentHeight(), second.MaxFragmentHeight());
    return FallingRamp(HorizontalGap(first.Rect(), second.Rect()), height, maxSideGap * height);
}

bool areWordSpacesTelling(int linesCount, int spacesCount)
{
    return (linesCount == 2 && spacesCount >= minSpacesInTwoLines)
        || (linesCount == 3 && spacesCount >= minSpacesInThreeLines) || (linesCount >= 4 && spacesCount >= 1);
}

CQuality calcSpaceRankQuality(const CArray<int>& wordSpaces, int space)
{
    const rational rank = Histogram::FindSyMedianReverse(wordSpaces, space);
    VEXO_ASSUME(rank >= 0 && rank <= 1);
    return wordSpaceRank.Below(rank);
}

// Of the first run of lines that overlap the rectangle, the one that overlaps it most; -1 when none does.
int findOwnLine(const CTextBlock& text, const CSRect& rect)
{
    int best = -1;
    int bestOverlap = 0;
    for (int i = 0; i < text.GetLinesCount(); ++i) {
        const int overlap = VerticalOverlap(text.GetLine(i).Rect(), rect);
        if (overlap == 0 && best != -1)
            break;
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return best;
}

// The top or the bottom may stick out of the line only part of the way to the next one, and fall short of it a little.
CQuality calcEdgeQuality(const CTextBlock& text, int lineIndex, const CSRect& rect, TSide side)
{
    const CBlockLine& line = text.GetLine(lineIndex);
    const int inset = Inset(line.Rect(), side, rect);
    if (inset >= 0)
        return FallingRamp(inset, line.Height() / 4, line.Height());

    int room = line.Height() / 2;
    const int nextIndex = lineIndex + OutwardSign(side);
    if (0 <= nextIndex && nextIndex < text.GetLinesCount()) {
        const CBlockLine& next = text.GetLine(nextIndex);
        room = line.Overlaps(next) ? 1 : std::min(room, VerticalGap(line.Rect(), next.Rect()));
    }
    return FallingRamp(-inset, 0, room);
}

CQuality calcPositionQuality(const CTextBlock& text, const CSRect& rect)
{
    if (text.Rect().Contains(rect) || !text.OverlapsVertically(rect))
        return BestQuality;
    const int lineIndex = findOwnLine(text, rect);
    if (lineIndex == -1)
        return BestQuality;
    const CSRect& line = text.GetLine(lineIndex).Rect();
    const bool isNextLine = HorizontalOverlap(line, rect) > rect.Width() / 2
        && 4 * VerticalOverlap(line, rect) < std::min(rect.Height(), line.Height());
    if (isNextLine)
        return BestQuality;
    return calcEdgeQuality(text, lineIndex, rect, SD_Top) * calcEdgeQuality(text, lineIndex, rect, SD_Bottom);
}

bool isAlignedWith(const CSRect& rect, const CSRect& text)
{
    return std::min({ std::abs(rect.left - text.left), std::abs(rect.right - text.right),
               std::abs(rect.CenterX() - text.CenterX()) })
        < rect.Height();
}

bool hasSeveralLetters(const CLineFragment& fragment)
{
    const CWordFragment* word = OnlyWordOf(fragment);
    if (word == nullptr)
        return fragment.WordFragments().Size() >= 2;
    return word->RasterInfo() != nullptr && word->RasterInfo()->Components().Size() >= 2;
}

// A fragment that lies mostly above or below the text has to look like a line.
CQuality calcNewLineQuality(const CTextBlock& text, const CLineFragment& fragment)
{
    const int width = fragment.Width();
    const int size = std::max(fragment.Height(), text.GetAverageLineHeight());
    if (3 * VerticalOverlap(fragment.Rect(), text.Rect()) >= size
        || width >= sureLineLength * text.GetAverageLineHeight())
        return BestQuality;

    CQuality quality = WorstQuality;
    if (width >= size) {
        const bool isShort = width < 2 * size;
        quality = isShort ? CQuality::CombineQualities(WorstQuality, 2 * size - width, shortLineQuality, width - size)
                          : longLineQuality;
        if (fragment.Height() > text.MaxFragmentHeight())
            quality *= isShort ? shortLineQuality : tallLongLineQuality;
    }
    if (isAlignedWith(fragment.Rect(), text.Rect()))
        quality |= newLineBonus;
    if (hasSeveralLetters(fragment))
        quality |= newLineBonus;
    return quality;
}

// The largest space between texts that share at least half a line; -1 when they share rows but no line.
std::optional<int> findSpaceBetweenTexts(const CTextBlock& first, const CTextBlock& second)
{
    const int lineHeight = MinLineHeight(first, second);
    if (2 * VerticalOverlap(first.Rect(), second.Rect()) < lineHeight)
        return std::nullopt;
    return calcLargestSpace(first, second, [&](const CLineFragment* fragment) {
        return fragment->Height() >= minMeasuredHeight * lineHeight || fragment->GetTextQuality() >= goodTextQuality;
    });
}

CQuality calcTextsSpaceQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second, int space, CQuality lettersLikeness)
{
    const int height = std::min(first.MaxFragmentHeight(), second.MaxFragmentHeight());
    const CQuality quality = space == -1 ? WorstQuality : context.SpaceQuality(space, height);
    const bool isExcused = quality < BestQuality && first.Overlaps(second) && lettersLikeness > likeLettersQuality
        && hasLineCorrespondence(first, second);
    return isExcused ? BestQuality : quality;
}

CQuality calcTextsWordSpacesQuality(const CTextBlock& first, const CTextBlock& second, int space)
{
    if (space == -1 || first.OverlapsHorizontally(second.Rect()))
        return BestQuality;
    const CArray<int> wordSpaces = WordSpacesOf(first, second);
    const auto [fewerLines, moreLines] = std::minmax({ first.GetLinesCount(), second.GetLinesCount() });
    if (!(fewerLines >= 2 && SizeOf(wordSpaces) >= 2) && !areWordSpacesTelling(moreLines, SizeOf(wordSpaces)))
        return BestQuality;
    return closeTextsGap.Times(MaxLineHeight(first, second)).Below(HorizontalGap(first.Rect(), second.Rect()))
        | calcSpaceRankQuality(wordSpaces, space);
}

CQuality calcTextsArrangementQuality(const CTextBlock& first, const CTextBlock& second)
{
    const bool areStacked =
        HorizontalOverlap(first.Rect(), second.Rect()) >= minStackedOverlap * std::min(first.Width(), second.Width());
    return calcLineCorrespondenceQuality(first, second).DefinedOr(areStacked ? BestQuality : WorstQuality);
}

} // namespace

CQuality calcNoiseTextWithLineFragmentMergeQuality(
    const CContext& context, const CTextBlock& text, const CTextBlock& plain)
{
    VEXO_ASSUME(context.noiseTextMode && text.HasSureText() && SizeOf(plain.Fragments()) == 1);
    if (plain.GetTextQuality() < badTextQuality)
        return WorstQuality;
    const CLineFragment& fragment = *plain.Fragments().front();
    const auto beside = FragmentsBeside(text, fragment.Rect());

    const auto distanceQuality = [&] {
        if (beside.empty())
            return calcVertTextBlockCorrelationQuality(context, text, plain);
        const CQuality quality = context.SpaceQuality(
            NearestHorizontalGap(beside, fragment.Rect()), std::min(fragment.Height(), text.MaxFragmentHeight()));
        return quality < BestQuality && !isGeometryConsistent(text, plain) ? BestQuality : quality;
    };
    const auto wordSpacesQuality = [&] {
        if (beside.empty() || text.OverlapsHorizontally(fragment.Rect())
            || !areWordSpacesTelling(text.GetLinesCount(), SizeOf(text.GetWordSpacesHisto())))
            return BestQuality;
        return calcSpaceRankQuality(text.GetWordSpacesHisto(), NearestHorizontalGap(beside, fragment.Rect()));
    };
    return ProductWhileMergeable(
        calcLettersLikeness(text, plain, maxPlainLettersRatio), [&] { return calcSideGapQuality(text, plain); },
        distanceQuality, [&] { return calcOptionalGeometryPenalty(context, text, plain); },
        [&] { return calcPositionQuality(text, fragment.Rect()); }, wordSpacesQuality,
        [&] { return calcNewLineQuality(text, fragment); },
        [&] { return hasLineCorrespondence(text, plain) ? BestQuality : WorstQuality; });
}

CQuality calcNoiseTextWithNoiseTextMergeQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    VEXO_ASSUME(context.noiseTextMode && first.HasSureText() && second.HasSureText());
    if (!isGeometryConsistent(first, second))
        return BestQuality;
    const CQuality likeness = calcLettersLikeness(first, second, maxTextLettersRatio);
    if (likeness < mergeThreshold)
        return likeness;

    const std::optional<int> space = findSpaceBetweenTexts(first, second);
    const auto stackingQuality = [&] {
        return first.OverlapsVertically(second.Rect()) ? BestQuality
                                                       : calcVertTextBlockCorrelationQuality(context, first, second);
    };
    return ProductWhileMergeable(
        likeness, [&] { return space ? calcTextsSpaceQuality(context, first, second, *space, likeness) : BestQuality; },
        [&] { return calcSideGapQuality(first, second); }, stackingQuality,
        [&] { return calcOptionalGeometryPenalty(context, first, second); },
        [&] { return calcTextsWordSpacesQuality(first, second, space.value_or(-1)); },
        [&] { return hasLineCorrespondence(first, second) ? BestQuality : brokenLinesPenalty; },
        [&] { return calcTextsArrangementQuality(first, second); });
}

} // namespace Paginax::FreeText
