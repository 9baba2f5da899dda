// How a separator lies to a word or to a region.
#pragma once

#include <paginax/platform/base/Geometry.h>

namespace Image {
class IRegion;
}

namespace Paginax {

class CBlackSeparator;
class CSeparatorVariant;
class CWordFragment;

namespace SeparatorTools {

// Whether the fragment is in fact a further piece of the rule: its region touches one of the rule's ends.
bool LooksLikeContinuation(const CBlackSeparator& separator, const CWordFragment& wordFragment);

// Whether at least half of the separator lies in the region. A black separator is measured by its shape, the others by
// their rectangles.
bool IsMostlyInsideRegion(const CSeparatorVariant& separator, const Image::IRegion* region, const CSRect& regionRect);

} // namespace SeparatorTools
} // namespace Paginax
