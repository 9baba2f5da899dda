// Row profiles of chosen ink, read from the labelled runs of the page image without drawing anything.
#pragma once

#include <paginax/platform/objects/ExtendedRleImage.h>

namespace Paginax {

// One entry for each row of a rectangle.
struct CInkProfiles {
    // The summed length of the runs; they are not clipped to the rectangle.
    CArray<int> black;
    // The number of the runs.
    CArray<int> strokes;
};

// Counts the runs that reach the rectangle's columns and belong to a component that overlaps the rectangle and is part
// of one of the given objects.
CInkProfiles BuildInkProfiles(
    const CExtendedRleImage& image, const CSRect& rect, std::span<const CRasterObjectInfo* const> objects);

// A hundredth of an inch: differences of rows below this are the noise of scanning.
constexpr int RowTolerance(int resolution)
{
    return resolution / 100;
}

} // namespace Paginax
