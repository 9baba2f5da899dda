// The strategy that cuts the light-on-dark parts out of an area.
#pragma once

#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

// The children are the parts at the top, all the rest as one area, and the parts at the bottom. Leaves the area as it
// is unless the parts come out cleanly.
void tryToProcessPageAreaByInversion(const CDocumentModelContext& context, int pageLineHeight, CPageArea& area);

} // namespace Paginax::Legacy
