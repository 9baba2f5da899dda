// The tables in the columns, and the test that keeps an incut from taking a piece of one.
#pragma once

#include "elements/tables/structure/TableDocumentModelObject.h"
#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

using CTables = CArray<const CTableStructure*>;

CArray<const CTableDocumentModelObject*> TableObjectsOf(const CColumn& column);
CTables getTables(const CColumn& column);

// The region lies across a rule that belongs to a column, or that runs along one of its tables.
bool isRegionSplitsTables(const CPage& page, const Image::IRegion* region, const CColumns& columns);

} // namespace Paginax::MultyColumn
