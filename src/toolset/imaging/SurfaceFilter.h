// The line rule of FilterRleImageIsolatedSurfacePixels.
#pragma once

#include <paginax/platform/raster/RleStroke.h>

namespace ImageWrapper {

// Writes the line without the single pixels that stick out of the black of its neighbour lines, and returns the
// position after the sentinel. Where one neighbour has no strokes left, the other alone decides, by a stricter rule.
Image::CRleStroke* FilterSurfaceLineBetween(const Image::CRleStroke* line, int width, const Image::CRleStroke* above,
    const Image::CRleStroke* below, Image::CRleStroke* output);

} // namespace ImageWrapper
