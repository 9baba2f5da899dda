// The penalties for tables that look like pieces of one: cut by a gutter, or shared between a column and an incut.
#pragma once

#include "models/multi_column/ColumnTables.h"

namespace Paginax::MultyColumn {

// Level tables in neighbouring columns that share their rows are suspicious, unless they repeat one layout of columns.
CQuality calculateTablesCorrespondencePenalty(const CPage& page, const CColumns& columns);

// Some table is in line with the incut, and a few of its cells away at most.
bool hasCloseOverlap(const CPage& page, const CSRect& incut, const CTables& tables);
// Falls when a table of an incut's layout continues one of these.
CQuality calculateBrokenTablesPenalty(const CPage& page, const CFoundLayout& layout, const CTables& tables);

} // namespace Paginax::MultyColumn
