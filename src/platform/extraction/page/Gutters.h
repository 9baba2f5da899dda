// Finds the white strips that run down between columns of words.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/objects/Quality.h>

#include <vector>

namespace Paginax::Extraction {

struct CGutter {
    CRect rect;
    CQuality quality;
};

// The obstacles are rules and pictures: a gutter neither crosses one nor begins at one.
std::vector<CGutter> FindGutters(std::vector<CRect> words, std::vector<CRect> obstacles, const CPrintScale& scale);

} // namespace Paginax::Extraction
