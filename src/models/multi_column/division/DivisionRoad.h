// The second road: the column boundaries are the cheapest paths through the white space, led around the incuts.
#pragma once

#include "models/multi_column/Proposals.h"

namespace Paginax::MultyColumn {

// The fair instance with the most columns; null when there is none.
CPtr<CDocumentModelInstance> generateByDivisionGraph(const CPage& page, CProposals& proposals);

// Grows the rectangle on all sides; a negative amount never reverses it.
[[nodiscard]] CSRect safeInflateRect(const CSRect& rect, int amount);

} // namespace Paginax::MultyColumn
