#include "models/legacy_compound/quality/SplitMeasures.h"

#include "models/legacy_compound/areas/AreaSeparators.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"

namespace Paginax::Legacy {
namespace {

// Columns so many line heights apart are surely two.
constexpr int sureColumnsDistance = 4;
// Neither bonus makes a cut on its own.
constexpr CQuality maxBonus{ 256 };
// The misalignment of the blocks, as a share of their widths, over which its bonus rises.
constexpr rational minMisalignment{ 1, 8 };
constexpr rational sureMisalignment{ 1, 2 };
// Even the poorest rule through a gap costs this.
constexpr CQuality minConnectionPenalty{ 768 };
// Such a rule may end short of the parts by this share of the gap, but by no more than half a line.
constexpr rational connectionSlack{ 1, 10 };

CArray<CSRect> blockRectsOf(const CDocumentModelInstance& piece)
{
    return Mapped(piece.GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect);
}

CTextMetrics textMetricsOf(const CDocumentModelInstance& piece, CTextMetrics fallback)
{
    return { KnownOr(piece.GetLineHeight(), fallback.LineHeight),
        KnownOr(piece.GetInterlineDistance(), fallback.InterlineDistance) };
}

CPartOutline outlineOf(const CDocumentModelInstance& piece, int lineHeight)
{
    return { Filtered(blockRectsOf(piece), std::not_fn(&CSRect::IsEmpty)),
        { calculateTopBound(piece), calculateBottomBound(piece) }, lineHeight };
}

// How far the edges of the part's blocks lie from those of the other part's blocks that face them, in pixels.
int calculateBlocksCorrelation(const CPartOutline& part, const CPartOutline& other)
{
    return SumOf(part.Rects, [&](const CSRect& rect) {
        const CSInterval reach = rect.HorzInterval().Inflated(part.LineHeight);
        const CSRect facing = GetBoundingRect(
            Filtered(other.Rects, [&](const CSRect& candidate) { return candidate.HorzInterval().Intersects(reach); }));
        return facing.IsEmpty() ? 0 : std::abs(rect.left - facing.left) + std::abs(rect.right - facing.right);
    });
}

CQuality calculateSectionsNonCorrelationBonus(const CPartOutline& upper, const CPartOutline& lower)
{
    const int misalignment = calculateBlocksCorrelation(upper, lower) + calculateBlocksCorrelation(lower, upper);
    const int width = TotalLength(upper.Rects, AX_Horizontal) + TotalLength(lower.Rects, AX_Horizontal);
    return maxBonus * RisingRamp(misalignment, minMisalignment.TruncOf(width), sureMisalignment.TruncOf(width));
}

// Of the best separator that runs through the whole gap; undefined when there is none.
CQuality bestSpanningSeparatorQuality(const CDocumentModelContext& context, const CSRect& gap, CSeparatorsChoice choice)
{
    const auto region = context.GetRegion()->Intersected(gap);
    CQuality best = UndefinedQuality;
    if (region->IsEmpty())
        return best;
    for (const CSeparatorVariant& separator : collectSeparators(context.ExtractedObjects(), region->Rect(), choice)) {
        if (separator.Rect().Interval(separator.Axis()).Contains(gap.Interval(separator.Axis()))
            && hasIntersection(separator, region, region->Rect()))
            best = std::max(best, separator.GetQuality());
    }
    return best;
}

// The rule must reach from the first column of either part to the last.
CQuality calculateSectionsSeparatorSplitBonus(
    const CDocumentModelContext& context, const CPartOutline& upper, const CPartOutline& lower)
{
    const CSRect gap(std::min(upper.Min(SD_Right) - upper.LineHeight, lower.Min(SD_Right) - lower.LineHeight),
        upper.Rows.end, std::max(upper.Max(SD_Left) + upper.LineHeight, lower.Max(SD_Left) + lower.LineHeight),
        lower.Rows.start);
    return maxBonus * bestSpanningSeparatorQuality(context, gap, { .horizontal = true }).DefinedOr(WorstQuality);
}

CQuality calculateSectionsSeparatorConnectionPenalty(
    const CDocumentModelContext& context, const CPartOutline& upper, const CPartOutline& lower)
{
    const int slack = connectionSlack.TruncOf(lower.Rows.start - upper.Rows.end);
    const CSRect gap(std::max(upper.Min(SD_Left), lower.Min(SD_Left)),
        upper.Rows.end + std::min(upper.LineHeight / 2, slack), std::min(upper.Max(SD_Right), lower.Max(SD_Right)),
        lower.Rows.start - std::min(lower.LineHeight / 2, slack));
    const CQuality rule = bestSpanningSeparatorQuality(context, gap, { .gradient = true, .vertical = true });
    return rule.IsDefined() ? (BestQuality - rule) * minConnectionPenalty : BestQuality;
}

// Whether the second piece lies wholly beyond the first along the axis, and faces it.
bool follows(const CDocumentModelInstance& first, const CDocumentModelInstance& second, TAxis axis)
{
    const CSRect before = first.GetRegion()->Rect();
    const CSRect after = second.GetRegion()->Rect();
    return after.Start(axis) >= before.End(axis)
        && before.Interval(CrossAxis(axis)).Intersects(after.Interval(CrossAxis(axis)));
}

bool areSectionsInstances(const CDocumentModelInstance& upper, const CDocumentModelInstance& lower)
{
    return follows(upper, lower, AX_Vertical);
}

bool areColumnsInstances(const CDocumentModelInstance& left, const CDocumentModelInstance& right)
{
    return follows(left, right, AX_Horizontal);
}

CQuality calculateStackedPiecesQuality(const CDocumentModelContext& context, const CDocumentModelInstance& upperPiece,
    const CDocumentModelInstance& lowerPiece, CTextMetrics pageText)
{
    const CTextMetrics upperText = textMetricsOf(upperPiece, pageText);
    const CTextMetrics lowerText = textMetricsOf(lowerPiece, pageText);
    const CPartOutline upper = outlineOf(upperPiece, upperText.LineHeight);
    const CPartOutline lower = outlineOf(lowerPiece, lowerText.LineHeight);
    return calculateSectionSplitQuality(context, upper, lower,
        calculateSectionsDistancePenalty(lower.Rows.start - upper.Rows.end, upperText, lowerText));
}

CQuality calculateColumnSplitQuality(
    const CDocumentModelInstance& left, const CDocumentModelInstance& right, int lineHeight)
{
    const int distance = right.GetRegion()->Rect().left - left.GetRegion()->Rect().right;
    VEXO_ASSUME(distance >= 0);
    return calculateColumnsDistancePenalty(
        distance, std::max(KnownOr(left.GetLineHeight(), lineHeight), KnownOr(right.GetLineHeight(), lineHeight)));
}

} // namespace

int CPartOutline::Min(TSide side) const
{
    return Rects.empty() ? -1 : MinOf(Rects, SideKey(side));
}

int CPartOutline::Max(TSide side) const
{
    return Rects.empty() ? -1 : MaxOf(Rects, SideKey(side));
}

int calculateBlocksCount(const CDocumentModelInstance& piece)
{
    return SizeOf(piece.GetLayout()->Leaves());
}

int calculateTopBound(const CDocumentModelInstance& piece)
{
    const CArray<CSRect> rects = blockRectsOf(piece);
    return rects.empty() ? piece.GetRegion()->Rect().Top() : MinOf(rects, &CSRect::Top);
}

int calculateBottomBound(const CDocumentModelInstance& piece)
{
    const CArray<CSRect> rects = blockRectsOf(piece);
    return rects.empty() ? piece.GetRegion()->Rect().Bottom() : MaxOf(rects, &CSRect::Bottom);
}

CQuality calculateColumnsDistancePenalty(int distance, int lineHeight)
{
    return RisingRamp(distance, 0, sureColumnsDistance * lineHeight);
}

CQuality calculateColumnBoundWidthPenalty(int width, const CDocumentModelInstance& piece, int lineHeight)
{
    return calculateColumnsDistancePenalty(width, KnownOr(piece.GetLineHeight(), lineHeight));
}

CQuality calculateSectionsDistancePenalty(int distance, CTextMetrics upper, CTextMetrics lower)
{
    // Large type below a gap is a heading, which explains the gap rather than narrows it.
    const int lineHeight = std::max(lower.LineHeight / 2, upper.LineHeight);
    const int interline = std::max(upper.InterlineDistance, lower.InterlineDistance);
    const int oneBlankLine = lineHeight + 2 * interline;
    const int twoBlankLines = oneBlankLine + lineHeight + interline;
    return RisingRamp(distance, interline, oneBlankLine) * RisingRamp(distance, 0, twoBlankLines);
}

CQuality calculateSectionsDistancePenalty(const CBlocks& upperBlocks, const CBlocks& lowerBlocks, CTextMetrics text)
{
    const auto isText = [](const CRxycBlock* block) { return BoxRectOf(*block).IsEmpty(); };
    const auto metricsOf = [&](const CRxycBlock* block) {
        return CTextMetrics{ KnownOr(block->GetLineHeight(), text.LineHeight),
            KnownOr(block->GetInterlineDistance(), text.InterlineDistance) };
    };
    CQuality worst = BestQuality;
    for (const CRxycBlock* upper : Filtered(upperBlocks, isText)) {
        for (const CRxycBlock* lower : lowerBlocks) {
            if (!isText(lower) || !upper->OverlapsHorizontally(lower->Rect()))
                continue;
            const int distance = lower->Top() - upper->Bottom();
            worst = std::min(worst, calculateSectionsDistancePenalty(distance, metricsOf(upper), metricsOf(lower)));
        }
    }
    return worst;
}

CQuality calculateSectionSplitQuality(const CDocumentModelContext& context, const CPartOutline& upper,
    const CPartOutline& lower, CQuality distancePenalty)
{
    const CQuality bonus = calculateSectionsSeparatorSplitBonus(context, upper, lower)
        | calculateSectionsNonCorrelationBonus(upper, lower);
    return bonus | (calculateSectionsSeparatorConnectionPenalty(context, upper, lower) * distancePenalty);
}

CQuality calculateInstancesSplitQuality(const CDocumentModelContext& context, const CDocumentModelInstance& first,
    const CDocumentModelInstance& second, CTextMetrics pageText)
{
    if (calculateBlocksCount(first) == 0 || calculateBlocksCount(second) == 0)
        return BestQuality;
    if (areSectionsInstances(first, second))
        return calculateStackedPiecesQuality(context, first, second, pageText);
    if (areSectionsInstances(second, first))
        return calculateStackedPiecesQuality(context, second, first, pageText);
    if (areColumnsInstances(first, second))
        return calculateColumnSplitQuality(first, second, pageText.LineHeight);
    if (areColumnsInstances(second, first))
        return calculateColumnSplitQuality(second, first, pageText.LineHeight);
    return BestQuality;
}

} // namespace Paginax::Legacy
