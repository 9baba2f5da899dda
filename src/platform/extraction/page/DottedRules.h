// Finds leaders, dotted and dashed rules, and columns of bullets: like marks in a row, at even distances.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/objects/blobs/Blobs.h"

namespace Paginax::Extraction {

struct CDottedRule {
    CRect rect;
    TAxis axis = AX_Horizontal;
    // Numbers of its blobs, in order.
    std::vector<int> dots;
};

// Looks at the blobs with the given numbers, and takes the dots out of that list.
std::vector<CDottedRule> TakeDottedRules(
    std::span<const CBlob> blobs, std::vector<int>& members, const CPrintScale& scale);

} // namespace Paginax::Extraction
