// Straightens grown pictures by the frames and rules around them, and reduces them to few rectangles.
#include "elements/pictures/builder/PictureBuilder.h"

#include "elements/lines/LineFragmentsSplitter.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A piece of a line that rates above this may still be text.
constexpr CQuality minQualityForPossibleLine{ 341 };
// A picture takes the shape of a box when it covers this much of the box, and the box this much of both.
constexpr rational maxPossibleAreasRatioForSeparatorBox{ 2, 3 };
// A side that is this near the box's, for the size of the box, stays where it is.
constexpr rational maxPossibleRelativeBorderDiffWithBoxBorder{ 1, 25 };

// How far from a picture a border may lie, and how far it may stick out at the ends.
constexpr int maxBorderDistanceInPuncts = 36;
constexpr int maxBorderOverhangInPuncts = 36;
constexpr int minBorderLengthInPuncts = 30;

bool nearlyFills(const CSRect& bound, const CSRect& box)
{
    return IntersectionArea(bound, box) >= maxPossibleAreasRatioForSeparatorBox.CeilOf(box.Area())
        && box.Area() >= maxPossibleAreasRatioForSeparatorBox.CeilOf((bound | box).Area());
}

} // namespace

void CPictureBuilder::correctHypothesesBySeparators()
{
    for (CHypothesis& hypothesis : hypotheses) {
        PollAnalysisCancellation();
        if (!correctHypothesesBySeparatorBoxes(hypothesis)) {
            correctHypothesisBySeparators(hypothesis, AX_Horizontal);
            correctHypothesisBySeparators(hypothesis, AX_Vertical);
        }
    }
}

bool CPictureBuilder::correctHypothesesBySeparatorBoxes(CHypothesis& hypothesis) const
{
    CSRect& bound = hypothesis.bound;
    const CSeparatorsBox* box =
        FirstThat(separatorsBoxes, [&](const CSeparatorsBox& tried) { return nearlyFills(bound, tried.Rect()); });
    if (box == nullptr)
        return false;

    const CSRect& frame = box->Rect();
    for (const TSide side : AllSides) {
        if (maxPossibleRelativeBorderDiffWithBoxBorder * frame.Length(AxisOf(side)) < Inset(frame, side, bound))
            bound.SetSide(side, frame.Side(side));
    }
    hypothesis.rects = { bound };
    return true;
}

// Widens the rectangles along the axis. The bound stays, so that both axes look for borders from the same place.
void CPictureBuilder::correctHypothesisBySeparators(CHypothesis& hypothesis, TAxis axis) const
{
    const int reach = FromPunctsToPixels(maxBorderDistanceInPuncts, resolution);
    const CSRect strip = hypothesis.bound.InflatedAlong(axis, reach) & regionRect;
    for (const CRectangularArea* border : collectBorderSeparatorsCandidates(strip, axis)) {
        for (CSRect& rect : hypothesis.rects) {
            const CSRect widened = rect.WithInterval(axis, rect.Interval(axis) | border->Rect().Interval(axis));
            if (!hasIntersectionWithGoodLines(widened))
                rect = widened;
        }
    }
}

// The separators that run across the axis.
CPictureBuilder::CAreas CPictureBuilder::collectBorderSeparatorsCandidates(const CSRect& strip, TAxis axis) const
{
    const TAxis along = CrossAxis(axis);
    CAreas candidates;
    objects->BlackSeparators(along == AX_Vertical).GetRectObjects(strip, candidates);
    objects->GradientSeparators(along == AX_Vertical).GetRectObjects(strip, candidates);

    const int minLength = FromPunctsToPixels(minBorderLengthInPuncts, resolution);
    const int slack = FromPunctsToPixels(maxBorderOverhangInPuncts, resolution);
    std::erase_if(candidates, [&](const CRectangularArea* separator) {
        const CInterval extent = separator->Rect().Interval(along);
        return extent.Length() < minLength || extent.Inflated(slack).Overlap(strip.Interval(along)) < extent.Length();
    });
    return candidates;
}

void CPictureBuilder::simplifyHypotheses()
{
    for (CHypothesis& hypothesis : hypotheses) {
        PollAnalysisCancellation();
        simplifyHypothesis(hypothesis);
    }
}

void CPictureBuilder::simplifyHypothesis(CHypothesis& hypothesis) const
{
    CArray<CSRect>& rects = hypothesis.rects;
    for (int i = SizeOf(rects) - 1; i > 0; --i) {
        CSRect* earlier = FirstThat(std::span(rects).first(i) | std::views::reverse,
            [&](const CSRect& other) { return rects[i].Intersects(other) && canUnitedRects(rects[i], other); });
        if (earlier != nullptr)
            *earlier |= std::exchange(rects[i], CSRect());
    }

    const auto filled = ImageWrapper::CreateRegion(rects);
    ImageWrapper::FillHoles(filled);
    ImageWrapper::FillHorzSpaces(filled);
    rects = ImageWrapper::GetRegionRects(filled);
}

bool CPictureBuilder::canUnitedRects(const CSRect& first, const CSRect& second) const
{
    const CSRect united = first | second;
    return !hasIntersectionWithGoodLines(united) || canCorrectGoodLinesThatIntersectWithRect(united);
}

// Whether the lines reach into the rectangle only with rubbish that can be cut off them.
bool CPictureBuilder::canCorrectGoodLinesThatIntersectWithRect(const CSRect& rect) const
{
    CArray<CPtr<const CLineFragment>> crossing;
    goodLines.GetRectObjects(rect, crossing);
    CArray<CPtr<const CLineFragment>> parts;
    CLineFragmentsSplitter(crossing, resolution).Split(parts);
    if (parts.size() < 2 * crossing.size())
        return false;
    return std::ranges::none_of(ItemsOverlapping(parts, rect), [&](const CLineFragment* part) {
        return linesCalculator.QualifiedLine(part).quality > minQualityForPossibleLine;
    });
}

} // namespace Paginax
