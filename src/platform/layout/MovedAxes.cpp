#include <paginax/platform/layout/MovedAxes.h>

#include <paginax/platform/layout/Orientation.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/PageTransform.h>

#include <cstdlib>

namespace Folimar {
namespace {

// Long enough that rounding to whole pixels cannot hide which way an axis of the objects runs in the image.
constexpr int axisProbeLength = 4096;

// The move takes a point to a point.
CMovedAxes axesMovedBy(const auto& move, CPoint origin)
{
    const CPoint movedOrigin = move(origin);
    const auto probe = [&](TAxis axis) {
        return move(origin + CPoint::FromAxis(axis, axisProbeLength, 0)) - movedOrigin;
    };
    const std::array probes{ probe(AX_Horizontal), probe(AX_Vertical) };
    const auto travelOn = [&](bool areExchanged) {
        const auto along = [&](TAxis axis) {
            return std::abs(probes[axis].Along(areExchanged ? CrossAxis(axis) : axis));
        };
        return along(AX_Horizontal) + along(AX_Vertical);
    };
    CMovedAxes axes{ .AreExchanged = travelOn(true) > travelOn(false) };
    for (const TAxis axis : AllAxes)
        axes.IsReversed[axis] = probes[axis].Along(axes.AxisOf(axis)) < 0;
    return axes;
}

// Where the turn of a known orientation takes the axes of upright text. A mirrored text had its left and right
// changed before it was turned.
CMovedAxes axesOf(TRotationType rotation, bool isMirrored)
{
    const CPageTransform motion =
        (isMirrored ? CPageTransform::Mirror({}) : CPageTransform()).Then(CPageTransform::Turn(rotation, {}));
    return axesMovedBy([&](CPoint point) { return motion.Apply(point); }, {});
}

} // namespace

CMovedAxes CMovedAxes::Then(const CMovedAxes& next) const
{
    CMovedAxes axes{ .AreExchanged = AreExchanged != next.AreExchanged };
    for (const TAxis axis : AllAxes)
        axes.IsReversed[axis] = IsReversed[axis] != next.IsReversed[AxisOf(axis)];
    return axes;
}

CMovedAxes AxesInImage(const IPageObjects& pageObjects, CPoint origin)
{
    return axesMovedBy([&](CPoint point) { return pageObjects.ToImage(point); }, origin);
}

CLineEnds CenterLineInImage(const IPageObjects& pageObjects, const CRect& objectsRect, TAxis axis)
{
    const int centerLine = objectsRect.Center(CrossAxis(axis));
    return { pageObjects.ToImage(CPoint::FromAxis(axis, objectsRect.Start(axis), centerLine)),
        pageObjects.ToImage(CPoint::FromAxis(axis, objectsRect.End(axis), centerLine)) };
}

void MoveToImage(IOrientation& orientation, const CMovedAxes& objectsInImage)
{
    if (orientation.Rotation() == RT_Unknown)
        return;
    const CMovedAxes inImage = axesOf(orientation.Rotation(), orientation.IsMirrored()).Then(objectsInImage);
    for (const bool isMirrored : { false, true }) {
        for (const TRotationType rotation : { RT_NoRotation, RT_Clockwise, RT_Counterclockwise, RT_UpsideDown }) {
            if (axesOf(rotation, isMirrored) == inImage) {
                orientation.SetRotation(rotation);
                orientation.SetMirrored(isMirrored);
                return;
            }
        }
    }
    VEXO_UNREACHABLE();
}

} // namespace Folimar
