// Choosing among the splits of an area, rating the chosen one, and dividing the area by it.
#pragma once

#include "models/compound/splits/SimpleSplit.h"

namespace Paginax {

// False for equals.
bool IsFirstSplitBetter(const CSimpleSplit& first, const CSimpleSplit& second);
// The last of equals; NotFound when there are none.
int FindBestSplitIndex(const CPointerArray<CSimpleSplit>& splits);

// Best only for a very wide gap.
CQuality CalcSplitPenalty(const CSimpleSplit& split);

// The left or top part, then the other. Each reaches into the gap as far as its blocks may grow, so that the two
// overlap in a narrow one.
std::array<CPtr<const Image::IRegion>, 2> SplitBySimpleSplit(const CSimpleSplit& split);

} // namespace Paginax
