// Tells the gaps that may part an area from those that only lie between the lines of one text.
#pragma once

namespace Paginax {

class CSimpleSplit;

// Whether the split must not be made. The strict test passes only wide and clean horizontal gaps.
bool ShouldFilterSimpleSplit(const CSimpleSplit& split, bool isStrict);

} // namespace Paginax
