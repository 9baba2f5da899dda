// The first road: the columns are read off the blocks of the XY-cut coverage.
#pragma once

#include "models/multi_column/Proposals.h"

namespace Paginax::MultyColumn {

// Null when the coverage does not show that many columns.
CPtr<CDocumentModelInstance> generateColumnsOnRxyc(CPage& page, int columnCount, CProposals& proposals);

} // namespace Paginax::MultyColumn
