// Finds the free text that lies on a picture: labels, captions set into it, words on a photograph.
#pragma once

#include "elements/free_text/AdditionalTextBlock.h"
#include "elements/free_text/UnconstrainedText.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CPictureTextFetcher {
public:
    // Neither may be null.
    CPictureTextFetcher(const Image::IRegion* region, const IExtractedObjects* extractedObjects);

    // One text for each block that the lines meeting the region make. Text is hidden unless its picture is a
    // background.
    CArray<CPtr<CUnconstrainedText>> FetchText(const CLineFragments& lines, bool isHidden) const;

    // Drops the blocks that rate below the quality, short ones rating low. FetchText itself keeps every block.
    void FilterAdditionalTextBlocks(CPointerArray<CAdditionalTextBlock>& blocks, CQuality minQuality) const;

private:
    const CPtr<const Image::IRegion> region;
    const CPtr<const IExtractedObjects> extractedObjects;

    CArray<const CRectangularArea*> fillAnchorObjects(const CLineFragments& lines) const;
};

} // namespace Paginax
