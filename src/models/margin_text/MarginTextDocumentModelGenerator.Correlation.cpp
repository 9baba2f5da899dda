// Whether the lines beyond a gap are notes, or only the ends of lines of the main text.
#include "models/margin_text/MarginTextDocumentModelGenerator.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// The total height of the main text's lines over that of the margin's: a margin is not much fuller.
constexpr CFuzzyThreshold mainTextAmount{ rational(1, 2), rational(3, 4) };
// A note stands beside the text that it is about.
constexpr CQuality noRelationPenalty{ 819 };
// One doubtful line is too little for a margin.
constexpr CQuality singleLinePenalty{ 921 };
constexpr CQuality maxCorrelationPenalty{ 341 };

// When two pieces are one line. In heights of the taller.
constexpr int independentDistance = 3;
constexpr rational maxPlainSpace{ 3, 2 };
constexpr rational sureEdgeOffset{ 1, 4 };
constexpr rational maxEdgeOffset{ 3, 4 };
// In heights of the lower.
constexpr CFuzzyThreshold heightRatio{ rational(3, 2), rational(2) };
// In widths of the line's widest other space, of which it needs a few.
constexpr rational maxSpaceRatio{ 3, 2 };
constexpr int minOtherSpacesCount = 2;

bool isOnTheSameLine(const CLineFragment& first, const CLineFragment& second)
{
    if (!first.OverlapsVertically(second.Rect()))
        return false;
    return !first.OverlapsHorizontally(second.Rect())
        || VerticalOverlap(first.Rect(), second.Rect()) > std::max(first.Height(), second.Height()) / 2;
}

const CLineFragment* findLineFragmentContainingRect(const CLineFragments& lines, const CSRect& rect)
{
    return FirstThat(lines, [&](const CLineFragment* line) { return line->Rect().Contains(rect); });
}

} // namespace

// For each text line in the rectangle that comes near its border, the piece closest to it. From the top.
CMarginTextDocumentModelGenerator::CFragments CMarginTextDocumentModelGenerator::findLinesNearBorder(
    const CLineFragments& lines, const CSRect& rect, int maxDistance, TSide border)
{
    const CFragments inside = ItemsInside(lines.GetRectObjects(rect), rect);
    const CSRect nearRect = GetBoundingRect(
        Filtered(inside, [&](const CLineFragment* line) { return Inset(rect, border, line->Rect()) <= maxDistance; }));
    CFragments candidates = ItemsOverlapping(inside, nearRect);
    SortByTop(candidates);

    CFragments closest;
    for (const CLineFragment* line : candidates) {
        if (closest.empty() || !isOnTheSameLine(*closest.back(), *line))
            closest.push_back(line);
        else if ((closest.back()->Left() < line->Left()) == (border == SD_Right))
            closest.back() = line;
    }
    return closest;
}

CQuality CMarginTextDocumentModelGenerator::calculateLineFragmentsPenalty(const CLineFragments& lines,
    const CFragments& marginFragments, const CFragments& mainFragments, int marginLineHeight, int mainLineHeight,
    TSide side) const
{
    if (marginFragments.empty())
        return WorstQuality;
    const CQuality amount = mainTextAmount.Above(
        rational(SizeOf(mainFragments) * mainLineHeight, SizeOf(marginFragments) * marginLineHeight));
    if (amount == WorstQuality)
        return WorstQuality;

    CArray<CQualityPerPiece> correlations;
    CArray<CQualityPerPiece> relations;
    for (const CLineFragment* fragment : marginFragments) {
        correlations.emplace_back(calculateLineFragmentCorrelationPenalty(lines, *fragment, side), 1);
        relations.emplace_back(calculateLineFragmentNoRelationPenalty(lines, *fragment, mainLineHeight, side), 1);
    }
    const CQuality correlation = CQuality::CombineQualities(correlations);
    const CQuality penalty = CQuality::CombineQualities(relations) * (amount * correlation);
    return SizeOf(marginFragments) == 1 && correlation < BestQuality ? penalty * singleLinePenalty : penalty;
}

// Falls as the fragment looks like the continuation of a line of the main text.
CQuality CMarginTextDocumentModelGenerator::calculateLineFragmentCorrelationPenalty(
    const CLineFragments& lines, const CLineFragment& fragment, TSide side) const
{
    const CLineFragment* mainLine = findClosestLineInMainText(lines, fragment, fragment.Height() / 2, side);
    if (mainLine == nullptr)
        return BestQuality;
    const int gap = HorizontalGap(fragment.Rect(), mainLine->Rect());
    const int height = std::max(fragment.Height(), mainLine->Height());
    if (gap >= independentDistance * height)
        return BestQuality;

    const CQuality isSpace = FallingRamp(gap, 0, maxPlainSpace.TruncOf(height))
        | calculateHorzGapVsOtherGapsCorrelationQuality(fragment.Rect(), mainLine->Rect());
    const CFuzzyThreshold edgeOffset(sureEdgeOffset.TruncOf(height), maxEdgeOffset.TruncOf(height));
    const CQuality sameTop = edgeOffset.Below(std::abs(fragment.Top() - mainLine->Top()));
    const CQuality sameBottom = edgeOffset.Below(std::abs(fragment.Bottom() - mainLine->Bottom()));
    const CQuality sameHeight = heightRatio.Below(rational(height, std::min(fragment.Height(), mainLine->Height())));
    return (sameTop * isSpace * sameBottom * sameHeight).Complement().Softened(maxCorrelationPenalty);
}

CQuality CMarginTextDocumentModelGenerator::calculateLineFragmentNoRelationPenalty(
    const CLineFragments& lines, const CLineFragment& fragment, int mainLineHeight, TSide side) const
{
    const int distance = std::max(mainLineHeight, fragment.Height());
    return findClosestLineInMainText(lines, fragment, distance, side) != nullptr ? BestQuality : noRelationPenalty;
}

// Among those that keep within the distance above and below the fragment; null when there are none.
const CLineFragment* CMarginTextDocumentModelGenerator::findClosestLineInMainText(
    const CLineFragments& lines, const CLineFragment& fragment, int distance, TSide side) const
{
    const CSRect search = Context()
                              .GetRect()
                              .WithInterval(AX_Vertical, fragment.Rect().VertInterval().Inflated(distance))
                              .WithSide(side, fragment.Rect().Side(OppositeSide(side)));
    const CFragments candidates = ItemsInside(lines.GetRectObjects(search), search);
    return side == SD_Left ? LeastBy(candidates | std::views::reverse, SideKey(SD_Left))
                           : BestBy(candidates, SideKey(SD_Left));
}

// How much the gap between the two looks like the other spaces of the line that they would make.
CQuality CMarginTextDocumentModelGenerator::calculateHorzGapVsOtherGapsCorrelationQuality(
    const CSRect& marginLine, const CSRect& mainLine) const
{
    const CSInterval gap(std::min(marginLine.right, mainLine.right), std::max(marginLine.left, mainLine.left));
    if (gap.IsEmpty())
        return BestQuality;

    const CSRect both = marginLine | mainLine;
    const CWords words = fillWordsWithVertIntersection(both);
    const auto lines = buildLines(words, GetBoundingRect(words), false);
    const CLineFragment* line = findLineFragmentContainingRect(*lines, both);
    if (line == nullptr)
        return WorstQuality;

    auto innerSpaces =
        IntervalTools::GapsBetween(IntervalTools::Merged(IntervalsOf(line->WordFragments(), AX_Horizontal), 0));
    const auto otherSpaces = ExtractIf(innerSpaces, [&](CSInterval space) { return !gap.Contains(space); });
    if (SizeOf(otherSpaces) < minOtherSpacesCount)
        return WorstQuality;
    const int widestOther = MaxOf(otherSpaces, &CSInterval::Length);
    return FallingRamp(MaxOf(innerSpaces, &CSInterval::Length, 0), widestOther, maxSpaceRatio.TruncOf(widestOther));
}

CMarginTextDocumentModelGenerator::CWords CMarginTextDocumentModelGenerator::fillWordsWithVertIntersection(
    const CSRect& rect) const
{
    return Filtered(Context().ExtractedObjects().WordFragments().GetHorzStripObjects(rect.top, rect.bottom),
        [&](const CWordFragment* word) { return IsObjectInsideRegion(word, Context().GetRegion()); });
}

} // namespace Paginax
