// Smoothing, growing, scaling and shearing a step region.
#include "models/pgx7/objects/StepRegion.h"

#include <climits>
#include <ranges>

namespace Pgx7 {
namespace {

// Filters one border, on which `sign` times the coordinate is the value to be raised. Sentinels above and below
// let the first and the last step be notches too.
void filterBorder(CArray<CRect>& steps, TSide side, int sign, int window, bool withSentinels)
{
    CArray<CStep> border;
    if (withSentinels)
        border.push_back({ steps.front().top - 1, steps.front().top, INT_MAX });
    const int first = SizeOf(border);
    for (const CRect& step : steps)
        border.push_back({ step.top, step.bottom, sign * step.Side(side) });
    if (withSentinels)
        border.push_back({ steps.back().bottom, steps.back().bottom + 1, INT_MAX });

    medianFilterFunction(border, window);
    for (int i = 0; i < SizeOf(steps); ++i)
        steps[i].SetSide(side, sign * border[first + i].X);
}

// How many steps from the start of the range make an end that is narrow and short.
template<class Steps>
int countSmallEnd(Steps&& steps, int maxWidth, int maxHeight)
{
    CRect bounds;
    int count = 0;
    for (const CRect& step : steps) {
        if ((bounds | step).Width() > maxWidth)
            break;
        bounds |= step;
        ++count;
    }
    return bounds.Height() <= maxHeight ? count : 0;
}

CRect fillerBetween(const CRect& upper, const CRect& lower)
{
    const int left = std::max(upper.left, lower.left);
    const int right = std::min(upper.right, lower.right);
    return CRect(left == right ? left - 1 : left, upper.bottom, right, lower.top).Normalized();
}

// Never reversed, however much it shrinks.
CRect grown(const CRect& rect, int dx, int dy)
{
    const CRect inflated = rect.Inflated(dx, dy);
    return { inflated.left, inflated.top, std::max(inflated.left, inflated.right),
        std::max(inflated.top, inflated.bottom) };
}

// A step that would lose its height keeps one row, unless that lies below the scaled region.
CRegion scaled(const CRegion& region, const auto& scaleX, const auto& scaleY)
{
    const int bottomLimit = scaleY(region.Bottom());
    CRegion result;
    for (const CRect& step : region.Steps) {
        CRect rect(scaleX(step.left), scaleY(step.top), scaleX(step.right), scaleY(step.bottom));
        if (rect.top == rect.bottom)
            rect.bottom = std::min(rect.top + 1, bottomLimit);
        result |= rect;
    }
    return result;
}

// The step with its columns moved up by the tangent times their distance from the origin.
CRegion shearedStep(const CRect& step, int origin, rational tangent)
{
    const rational offset = tangent * (step.left - origin);
    const int top = step.top - offset.Ceil();
    const int bottom = step.bottom - offset.Floor();
    const rational rise = tangent * step.Width();
    if (rise.Abs() < 1)
        return CRegion(CRect(step.left, top, step.right, bottom));

    const auto columnAt = [&](int rows) {
        return std::clamp(step.left + tangent.Inverse().FloorOf(rows), step.left, step.right);
    };
    CRegion pieces;
    const int end = std::max(bottom, bottom - rise.Floor());
    for (int y = std::min(top, top + (-rise).Floor()); y < end; ++y)
        pieces |= CRect(columnAt(top - y), y, columnAt(bottom - y), y + 1).Normalized();
    return pieces;
}

} // namespace

void medianFilterFunction(CArray<CStep>& steps, int window)
{
    const int count = SizeOf(steps);
    // Whether the sample lies no higher than the two that enclose it, and those are close enough.
    const auto isInNotch = [&](int sample, int before, int after) {
        return before >= 0 && after < count && steps[after].Top - steps[before].Bottom <= window
            && steps[sample].X <= std::min(steps[before].X, steps[after].X);
    };
    for (int i = 1; i < count - 1; ++i) {
        if (!isInNotch(i, i - 1, i + 1))
            continue;
        int low = i;
        int high = i;
        for (int length = -1; length != high - low;) {
            length = high - low;
            while (high + 1 < count && isInNotch(high + 1, low - 1, high + 2))
                ++high;
            while (isInNotch(low - 1, low - 2, high + 1))
                --low;
        }
        const int level = std::min(steps[low - 1].X, steps[high + 1].X);
        if (level > steps[i].X) {
            for (int sample = low; sample <= high; ++sample)
                steps[sample].X = level;
        }
        i = high + 1;
    }
}

void CRegion::MedianConvexFilter(int window)
{
    if (StepCount() < 3)
        return;
    filterBorder(Steps, SD_Left, 1, window, true);
    filterBorder(Steps, SD_Right, -1, window, true);
    removeEmptyRects();
}

void CRegion::MedianConcaveFilter(int window)
{
    filterBorder(Steps, SD_Right, 1, window, false);
    filterBorder(Steps, SD_Left, -1, window, false);
    removeEmptyRects();
}

void CRegion::Simplify()
{
    for (const CRect& step : std::exchange(Steps, {})) {
        if (!IsEmpty() && Steps.back().HorzInterval() == step.HorzInterval())
            Steps.back().bottom = step.bottom;
        else
            Steps.push_back(step);
    }
}

void CRegion::FillSpaces()
{
    for (const CRect& step : std::exchange(Steps, {})) {
        if (!IsEmpty() && Bottom() < step.top)
            Steps.push_back(fillerBetween(Steps.back(), step));
        Steps.push_back(step);
    }
}

void CRegion::TopBottomFilter(int maxWidth, int maxHeight)
{
    Steps.erase(Steps.begin(), Steps.begin() + countSmallEnd(Steps, maxWidth, maxHeight));
    Steps.erase(Steps.end() - countSmallEnd(Steps | std::views::reverse, maxWidth, maxHeight), Steps.end());
}

// Growing and shrinking

void CRegion::inflateHorizontally(int distance)
{
    for (CRect& step : Steps)
        step = grown(step, distance, 0);
}

void CRegion::deflateHorizontally(int distance)
{
    inflateHorizontally(-distance);
    removeEmptyRects();
}

void CRegion::inflateVertically(int distance)
{
    for (const CRect& step : std::exchange(Steps, {}))
        *this |= grown(step, 0, distance);
}

void CRegion::deflateVertically(int distance)
{
    CRegion lowered = *this;
    for (CRect& step : lowered.Steps)
        step.Offset(0, distance);
    for (CRect& step : Steps)
        step.Offset(0, -distance);
    *this &= lowered;
}

void CRegion::InflateRegion(int dx, int dy)
{
    if (StepCount() <= 1) {
        *this = grown(BoundingRect(), dx, dy);
        return;
    }
    if (dx > 0)
        inflateHorizontally(dx);
    else if (dx < 0)
        deflateHorizontally(-dx);
    if (dy > 0)
        inflateVertically(dy);
    else if (dy < 0)
        deflateVertically(-dy);
}

// Scaling and shearing

CRegion& CRegion::operator/=(int divisor)
{
    VEXO_ASSUME(divisor != 0);
    const auto divide = [divisor](int value) { return value / divisor; };
    return *this = scaled(*this, divide, divide);
}

void CRegion::Scale(rational xFactor, rational yFactor)
{
    *this = scaled(
        *this, [&](int x) { return xFactor.FloorOf(x); }, [&](int y) { return yFactor.FloorOf(y); });
}

CRegion CRegion::skewHorizontally(const CRegion& source, rational tangent)
{
    const auto shiftAt = [&](int y) { return tangent.RoundedOf(y - source.Top()); };
    // Over so many rows the shift changes by one column at most.
    const int stride = std::max(1, tangent.Abs().Inverse().Floor());
    CRegion result;
    int shift = 0;
    int next = source.Top() + stride;
    for (const CRect& step : source.Steps) {
        if (step.top >= next) {
            shift = shiftAt(step.top);
            next = step.top + stride;
        }
        result.add(step.Shifted(shift, 0));
        while (next < step.bottom) {
            if (shiftAt(next) == shift) {
                ++next;
                continue;
            }
            shift = shiftAt(next);
            result.Steps.back().bottom = next;
            result.add(step.Shifted(shift, 0).WithSide(SD_Top, next));
            next += stride;
        }
    }
    return result;
}

CRegion CRegion::skewVertically(const CRegion& source, rational tangent)
{
    const int origin = source.BoundingRect().left;
    CRegion result;
    for (const CRect& step : source.Steps)
        result |= shearedStep(step, origin, tangent);
    return result;
}

void CRegion::SkewHorizontally(const CRegion& source, rational tangent)
{
    *this = tangent == 0 ? source : skewHorizontally(source, tangent);
}

void CRegion::SkewVertically(const CRegion& source, rational tangent)
{
    *this = tangent == 0 ? source : skewVertically(source, tangent);
}

} // namespace Pgx7
