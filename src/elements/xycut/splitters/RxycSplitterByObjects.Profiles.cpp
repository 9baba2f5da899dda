// The projections of a block's text and of its noise, and what the noise is used for.
#include "elements/xycut/splitters/RxycSplitterByObjects.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace GapIntervals;
using namespace RxycTools;

// Noise is cut off the text only across a clear strip of so many narrowest gaps.
constexpr rational minMarginGapWidth{ 3, 2 };

// The bounds of the part of the word inside the rectangle.
CSRect getIntersectionRect(const CWordFragment& word, const CSRect& rect)
{
    const auto shape = IrregularShapeOf(word);
    return shape ? shape->Intersected(rect)->Rect() : word.Rect() & rect;
}

// Projects rectangles on both axes of a block; nothing when all are empty.
template<class Weight>
std::optional<std::array<CProfile, AllAxes.size()>> project(
    CArray<CSRect> rects, const CRxycBlock& block, Weight weightOf)
{
    std::erase_if(rects, [](const CSRect& rect) { return rect.IsEmpty(); });
    if (rects.empty())
        return std::nullopt;
    const auto onAxis = [&](TAxis axis) {
        CProfileBuilder builder(block.Rect().Interval(axis));
        for (const CSRect& rect : rects)
            builder.Add(rect.Interval(axis), weightOf(rect, axis));
        return CProfile{ block.Rect().Interval(axis), builder.Build() };
    };
    return std::array{ onAxis(AX_Horizontal), onAxis(AX_Vertical) };
}

} // namespace

// Every other admitted word is noise.
bool CRxycSplitterByObjects::isText(const CWordFragment& word, const CSRect& regionBox) const
{
    return IsSureWordFragment(word) && !IsPossibleOutsideRect(word, regionBox);
}

// How many words cover each column and each row.
std::optional<CRxycSplitterByObjects::CProfiles> CRxycSplitterByObjects::fillTextObjectsCountProfile() const
{
    const CSRect regionBox = block.GetExactRegion()->Rect();
    CArray<CSRect> rects;
    for (const CWordFragment* word : block.WordFragments()) {
        if (isAdmitted(*word) && isText(*word, regionBox))
            rects.push_back(getIntersectionRect(*word, regionBox));
    }
    return project(std::move(rects), block, [](const CSRect&, TAxis) { return 1; });
}

// The area of the noise in each column and each row.
std::optional<CRxycSplitterByObjects::CProfiles> CRxycSplitterByObjects::fillNoiseObjectsWeightProfile() const
{
    const CSRect regionBox = block.GetExactRegion()->Rect();
    CArray<CSRect> rects;
    for (const CWordFragment* word : block.WordFragments()) {
        if (isAdmitted(*word) && !isText(*word, regionBox))
            rects.push_back(getIntersectionRect(*word, regionBox));
    }
    for (const CRasterComponent* component : objects.RasterComponents().GetRectObjects(regionBox)) {
        if (!IsPossibleOutsideRect(*component, regionBox))
            rects.push_back(component->Rect() & regionBox);
    }
    return project(
        std::move(rects), block, [](const CSRect& rect, TAxis axis) { return rect.Length(CrossAxis(axis)); });
}

// Moves a cut that crosses noise to where its gap has the least.
void CRxycSplitterByObjects::correctSplitPoint(CSplitPoint& splitPoint, const CProfile& noise)
{
    if (At(noise.Values, splitPoint.GetPosition() - noise.Extent.start) == 0)
        return;
    const CSInterval gap = splitPoint.Across();
    const CIntervals clearRuns = findHistogramLEIntervals(noise, gap, 0);
    if (const CSInterval* widest = BestBy(clearRuns, &CSInterval::Length))
        splitPoint.SetPosition(widest->start + widest->Length() / 2);
    else
        splitPoint.SetPosition(gap.start + IndexOfLeast(noise.Over(gap)));
}

// In each margin, the cut through the clear strip that lies between noise and text.
CSplitPoints CRxycSplitterByObjects::createMarginSplitPoints(
    TAxis axis, const CIntervals& margins, const CProfile& noise) const
{
    CIntervals strips;
    for (const bool isStart : { true, false }) {
        const CSInterval* margin = FirstThat(margins, [&](CSInterval interval) {
            return isStart ? interval.start == noise.Extent.start : interval.end == noise.Extent.end;
        });
        if (margin == nullptr)
            continue;
        CIntervals clearRuns = findHistogramLEIntervals(noise, *margin, 0);
        filterBoundIntervals(noise.Extent, 0, clearRuns);
        filterIntervalsByLength(clearRuns, minMarginGapWidth.RoundedOf(getMinProfileGapWidth(axis)));
        filterIntervalsByClusterLength(clearRuns);
        if (!clearRuns.empty())
            strips.push_back(isStart ? clearRuns.back() : clearRuns.front());
    }
    filterIntervalsOutOfBlock(block, axis, strips);
    return createSplitPoints(axis, strips);
}

} // namespace Paginax
