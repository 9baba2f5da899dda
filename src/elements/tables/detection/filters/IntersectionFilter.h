// Decides between table hypotheses that overlap: a table and its expansions, its fragments, other readings of its rows.
#pragma once

#include "elements/tables/detection/TablesExtractor.Hypothesis.h"

namespace Paginax {

// Overlapping hypotheses fight duels. A loser is deleted only when it overlaps a survivor that beat it, or beat its
// winner. The lines are the text of the area.
void filterIntersectedHypotheses(
    const CTableSearchArea& area, const CLineFragments& lines, CTablesExtractor::CHypotheses& hypotheses);

// Deletes every hypothesis that shares rows of the page with another.
void filterIntersectedVerticallyHypotheses(CTablesExtractor::CHypotheses& hypotheses);

} // namespace Paginax
