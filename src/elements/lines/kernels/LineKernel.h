// The band of rows that holds the bodies of a text line's letters.
#pragma once

#include <paginax/platform/base/Geometry.h>

namespace Paginax {

struct CLineKernel {
    // The first row of the band.
    int UpperLine = 0;
    // The row just below it.
    int BaseLine = 0;

    int Height() const { return BaseLine - UpperLine; }
    CInterval Rows() const { return { UpperLine, BaseLine }; }
    bool operator==(const CLineKernel&) const = default;
};

} // namespace Paginax
