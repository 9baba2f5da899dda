// Groups numerals that stand at one height into lines. Of lines that share rows only the tallest is kept.
#pragma once

#include "elements/basic/CjkNumeral.h"

namespace Paginax {

class CCjkNumeralLinesBuilder {
public:
    // Borrows the numerals, and so do the lines. The resolution has no effect.
    CCjkNumeralLinesBuilder(const CPointerArray<CCjkNumeral>& numerals, int resolution);

    // Replaces the array's content. The lines come from the bottom up.
    void Build(CPointerArray<CCjkNumeralLine>& lines) const;

private:
    const CPointerArray<CCjkNumeral>& numerals;
};

} // namespace Paginax
