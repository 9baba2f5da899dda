// A table in a text column spans the column. Text or rules beside a hypothesis show it to be a piece of something else.
#pragma once

#include "elements/tables/detection/TablesExtractor.Hypothesis.h"

namespace Paginax {

// Keeps the hypotheses with nothing of note beside them, and the framed ones that stand on their own.
void filterNotFullWideHypotheses(const CTableSearchArea& area, CTablesExtractor::CHypotheses& hypotheses);

// The median weighted by area. There must be a hypothesis.
int calculateLineHeight(const CTableSearchArea& area, const CTablesExtractor::CHypotheses& hypotheses);

} // namespace Paginax
