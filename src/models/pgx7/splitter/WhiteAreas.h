// The tall stretches of white between objects, joined from column to column into areas.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

// The objects lie within (0, 0, size); each also blocks the column right of it. A stretch counts when it is taller than
// `minHeight`, and joins one in the column before when both of their ends differ by less than `tolerance`.
// The areas are appended transposed: their x is the page's y. Their statistics are those of the white.
void CollectWhiteAreas(
    const CImageObjectList& objects, CSize size, int minHeight, int tolerance, CImageObjectList& areas);

} // namespace Pgx7
