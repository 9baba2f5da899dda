// How the search for incuts by large noise gathers left-over fragments into rectangles. Private to the incuts finder.
//
// Each fragment is held against its neighbours only, found through a spatial index, and the rectangles are those of
// holding every fragment against every other, fragment for fragment in the same order.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

// Each noise fragment not yet taken, in order, starts a rectangle, which then takes in every later fragment not yet
// taken that meets it as it has grown so far. A fragment passed over is not looked at again for that rectangle. A
// fragment is taken when its scratch field is not 0, and taking it sets the field to 1.
CArray<CSRect> groupNoise(const CArray<const CWordFragment*>& noise);

// Each rectangle in turn takes in every left-over fragment that meets it as it was at the start of its turn, taken
// before or not.
void mergeCutNoiseRects(const CArray<CPtr<const CWordFragment>>& leftOver, CArray<CSRect>& rects);

} // namespace Paginax
