// Cheap tests of whether a rectangle shows gutters at the equal divisions into some number of columns.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// By long white separators, or else by long white runs between the words.
bool canBeMultyColumnModel(const CPage& page, const CSRect& rect);

// The white separators run through the whole height of the rectangle.
bool hasStickingMCSeparators(const CPage& page, const CSRect& rect);

} // namespace Paginax::MultyColumn
