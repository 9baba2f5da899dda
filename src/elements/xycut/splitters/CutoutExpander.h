// Grows a rectangle that is cut out of a block to the block's nearest edge, so that the rest is notched, not holed.
#pragma once

#include "elements/xycut/RxycBlock.h"

namespace Paginax {

class CCutoutExpander {
public:
    explicit CCutoutExpander(const CRxycBlock& block);

    // A cut-out that makes no hole stays as it is. The empty rectangle when a word is in the way.
    CSRect Expand(const CSRect& cutout) const;

private:
    const CRxycBlock& block;

    TSide findExpansionDirection(const CSRect& cutout) const;
    CSRect findAdditionalRect(const CSRect& cutout) const;
    bool intersectsObjects(const CSRect& rect) const;
};

} // namespace Paginax
