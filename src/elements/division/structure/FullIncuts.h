// What breaks a column's wrapping without a way around it must cross the whole column: a heading, a picture, a table.
// Each break is paired with what lies opposite it in the other wrapping, and the upper and the lower border of the
// incut are drawn across the column there.
#pragma once

#include "elements/division/structure/ColumnStructure.h"

namespace Paginax {

struct CWhiteSpace;

// Fills the columns' incut paths and trims their wrappings to them. False when a break cannot be explained so.
bool FindFullIncutPathes(const CWhiteSpace& space, TColumnStructures& columns);

} // namespace Paginax
