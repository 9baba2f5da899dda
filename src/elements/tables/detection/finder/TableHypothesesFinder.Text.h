// How the source of tables by text grows its groups of columns and separators. Private to the table hypotheses finder.
//
// Every step of a growth looks only at the columns and separators that the group's reach has come near, and multiplies
// only the pair qualities of the members near enough to compare rows with; the groups are those of looking at every
// column and separator and multiplying over every member at every step.
#pragma once

#include "elements/separators/SeparatorVariant.h"
#include "elements/tables/detection/finder/TableColumnsBuilder.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

// A text column with the line fragments that it holds, which are borrowed.
struct CColumnWithObjects : CTableColumn {
    CArray<const CRectangularArea*> Objects;
};

// How well the rows of two columns stand level, each column's lines held against the other's rows.
CQuality LevelRowsQuality(const CColumnWithObjects& first, const CColumnWithObjects& second, int lineHeight);

// The rectangles of the groups grown from each column that may start a table, in the order found, each once.
CHashTable<CSRect> BuildColumnGroups(
    CArray<CColumnWithObjects> columns, CArray<CSeparatorVariant> separators, int lineHeight, bool columnMode);

} // namespace Paginax
