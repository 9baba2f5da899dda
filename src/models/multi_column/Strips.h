// The strips above and below the columns. Each is read as one plain column, and must stay low beside the columns:
// beyond its two tallest lines, which may be a large heading, it takes a third of their height at most.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// The single-column instance of the rectangle; null when there is no fair one.
CPtr<CDocumentModelInstance> generateColumnOnHeaderOrFooter(const CPage& page, const CSRect& rect);
// The same, and null too when it is too tall.
CPtr<CDocumentModelInstance> GenerateLowStrip(const CPage& page, const CSRect& rect, int columnsHeight);

// The test of the height, by the coverage's blocks, before there is an instance. An empty rectangle passes.
bool isModelHeaderOrFooter(const CRxycCoverage& coverage, const CSRect& rect, int columnsHeight);

// The summed height of the two tallest lines of a strip's instance.
int calcHighestLinesHeight(const CDocumentModelInstance& strip);

} // namespace Paginax::MultyColumn
