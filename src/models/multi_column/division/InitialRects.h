// Cuts the main rectangle, at white bands that cross all of it, into a header, the rows of the columns, and a footer.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

struct CInitialRects {
    // Either may be empty.
    CSRect Header;
    CSRect Footer;
    // With the rules and the words at its edges.
    CSRect Middle;
};

// Nothing when a band halves the page, or when a strip is too tall.
std::optional<CInitialRects> calculateInitialRectsByHorzGaps(const CPage& page);

// Appends the rows, within the range, of the block's top and bottom cuts if they are drawn on the page.
void addHorzBordersAsIntervals(const CRxycBlock& block, CSInterval range, CArray<CSInterval>& intervals);

} // namespace Paginax::MultyColumn
