#include "elements/xycut/splitters/RxycSplitterBySeparatorsFrames.h"

#include "elements/separators/SeparatorsFramesBuilder.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using CSeparatorsCurve = CRxycSplitterBySeparatorsFrames::CSeparatorsCurve;

// Shorter edges of tints are details of pictures. In inches.
constexpr rational minGradientSeparatorHeight{ 2, 3 };

const CSplitPoint* createSeparatorsSplitPoint(const CArray<CSeparatorVariant>& separators, CRxycSplitResult& result)
{
    return result.SplitPoints.emplace_back(
        MakeObject<CSplitPoint>(true, Mapped(separators, RxycTools::CreateSeparatorSplitRect)));
}

// Appends the steps between a curve and a vertical line that bounds it.
void addStepsUpTo(int x, const CSeparatorsCurve& curve, CArray<CSRect>& excludeRects)
{
    const auto& points = curve.GetPoints();
    for (int piece = 0; piece < SizeOf(curve.GetSeparators()); ++piece) {
        const int center = curve.GetSeparators()[piece].XCenter();
        if (center != x)
            excludeRects.push_back(CSRect(center, points[piece], x, points[piece + 1]).Normalized());
    }
}

// The left edge of the area to the right of the curve, and the steps that do not belong to that area.
int calculateMinPosition(const CSeparatorsCurve& curve, CArray<CSRect>& excludeRects)
{
    const int x = MinOf(curve.GetSeparators(), &CSeparatorVariant::XCenter, curve.GetSeparators().front().Left());
    addStepsUpTo(x, curve, excludeRects);
    return x;
}

// The right edge of the area to the left of the curve, likewise.
int calculateMaxPosition(const CSeparatorsCurve& curve, CArray<CSRect>& excludeRects)
{
    const int x = MaxOf(curve.GetSeparators(), &CSeparatorVariant::XCenter);
    addStepsUpTo(x, curve, excludeRects);
    return x;
}

} // namespace

CSeparatorsCurve::CSeparatorsCurve(const CRxycBlock& block, const CExtendedSeparatorsFrame& frame, TSide side)
    : points{ block.Top() }
{
    AddSeparatorLast(frame.GetTopSeparator(), frame.GetCenterTop());
    AddSeparatorLast(side == SD_Left ? frame.GetLeftSeparator() : frame.GetRightSeparator(), frame.GetCenterBottom());
    AddSeparatorLast(frame.GetBottomSeparator(), block.Bottom());
}

CSeparatorsCurve::CSeparatorsCurve(const CRxycBlock& block, const CShiftedSeparatorsFrame& frame, TSide side)
    : points{ block.Top() }
{
    const CSeparatorVariant& top = frame.GetTopSeparator();
    const CSeparatorVariant& bottom = frame.GetBottomSeparator();
    const bool isLeftOnTop = top == frame.GetLeftSeparator() && bottom == frame.GetRightSeparator();
    VEXO_ASSUME(isLeftOnTop || (top == frame.GetRightSeparator() && bottom == frame.GetLeftSeparator()));
    // Beside the central part the curve keeps to the separator of its own side.
    AddSeparatorLast(top, isLeftOnTop == (side == SD_Left) ? frame.GetCenterBottom() : frame.GetCenterTop());
    AddSeparatorLast(bottom, block.Bottom());
}

CSeparatorsCurve::CSeparatorsCurve(const CRxycBlock& block, const CZigzagSeparatorsFrame& frame, TSide)
    : points{ block.Top() }
{
    AddSeparatorLast(frame.GetTopSeparator(), frame.GetCenterTop());
    AddSeparatorLast(frame.GetCenterSeparator(), frame.GetCenterBottom());
    AddSeparatorLast(frame.GetBottomSeparator(), block.Bottom());
}

void CSeparatorsCurve::AddSeparatorLast(const CSeparatorVariant& separator, int y)
{
    VEXO_ASSUME(y > points.back());
    separators.push_back(separator);
    points.push_back(y);
}

CRxycSplitterBySeparatorsFrames::CRxycSplitterBySeparatorsFrames(
    const IExtractedObjects& objects, const CRxycBlock& block)
    : objects(objects)
    , block(block)
{
}

bool CRxycSplitterBySeparatorsFrames::Split(CRxycSplitResult& result) const
{
    return Split(findSeparatorsFramesForSplit(), result);
}

bool CRxycSplitterBySeparatorsFrames::Split(CFrames frames, CRxycSplitResult& result) const
{
    if (frames.empty())
        return false;
    switch (frames.front()->GetType()) {
    case SFT_Extended:
        return createSplitPointsAndBlocksByCurves<CExtendedSeparatorsFrame>(frames, result);
    case SFT_Zigzag:
        return createSplitPointsAndBlocksByCurves<CZigzagSeparatorsFrame>(frames, result);
    case SFT_Shifted:
        return createSplitPointsAndBlocksByCurves<CShiftedSeparatorsFrame>(frames, result);
    default:
        createSplitPointsAndBlocksBySimpleFrames(frames, result);
        return true;
    }
}

CRxycSplitterBySeparatorsFrames::CFrames CRxycSplitterBySeparatorsFrames::findSeparatorsFramesForSplit() const
{
    // The edges of tints enclose panels, but do not wind between columns.
    const bool isGradientOnly = kinds.gradient && !kinds.black && !kinds.dotted && !kinds.white;
    CSeparatorsFrameTypes allowedTypes;
    for (const TSeparatorsFrameType type : { SFT_Simple, SFT_Extended, SFT_Zigzag, SFT_Shifted })
        allowedTypes.Set(type, type == SFT_Simple || !isGradientOnly);

    const int resolution = objects.Resolution();
    CSeparatorsFramesBuilder builder(
        block.GetExactRegion(), &block.WordFragments(), resolution, block.GetLineHeight(), allowedTypes);
    for (const CSeparatorVariant& separator : FillVertSeparatorVariants(&objects, block.Rect(), kinds)) {
        VEXO_ASSUME(separator.IsVertical() || separator.IsWhiteSeparator());
        if (!separator.IsGradientSeparator() || separator.Height() >= minGradientSeparatorHeight.TruncOf(resolution))
            builder.AddSeparator(separator);
    }
    CFrames frames;
    builder.Build(frames);
    return frames;
}

void CRxycSplitterBySeparatorsFrames::createSplitPointsAndBlocksBySimpleFrames(
    const CFrames& frames, CRxycSplitResult& result) const
{
    CArray<CSRect> frameRects;
    for (const auto& anyFrame : frames) {
        const auto& frame = CheckCast<CSimpleSeparatorsFrame>(*anyFrame);
        if (createBlockBySeparators(frame.Rect(), frame.GetLeftSeparator(), frame.GetRightSeparator(), result))
            frameRects.push_back(frame.Rect());
    }
    result.AddRestBlock(block, frameRects).CopySplitPointsOf(block);
}

// The boxes that the frames enclose, then the areas beside and between the frames, from the left.
template<class Frame>
bool CRxycSplitterBySeparatorsFrames::createSplitPointsAndBlocksByCurves(
    CFrames& anyFrames, CRxycSplitResult& result) const
{
    SortByLeft(anyFrames);
    const auto frames = Mapped(anyFrames, [](const auto& frame) { return CheckCast<const Frame>(frame.get()); });
    // The separators need only lie half inside the block.
    const auto turnsInside = [&](const Frame* frame) {
        return block.Top() < frame->GetCenterTop() && frame->GetCenterBottom() < block.Bottom();
    };
    if (!std::ranges::all_of(frames, turnsInside))
        return false;

    if constexpr (!std::same_as<Frame, CZigzagSeparatorsFrame>) {
        for (const Frame* frame : frames)
            createBlockBySeparators(
                frame->GetCenterRect(), frame->GetLeftSeparator(), frame->GetRightSeparator(), result);
    }
    std::unique_ptr<CSeparatorsCurve> left;
    for (const Frame* frame : frames) {
        const CSeparatorsCurve right(block, *frame, SD_Left);
        createBlockBySeparatorsCurves(left.get(), &right, result);
        left = std::make_unique<CSeparatorsCurve>(block, *frame, SD_Right);
    }
    createBlockBySeparatorsCurves(left.get(), nullptr, result);
    RxycTools::AddOverlapsWordFragments(block, result.Blocks);
    return true;
}

// False when the rectangle misses the block.
bool CRxycSplitterBySeparatorsFrames::createBlockBySeparators(
    const CSRect& rect, const CSeparatorVariant& left, const CSeparatorVariant& right, CRxycSplitResult& result) const
{
    if (!rect.SharesPixels(block.Rect()))
        return false;
    CRxycBlock& child = result.AddBlock(block, rect & block.Rect());
    child.SetSplitPoint(SD_Left, createSeparatorsSplitPoint({ left }, result));
    child.SetSplitPoint(SD_Right, createSeparatorsSplitPoint({ right }, result));
    return true;
}

// A null curve stands for the block's own side.
void CRxycSplitterBySeparatorsFrames::createBlockBySeparatorsCurves(
    const CSeparatorsCurve* left, const CSeparatorsCurve* right, CRxycSplitResult& result) const
{
    const auto cutAlong = [&](const CSeparatorsCurve* curve, TSide side) {
        if (curve == nullptr)
            return block.GetSplitPoint(side);
        VEXO_ASSUME(curve->GetPoints().front() == block.Top() && curve->GetPoints().back() == block.Bottom());
        return createSeparatorsSplitPoint(curve->GetSeparators(), result);
    };
    const CSplitPoint* leftCut = cutAlong(left, SD_Left);
    const CSplitPoint* rightCut = cutAlong(right, SD_Right);

    CArray<CSRect> steps;
    const int start = left == nullptr ? block.Left() : calculateMinPosition(*left, steps);
    const int end = right == nullptr ? block.Right() : calculateMaxPosition(*right, steps);
    const CSRect rect = block.Rect().WithInterval(AX_Horizontal, { start, end }) & block.Rect();
    if (rect.IsEmpty())
        return;

    CRxycBlock& child = result.AddBlock(block, rect);
    child.CopySplitPointsOf(block);
    child.SetSplitPoint(SD_Left, leftCut);
    child.SetSplitPoint(SD_Right, rightCut);
    child.SetExcludeRects(steps);
}

} // namespace Paginax
