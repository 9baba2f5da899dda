// Two tables with a few lines of running text between them are easily analysed as one, whose middle rows are that text.
#pragma once

#include "elements/grid/TableStructure.h"

namespace Paginax {

// The parts of the table between its bands of running text, from the top; none when it has no such band.
CArray<CSRect> tryToSplitHypVertically(const CTableStructure& table);

} // namespace Paginax
