// Grows the XY-cut tree of a page. On each leaf it tries the splitters in turn, from the surest evidence to the
// weakest; the first split that is accepted wins, and its children are tried next.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

namespace Paginax {

class IExtractedObjects;

class CRxycSplitter {
public:
    CRxycSplitter(const IExtractedObjects& objects, CRxycPage& page);

    void Split();

private:
    const IExtractedObjects& objects;
    CRxycPage& page;

    void splitBlock(CRxycBlock& block);
    bool tryToSplitBlock(CRxycBlock& block);
    bool tryToSplitBlockByInversion(CRxycBlock& block);
    bool tryToSplitBlockByGeometry(CRxycBlock& block);
    bool tryToSplitBlockBySeparatorsBoxes(CRxycBlock& block, bool crude);
    bool tryToSplitBlockByExplicitSeparators(CRxycBlock& block);
    bool tryToSplitBlockByWhiteSeparators(CRxycBlock& block);
    bool tryToSplitBlockByObjects(CRxycBlock& block);
    bool tryToSplitBlockBySeparatorsFrames(CRxycBlock& block);
    bool acceptSplitResult(CRxycBlock& block, CRxycSplitResult& result);
};

} // namespace Paginax
