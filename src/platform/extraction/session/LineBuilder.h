// From word fragments of any kind to line fragments.
#pragma once

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax::Extraction {

class CRectGrid;

CRectGrid IndexObstacles(IObjectsExtractionSession::CObstacles obstacles, int resolution);

// The lines come by top, then left, and each has a kernel.
CPtr<CLineFragments> BuildLines(IObjectsExtractionSession::CWords words, const CRectGrid& obstacles, int resolution,
    const ILineFragmentsBuilderingParams& params, bool isHieroglyphic);

} // namespace Paginax::Extraction
