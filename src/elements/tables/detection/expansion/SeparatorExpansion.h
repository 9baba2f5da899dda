// Moving the sides of a table's rectangle: out to where its separators end, and onto the nearest rule or white.
#pragma once

#include "elements/tables/detection/TableSearchArea.h"

namespace Paginax {

// The rectangle with the given sides, which lie on one axis, moved out to where most of the separators end. Empty
// unless each side has two that end together beyond it, or a lone one that is trusted.
CSRect calculateExpandedBySeparatorsRect(const CTableSearchArea& area, CSRect rect,
    const CArray<CSeparatorVariant>& separators, std::initializer_list<TSide> sides, bool trustsLoneSeparator);

// Moves the side a little: to the outer edge of a rule, or else to where it cuts the least text.
void specifyHypothesisBound(const CTableSearchArea& area, CSRect& rect, TSide side);

} // namespace Paginax
