#include "elements/xycut/splitters/RxycSplitterByWhiteSeparators.h"

#include "elements/separators/SeparatorVariant.h"
#include "elements/xycut/splitters/StraightCuts.h"

namespace Paginax {
namespace {

using namespace RxycTools;

constexpr CQuality minSeparatorQuality{ 768 };
// A gutter divides the text only if it runs along most of it.
constexpr rational minSeparatorCovering{ 3, 4 };
// How far it may be prolonged to reach across the text, in line pitches.
constexpr int maxSeparatorExpansion = 5;
// Nearer to the block's side than this it is a margin. In line pitches.
constexpr rational minSeparatorBoundDistance{ 1, 4 };

int linePitch(const CRxycBlock& block)
{
    return KnownOrZero(block.GetLineHeight()) + KnownOrZero(block.GetInterlineDistance());
}

bool meetsRuleOrInvertedZone(const IExtractedObjects& objects, const CSRect& rect)
{
    constexpr CSeparatorKinds rules{ .black = true, .dotted = true };
    return !FillHorzSeparatorVariants(&objects, rect, rules).empty()
        || !FillVertSeparatorVariants(&objects, rect, rules).empty()
        || !objects.InvertedZones().GetRectObjects(rect).empty();
}

} // namespace

CRxycSplitterByWhiteSeparators::CRxycSplitterByWhiteSeparators(
    const IExtractedObjects& objects, const CRxycBlock& block)
    : objects(objects)
    , block(block)
{
}

bool CRxycSplitterByWhiteSeparators::Split(CRxycSplitResult& result) const
{
    CSplitPoints splitPoints = GenerateSplitHypothesis();
    return !splitPoints.empty() && CreateSplitResult(std::move(splitPoints), result);
}

CSplitPoints CRxycSplitterByWhiteSeparators::GenerateSplitHypothesis() const
{
    CSplitPoints splitPoints = findSplitPoints();
    StraightCuts::filterSplitPoints(block, splitPoints);
    return splitPoints;
}

bool CRxycSplitterByWhiteSeparators::CreateSplitResult(CSplitPoints splitPoints, CRxycSplitResult& result) const
{
    return result.FillRegular(block, std::move(splitPoints));
}

CSplitPoints CRxycSplitterByWhiteSeparators::findSplitPoints() const
{
    CSplitPoints splitPoints;
    for (const CWhiteSeparator* gutter : objects.VertWhiteSeparators().GetRectObjects(block.Rect())) {
        VEXO_ASSUME(gutter->IsVertical());
        if (gutter->Quality() >= minSeparatorQuality
            && isRectIsGoodForVertSplit(gutter->Rect(), getMinSeparatorBoundDistance())) {
            splitPoints.push_back(MakeObject<CSplitPoint>(true, CreateWhiteSeparatorSplitRect(*gutter)));
            splitPoints.back()->SetQuality(gutter->Quality());
        }
    }
    std::erase_if(splitPoints, [&](const auto& splitPoint) { return shouldFilterVertSplitPoint(*splitPoint); });
    return splitPoints;
}

bool CRxycSplitterByWhiteSeparators::isRectIsGoodForVertSplit(const CSRect& rect, int margin) const
{
    return block.OverlapsVertically(rect) && block.ContainsHorizontally(rect, -margin);
}

bool CRxycSplitterByWhiteSeparators::shouldFilterVertSplitPoint(const CSplitPoint& splitPoint) const
{
    if (StraightCuts::IsTooShort(block, splitPoint, minSeparatorCovering, getMaxSeparatorExpansion()))
        return true;
    VEXO_ASSUME(block.OverlapsVertically(splitPoint.Rect()));
    const CSRect band = block.Rect().WithInterval(AX_Horizontal, splitPoint.Across());
    return IsIntersectBlockSureWordFragments(band, block, 0, 0) || meetsRuleOrInvertedZone(objects, band);
}

int CRxycSplitterByWhiteSeparators::getMaxSeparatorExpansion() const
{
    return maxSeparatorExpansion * linePitch(block);
}

int CRxycSplitterByWhiteSeparators::getMinSeparatorBoundDistance() const
{
    return minSeparatorBoundDistance.RoundedOf(linePitch(block));
}

} // namespace Paginax
