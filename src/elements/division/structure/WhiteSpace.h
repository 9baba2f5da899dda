// All that is known of a region before a number of columns is tried: its obstacles and the white space between them.
#pragma once

#include "elements/division/graph/WordAdjacencyGraph.h"
#include "elements/division/structure/ColumnSideEdges.h"
#include "elements/division/structure/DivisionWords.h"

#include <paginax/platform/objects/TextGraphicsType.h>

namespace Paginax {

struct CWhiteSpace {
    const IExtractedObjects& Objects;
    Folimar::TTextGraphicsType TextGraphicsType;
    CPtr<const Image::IRegion> Region;
    CDivisionWords Obstacles;
    // Between the kernels of consecutive lines of the main text.
    int InterlineDistance;
    // With all penalties set.
    CDivisionGraphInMemory Graph;
    std::unique_ptr<const CWordAdjacencyGraph> WordAdjacency;
    // Of the graph.
    CColumnSideEdges SideEdges;

    int KernelHeight() const { return Obstacles.KernelHeight; }
};

} // namespace Paginax
