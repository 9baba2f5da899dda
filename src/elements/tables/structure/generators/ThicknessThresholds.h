// Tells the white gaps between the lines of a cell from those between rows, by the clusters of their thicknesses.
#pragma once

#include <paginax/platform/base/Containers.h>

#include <span>

namespace Paginax {

// The histogram counts gaps by thickness in pixels, and is not empty. Gives the start and the end of the thinnest
// cluster, and the start of the next one if stray gaps lie between the two; nothing with fewer than two clusters.
CArray<int> findHorzSplitPointsThicknessThresholds(std::span<const int> histogram, int lineHeight);

} // namespace Paginax
