// Where a page's motion takes the axes of its objects in the image, and with them how its text lies there.
#pragma once

#include <paginax/platform/base/Axis.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/layout/CommonConstants.h>

#include <array>

namespace Folimar {

class IOrientation;
class IPageObjects;

// Where a motion takes the axes: both stay on their own axes or both are exchanged, each either way. A turn by other
// than quarter turns takes each to the axis that lies nearer.
struct CMovedAxes {
    bool AreExchanged = false;
    // By the axis moved: whether the coordinate that it runs along falls as its own rises.
    std::array<bool, AllAxes.size()> IsReversed{};

    TAxis AxisOf(TAxis axis) const { return AreExchanged ? CrossAxis(axis) : axis; }
    // This motion, then the next.
    CMovedAxes Then(const CMovedAxes& next) const;

    bool operator==(const CMovedAxes&) const = default;
};

// Where the objects' axes run in the image, as the motion goes near a point of the objects.
CMovedAxes AxesInImage(const IPageObjects& pageObjects, CPoint origin);

// The two ends of a line, as pixels.
struct CLineEnds {
    CPoint Start;
    CPoint End;

    bool operator==(const CLineEnds&) const = default;
};

// The centre line of a rectangle of the objects that runs along the axis, from the rectangle's start to its end, with
// both ends where the page's motion takes them in the image: the line goes through the motion as a line, turning with
// the page and keeping which end it starts at, so that it need not run along an axis of the image, nor rise.
CLineEnds CenterLineInImage(const IPageObjects& pageObjects, const CRect& objectsRect, TAxis axis);

// Text that lies in the objects as the orientation says lies in the image as the page's motion takes it, up to the
// motion's skew: turned or mirrored with the objects. An unknown orientation stays unknown.
void MoveToImage(IOrientation& orientation, const CMovedAxes& objectsInImage);

} // namespace Folimar
