// What counts against a header or a footer once it has grown.
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// The ramp of the rising straight line through two points.
constexpr CFuzzyThreshold<rational> constructThresholdByTwoPoints(rational x1, rational y1, rational x2, rational y2)
{
    VEXO_ASSUME(x1 < x2 && y1 < y2);
    const rational lower = ((x1 * y2 - x2 * y1) / (y2 - y1)).Reduced();
    const rational upper = (lower + (x2 - lower) / y2).Reduced();
    VEXO_ASSUME(lower < upper);
    return { lower, upper };
}

constexpr rational half{ 1, 2 };
// A fragment beside a title costs up to a quarter for being no text, and up to a half for covering it.
constexpr auto neighbourQualityThreshold = constructThresholdByTwoPoints(0, { 3, 4 }, half, 1);
constexpr auto coverageThreshold = constructThresholdByTwoPoints(0, 0, 1, half);
// A line left between a title and the edge costs up to a half, as far as it is surely text.
constexpr auto lostLineThreshold = constructThresholdByTwoPoints(half, 0, 1, half);

constexpr CQuality insideTablePenalty{ 512 };
constexpr CQuality insideBoxPenalty{ 768 };
// Text in this share of the space around a title, even at a corner, rules the title out.
constexpr rational maxIntrusionShare{ 1, 20 };
// How far a title's centre may lie from that of the others. In heights of the tallest.
constexpr rational harmlessDeviation{ 1, 2 };
constexpr int fatalDeviation = 3;

// The blank of a form is a thin rule near the base line, beside its label. In heights of the label.
constexpr rational maxBlankThickness{ 1, 3 };
constexpr rational blankAboveBottom{ 2, 7 };
constexpr rational blankBelowBottom{ 4, 7 };
constexpr rational maxBlankOverlap{ 1, 6 };
constexpr rational maxBlankGap{ 3, 2 };
// A rule that fills the width with its text is a decoration.
constexpr rational maxFieldWidthShare{ 5, 6 };

constexpr CQuality worstGarbagePenalty{ 768 };
// The size of serious garbage, in sizes of harmless garbage.
constexpr rational minGarbageSpread{ 3, 2 };
constexpr int maxGarbageSpread = 3;

rational asFraction(CQuality quality)
{
    VEXO_ASSUME(quality.IsDefined());
    return { quality.Value(), BestQuality.Value() };
}

// Reversed for rectangles that intersect; all zero for those that do not face each other.
CSRect getRectInBetween(const CSRect& first, const CSRect& second)
{
    for (const TAxis along : { AX_Vertical, AX_Horizontal }) {
        if (first.Interval(along).Intersects(second.Interval(along))) {
            const TAxis across = CrossAxis(along);
            return CSRect::FromAxis(along,
                { std::max(first.Start(along), second.Start(along)), std::min(first.End(along), second.End(along)) },
                { std::min(first.End(across), second.End(across)),
                    std::max(first.Start(across), second.Start(across)) });
        }
    }
    return {};
}

} // namespace

void CRunningTitleHypothesesFinder::penalizeForVertWhiteSeparators(CTitles& titles) const
{
    for (int i = 1; i < SizeOf(titles); ++i)
        penalizeForVertWhiteSeparators(*titles[i - 1], *titles[i]);
}

// With a gutter between them the two are rather the heads of columns; the more lines, the surer.
void CRunningTitleHypothesesFinder::penalizeForVertWhiteSeparators(CTitle& first, CTitle& second) const
{
    if (!first.OverlapsVertically(second.Rect()) || first.isInverted || second.isInverted)
        return;
    const auto gutters = vertWhiteSeparators->GetRectObjects(getRectInBetween(first.Rect(), second.Rect()));
    for (CTitle* title : { &first, &second }) {
        const auto threshold = constructThresholdByTwoPoints(half, 0, 1, half * title->lines.Size());
        for (const CWhiteSeparator* gutter : gutters)
            title->quality *= threshold.Below(asFraction(gutter->Quality()));
    }
}

void CRunningTitleHypothesesFinder::penalizeRunningTitleForGarbage(CTitle& title) const
{
    const CSRect zone = title.Rect().Inflated(title.CalculateMeanLinesHeight());
    const bool isOnTintEdge = isPartOfGradientSeparators(title.Rect());
    for (const CWordFragment* word : extractedObjects->WordFragments().GetRectObjects(zone)) {
        if (word->IsInsideRect(title.Rect()) || !IsObjectInsideRegion(word, region, bounds)
            || !HasObjectRectIntersection(word, zone))
            continue;
        if (!isOnTintEdge && isPartOfGradientSeparators(word->Rect()))
            continue;
        title.quality *= neighbourQualityThreshold.Above(asFraction(word->TextQuality()));
        title.quality *=
            coverageThreshold.Below(rational(ObjectRectIntersectionArea(word, title.Rect()), title.Area()));
    }
}

void CRunningTitleHypothesesFinder::penalizeForTableRegion(CTitle& title) const
{
    if (title.isInverted)
        return;
    const auto holdsTitle = [&](const CSRect& rect) { return rect.Contains(title.Rect()); };
    if (std::ranges::any_of(tableLikeRects, holdsTitle))
        title.quality *= insideTablePenalty;
    else if (std::ranges::any_of(separatorBoxes, holdsTitle))
        title.quality *= insideBoxPenalty;
}

// A kernel height around the title; half of that where a rule sets it apart.
CSRect CRunningTitleHypothesesFinder::calculateIsolationCheckRect(const CTitle& title) const
{
    const int lineHeight = title.CalculateMeanLinesHeight();
    const CSRect& rect = title.Rect();
    CSRect result = rect;
    for (const TSide side : AllSides) {
        const CSRect band = side == SD_Top ? rect.Extended(side, lineHeight) : rect.OuterStrip(side, lineHeight);
        const bool isRuled =
            !extractedObjects->BlackSeparators(AxisOf(side) == AX_Horizontal).GetRectObjects(band).empty();
        result = result.Extended(side, isRuled ? lineHeight / 2 : lineHeight);
    }
    return result;
}

void CRunningTitleHypothesesFinder::penalizeForNonIsolation(CTitle& title) const
{
    const CSRect zone = calculateIsolationCheckRect(title);
    const int64_t maxIntrusion = maxIntrusionShare.TruncOf(zone.Area());
    for (const CLineFragment* line : lines->GetRectObjects(zone)) {
        if (title.HasLine(line) || line->IsInverted() != title.isInverted)
            continue;

        const bool isStacked =
            zone.HorzInterval().Contains(line->Rect().HorzInterval()) || title.OverlapsHorizontally(line->Rect());
        const bool isLevelOrOuter =
            title.OverlapsVertically(line->Rect()) || Inset(title.Rect(), title.Edge(), line->Rect()) < 0;
        if (isStacked || (isLevelOrOuter && !usedLineFragments.Has(line))) {
            title.quality = WorstQuality;
            return;
        }
        const int64_t intrusion = line->GetTextQuality().RoundedPartOf(IntersectionArea(line->Rect(), zone));
        title.quality *= FallingRamp(intrusion, 0, maxIntrusion);
    }
}

void CRunningTitleHypothesesFinder::penalizeForLostLines(CTitle& title) const
{
    for (const CLineFragment* line : lines->GetRectObjects(bandThrough(title.Rect(), title.Edge()))) {
        if (!usedLineFragments.Has(line))
            title.quality *= lostLineThreshold.Below(asFraction(line->GetTextQuality()));
    }
}

// The titles of one edge should stand at one height.
void CRunningTitleHypothesesFinder::penalizeForDeviationFromMeanY(CTitles& titles)
{
    if (titles.empty())
        return;
    const int meanY = WeightedMeanOf(titles, CenterKey(AX_Vertical), AreaOf).Trunc();
    const int maxHeight = MaxOf(titles, HeightOf);
    for (const auto& title : titles) {
        title->quality *= FallingRamp(std::abs(title->Rect().CenterY() - meanY), harmlessDeviation.TruncOf(maxHeight),
            fatalDeviation * maxHeight);
    }
}

void CRunningTitleHypothesesFinder::filterForInputField(CTitles& titles)
{
    dropIf(titles, [&](const CTitle& title) { return shouldFilterForInputField(title); });
}

bool CRunningTitleHypothesesFinder::shouldFilterForInputField(const CTitle& title) const
{
    return std::ranges::any_of(title.lines, [&](const CLineFragment* line) {
        const auto rules = extractedObjects->HorzBlackSeparators().GetHorzStripObjects(
            line->Bottom() - blankAboveBottom.TruncOf(line->Height()),
            line->Bottom() + blankBelowBottom.TruncOf(line->Height()));
        return std::ranges::any_of(rules, [&](const CBlackSeparator* rule) { return isLineInputField(*line, *rule); });
    });
}

bool CRunningTitleHypothesesFinder::isLineInputField(const CLineFragment& line, const CBlackSeparator& separator) const
{
    const auto adjoins = [&](TSide side) {
        const int gap = GapBeyond(line.Rect(), side, separator.Rect());
        return -maxBlankOverlap.TruncOf(line.Height()) < gap && gap < maxBlankGap.TruncOf(line.Height());
    };
    return !line.IsInverted() && separator.Height() <= maxBlankThickness * line.Height()
        && line.Width() + separator.Width() <= maxFieldWidthShare * bounds.Width()
        && (adjoins(SD_Left) || adjoins(SD_Right));
}

bool CRunningTitleHypothesesFinder::isPartOfGradientSeparators(const CSRect& rect) const
{
    return std::ranges::any_of(extractedObjects->HorzGradientSeparators().GetRectObjects(rect),
        [&](const CGradientSeparator* edge) { return edge->Rect().Inflated(edge->Height()).Contains(rect); });
}

bool CRunningTitleHypothesesFinder::hasVerticalBlackSeparatorsInBetween(const CSRect& first, const CSRect& second) const
{
    return first.VertInterval().Intersects(second.VertInterval())
        && !extractedObjects->VertBlackSeparators().GetRectObjects(getRectInBetween(first, second)).empty();
}

CFuzzyThreshold<int> CRunningTitleHypothesesFinder::CalculateGarbageSize(
    int maxSpeckSize, int minKernelHeight, int maxKernelHeight)
{
    const int harmless = std::min(maxSpeckSize, minKernelHeight / 2);
    const int serious = std::max(maxKernelHeight / 2, minGarbageSpread.TruncOf(harmless));
    return { harmless, std::min(maxGarbageSpread * harmless, serious) };
}

CQuality CRunningTitleHypothesesFinder::CalculateGarbagePenalty(
    const CWordFragment& word, const CFuzzyThreshold<int>& size)
{
    return size.Below(word.Rect().MaxDimension()).Softened(worstGarbagePenalty);
}

} // namespace Paginax
