#include "elements/free_text/builder/MergeQuality.h"

#include "elements/free_text/builder/LineMatching.h"
#include "toolset/fuzzy/Qualities.h"

namespace Paginax::FreeText {
namespace {

// An anchor that crosses the blocks' band at its end: one more than twice as long as the band is wide, and a shorter.
constexpr CQuality longAnchorPenalty{ 500 };
constexpr CQuality shortAnchorPenalty{ 716 };
// Two pieces of one line suffer less from it.
constexpr CQuality oneLineAnchorSoftening{ 341 };

// A foreign fragment only grazes the union while it reaches in by no more than these shares of its own height and of
// the blocks' line height.
constexpr rational maxGrazingOwnShare{ 4, 10 };
constexpr rational maxGrazingLineShare{ 2, 3 };
// A line this many times larger or smaller than the blocks' belongs to another layer, and says nothing about them.
constexpr int foreignSizeRatio = 3;
// Swallowed fragments no better than this forbid the merge.
constexpr CQuality maxSwallowedNoiseQuality{ 306 };

bool isOneLineHigh(const CTextBlock& block)
{
    return block.Height() < 2 * block.GetAverageLineHeight();
}

CQuality calcAnchorsPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second, TAxis along)
{
    const TAxis across = CrossAxis(along);
    const CSInterval firstSpan = first.Rect().Interval(along);
    const CSInterval secondSpan = second.Rect().Interval(along);
    const CSInterval gap(std::min(firstSpan.end, secondSpan.end), std::max(firstSpan.start, secondSpan.start));
    const CSInterval span = context.extractAllText ? gap : firstSpan | secondSpan;
    const CSInterval band = first.Rect().Interval(across) & second.Rect().Interval(across);
    if (span.IsEmpty() || band.IsEmpty())
        return BestQuality;

    CQuality penalty = BestQuality;
    for (const CRectangularArea* anchor : context.anchors.GetRectObjects(CSRect::FromAxis(along, span, band))) {
        const CSRect& rect = anchor->Rect();
        if (!rect.Interval(across).Contains(band))
            continue;
        if (span.start < rect.Start(along) && rect.End(along) < span.end)
            return WorstQuality;
        CQuality cost = rect.Length(across) > 2 * band.Length() ? longAnchorPenalty : shortAnchorPenalty;
        if (along == AX_Horizontal && isOneLineHigh(first) && isOneLineHigh(second))
            cost = cost.Softened(oneLineAnchorSoftening);
        penalty = std::min(penalty, cost);
    }
    return penalty;
}

// How far the line that is worst off lies from the nearest of the fragments beside it; none when no line has one.
std::optional<int> farthestLineDistance(const CTextBlock& block, const CArray<const CLineFragment*>& fragments)
{
    std::optional<int> farthest;
    for (const CTextBlock::CBlockLine& line : block.Lines()) {
        const auto beside = Filtered(
            fragments, [&](const CLineFragment* fragment) { return fragment->OverlapsVertically(line.Rect()); });
        if (!beside.empty())
            farthest = std::max(farthest.value_or(0), NearestHorizontalGap(beside, line.Rect()));
    }
    return farthest;
}

} // namespace

CQuality calcAnchorsPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    const CQuality horizontal = calcAnchorsPenalty(context, first, second, AX_Horizontal);
    return horizontal == WorstQuality ? horizontal
                                      : horizontal * calcAnchorsPenalty(context, first, second, AX_Vertical);
}

CQuality calcGeometryPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    const CSRect united = first.Rect() | second.Rect();
    if (united == first.Rect() || united == second.Rect())
        return BestQuality;

    const int minLineHeight = MinLineHeight(first, second);
    const int maxLineHeight = MaxLineHeight(first, second);
    CArray<const CLineFragment*> swallowed;
    for (const CLineFragment* fragment : context.getLines(united)) {
        if (fragment->Overlaps(first) || fragment->Overlaps(second))
            continue;
        const int height = fragment->Height();
        const int overlap = VerticalOverlap(fragment->Rect(), united);
        if (overlap <= maxGrazingOwnShare * height && overlap <= maxGrazingLineShare * maxLineHeight)
            continue;
        if (IsWholeLine(*fragment, fragment->GetTextQuality())
            && (height > foreignSizeRatio * maxLineHeight || foreignSizeRatio * height < minLineHeight))
            return BestQuality;
        swallowed.push_back(fragment);
    }
    if (swallowed.empty())
        return BestQuality;

    const auto areaInside = [&](const CLineFragment* fragment) { return IntersectionArea(fragment->Rect(), united); };
    if (CQuality::CombineQualities(QualityPiecesOf(swallowed, &CLineFragment::GetTextQuality, areaInside))
        <= maxSwallowedNoiseQuality)
        return WorstQuality;
    // Text that continues the merged lines will join them later.
    const std::optional<int> distance = farthestLineDistance(first.MergedWith(second), swallowed);
    return distance ? context.SpaceQuality(*distance, minLineHeight) : WorstQuality;
}

CQuality calcOptionalGeometryPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second)
{
    return context.applyGeometryPenalty ? calcGeometryPenalty(context, first, second) : BestQuality;
}

} // namespace Paginax::FreeText
