// A rigid motion of the page: shifts, quarter turns and mirrors, which are exact, and small rotations, which round.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/layout/CommonConstants.h>

#include <vector>

namespace Image {
class IImage;
class IRegion;
} // namespace Image

namespace Folimar {

class CPageTransform {
public:
    // Moves nothing.
    CPageTransform() = default;

    static CPageTransform Shift(int dx, int dy);
    // These two take the image of the given size onto its turned or mirrored copy.
    static CPageTransform Turn(TRotationType rotation, CSize size);
    static CPageTransform Mirror(CSize size);
    // Clockwise about the origin.
    static CPageTransform Rotation(double degrees);

    // This motion, then the next.
    [[nodiscard]] CPageTransform Then(const CPageTransform& next) const;
    // The same, where the turns of the two cancel out to whole quarter turns: then what is left of them is only the
    // rounding of their sines and cosines, which is taken out, so that the product keeps the axes and rounds nothing.
    [[nodiscard]] CPageTransform ThenCancelling(const CPageTransform& next) const;
    [[nodiscard]] CPageTransform Inverse() const;
    bool IsIdentity() const { return *this == CPageTransform(); }
    // Whether rectangles stay rectangles.
    bool KeepsAxes() const;

    // The pixel that the centre of a pixel falls on.
    CPoint Apply(CPoint point) const;
    // The bounding rectangle of the moved rectangle; an empty one stays empty.
    CRect Apply(const CRect& rect) const;
    // Whether the bounding rectangle of the moved rectangle lies within the bounds. Asked before a motion given from
    // outside is applied: it is answered without rounding to int, so that it holds for motions of any size.
    bool MovesWithin(const CRect& rect, const CRect& bounds) const;
    // The pixels whose centres the moved region covers; never empty for a region that is not.
    CPtr<Image::IRegion> Apply(const Image::IRegion& region) const;
    // Appends rectangles that make up the pixels whose centres the moved rectangle covers.
    void AppendCovered(const CRect& rect, std::vector<CRect>& covered) const;

    bool operator==(const CPageTransform&) const = default;

private:
    // One coordinate of the result, as a function of both of the source.
    struct CRow {
        double ByX;
        double ByY;
        double Offset;

        double At(double x, double y) const { return ByX * x + ByY * y + Offset; }
        bool operator==(const CRow&) const = default;
    };

    CRow newX{ 1, 0, 0 };
    CRow newY{ 0, 1, 0 };

    CPageTransform(CRow newX, CRow newY);
};

// The image as the motion lays it on a canvas of the given size, from (0, 0). Black-and-white ink is moved exactly;
// the pixels of other images are taken from where the inverse motion falls, beyond the image's edges repeating them,
// so that no false border appears.
CPtr<Image::IImage> MoveImage(const Image::IImage& image, const CPageTransform& motion, CSize size);

} // namespace Folimar
