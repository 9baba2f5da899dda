// Finds the pieces of ink that follow one another as the letters of a word do.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

namespace Paginax::Services {

// Indexes of a letter and of the next one.
struct CLetterPair {
    int First;
    int Second;
};

// For each letter that has one, its close neighbour of like size further along the axis.
CArray<CLetterPair> FindAdjacentLetters(const CArray<CRect>& letters, TAxis axis);

} // namespace Paginax::Services
