// How a separators box lies to the other objects of an area.
#pragma once

#include "models/compound/areas/PageArea.h"

namespace Paginax {

// Poor lines on the box's borders are taken for pieces of them, and do not count.
bool HasAnyObjectOutsideSeparatorsBox(
    const CPageArea& area, const CSeparatorsBox& box, const CPageAreaObjectTypes& types);

// Removes the boxes that are letters or check boxes within a line.
void FilterBoxesInsideLineFragments(const CPageArea& area, CArray<const CSeparatorsBox*>& boxes);

} // namespace Paginax
