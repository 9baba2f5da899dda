// Lengths on paper, and the sizes that the steps of the extraction measure a page by.
#pragma once

#include <algorithm>

namespace Paginax::Extraction {

// A length in typographic points.
struct CPoints {
    double value = 0;
};

constexpr CPoints operator""_pt(long double value)
{
    return { static_cast<double>(value) };
}

constexpr CPoints operator""_pt(unsigned long long value)
{
    return { static_cast<double>(value) };
}

struct CPrintScale {
    int resolution = 0;
    // The height of a typical glyph of the page, once that is known.
    int textHeight = 0;

    // In pixels, at least 1.
    constexpr int operator()(CPoints length) const
    {
        constexpr int pointsPerInch = 72;
        // Lengths and resolutions are positive, so adding a half rounds to nearest.
        return std::max(1,
            static_cast<int>(length.value * resolution / pointsPerInch + 0.5)); // NOLINT(bugprone-incorrect-roundings)
    }
};

} // namespace Paginax::Extraction
