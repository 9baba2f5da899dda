// Whether the lines read on the two sides of a split are two blocks of text, or one whose lines run on across wide
// spaces. Private to the extended lines extractor.
#pragma once

#include "elements/lines/extended/LinesSplit.h"

namespace Paginax::ExtendedLines {

// The evidence: pairs of lines by how well they would make one line, and lines that lack a partner.
struct CCorrespondenceCounts {
    int good = 0;
    int weak = 0;
    int bad = 0;
    int single = 0;
};

bool isBadCorrespondingLines(const CCorrespondenceCounts& counts);

// The stretch of the split's lines in which the sides disagree; nothing when they correspond on the whole.
std::optional<CLineRange> findBadCorrespondingLines(
    const CLinesSplit& split, const CLineExtractionResult& left, const CLineExtractionResult& right, int resolution);

} // namespace Paginax::ExtendedLines
