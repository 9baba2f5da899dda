// Turns finished column structures into solid, simply shaped regions that do not reach into each other.
#pragma once

#include "elements/division/structure/ColumnStructure.h"

namespace Paginax {

struct CWhiteSpace;

struct CFinalRegions {
    // From left to right. A column that incuts interrupt is in several parts.
    CArray<CPtr<const Image::IRegion>> Columns;
    // One for each area outside the columns.
    CArray<CPtr<const Image::IRegion>> Others;
};

// None when the boundaries do not part the columns' words.
std::optional<CFinalRegions> CreateFinalRegions(const CWhiteSpace& space, const TColumnStructures& columns);

// Forms each region within the frame in turn, avoiding the formed regions before it and the given ones after it, as
// tightly as the margin (in pixels, not negative) allows.
CArray<CPtr<const Image::IRegion>> FormRegionsInTurn(
    const Image::IRegion* frame, int resolution, int margin, CArray<CPtr<const Image::IRegion>> regions);

// Within the interval nothing else may stand above or below all the columns.
bool CheckFinalRegions(const CFinalRegions& regions, CSInterval vertInterval);

} // namespace Paginax
