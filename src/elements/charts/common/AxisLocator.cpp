/*
 * Picks the black separators of one region that can serve as the axes of a chart. They are
 * gathered once, at construction, and filtered anew for each chart. The search proposes a vertical
 * separator at the left edge and one horizontal separator for each half of the chart; only when
 * all three are known does the choice between them begin. Null marks an axis that was not found or
 * was dropped.
 */
#include "elements/charts/common/AxisLocator.h"

#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// How much an axis may fall short of either end of the chart. In inches.
constexpr rational maxAxisShortfall{ 1, 30 };
// A rule so many times higher than the chart is something else.
constexpr int maxVerticalAxisRatio = 16;
// From the chart to a horizontal axis. In text heights.
constexpr int maxHorizontalAxisDistance = 2;
// How closely two axes meet. In points.
constexpr int cornerTolerance = 5;

} // namespace

// The separator lists are filled by a method that reads regionRect and extractedObjects, so the
// class must keep declaring those two first.
CAxisLocator::CAxisLocator(const Image::IRegion& region, const IExtractedObjects& extractedObjects,
    const CLineFragments* lines, int textHeight)
    : region(region)
    , regionRect(region.Rect())
    , extractedObjects(extractedObjects)
    , resolution(extractedObjects.Resolution())
    , lines(lines)
    , textHeight(textHeight)
    , horzSeparators(initSeparators(false))
    , vertSeparators(initSeparators(true))
{
}

CArray<const CBlackSeparator*> CAxisLocator::initSeparators(bool isVertical) const
{
    const auto separators = extractedObjects.BlackSeparators(isVertical).GetRectObjects(regionRect);
    for (const CBlackSeparator* separator : separators)
        VEXO_ASSUME(separator->IsVertical() == isVertical);
    return ItemsInside(separators, regionRect);
}

bool CAxisLocator::AddCoordinateAxisTo(CChartWithAxes& chart) const
{
    // Starting from no axes, a nonzero count at the end means that this call added one.
    if (chart.AxesCount() > 0)
        return false;
    const CCoordinateAxes axes = LocateCoordinateAxesFor(chart);
    if (axes.Vertical != nullptr)
        chart.SetVerticalAxis(axes.Vertical);
    for (const CBlackSeparator* horizontal : { axes.Lower, axes.Upper }) {
        if (horizontal != nullptr)
            chart.SetHorizontalAxis(horizontal);
    }
    return chart.AxesCount() > 0;
}

CCoordinateAxes CAxisLocator::LocateCoordinateAxesFor(const CChart& chart) const
{
    CCoordinateAxes axes{ .Vertical = findVerticalCoordinateAxisTo(chart) };
    findHorizontalCoordinateAxesTo(chart, axes);

    const auto formsCorner = [&](const CBlackSeparator* horizontal) {
        return horizontal != nullptr && axes.Vertical != nullptr && canBeCoordinateAxes(*horizontal, *axes.Vertical);
    };
    // A corner at the bottom wins even if the upper separator meets the vertical one as well.
    if (formsCorner(axes.Lower))
        axes.Upper = nullptr;
    else if (formsCorner(axes.Upper))
        axes.Lower = nullptr;

    // Of two that do not meet, the one nearer to the chart stays.
    for (const CBlackSeparator** horizontal : { &axes.Lower, &axes.Upper }) {
        if (*horizontal == nullptr || axes.Vertical == nullptr || formsCorner(*horizontal))
            continue;
        // The lower one is compared first, and a tie keeps the vertical. With gaps of 3 for the
        // vertical, 8 for the lower and 1 for the upper, the lower goes, then the vertical, and
        // the upper stays.
        if (HorizontalGap(axes.Vertical->Rect(), chart.Rect()) > VerticalGap((*horizontal)->Rect(), chart.Rect()))
            axes.Vertical = nullptr;
        else
            *horizontal = nullptr;
    }
    // Both are left only when there is no vertical axis; the lower is then taken even if the upper
    // is nearer.
    if (axes.Lower != nullptr)
        axes.Upper = nullptr;
    return axes;
}

bool CAxisLocator::spansChart(const CBlackSeparator& separator, const CChart& chart) const
{
    const int shortfall = std::max(maxAxisShortfall.TruncOf(resolution), 1);
    const TAxis along = separator.Axis();
    // At 300 dpi the shortfall is 10 pixels, so a separator from 110 to 500 spans a chart from 100
    // to 510. Longer ones pass too; the callers limit the excess.
    return separator.Rect().Interval(along).Inflated(shortfall).Contains(chart.Rect().Interval(along));
}

const CBlackSeparator* CAxisLocator::findVerticalCoordinateAxisTo(const CChart& chart) const
{
    // Negative inside the chart. For a chart starting at 200, text 30 high and a separator 4 wide,
    // the centre may lie from 170 to 204.
    const auto distance = [&](const CBlackSeparator* separator) { return chart.Left() - separator->Rect().CenterX(); };
    const auto candidates = Filtered(vertSeparators, [&](const CBlackSeparator* separator) {
        return spansChart(*separator, chart) && separator->Height() <= maxVerticalAxisRatio * chart.Height()
            && -separator->Width() <= distance(separator) && distance(separator) <= textHeight;
    });
    return LeastBy(candidates, distance);
}

void CAxisLocator::findHorizontalCoordinateAxesTo(const CChart& chart, CCoordinateAxes& axes) const
{
    const auto nearestAt = [&](TSide side) {
        const auto distance = [&](const CBlackSeparator* separator) {
            return std::max(OutwardSign(side) * (separator->Rect().CenterY() - chart.Rect().Side(side)), 0);
        };
        const auto candidates = Filtered(horzSeparators, [&](const CBlackSeparator* separator) {
            // The chart's middle gives each separator to one side, so the same one is never both
            // upper and lower.
            const bool isUpper = separator->Rect().CenterY() < chart.Rect().CenterY();
            // The excess length may reach an inch or the chart's own width, whichever is less: at
            // 300 dpi a chart 200 wide allows a separator of 400.
            return isUpper == (side == SD_Top) && spansChart(*separator, chart)
                && separator->Width() - chart.Width() <= std::min(resolution, chart.Width())
                && distance(separator) <= maxHorizontalAxisDistance * textHeight;
        });
        return LeastBy(candidates, distance);
    };
    axes.Upper = nearestAt(SD_Top);
    axes.Lower = nearestAt(SD_Bottom);
}

// The horizontal one starts at an end of the vertical one.
bool CAxisLocator::canBeCoordinateAxes(const CBlackSeparator& horizontal, const CBlackSeparator& vertical) const
{
    VEXO_ASSUME(!horizontal.IsVertical() && vertical.IsVertical());
    const int tolerance = FromPunctsToPixels(cornerTolerance, resolution);
    // A vertical separator from 50 to 450 has its middle at 250, so a horizontal one with its top
    // at 440 is compared with the end at 450.
    const int nearerEnd = horizontal.Top() < vertical.Rect().CenterY() ? vertical.Top() : vertical.Bottom();
    return std::abs(vertical.Rect().CenterX() - horizontal.Left()) <= tolerance
        && std::abs(horizontal.Rect().CenterY() - nearerEnd) < tolerance;
}

} // namespace Paginax
