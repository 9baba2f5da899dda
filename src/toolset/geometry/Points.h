// Tuning lengths are stated in typographic points and turned into pixels at the resolution of the page.
#pragma once

#include <paginax/platform/base/Rational.h>

inline constexpr int PunctsPerInch = 72;

// Truncated toward zero: 1 point at 300 dpi is 4 pixels, -1 point is -4.
constexpr int FromPunctsToPixels(int points, int resolution)
{
    return Vexo::MulDivTrunc(points, resolution, PunctsPerInch);
}

// Truncated once, at the end: 3/2 points at 200 dpi are 4 pixels.
constexpr int FromPunctsToPixels(Vexo::rational points, int resolution)
{
    return Vexo::MulDivTrunc(resolution, points.Numerator(), Vexo::WideProduct(points.Denominator(), PunctsPerInch));
}
