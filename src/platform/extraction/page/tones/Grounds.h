// Decides which shaded grounds count as black. The shade alone cannot: one grey carries black text on this page and
// white text on the next. So the print on a ground decides.
#pragma once

#include "platform/extraction/page/tones/ToneMap.h"

namespace Paginax::Extraction {

// For every cell, the level below which a pixel is black however little it stands out.
CCellTable<uint8_t> FindSolidLimits(const CToneMap& tones);

} // namespace Paginax::Extraction
