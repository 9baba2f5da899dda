#include "toolset/regions/RegionFormer.h"

#include "toolset/geometry/Points.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/regions/RegionFormer.Staircase.h"

namespace Paginax {

using Image::IRegion;
using namespace RegionBorders;

// A border for each side of a rectangle, along all of that side.
class CRegionFormer::CBorders {
public:
    // Each border starts flat, at the same side of `values`.
    CBorders(const CRect& rect, const CRect& values)
        : borders{ CBorder(rect.top, rect.bottom, values.left), CBorder(rect.left, rect.right, values.top),
            CBorder(rect.top, rect.bottom, values.right), CBorder(rect.left, rect.right, values.bottom) }
    {
    }

    CBorder& operator[](TSide side) { return borders[side]; }
    const CBorder& operator[](TSide side) const { return borders[side]; }

private:
    std::array<CBorder, AllSides.size()> borders;
};

namespace {

using CBorders = CRegionFormer::CBorders;
using TRegions = CRegionFormer::TRegions;

// A notch in the outline is filled if it is no wider than a few short lines are high. In points and in line heights.
constexpr int maxNotchWidthInPoints = 24;
constexpr int maxNotchWidthInLines = 3;
// Anything shallower than this, or than a line is high, is left to the staircase. In points.
constexpr int notchDepthInPoints = 8;
// What a side holds where no staircase was traced.
constexpr int untracedValue = -1;

// Pushes a border to one side of a rectangle, along that side: down to its left or top, up to its right or bottom.
void pushToSide(const CRect& rect, TSide side, bool whole, const CBorder& limit, CBorder& border)
{
    const CInterval along = rect.Interval(CrossAxis(AxisOf(side)));
    if (IsStartSide(side))
        decreaseBorder(along.start, along.end, rect.Side(side), whole, limit, border);
    else
        increaseBorder(along.start, along.end, rect.Side(side), whole, limit, border);
}

template<class Visit>
void forEachRect(const TRegions& regions, Visit visit)
{
    for (const auto& region : regions) {
        for (const CRect& rect : region->GetRects())
            visit(rect);
    }
}

// Drops the obstacles that miss the rectangle and clips the others to it.
void clipObstacles(TRegions& obstacles, const CRect& rect)
{
    std::erase_if(obstacles, [&](const auto& obstacle) { return !obstacle->HasIntersection(rect); });
    for (auto& obstacle : obstacles) {
        if (!rect.Contains(obstacle->SurroundingRect()))
            obstacle = obstacle->Intersected(rect);
        VEXO_ASSUME(!obstacle->IsEmpty());
    }
}

void simplifyObstaclesOutside(TRegions& obstacles, const IRegion* neighbourhood)
{
    for (auto& obstacle : obstacles) {
        if (!neighbourhood->HasIntersection(obstacle->SurroundingRect()))
            obstacle = ImageWrapper::CreateRegion(obstacle->SurroundingRect());
    }
}

// No outer border may reach past the middle of what is covered.
void keepOffMiddle(TAxis axis, const CBorders& inner, CBorders& outer)
{
    const CBorder& first = inner[StartSide(axis)];
    const int start = first.GetMinPoint(first.GetStart(), first.GetEnd());
    const int end = inner[EndSide(axis)].GetMaxPoint(first.GetStart(), first.GetEnd());
    if (start >= end)
        return;
    const int half = (end - start) / 2;
    correctBorderByMax(start + half, outer[StartSide(axis)]);
    correctBorderByMin(end - half, outer[EndSide(axis)]);
}

CBorders traceSides(const CRect& rect, const CBorders& inner, const CBorders& outer, int margin, bool tight)
{
    CBorders sides(rect, { untracedValue, untracedValue, untracedValue, untracedValue });
    for (const TAxis axis : AllAxes) {
        const TSide start = StartSide(axis);
        const TSide end = EndSide(axis);
        createMostSimpleBorder(outer[start], inner[start], margin, false, !tight, sides[start]);
        createMostSimpleBorder(inner[end], outer[end], margin, true, tight, sides[end]);
        correctBorders(sides[start], sides[end]);
    }
    return sides;
}

// Adds what lies between one side of the rectangle and its border.
void addCuts(const CRect& rect, TSide side, const CBorder& border, ImageWrapper::CRegionBuilder& cuts)
{
    CArray<int16_t> values;
    CArray<int> lengths;
    border.GetData(values, lengths);
    VEXO_ASSUME(values.size() == lengths.size());
    int start = border.GetStart();
    for (size_t run = 0; run < values.size(); start += lengths[run++]) {
        const CRect strip = rect.WithInterval(CrossAxis(AxisOf(side)), { start, start + lengths[run] });
        cuts.Add(strip.WithSide(OppositeSide(side), values[run]));
    }
    VEXO_ASSUME(start == border.GetEnd());
}

} // namespace

const TRegions CRegionFormer::noRegions;

CRegionFormer::CRegionFormer(const IRegion* frame, int resolution, int lineHeight, const TRegions& regionsToCover,
    const TRegions& regionsToAvoid, const TRegions& auxiliaryRegions)
    : frame(frame)
    , resolution(resolution)
    , lineHeight(lineHeight)
    , regionsToCover(regionsToCover)
    , regionsToAvoid(regionsToAvoid)
    , auxiliaryRegions(auxiliaryRegions)
{
    VEXO_ASSUME(frame != nullptr && !frame->IsEmpty());
}

CPtr<IRegion> CRegionFormer::FormRegion(int margin, bool tight, bool simplifyFarObstacles) const
{
    TRegions obstacles = regionsToAvoid;
    if (tight) {
        CRect reach = UnionOfRects(regionsToCover, &IRegion::SurroundingRect).Inflated(margin);
        reach.right = std::max(reach.left, reach.right);
        reach.bottom = std::max(reach.top, reach.bottom);
        clipObstacles(obstacles, reach);
        if (obstacles.empty() && frame->Contains(reach))
            return ImageWrapper::CreateRegion(reach);
    }

    const CPtr<IRegion> covered = createRegion(regionsToCover);
    if (simplifyFarObstacles)
        simplifyObstaclesOutside(obstacles, covered->Inflated(margin, margin));

    // An inner border starts at the opposite edge, and stays there where nothing is to be covered.
    const CRect rect = frame->SurroundingRect() | covered->SurroundingRect();
    CBorders inner(rect, { rect.right, rect.bottom, rect.left, rect.top });
    CBorders outer(rect, rect);
    createBorders(!tight, obstacles, inner, outer);

    const CPtr<IRegion> formed = createRegion(rect, traceSides(rect, inner, outer, margin, tight));
    return correctRegion(formed, covered, createRegion(obstacles));
}

// The inner borders become how far the covered regions reach, the outer ones how far the result may go.
void CRegionFormer::createBorders(bool correct, const TRegions& obstacles, CBorders& inner, CBorders& outer) const
{
    forEachRect(regionsToCover, [&](const CRect& rect) {
        for (const TSide side : AllSides)
            pushToSide(rect, side, false, outer[side], inner[side]);
    });
    straightenBorders(inner);

    breakBorders(inner, outer);
    forEachRect(obstacles, [&](const CRect& rect) {
        for (const TSide side : AllSides)
            pushToSide(rect, OppositeSide(side), true, inner[side], outer[side]);
    });

    if (correct) {
        for (const TAxis axis : AllAxes)
            keepOffMiddle(axis, inner, outer);
    }
}

// Pulls the outer borders in to the first and the last pixel of the frame's rows and columns.
void CRegionFormer::breakBorders(const CBorders& inner, CBorders& outer) const
{
    for (const TAxis axis : AllAxes) {
        const TSide start = StartSide(axis);
        const TSide end = EndSide(axis);
        for (const CRect& band :
            axis == AX_Horizontal ? frame->GetFilledRects() : frame->Transposed()->GetFilledRects()) {
            increaseBorder(band.top, band.bottom, band.left, false, inner[start], outer[start]);
            decreaseBorder(band.top, band.bottom, band.right, false, inner[end], outer[end]);
        }
    }
}

void CRegionFormer::straightenBorders(CBorders& borders) const
{
    for (const TAxis axis : AllAxes) {
        straightenBorderLower(getMaxBorderDistance(), getMaxBorderDifference(), borders[StartSide(axis)]);
        straightenBorderUpper(getMaxBorderDistance(), getMaxBorderDifference(), borders[EndSide(axis)]);
    }
}

int CRegionFormer::getMaxBorderDistance() const
{
    return std::min(FromPunctsToPixels(maxNotchWidthInPoints, resolution), maxNotchWidthInLines * lineHeight);
}

int CRegionFormer::getMaxBorderDifference() const
{
    return std::min(FromPunctsToPixels(notchDepthInPoints, resolution), lineHeight);
}

// The union of the regions that meet the frame, each taken whole.
CPtr<IRegion> CRegionFormer::createRegion(const TRegions& regions) const
{
    const auto meetsFrame = [&](const auto& region) { return frame->HasIntersection(region); };
    return ImageWrapper::UniteRegions(regions | std::views::filter(meetsFrame));
}

CPtr<IRegion> CRegionFormer::createRegion(const CRect& rect, const CBorders& borders)
{
    ImageWrapper::CRegionBuilder cuts;
    for (const TSide side : AllSides)
        addCuts(rect, side, borders[side], cuts);
    return ImageWrapper::CreateRegion(rect)->Subtracted(cuts.Build());
}

// The staircases know the regions only by their outlines; this makes the result exact.
CPtr<IRegion> CRegionFormer::correctRegion(const IRegion* formed, const IRegion* covered, const IRegion* avoided) const
{
    CPtr<IRegion> result = formed->Subtracted(avoided->Subtracted(covered));
    for (const CPtr<IRegion>& part : formed->GetConnectedRegions()) {
        if (!part->HasIntersection(covered))
            result->Subtract(part);
    }
    result->Unite(covered);
    result->Intersect(frame);
    return result;
}

// The former demands nothing of an outline.
bool CRegionFormer::isSimpleRegion(const IRegion*, const CBorders&)
{
    return true;
}

} // namespace Paginax
