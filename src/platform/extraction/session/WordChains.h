// Strings words of one direction and one inversion into lines.
#pragma once

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax::Extraction {

class CRectGrid;

using CWordChain = CArray<const CWordFragment*>;

// Every word comes out in exactly one chain, and a chain is in reading order. The obstacles are in page coordinates.
CArray<CWordChain> ChainWords(IObjectsExtractionSession::CWords words, const CRectGrid& obstacles, int resolution,
    const ILineFragmentsBuilderingParams& params);

// Whether an obstacle stands between two things that follow one another on a line along the axis.
bool IsObstacleBetween(const CRect& first, const CRect& second, TAxis axis, const CRectGrid& obstacles);

} // namespace Paginax::Extraction
