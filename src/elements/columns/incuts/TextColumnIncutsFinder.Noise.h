// How the search for incuts by large noise finds the neighbours of fragments and rectangles. Private to the incuts
// finder.
//
// Each fragment is held against its neighbours only, found through a spatial index, and the results are those of
// holding every fragment against every other, fragment for fragment in the same order.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

#include <algorithm>

namespace Paginax {

// Each noise fragment not yet taken, in order, starts a rectangle, which then takes in every later fragment not yet
// taken that meets it as it has grown so far. A fragment passed over is not looked at again for that rectangle. A
// fragment is taken when its scratch field is not 0, and taking it sets the field to 1.
CArray<CSRect> groupNoise(const CArray<const CWordFragment*>& noise);

// Each rectangle in turn takes in every left-over fragment that meets it as it was at the start of its turn, taken
// before or not.
void mergeCutNoiseRects(const CArray<CPtr<const CWordFragment>>& leftOver, CArray<CSRect>& rects);

// Whether a word that meets the band passes the test. Strips of the band that widen from the near side are looked into
// first, as the nearest words mostly settle it; the band as a whole decides when they do not.
bool AnyWordNear(const CWordFragments& words, const CSRect& band, TSide nearSide, int firstDepth, const auto& passes)
{
    for (int depth = std::max(firstDepth, 1); depth < band.Length(AxisOf(nearSide)); depth *= 2) {
        if (std::ranges::any_of(words.GetRectObjects(band.InnerStrip(nearSide, depth)), passes))
            return true;
    }
    return std::ranges::any_of(words.GetRectObjects(band), passes);
}

} // namespace Paginax
