// Gathering the separators of a rectangle, and how they lie to a region and to each other.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/image/Region.h>

namespace Paginax::Legacy {

using CSeparators = CArray<CSeparatorVariant>;

// Black and dotted separators of a chosen orientation always come. White ones are vertical, whatever is chosen.
struct CSeparatorsChoice {
    bool gradient = false;
    bool white = false;
    bool horizontal = false;
    bool vertical = false;
};
inline constexpr CSeparatorsChoice AllSeparators{
    .gradient = true, .white = true, .horizontal = true, .vertical = true
};

// The black ones, then the dotted, gradient and white ones; of each kind the horizontal ones first.
CSeparators collectSeparators(const IExtractedObjects& objects, const CSRect& rect, CSeparatorsChoice choice);

// It overlaps the rectangle and meets the region; a black one by its shape.
bool hasIntersection(const CSeparatorVariant& separator, const Image::IRegion* region, const CSRect& rect);
bool hasIntersectionWithVertSeparators(const CSeparatorVariant& separator, const CSeparators& others);
bool hasIntersectionWithHorzSeparators(const CSeparatorVariant& separator, const CSeparators& others);

// Whether the two are like neighbouring rules of one table.
bool AreRulesOfOneTable(const CSeparatorVariant& first, const CSeparatorVariant& second, int lineHeight);

} // namespace Paginax::Legacy
