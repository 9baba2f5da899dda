/*
 * Builds, chains and inverts affine transforms and applies them to points and rectangles. The
 * converter folds each added step into one matrix through Then, so steps must be added in the
 * order in which they apply. Then and the rectangle mapping both rest on the mapping of a point,
 * and Inverse rests on Then.
 */
#include <paginax/platform/image/CoordinatesConverter.h>

#include <paginax/platform/base/Factory.h>

#include <cmath>
#include <numbers>

namespace Image {
namespace {

// An edge this close to a pixel border lies on it; rounding noise must not widen a rectangle.
constexpr double borderTolerance = 1e-6;

class CCompoundCoordinatesConverter final : public ICompoundCoordinatesConverter {
public:
    void AddStep(const CAffineTransform& step) override { transform = transform.Then(step); }
    CAffineTransform GetTransform() const override { return transform; }

private:
    CAffineTransform transform;
};

const CClassRegistrar<CCompoundCoordinatesConverter> compoundCoordinatesConverterRegistrar(
    L"Image.CompoundCoordinatesConverter");

} // namespace

// With y pointing down, positive degrees turn clockwise: 90 takes (1, 0) to (0, 1), give or take
// rounding.
CAffineTransform CAffineTransform::Rotation(double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return { std::cos(radians), -std::sin(radians), 0, std::sin(radians), std::cos(radians), 0 };
}

CRealPoint CAffineTransform::Apply(CRealPoint point) const
{
    return { XX * point.X + XY * point.Y + DX, YX * point.X + YY * point.Y + DY };
}

CRect CAffineTransform::Apply(const CRect& rect) const
{
    const auto corner = [&](double x, double y) { return Apply(CRealPoint{ x, y }); };
    const CRealPoint corners[] = { corner(rect.left, rect.top), corner(rect.right, rect.top),
        corner(rect.left, rect.bottom), corner(rect.right, rect.bottom) };
    const auto extent = [&](double CRealPoint::*coordinate) {
        const auto [low, high] = std::ranges::minmax(corners, {}, coordinate);
        // The interval grows outwards to whole pixels, less the tolerance: a high edge of
        // 10.0000001 stays 10, while 10.2 becomes 11.
        return CInterval(static_cast<int>(std::floor(low.*coordinate + borderTolerance)),
            static_cast<int>(std::ceil(high.*coordinate - borderTolerance)));
    };
    return CRect::FromIntervals(extent(&CRealPoint::X), extent(&CRealPoint::Y));
}

CAffineTransform CAffineTransform::Then(const CAffineTransform& next) const
{
    const CRealPoint origin = next.Apply(CRealPoint{ DX, DY });
    return { next.XX * XX + next.XY * YX, next.XX * XY + next.XY * YY, origin.X, //
        next.YX * XX + next.YY * YX, next.YX * XY + next.YY * YY, origin.Y };
}

CAffineTransform CAffineTransform::Inverse() const
{
    const double determinant = XX * YY - XY * YX;
    VEXO_ASSUME(determinant != 0);
    // The shift was applied last, so it is undone first, and the inverted matrix then works on
    // what is left. A determinant of 0 flattens the plane and has no inverse.
    return Shift(-DX, -DY).Then({ YY / determinant, -XY / determinant, 0, -YX / determinant, XX / determinant, 0 });
}

CPtr<ICompoundCoordinatesConverter> CreateCoordinatesConverter()
{
    return MakeObject<CCompoundCoordinatesConverter>();
}

} // namespace Image
