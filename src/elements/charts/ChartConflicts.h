// Deciding between overlapping charts, of one kind or of different kinds.
#pragma once

#include "elements/charts/Chart.h"

namespace Paginax {

// Afterwards the charts are ordered best first, and no two of them overlap.
void addHypothesesWithResolveConflicts(const CArray<CPtr<CChart>>& newCharts, CArray<CPtr<const CChart>>& charts);

} // namespace Paginax
