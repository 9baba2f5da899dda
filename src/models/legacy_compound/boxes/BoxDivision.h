// The strategies that go by separators boxes: an area that is one box, and an area that boxes cut into strips.
#pragma once

#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

// Whether the blocks are one box and nothing else. `innerRegion` is the inside of a clean frame, one with four borders
// that nothing touches from within, and null otherwise.
bool isSingleSeparatorBoxCoverage(const IExtractedObjects& objects, const CBlocks& blocks, const Image::IRegion* region,
    CPtr<const Image::IRegion>& innerRegion);

// Gives such an area its leaf type.
void tryToProcessPageAreaBySingleSeparatorsBox(const IExtractedObjects& objects, CPageArea& area);

// Makes a child of every box that stands alone, and of every strip between them.
void tryToProcessPageAreaBySeparatorsBoxSections(const IExtractedObjects& objects, CPageArea& area);

} // namespace Paginax::Legacy
