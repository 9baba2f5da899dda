// Finds the gap along which an area is best divided.
#pragma once

#include "models/compound/splits/SimpleSplit.h"

namespace Paginax {

struct CSplitSearchParams {
    // The kinds of objects that must not be cut. Boxes never are.
    CPageAreaObjectTypes Types;
    // Specks and thin bands of poor text do not interrupt a gap.
    bool MergeGaps = false;
    // Only a horizontal gap that leaves no doubt will do.
    bool IsStrict = false;
    // The script sets marks apart from its lines, so that narrow gaps are no sign of noise.
    bool HasDiacritics = false;
};

// Null when there is none.
std::unique_ptr<CSimpleSplit> FindSimpleSplit(const CPageArea& area, const CSplitSearchParams& params);

} // namespace Paginax
