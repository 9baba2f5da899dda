// Fills the notches in the left or the right bound of a shape that is given as rectangles.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

#include <functional>
#include <span>

namespace Paginax {

// Takes one of the fillings of a notch, of which the later are the more complete; an empty rectangle for none.
using CFillingChooser = std::function<CRect(const CArray<CRect>& candidates)>;

// Sorts the rectangles, whose bounds are given, by top and left, and appends the chosen fillings.
void StraightenBound(TSide side, const CRect& bounds, const CFillingChooser& choose, CArray<CRect>& rects);

// The profile holds the bound's x for every row. The notch begins after the row `start` and is deepest at the row
// `end`, below which the bound steps out again. The rows of the result are indexes of the profile.
CArray<CRect> CreateStraigteningCandidates(std::span<const int> profile, int start, int end, TSide side);

} // namespace Paginax
