// Tells text from garbage among the blocks of a coverage and at the edges of a rectangle.
#pragma once

#include "elements/xycut/RxycCoverage.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CGarbageRxycBlocksRemover {
public:
    // Only words inside the region count.
    CGarbageRxycBlocksRemover(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        const IObjectsExtractionParams* params, bool isVerticalCjk);

    // A block rated below this is garbage for sure.
    static constexpr CQuality GetQualitySureToRemove() { return CQuality{ 512 }; }

    // High for text, low for garbage.
    CQuality CalculateBlockQuality(const CRxycBlock& block) const;

    // Moves the blocks rated below the threshold from the coverage to the end of `removed`, last first. The result
    // falls with the worth of what was removed, and is best when that was nothing.
    CQuality Remove(CQuality threshold, CRxycCoverage& coverage, CArray<const CRxycBlock*>& removed) const;
    // The same for the blocks that lie inside the region with a pixel to spare.
    CQuality RemoveFromBounds(CQuality threshold, CRxycCoverage& coverage, CArray<const CRxycBlock*>& removed) const;

    // Cuts off the edge columns and rows that hold less text than so many half characters (a factor of 0 keeps that
    // pair of sides), then takes back the words that belong to what is kept. Reversed when nothing is kept.
    CSRect RemoveGarbage(const CSRect& rect, int charHeight, int horizontalFactor, int verticalFactor) const;

private:
    CPtr<const Image::IRegion> region;
    CPtr<const IExtractedObjects> extractedObjects;
    CPtr<const IObjectsExtractionParams> params;
    bool isVerticalCjk;

    bool tryRemoveBlock(int index, CQuality threshold, bool onlyInside, CRxycCoverage& coverage,
        CArray<const CRxycBlock*>& removed, CQuality& result) const;
};

} // namespace Paginax
