// The white gaps that run down a whole area, and the rules that speak for cutting a column off at one.
#pragma once

#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

// From the left. A horizontal rule that reaches into a gap narrows it, and one that crosses it closes it.
CArray<CSInterval> findColumnBounds(const IExtractedObjects& objects, const CPageArea& area, int lineHeight);

// A rule runs across most of the region, somewhere about its middle.
bool expectSectionsInRegion(const IExtractedObjects& objects, const Image::IRegion* region, const CBlocks& blocks);

// Rules run along most of the gap, and no other long free-standing one cuts through the rest.
bool isColumnGoodDivided(const IExtractedObjects& objects, CSInterval gap, const Image::IRegion* column,
    const Image::IRegion* rest, const CBlocks& blocks);

} // namespace Paginax::Legacy
