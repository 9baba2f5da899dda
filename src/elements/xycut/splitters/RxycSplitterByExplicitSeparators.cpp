#include "elements/xycut/splitters/RxycSplitterByExplicitSeparators.h"

#include "elements/separators/SeparatorVariant.h"
#include "elements/xycut/splitters/StraightCuts.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"

namespace Paginax {
namespace {

using namespace RxycTools;

constexpr rational defaultMaxTextOverlapRatio{ 1, 4 };
// A rule divides the text only if it runs along most of it.
constexpr rational minSeparatorCovering{ 3, 4 };

// A length along a rule. Down the page it is counted in line pitches, when the pitch is known.
struct CLengthInLines {
    int verticalPitches;
    int verticalHeights;
    int horizontalHeights;

    int InPixels(const CRxycBlock& block, bool isVertical) const
    {
        const int lineHeight = KnownOrZero(block.GetLineHeight());
        if (!isVertical)
            return horizontalHeights * lineHeight;
        const int interline = block.GetInterlineDistance();
        return interline == -1 ? verticalHeights * lineHeight : verticalPitches * (lineHeight + interline);
    }
};

// How far a rule may be prolonged to reach across the text.
constexpr CLengthInLines maxSeparatorExpansion{ .verticalPitches = 6, .verticalHeights = 9, .horizontalHeights = 15 };
// Pieces in line that are closer than this are one broken rule.
constexpr CLengthInLines maxSeparatorsDistance{ .verticalPitches = 2, .verticalHeights = 3, .horizontalHeights = 5 };

// The evidence for a cut and its weights. Both ramps start below zero, so that neither falls under a half.
constexpr int separatorWeight = 1;
// The share of the block that the rule runs along.
constexpr CFuzzyThreshold coverage{ rational(-1), rational(1) };
constexpr int coverageWeight = 4;
constexpr CQualityPerPiece textUnderRule{ CQuality{ 896 }, 4 };
// From the ends of the rule to the text beyond them, in thicknesses of the rule.
constexpr CFuzzyThreshold endClearance{ rational(-4), rational(4) };
constexpr int endClearanceWeight = 2;

// A rule of either direction may run past the block's left and right edges, but not past its top or bottom.
bool isRectIsGoodForSplit(const CSRect& rect, const CRxycBlock& block)
{
    return block.OverlapsHorizontally(rect) && block.Rect().VertInterval().Contains(rect.VertInterval());
}

void addSplitPoints(
    const CArray<CSeparatorVariant>& rules, bool isVertical, const CRxycBlock& block, CSplitPoints& splitPoints)
{
    for (const CSeparatorVariant& rule : rules) {
        VEXO_ASSUME(rule.IsVertical() == isVertical);
        if (isRectIsGoodForSplit(rule.Rect(), block)) {
            splitPoints.push_back(MakeObject<CSplitPoint>(isVertical, CreateSeparatorSplitRect(rule)));
            splitPoints.back()->SetQuality(rule.GetQuality());
        }
    }
}

// Joins the pieces of broken rules.
void mergeSplitPoints(CSplitPoints& splitPoints, bool isVertical, int maxDistance)
{
    SortBySide(splitPoints, EndSide(AcrossCut(isVertical)));
    for (int current = SizeOf(splitPoints) - 1; current > 0; --current) {
        CSplitPoint& rule = *splitPoints[current];
        for (int other = current - 1; other >= 0 && splitPoints[other]->Across().end > rule.Across().start; --other) {
            const CSplitPoint& piece = *splitPoints[other];
            if (!piece.Along().Intersects(rule.Along()) && piece.Along().Gap(rule.Along()) < maxDistance) {
                rule |= piece;
                splitPoints.erase(splitPoints.begin() + other);
                --current;
            }
        }
    }
}

} // namespace

CRxycSplitterByExplicitSeparators::CRxycSplitterByExplicitSeparators(
    const IExtractedObjects& objects, const CRxycBlock& block)
    : objects(objects)
    , block(block)
    , maxTextOverlapRatio(defaultMaxTextOverlapRatio)
{
}

bool CRxycSplitterByExplicitSeparators::Split(CRxycSplitResult& result) const
{
    CSplitPoints splitPoints = GenerateSplitHypothesis();
    return !splitPoints.empty() && CreateSplitResult({}, std::move(splitPoints), result);
}

CSplitPoints CRxycSplitterByExplicitSeparators::GenerateSplitHypothesis() const
{
    const auto ratedCuts = [&](bool isVertical) {
        CSplitPoints splitPoints = findSplitPoints(isVertical);
        StraightCuts::filterSplitPoints(block, splitPoints);
        for (const auto& splitPoint : splitPoints)
            splitPoint->SetQuality(ClassifySplitPoint(*splitPoint));
        return splitPoints;
    };
    return StraightCuts::chooseSplitHypothesis(block, ratedCuts(false), ratedCuts(true));
}

bool CRxycSplitterByExplicitSeparators::CreateSplitResult(
    const CArray<CSRect>& unsplittableRects, CSplitPoints splitPoints, CRxycSplitResult& result) const
{
    return result.FillRegular(block, std::move(splitPoints), unsplittableRects);
}

CQuality CRxycSplitterByExplicitSeparators::ClassifySplitPoint(const CSplitPoint& splitPoint) const
{
    const CSRect& rect = splitPoint.Rect();
    const TAxis axis = splitPoint.Axis();
    CArray<CQualityPerPiece> pieces{
        { splitPoint.GetQuality(), separatorWeight },
        { coverage.Above(rational(Overlap(rect, block.Rect(), axis), block.Rect().Length(axis))), coverageWeight },
    };
    if (CalculateBlockWordFragmentsIntersectionArea(rect, block) > 0)
        pieces.push_back(textUnderRule);
    const int clearance = CalculateMinBlockSureWordFragmentDistance(rect, block, axis == AX_Horizontal);
    if (clearance != -1)
        pieces.emplace_back(endClearance.Above(rational(clearance, splitPoint.Thickness())), endClearanceWeight);
    return CQuality::CombineQualities(pieces);
}

CSplitPoints CRxycSplitterByExplicitSeparators::findSplitPoints(bool isVertical) const
{
    CSplitPoints splitPoints;
    if (isVertical ? isVertSplitProhibited : isHorzSplitProhibited)
        return splitPoints;
    for (const CSeparatorKinds kind : { CSeparatorKinds{ .black = true }, CSeparatorKinds{ .dotted = true } }) {
        addSplitPoints(FillSeparatorVariants(&objects, block.Rect(), isVertical, kind), isVertical, block, splitPoints);
        mergeSplitPoints(splitPoints, isVertical, getMaxSeparatorsDistance(isVertical));
    }
    std::erase_if(splitPoints, [&](const auto& splitPoint) { return shouldFilterSplitPoint(*splitPoint); });
    return splitPoints;
}

bool CRxycSplitterByExplicitSeparators::shouldFilterSplitPoint(const CSplitPoint& splitPoint) const
{
    const bool isVertical = splitPoint.IsVertical();
    if (!block.Rect().Interval(splitPoint.PositionAxis()).Inflated(-1).Contains(splitPoint.GetPosition()))
        return true;
    if (StraightCuts::IsTooShort(block, splitPoint, minSeparatorCovering, getMaxSeparatorExpansion(isVertical)))
        return true;

    const TAxis axis = splitPoint.Axis();
    const CSRect prolonged = splitPoint.Rect().WithInterval(axis, splitPoint.Along() | block.Rect().Interval(axis));
    const int overlap = getPossibleSeparatorOverlap();
    return IsIntersectBlockSureWordFragments(prolonged, block, isVertical ? overlap : 0, isVertical ? 0 : overlap);
}

int CRxycSplitterByExplicitSeparators::getMaxSeparatorExpansion(bool isVertical) const
{
    return maxSeparatorExpansion.InPixels(block, isVertical);
}

int CRxycSplitterByExplicitSeparators::getMaxSeparatorsDistance(bool isVertical) const
{
    return maxSeparatorsDistance.InPixels(block, isVertical);
}

int CRxycSplitterByExplicitSeparators::getPossibleSeparatorOverlap() const
{
    return maxTextOverlapRatio.RoundedOf(KnownOrZero(block.GetLineHeight()));
}

} // namespace Paginax
