// The unit in which the analysis of a table measures its distances.
#pragma once

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

// The mean thickness, weighted by length, of the good lines that lie wholly in the rectangle; -1 without any.
int CalculateTableLineHeight(const CLineFragments& lines, const CSRect& rect, int resolution);

} // namespace Paginax
