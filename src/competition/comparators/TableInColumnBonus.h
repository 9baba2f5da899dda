// One reading sees a table where another sees several columns of text.
#pragma once

#include <paginax/platform/base/Namespaces.h>

namespace Paginax {

class CTableDocumentModelObject;
class CTextColumnDocumentModelObject;
class IExtractedObjects;

// The points of the table against one of those columns: by how well its rows and columns show in the column's text.
int BonusForTableColumn(const CTableDocumentModelObject& table, const CTextColumnDocumentModelObject& column,
    const IExtractedObjects& objects);

} // namespace Paginax
