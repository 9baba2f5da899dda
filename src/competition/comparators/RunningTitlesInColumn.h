// One reading sets running titles apart where another has the first or the last lines of a text column.
#pragma once

#include "elements/basic/RunningTitleDocumentModelObject.h"
#include "elements/columns/TextColumnDocumentModelObject.h"

namespace Paginax {

// The points of the titles of one side: what the column has in their rows looks foreign to it, less how much the
// titles' lines look like its text.
int CompareRunningTitlesWithColumn(const CArray<CPtr<const CRunningTitleDocumentModelObject>>& titles,
    const CTextColumnDocumentModelObject& column, const IExtractedObjects& objects);

} // namespace Paginax
