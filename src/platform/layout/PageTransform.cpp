/*
 * Moves points, rectangles, regions and images by rigid motions, each kept as two rows that give
 * the new x and the new y from the old ones. Motions are built by the static makers and chained
 * with Then. Points move by pixel centres, rectangles by their corners. Regions and
 * black-and-white images go through AppendCovered, while other images are filled by looking back
 * through the inverse.
 */
#include <paginax/platform/layout/PageTransform.h>

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Region.h>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace Folimar {
namespace {

// From a pixel's corner to its centre.
constexpr double halfPixel = 0.5;
// The rounding that a product of motions, whose sines and cosines are rounded, leaves on a whole number: far below
// what moves a pixel on a page of any size.
constexpr double roundingLeft = 1e-9;

// A plain cast rounds toward zero and would put -0.5 in pixel 0 instead of pixel -1.
int floorToInt(double value)
{
    return static_cast<int>(std::floor(value));
}

int ceilToInt(double value)
{
    return static_cast<int>(std::ceil(value));
}

// The pixels x of a row at whose centres origin + slope * x lies within the bounds. The slope is not 0.
CInterval pixelsWithin(double origin, double slope, CInterval bounds, CInterval row)
{
    // With origin 0, slope 1 and bounds 2 to 5, the crossings 1.5 and 4.5 round up to 2 and 5:
    // pixels 2, 3 and 4. Clamping comes before the cast, because a slope near 0 can give a
    // crossing too large for an int.
    const auto crossing = [&](int bound) {
        return ceilToInt(std::clamp<double>((bound - origin) / slope - halfPixel, row.start, row.end));
    };
    const int atStart = crossing(bounds.start);
    const int atEnd = crossing(bounds.end);
    // A negative slope meets the end of the bounds first, so the two crossings are put in order.
    return { std::min(atStart, atEnd), std::max(atStart, atEnd) };
}

CPtr<Image::IImage> moveInk(const Image::IImage& image, const CPageTransform& motion, const Image::CImageFormat& format)
{
    const CRect canvas(0, 0, format.Width, format.Height);
    // The canvas is moved back to find the part of the image that can reach it; rows and strokes
    // outside that part are skipped.
    const CRect source = motion.Inverse().Apply(canvas) & CRect(0, 0, image.GetWidth(), image.GetHeight());
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    std::vector<CRect> pieces;
    for (int y = source.top; y < source.bottom; ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            if (const CRect run = source & CRect(stroke.Start, y, stroke.End, y + 1); !run.IsEmpty())
                motion.AppendCovered(run, pieces);
        }
    }
    // A run that starts inside the source part can still reach past the canvas once moved.
    for (CRect& piece : pieces)
        piece &= canvas;
    const auto ink = Image::MakeRegion(pieces);

    std::vector<Image::CRleStroke> lines;
    for (int y = 0; y < format.Height; ++y) {
        std::ranges::copy(ink->GetRuns(y), std::back_inserter(lines));
        // Each line ends with a sentinel, also one without strokes, so that the lines stay in step
        // with the rows.
        lines.push_back(Image::CRleStroke::Sentinel);
    }
    return Image::CreateRleImage(format, std::move(lines));
}

CPtr<Image::IImage> moveTones(
    const Image::IImage& image, const CPageTransform& motion, const Image::CImageFormat& format)
{
    auto result = Image::CreateImage(image.GetColorType(), format);
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const auto writer = result->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CConstPixels source = reader->GetPixels();
    const Image::CPixels target = writer->GetPixels();
    const CPageTransform back = motion.Inverse();
    for (int y = 0; y < target.Height; ++y) {
        for (int x = 0; x < target.Width; ++x) {
            // Going from target to source gives every target pixel a value, where going forward
            // could leave holes in a rotated image. A target pixel that comes from outside the
            // source takes the nearest edge pixel.
            const CPoint from = back.Apply(CPoint(x, y));
            std::copy_n(source.Pixel(std::clamp(from.x, 0, source.Width - 1), std::clamp(from.y, 0, source.Height - 1)),
                source.BytesPerPixel, target.Pixel(x, y));
        }
    }
    return result;
}

} // namespace

CPageTransform::CPageTransform(CRow newX, CRow newY)
    : newX(newX)
    , newY(newY)
{
}

CPageTransform CPageTransform::Shift(int dx, int dy)
{
    return { { 1, 0, static_cast<double>(dx) }, { 0, 1, static_cast<double>(dy) } };
}

// The size is that of the page before the turn, and the offsets bring the turned page back to
// start at 0, 0. On a page of 100 by 200, clockwise takes pixel (0, 0) from its centre (0.5, 0.5)
// to (199.5, 0.5), which is pixel (199, 0). An empty size turns about the origin. The rotation
// must be known.
CPageTransform CPageTransform::Turn(TRotationType rotation, CSize size)
{
    const double width = size.Width();
    const double height = size.Height();
    switch (rotation) {
    case RT_NoRotation:
        return {};
    case RT_Clockwise:
        return { { 0, -1, height }, { 1, 0, 0 } };
    case RT_Counterclockwise:
        return { { 0, 1, 0 }, { -1, 0, width } };
    case RT_UpsideDown:
        return { { -1, 0, width }, { 0, -1, height } };
    default:
        VEXO_UNREACHABLE();
    }
}

CPageTransform CPageTransform::Mirror(CSize size)
{
    return { { -1, 0, static_cast<double>(size.Width()) }, { 0, 1, 0 } };
}

// About the origin, and clockwise for positive degrees as y runs down. The rounded cosine of 90
// degrees is not exactly 0, so KeepsAxes does not hold for such a rotation, as it does for a Turn.
CPageTransform CPageTransform::Rotation(double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return { { std::cos(radians), -std::sin(radians), 0 }, { std::sin(radians), std::cos(radians), 0 } };
}

// This motion comes first and the next one second. Shift(5, 0) and then a mirror of width 100
// takes x to 95 - x; the other order gives 105 - x.
CPageTransform CPageTransform::Then(const CPageTransform& next) const
{
    const auto compose = [this](const CRow& row) {
        return CRow{ row.ByX * newX.ByX + row.ByY * newY.ByX, row.ByX * newX.ByY + row.ByY * newY.ByY,
            row.At(newX.Offset, newY.Offset) };
    };
    return { compose(next.newX), compose(next.newY) };
}

CPageTransform CPageTransform::ThenCancelling(const CPageTransform& next) const
{
    const CPageTransform product = Then(next);
    const auto whole = [](double value) {
        const double nearest = std::round(value);
        return std::abs(value - nearest) <= roundingLeft ? nearest : value;
    };
    const auto wholeRow = [&](const CRow& row) { return CRow{ whole(row.ByX), whole(row.ByY), whole(row.Offset) }; };
    const CPageTransform cancelled(wholeRow(product.newX), wholeRow(product.newY));
    // The rounded values are used only when they make a motion that keeps the axes; any other
    // product is returned unrounded.
    return cancelled.KeepsAxes() ? cancelled : product;
}

CPageTransform CPageTransform::Inverse() const
{
    // The inverse of a rigid motion's matrix is its transpose.
    const auto rowOf = [this](double byX, double byY) {
        // The offset is turned back and negated. For the clockwise turn of height 200, x is the
        // moved y, and y is 200 less the moved x.
        return CRow{ byX, byY, -(byX * newX.Offset + byY * newY.Offset) };
    };
    return { rowOf(newX.ByX, newY.ByX), rowOf(newX.ByY, newY.ByY) };
}

bool CPageTransform::KeepsAxes() const
{
    // In a rigid motion one zero entry means a whole number of quarter turns, perhaps mirrored, so
    // any one of the four is enough. The comparison is exact.
    return newX.ByX == 0 || newX.ByY == 0 || newY.ByX == 0 || newY.ByY == 0;
}

CPoint CPageTransform::Apply(CPoint point) const
{
    // With corners in place of centres, a mirror of width 100 would take pixel 0 to 100, outside
    // the page, and not to 99.
    const double x = point.x + halfPixel;
    const double y = point.y + halfPixel;
    return { floorToInt(newX.At(x, y)), floorToInt(newY.At(x, y)) };
}

CRect CPageTransform::Apply(const CRect& rect) const
{
    // An empty rectangle keeps its place only under the identity; otherwise the result is a
    // default one.
    if (rect.IsEmpty())
        return IsIdentity() ? rect : CRect();
    // The extremes lie at corners and are rounded outward. A 10 by 10 square at the origin,
    // rotated by 45 degrees, spans x from -7.07 to 7.07, so -8 to 8.
    const auto extent = [&](const CRow& row) {
        const auto [low, high] = std::minmax({ row.At(rect.left, rect.top), row.At(rect.right, rect.top),
            row.At(rect.left, rect.bottom), row.At(rect.right, rect.bottom) });
        return CInterval(floorToInt(low), ceilToInt(high));
    };
    return CRect::FromIntervals(extent(newX), extent(newY));
}

// Compares the corners unrounded: touching the bounds counts as within, and passing them by a
// rounding error does not.
bool CPageTransform::MovesWithin(const CRect& rect, const CRect& bounds) const
{
    const auto isWithin = [&](const CRow& row, CInterval interval) {
        const auto [low, high] = std::minmax({ row.At(rect.left, rect.top), row.At(rect.right, rect.top),
            row.At(rect.left, rect.bottom), row.At(rect.right, rect.bottom) });
        return interval.start <= low && high <= interval.end;
    };
    return isWithin(newX, bounds.HorzInterval()) && isWithin(newY, bounds.VertInterval());
}

CPtr<Image::IRegion> CPageTransform::Apply(const Image::IRegion& region) const
{
    if (IsIdentity())
        return region.Copy();
    std::vector<CRect> covered;
    for (const CRect& rect : region.GetRects())
        AppendCovered(rect, covered);
    // A few pixels can fall between the centres.
    if (covered.empty())
        covered.push_back(Apply(region.SurroundingRect()));
    return Image::MakeRegion(covered);
}

// Adds to the list without clearing it. When the axes are kept, one rectangle is enough; otherwise
// there is one run per row, of the pixels whose centres come from inside the rectangle.
void CPageTransform::AppendCovered(const CRect& rect, std::vector<CRect>& covered) const
{
    const CRect bounds = Apply(rect);
    // This must come before the row loop: past it no entry is 0, so pixelsWithin can divide by
    // either slope.
    if (KeepsAxes()) {
        covered.push_back(bounds);
        return;
    }
    const CPageTransform back = Inverse();
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const auto within = [&](const CRow& row, CInterval source, CInterval pixels) {
            return pixelsWithin(row.At(0, y + halfPixel), row.ByX, source, pixels);
        };
        // The inner call keeps the pixels that come from within the rectangle's width, and the
        // outer one narrows those by its height.
        const CInterval run =
            within(back.newY, rect.VertInterval(), within(back.newX, rect.HorzInterval(), bounds.HorzInterval()));
        if (!run.IsEmpty())
            covered.emplace_back(run.start, y, run.end, y + 1);
    }
}

// The size is that of the result, whatever the motion; what moves outside it is cut off.
CPtr<Image::IImage> MoveImage(const Image::IImage& image, const CPageTransform& motion, CSize size)
{
    const auto format = Image::CImageFormat(*image.GetInfo()).Resized(size.Width(), size.Height());
    return (image.IsBlackWhite() ? moveInk : moveTones)(image, motion, format);
}

} // namespace Folimar
