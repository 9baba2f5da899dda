// The last road: the text is cut at its equal divisions, along the best white space near them.
#pragma once

#include "models/multi_column/Proposals.h"
#include "models/multi_column/forced/IntercolumnBounds.h"

namespace Paginax::MultyColumn {

// Null when it cannot be done, or when an earlier road has settled that count. There may be a header, never a footer.
CPtr<CDocumentModelInstance> forceGenerateColumns(
    const CPage& page, int columnCount, const CProposals& proposals, CIntercolumnBounds& knownBounds);

} // namespace Paginax::MultyColumn
