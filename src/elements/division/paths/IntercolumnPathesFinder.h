// Finds the pieces of one boundary between two columns: descending paths of a division graph near a given place.
// The boundary is in several pieces where something crosses the gutter.
#pragma once

#include "elements/division/graph/DivisionGraph.h"

namespace Paginax {

class CIntercolumnPathesFinder {
public:
    // The boundary is expected within the interval. The kernel height is that of the region's main text.
    CIntercolumnPathesFinder(const CDivisionGraph& divisionGraph, CSInterval xInterval, int kernelHeight);

    // From top to bottom; possibly none.
    TDivisionPathes FindPathes() const;

private:
    const CDivisionGraph& divisionGraph;
    const CSInterval xInterval;
    const int kernelHeight;
};

} // namespace Paginax
