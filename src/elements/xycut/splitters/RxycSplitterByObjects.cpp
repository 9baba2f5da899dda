#include "elements/xycut/splitters/RxycSplitterByObjects.h"

#include "elements/xycut/splitters/StraightCuts.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace GapIntervals;
using namespace RxycTools;

// The narrowest gap, in line heights, when the usual space between words or lines is not known.
constexpr rational defaultMinGapWidth{ 5, 4 };
constexpr rational crudeMinRowGapWidth{ 4, 5 };
// A gap this near to the block's edge has hardly anything beyond it. In line heights and in line pitches.
constexpr rational columnGapBoundDistance{ 1, 2 };
constexpr rational rowGapBoundDistance{ 1, 4 };

// The thickness of a cut in narrowest gaps. The ramp starts far below zero, so that a thin cut loses a fifth at most.
constexpr CFuzzyThreshold cutThickness{ -16, 4 };
// A cut is convincing when it is long (in line heights), or else thick for its length (in its lengths).
constexpr CFuzzyThreshold cutLength{ 4, 8 };
constexpr CFuzzyThreshold cutSquatness{ 0, 8 };
constexpr int cutShapeWeight = 4;
constexpr CQualityPerPiece textUnderCut{ CQuality{ 512 }, 1 };

} // namespace

CRxycSplitterByObjects::CRxycSplitterByObjects(
    const IExtractedObjects& objects, const CRxycBlock& block, bool admitHorizontalText, bool admitVerticalText)
    : objects(objects)
    , block(block)
    , admitHorizontalText(admitHorizontalText)
    , admitVerticalText(admitVerticalText)
{
    VEXO_ASSUME(admitHorizontalText || admitVerticalText);
}

bool CRxycSplitterByObjects::Split(CRxycSplitResult& result) const
{
    CSplitPoints splitPoints = GenerateSplitHypothesis();
    return !splitPoints.empty() && CreateSplitResult(std::move(splitPoints), result);
}

CSplitPoints CRxycSplitterByObjects::GenerateSplitHypothesis() const
{
    if (block.GetObjectsRect().IsEmpty())
        return {};
    const auto text = fillTextObjectsCountProfile();
    if (!text)
        return {};
    const auto gaps = Mapped(AllAxes, [&](TAxis axis) { return findIntervalsForSplit(axis, (*text)[axis]); });
    if (std::ranges::all_of(gaps, [](const CGaps& found) { return found.inner.empty() && found.margins.empty(); }))
        return {};

    const auto noise = fillNoiseObjectsWeightProfile();
    const auto chooseAxis = [&](const auto& cutsOn) {
        return StraightCuts::chooseSplitHypothesis(block, cutsOn(AX_Vertical), cutsOn(AX_Horizontal));
    };
    CSplitPoints splitPoints = chooseAxis([&](TAxis axis) { return createSplitPoints(axis, gaps[axis].inner); });
    if (!noise)
        return splitPoints;
    if (splitPoints.empty())
        return chooseAxis(
            [&](TAxis axis) { return createMarginSplitPoints(axis, gaps[axis].margins, (*noise)[axis]); });
    for (const auto& splitPoint : splitPoints)
        correctSplitPoint(*splitPoint, (*noise)[splitPoint->PositionAxis()]);
    return splitPoints;
}

bool CRxycSplitterByObjects::CreateSplitResult(CSplitPoints splitPoints, CRxycSplitResult& result) const
{
    return result.FillRegular(block, std::move(splitPoints));
}

CQuality CRxycSplitterByObjects::ClassifySplitPoint(const CSplitPoint& splitPoint) const
{
    const int thickness = splitPoint.Thickness();
    const int length = splitPoint.Length();
    // The unit is taken from the axis along the cut, not from the one on which its gap was found.
    const int gapUnit = getMinProfileGapWidth(splitPoint.Axis());
    const CQuality shape = cutThickness.Times(gapUnit).Above(thickness)
        * (cutSquatness.Times(length).Above(thickness) | cutLength.Times(block.GetLineHeight()).Above(length));

    CArray<CQualityPerPiece> pieces{ { shape, cutShapeWeight } };
    if (CalculateBlockWordFragmentsIntersectionArea(splitPoint.Rect(), block) > 0)
        pieces.push_back(textUnderCut);
    return CQuality::CombineQualities(pieces);
}

bool CRxycSplitterByObjects::isAdmitted(const CWordFragment& word) const
{
    return word.IsVertical() ? admitVerticalText : admitHorizontalText;
}

int CRxycSplitterByObjects::getMinProfileGapWidth(TAxis axis) const
{
    const int lineHeight = KnownOrZero(block.GetLineHeight());
    if (axis == AX_Vertical && isCrudeFilteringMode)
        return crudeMinRowGapWidth.RoundedOf(lineHeight);
    const int usualSpace = axis == AX_Vertical ? block.GetInterlineDistance() : block.GetWordSpacing();
    return usualSpace != -1 ? usualSpace : defaultMinGapWidth.RoundedOf(lineHeight);
}

int CRxycSplitterByObjects::getMinProfileGapBoundDistance(TAxis axis) const
{
    const int lineHeight = KnownOrZero(block.GetLineHeight());
    return axis == AX_Horizontal
        ? columnGapBoundDistance.RoundedOf(lineHeight)
        : rowGapBoundDistance.RoundedOf(lineHeight + KnownOrZero(block.GetInterlineDistance()));
}

CRxycSplitterByObjects::CGaps CRxycSplitterByObjects::findIntervalsForSplit(TAxis axis, const CProfile& text) const
{
    CGaps gaps;
    gaps.inner = axis == AX_Horizontal ? findHorzIntervalsForSplit(text) : findVertIntervalsForSplit(text);
    filterIntervalsOutOfBlock(block, axis, gaps.inner);
    gaps.margins = filterBoundIntervals(text.Extent, 0, gaps.inner);
    return gaps;
}

CSplitPoints CRxycSplitterByObjects::createSplitPoints(TAxis axis, const CIntervals& gaps) const
{
    return Mapped(gaps, [&](CSInterval gap) { return createSplitPoint(axis, gap); });
}

CPtr<CSplitPoint> CRxycSplitterByObjects::createSplitPoint(TAxis axis, CSInterval gap) const
{
    const CSRect rect = estimateIntervalInBlockRect(block, gap, axis);
    VEXO_ASSUME(!rect.IsEmpty());
    const auto splitPoint = MakeObject<CSplitPoint>(axis == AX_Horizontal, CreateWhiteGapSplitRect(rect));
    splitPoint->SetQuality(ClassifySplitPoint(*splitPoint));
    return splitPoint;
}

} // namespace Paginax
