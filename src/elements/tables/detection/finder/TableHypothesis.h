// A rectangle that may hold a table, and the evidence that proposed it.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

namespace Paginax {

enum TTableHypothesisType : int {
    // Two horizontal and two vertical rules close a rectangle.
    THT_FrameSeparators,
    // Connected rules, of which two at least cross away from their ends.
    THT_OrtogonalSeparators,
    // Three or more rules with the same ends, near each other.
    THT_CloseParallelSeparators,
    // The same at any distance, or two such rules with a gutter that runs from one to the other.
    THT_DistantParallelSeparators,
    // Gutters of one height with sparse text between them.
    THT_WhiteSeparatorsOnly,
    // Aligned columns of text whose rows are level.
    THT_TextColumns,
};

struct CTableHypothesis {
    CSRect Rect;
    TTableHypothesisType Type;
};

using CTableHypotheses = CArray<CTableHypothesis>;

} // namespace Paginax
