// Growing the unshaded rectangle over the page's margins, up to where the shadow begins.
#include "models/shadow/expert/ShadowExpert.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// How a side moves into the white. Lengths are in line heights.
struct CGrowth {
    int Reach;
    // An empty line of pixels that is nearer than this is reached whatever lies before it.
    int JumpDistance;
    // For so long the ink may exceed its minimum by one.
    rational Patience;
    // So much ink still passes for white.
    int StartingMinimum;
};

// Side margins are wider than those above and below.
constexpr CGrowth verticalGrowth{ .Reach = 2, .JumpDistance = 1, .Patience = { 2, 4 }, .StartingMinimum = 2 };
constexpr CGrowth horizontalGrowth{ .Reach = 4, .JumpDistance = 2, .Patience = 1, .StartingMinimum = 3 };

// Smaller specks stop nothing. The ink is counted in units of so many of them.
constexpr int minObstacleSizeInPuncts = 1;
constexpr int inkUnitInObstacles = 16;

// Two thin rules of equal extent are a frame. In line heights.
constexpr rational maxRuleThickness(2, 3);
constexpr rational maxRuleEndsShift(1, 2);
constexpr int minRulesDistance = 3;
constexpr rational ruleHorzMargin(1, 2);
constexpr rational ruleVertMargin(1, 4);

using CAreas = CArray<const CRectangularArea*>;

void addRectToHistograms(const CSRect& rect, const CSRect& regionRect, int minSize, const CSRect& searchRect,
    CProfileBuilder& columns, CProfileBuilder& rows)
{
    VEXO_ASSUME(minSize >= 1);
    const auto inkOf = [&](int length) { return std::max(1, RoundDivHalfUp(length, inkUnitInObstacles * minSize)); };
    const CSRect part = rect & regionRect;
    if (HorizontalOverlap(part, searchRect) > 0)
        rows.Add(part.VertInterval(), inkOf(part.Width()));
    if (VerticalOverlap(part, searchRect) > 0)
        columns.Add(part.HorzInterval(), inkOf(part.Height()));
}

// Moves one side of a rectangle outward over the profile of the ink in a region.
class CSideMover {
public:
    CSideMover(const CArray<int>& profile, const CSRect& regionRect, TSide side, int lineHeight)
        : profile(profile)
        , extent(regionRect.Interval(AxisOf(side)))
        , side(side)
        , growth(AxisOf(side) == AX_Horizontal ? horizontalGrowth : verticalGrowth)
        , lineHeight(lineHeight)
    {
    }

    void Move(CSRect& rect) const;

private:
    const CArray<int>& profile;
    const CInterval extent;
    const TSide side;
    const CGrowth growth;
    const int lineHeight;

    int jump(int position, int limit) const;
    int creep(int position, int limit) const;
};

void CSideMover::Move(CSRect& rect) const
{
    const int outward = OutwardSign(side);
    const int position = rect.Side(side);
    const int limit = std::clamp(position + outward * growth.Reach * lineHeight, extent.start, extent.end);
    if (outward * (limit - position) <= 0)
        return;

    const int landing = jump(position, limit);
    const int whiteWidth = creep(landing, limit);
    const int distance = AxisOf(side) == AX_Vertical ? whiteWidth + 1 : std::max(whiteWidth - 1, 0);
    // Two thirds of the way, to keep clear of what stopped it.
    rect.SetSide(side, (landing + 2 * (landing + outward * distance)) / 3);
}

// The nearest empty line, if it is near enough and not the region's first.
int CSideMover::jump(int position, int limit) const
{
    const int from = position - extent.start;
    const int to = limit - extent.start;
    const int empty = IsStartSide(side) ? Histogram::ReverseScanWhileNE(profile, to, from, 0)
                                        : Histogram::ScanWhileNE(profile, from, to, 0);
    return empty >= 1 && std::abs(empty - from) < growth.JumpDistance * lineHeight ? extent.start + empty : position;
}

// The number of lines beyond the position over which the ink does not grow.
int CSideMover::creep(int position, int limit) const
{
    const int patience = growth.Patience.TruncOf(lineHeight);
    const int maxCount = OutwardSign(side) * (limit - position);
    int minimum = growth.StartingMinimum;
    for (int count = 0; count < maxCount; ++count) {
        const int line = position + OutwardSign(side) * (count + 1);
        const int ink = extent.Contains(line) ? profile[line - extent.start] : 0;
        minimum = std::min(minimum, ink);
        if (ink > minimum + (count < patience ? 1 : 0))
            return count;
    }
    return maxCount;
}

// Keeps a thin rule that lies within the unshaded rectangle, but for its ends.
void collectSeparatorForByParallelExpansion(const CPageSeparator* separator, const CSRect& regionRect,
    const CSRect& unshadedRect, int lineHeight, CAreas& horizontal, CAreas& vertical)
{
    const TAxis across = CrossAxis(separator->Axis());
    if (separator->IsInsideRect(regionRect) && separator->Breadth() <= maxRuleThickness.TruncOf(lineHeight) + 1
        && unshadedRect.Interval(across).Contains(separator->Rect().Interval(across))
        && Overlap(separator->Rect(), unshadedRect, separator->Axis()) > 0)
        (separator->IsVertical() ? vertical : horizontal).push_back(separator);
}

} // namespace

void CShadowExpert::expandUnshadedRectByWhite(const CBoolRect& fixedSides)
{
    if (UnshadedRect.IsEmpty() || std::ranges::all_of(AllSides, [&](TSide side) { return fixedSides[side]; }))
        return;

    CSRect searchRect = UnshadedRect;
    for (const TSide side : AllSides) {
        const CGrowth& growth = AxisOf(side) == AX_Horizontal ? horizontalGrowth : verticalGrowth;
        if (!fixedSides[side])
            searchRect = searchRect.Extended(side, growth.Reach * LineHeight);
    }
    searchRect &= RegionRect;

    const int minSize = toPixels(minObstacleSizeInPuncts) + 1;
    CProfileBuilder columns(RegionRect.HorzInterval());
    CProfileBuilder rows(RegionRect.VertInterval());
    for (const CSRect& obstacle : collectObstacles(searchRect, minSize))
        addRectToHistograms(obstacle, RegionRect, minSize, searchRect, columns, rows);

    expandUnshadedRectVertically(rows.Build(), !fixedSides.Top, !fixedSides.Bottom);
    expandUnshadedRectHorizontally(columns.Build(), !fixedSides.Left, !fixedSides.Right);
    UnshadedRect &= RegionRect;
}

// The ink around the text kernel: words as far as they meet the search rectangle, and separators wherever they are.
CArray<CSRect> CShadowExpert::collectObstacles(const CSRect& searchRect, int minSize) const
{
    const auto isObstacle = [&](const CRectangularArea* object) {
        return !object->IsInsideRect(TextKernel.Rect) && object->Rect().MaxDimension() > minSize;
    };
    CArray<CSRect> obstacles;
    for (const CWordFragment* word : ShadowDescription.GetWordFragments()) {
        PollAnalysisCancellation();
        if (!isObstacle(word) || !HasObjectRectIntersection(word, searchRect))
            continue;
        if (word->HasIrregularShape())
            AppendArray(ItemsOverlapping(ImageWrapper::GetRegionRects(word->Shape()), searchRect), obstacles);
        else
            obstacles.push_back(word->Rect());
    }
    AppendArray(RectsOf(Filtered(ShadowDescription.GetBlackSeparators(), isObstacle)), obstacles);
    AppendArray(RectsOf(Filtered(ShadowDescription.GetDottedSeparators(), isObstacle)), obstacles);
    return obstacles;
}

void CShadowExpert::expandUnshadedRectVertically(const CArray<int>& profile, bool top, bool bottom)
{
    if (top)
        CSideMover(profile, RegionRect, SD_Top, LineHeight).Move(UnshadedRect);
    if (bottom)
        CSideMover(profile, RegionRect, SD_Bottom, LineHeight).Move(UnshadedRect);
}

void CShadowExpert::expandUnshadedRectHorizontally(const CArray<int>& profile, bool left, bool right)
{
    if (left)
        CSideMover(profile, RegionRect, SD_Left, LineHeight).Move(UnshadedRect);
    if (right)
        CSideMover(profile, RegionRect, SD_Right, LineHeight).Move(UnshadedRect);
}

void CShadowExpert::expandUnshadedRectBySeparators()
{
    CAreas horizontal;
    CAreas vertical;
    const auto collect = [&](const auto& separators) {
        for (const CPageSeparator* separator : separators.GetRectObjects(RegionRect))
            collectSeparatorForByParallelExpansion(
                separator, RegionRect, UnshadedRect, LineHeight, horizontal, vertical);
    };
    for (const bool isVertical : { false, true }) {
        collect(ExtractedObjects->BlackSeparators(isVertical));
        collect(ExtractedObjects->DottedSeparators(isVertical));
        collect(ExtractedObjects->GradientSeparators(isVertical));
    }
    SortByTop(horizontal);
    SortByLeft(vertical);
    expandUnshadedRectByParallelSeparators(std::move(vertical), true);
    expandUnshadedRectByParallelSeparators(std::move(horizontal), false);
}

// Takes in the first and the last of every family of parallel separators. They come in order across their direction.
void CShadowExpert::expandUnshadedRectByParallelSeparators(CAreas separators, bool isVertical)
{
    while (separators.size() >= 2) {
        // Each separator is held against all that are left, so the host is asked at each.
        PollAnalysisCancellation();
        const CRectangularArea* first = separators.front();
        separators.erase(separators.begin());
        const CAreas parallel = ExtractIf(separators, [&](const CRectangularArea* other) {
            return CSeparatorVariant::AreSeparatorsParallel(first->Rect(), other->Rect(), isVertical,
                maxRuleEndsShift.TruncOf(LineHeight), minRulesDistance * LineHeight);
        });
        if (!parallel.empty()) {
            expandUnshadedRectBySeparator(first);
            expandUnshadedRectBySeparator(parallel.back());
        }
    }
}

void CShadowExpert::expandUnshadedRectBySeparator(const CRectangularArea* separator)
{
    UnshadedRect |=
        separator->Rect().Inflated(ruleHorzMargin.TruncOf(LineHeight), ruleVertMargin.TruncOf(LineHeight)) & RegionRect;
}

} // namespace Paginax
