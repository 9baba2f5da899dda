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

// Within the interval nothing else may stand above or below all the columns.
bool CheckFinalRegions(const CFinalRegions& regions, CSInterval vertInterval);

} // namespace Paginax
