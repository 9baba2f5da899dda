/*
 * Grows a hypothesis, a set of rectangles with a common bound, by one object at a time and keeps
 * its rectangles off the anchors. A position names a rectangle and one of its sides, and the
 * permissions hold the positions still worth trying. CanAddObject has to approve an object before
 * AddPictureObject takes it, as the latter asserts what the former tests. The object widens the
 * rectangle if no anchor is in the way; otherwise it gets a rectangle of its own that leads back
 * to the first.
 */
#include "elements/pictures/builder/PictureBuilderHypothesis.h"

#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CHypothesis = CPictureBuilderHypothesis;

// An object joins from no further away than this many times its own size.
constexpr int maxRelativeDistance = 8;
// Less than a sixth of a squared line height is dirt, unless a frame holds it.
constexpr int smallObjectsPerSquare = 6;
// A picture does not grow through slits. In line heights.
constexpr int minAddedRectSize = 3;

void permit(CHypothesis& hypothesis, int index, TSide side)
{
    // Must agree with GetRectIndex and GetSide, which take the number apart. With four sides, side
    // 1 of rectangle 2 is position 9.
    hypothesis.permissions.Set(index * SizeOf(AllSides) + side);
}

void addRectToHypothesis(CHypothesis& hypothesis, const CSRect& rect)
{
    // Done before the push, while the size is still the index that the new rectangle will get.
    for (const TSide side : AllSides)
        permit(hypothesis, SizeOf(hypothesis.rects), side);
    hypothesis.rects.push_back(rect);
    hypothesis.bound |= rect;
}

// A side that moves lengthens its two neighbours, so all three may meet new objects.
void setHypothesisRect(CHypothesis& hypothesis, int index, const CSRect& rect)
{
    for (const TSide moved : AllSides) {
        if (rect.Side(moved) == hypothesis.rects[index].Side(moved))
            continue;
        for (const TSide side : AllSides) {
            if (side != OppositeSide(moved))
                permit(hypothesis, index, side);
        }
    }
    hypothesis.rects[index] = rect;
    hypothesis.bound |= rect;
}

// Moving one of them along the axis would bring them together.
bool areInLine(const CSRect& first, const CSRect& second, TAxis axis)
{
    // Touching is not enough. Along the horizontal axis, rows 0 to 100 and 90 to 200 share 10 and
    // are in line.
    return Overlap(first, second, CrossAxis(axis)) > 0;
}

bool isObjectPositionCorrect(const CSRect& rect, const CSRect& object, TSide side)
{
    // The object must reach past the side, but may begin inside the rectangle.
    return areInLine(rect, object, AxisOf(side)) && Inset(rect, side, object) < 0;
}

bool isObjectNear(const CSRect& rect, const CSRect& object)
{
    // An object 10 pixels long joins across a gap of up to 80, a speck of 3 across 24 at most.
    return maxRelativeDistance * object.MaxDimension()
        >= std::max(HorizontalGap(rect, object), VerticalGap(rect, object));
}

// The object, stretched back to the side.
CSRect calculateMinRectToAddForIncludingObject(const CSRect& object, const CSRect& rect, TSide side)
{
    // For a rectangle that ends at 100 and an object from 120 to 150, the right side gives 100 to
    // 150. An object that already overlaps the side is left as it is.
    return object.Extended(OppositeSide(side), std::max(0, GapBeyond(rect, side, object)));
}

// -1 when no rectangle is in line with the object.
int calculateMinDistanceToObjectByDirection(const CHypothesis& hypothesis, const CSRect& object, TAxis axis)
{
    const auto inLine = Filtered(hypothesis.rects, [&](const CSRect& rect) { return areInLine(rect, object, axis); });
    return inLine.empty() ? -1 : MinOf(inLine, [&](const CSRect& rect) { return Gap(rect, object, axis); });
}

// The first side, clockwise from the left, beyond which the whole anchor lies.
TSide findSideFacing(const CSRect& rect, const CSRect& anchor)
{
    // The anchor must not overlap the rectangle, or no side qualifies. One that lies off a corner
    // qualifies for two sides, and the first is taken.
    const TSide* side = FirstThat(AllSides, [&](TSide tried) { return GapBeyond(rect, tried, anchor) >= 0; });
    VEXO_ASSUME(side != nullptr);
    return *side;
}

} // namespace

CPictureBuilderHypothesisProcessor::CPictureBuilderHypothesisProcessor(
    const CArray<CSeparatorsBox>& boxes, const CArray<const CRectangularArea*>& anchors, int lineHeight)
    : boxes(boxes)
    , anchors(anchors)
    , lineHeight(lineHeight)
{
}

CHypothesis CPictureBuilderHypothesisProcessor::CreateHypothesis(const CSRect& rect) const
{
    VEXO_ASSUME(CanCreateHypothesis(rect));
    CHypothesis hypothesis;
    addRectToHypothesis(hypothesis, rect);
    return hypothesis;
}

bool CPictureBuilderHypothesisProcessor::HasIntersection(const CHypothesis& first, const CHypothesis& second)
{
    // The bounds only rule out quickly; two bent pictures can have overlapping bounds and no
    // rectangle in common.
    return first.bound.Intersects(second.bound)
        && std::ranges::any_of(first.rects, [&](const CSRect& rect) { return AnyOverlaps(second.rects, rect); });
}

bool CPictureBuilderHypothesisProcessor::Contains(const CHypothesis& hypothesis, const CSRect& rect)
{
    // One rectangle has to hold it all; being covered by two together does not count. An empty
    // rectangle within the bound counts as contained, so it is not added as an object.
    return hypothesis.bound.Contains(rect) && std::ranges::any_of(hypothesis.rects, [&](const CSRect& own) {
        return rect.IsEmpty() || own.Contains(rect);
    });
}

void CPictureBuilderHypothesisProcessor::MergeWith(CHypothesis& target, const CHypothesis& source) const
{
    // Only the rectangles that the target had at the start are widened, not those appended from
    // the source. The two must be different objects, because the target's array may grow while the
    // source's is walked.
    const size_t ownCount = target.rects.size();
    for (const CSRect& rect : source.rects) {
        const int index = IndexOfFirst(std::span(target.rects).first(ownCount),
            [&](const CSRect& own) { return own.Intersects(rect) && !doesRectIntesectAnchors(own | rect); });
        if (index == NotFound)
            addRectToHypothesis(target, rect);
        else
            setHypothesisRect(target, index, target.rects[index] | rect);
    }
    PermitInflatesByAllSides(target);
}

void CPictureBuilderHypothesisProcessor::PermitInflatesByAllSides(CHypothesis& hypothesis)
{
    for (int position = 0; GetRectIndex(position) < SizeOf(hypothesis.rects); ++position)
        hypothesis.permissions.Set(position);
}

bool CPictureBuilderHypothesisProcessor::CanAddObject(
    const CHypothesis& hypothesis, const CSRect& object, int position) const
{
    if (!hypothesis.permissions.Has(position))
        return false;
    const CSRect& rect = hypothesis.rects[GetRectIndex(position)];
    const TSide side = GetSide(position);
    if (!isObjectPositionCorrect(rect, object, side) || !isObjectNear(rect, object)
        || !canInflateHypothesisByObject(rect, object)
        || hasRectInHypothesisThatCanBeMergedWithObjectBetter(hypothesis, rect, side, object))
        return false;

    // Comes before inflateRect below, which asserts that its base meets no anchor. With a line
    // height of 30, a rectangle less than 90 in either dimension is refused as a slit; without
    // good lines the limit is negative and refuses none.
    const CSRect bridge = calculateMinRectToAddForIncludingObject(object, rect, side);
    return !bridge.IsEmpty() && !doesRectIntesectAnchors(bridge)
        && inflateRect(bridge, rect | bridge).MinDimension() >= minAddedRectSize * lineHeight;
}

void CPictureBuilderHypothesisProcessor::AddPictureObject(
    CHypothesis& hypothesis, const CSRect& object, int position) const
{
    const CSRect widened = At(hypothesis.rects, GetRectIndex(position)) | object;
    if (doesRectIntesectAnchors(widened))
        addNewObjectRectToHypothesis(hypothesis, object, position);
    else
        setHypothesisRect(hypothesis, GetRectIndex(position), widened);
}

void CPictureBuilderHypothesisProcessor::addNewObjectRectToHypothesis(
    CHypothesis& hypothesis, const CSRect& object, int position) const
{
    // A copy, because adding a rectangle may move the array's storage.
    const CSRect rect = hypothesis.rects[GetRectIndex(position)];
    const CSRect bridge = calculateMinRectToAddForIncludingObject(object, rect, GetSide(position));
    const CSRect added = inflateRect(bridge, rect | bridge);
    addRectToHypothesis(hypothesis, added);
    // The old rectangle spreads toward the new one as far as the anchors let it, so the two fit
    // together around the obstacle.
    setHypothesisRect(hypothesis, GetRectIndex(position), inflateRect(rect, rect | added));
}

// The rectangle, trimmed toward the base until it meets no anchor.
CSRect CPictureBuilderHypothesisProcessor::inflateRect(const CSRect& base, const CSRect& rect) const
{
    VEXO_ASSUME(!doesRectIntesectAnchors(base));
    CSRect trimmed = rect;
    for (const CRectangularArea* anchor : anchors.GetRectObjects(rect)) {
        // Tested against the trimmed rectangle, as an earlier cut may have cleared this anchor
        // already.
        if (anchor->Overlaps(trimmed)) {
            const TSide side = findSideFacing(base, anchor->Rect());
            // With a base from 0 to 100, a rectangle from 0 to 300 and an anchor from 200 to 250,
            // the right side moves to 200. Cutting on the side that faces the anchor leaves the
            // base whole.
            trimmed.SetSide(side, anchor->Rect().Side(OppositeSide(side)));
        }
    }
    VEXO_ASSUME(base.IsEmpty() || trimmed.Contains(base));
    VEXO_ASSUME(!doesRectIntesectAnchors(trimmed));
    return trimmed;
}

bool CPictureBuilderHypothesisProcessor::isSmallObject(const CSRect& object) const
{
    // At a line height of 30, an area of 149 is small and 150 is not. Without good lines the
    // square is 1, so only an empty object is small.
    return smallObjectsPerSquare * object.Area() < Square(lineHeight);
}

bool CPictureBuilderHypothesisProcessor::isObjectInsideBox(const CSRect& object) const
{
    return std::ranges::any_of(boxes, [&](const CSeparatorsBox& box) { return box.Rect().Contains(object); });
}

bool CPictureBuilderHypothesisProcessor::canInflateHypothesisByObject(const CSRect& rect, const CSRect& object) const
{
    if (isSmallObject(object) && !isObjectInsideBox(object))
        return false;
    // Both must lie in the same boxes, so growth does not cross a frame. An object that straddles
    // a frame counts as outside: a rectangle within cannot take it, one without can.
    return std::ranges::all_of(
        boxes, [&](const CSeparatorsBox& box) { return box.Rect().Contains(rect) == box.Rect().Contains(object); });
}

bool CPictureBuilderHypothesisProcessor::canAddObjectWithoutComplicating(
    const CHypothesis& hypothesis, const CSRect& object) const
{
    return std::ranges::any_of(hypothesis.rects, [&](const CSRect& rect) {
        return (areInLine(rect, object, AX_Horizontal) || areInLine(rect, object, AX_Vertical))
            && !doesRectIntesectAnchors(rect | object);
    });
}

bool CPictureBuilderHypothesisProcessor::hasRectInHypothesisThatCanBeMergedWithObjectBetter(
    const CHypothesis& hypothesis, const CSRect& rect, TSide side, const CSRect& object) const
{
    // When plain widening works for this rectangle, no other can do better.
    if (!doesRectIntesectAnchors(rect | object))
        return false;
    const TAxis axis = AxisOf(side);
    // A refusal here leaves the object to the other rectangle's turn. Equal gaps do not refuse, or
    // two rectangles equally near would both turn it down.
    return canAddObjectWithoutComplicating(hypothesis, object)
        || Gap(rect, object, axis) > calculateMinDistanceToObjectByDirection(hypothesis, object, axis);
}

} // namespace Paginax
