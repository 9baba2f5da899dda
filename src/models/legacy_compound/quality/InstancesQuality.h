// The quality of a page that is put together from analysed pieces.
#pragma once

#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

// The pieces' own qualities and those of the cuts between them, lowered by the share of pieces that hold nothing.
CQuality calculateInstancesQuality(const CDocumentModelContext& context, const CPieces& pieces, CTextMetrics pageText);

// Whether the two rectangles overlap, or face each other with no other between them.
bool shouldEstimateInstancesCorrelation(const CArray<CSRect>& rects, int first, int second);

} // namespace Paginax::Legacy
