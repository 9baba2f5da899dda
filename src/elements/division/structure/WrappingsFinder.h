// Joins the pieces of each gutter into the boundaries of the columns on its two sides. Where the gutter is broken, a
// detour around the incut is sought on the column's side; without one the boundary has a break.
#pragma once

#include "elements/division/structure/ColumnStructure.h"

namespace Paginax {

struct CWhiteSpace;

// Gives each column a wrapping for each of its gutters. False when a gutter does not descend, or a detour leaves
// nothing of one of its pieces.
bool FillColumnWrapping(const CWhiteSpace& space, TColumnStructures& columns);

} // namespace Paginax
