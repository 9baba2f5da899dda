// Tells a tall table from several smaller ones that stand one above the other.
#pragma once

#include "elements/grid/TableStructure.h"

namespace Paginax {

// Whether a chain of the fragments leads from the table's top to its bottom with only empty rows between them. In an
// unruled table those rows must also be unusually tall.
bool isStackOfTables(const CTableStructure& table, CArray<CSRect> fragments);

} // namespace Paginax
