// Grows the XY-cut tree of a page on which horizontal and vertical lines stand side by side. A block is split only
// while its lines run both ways, and never through a table; every leaf ends with a known orientation.
#pragma once

#include "elements/xycut/RxycSplitResult.h"
#include "elements/xycut/cjk/CjkTextDirectionDetector.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CCjkRxycSplitter {
public:
    CCjkRxycSplitter(const IExtractedObjects& objects, CRxycPage& page, const CLineFragments& lineFragments,
        const CArray<CSRect>& tableRects, const CArray<CSRect>& separatorBoxRects);

    void Split();

private:
    const IExtractedObjects& objects;
    CRxycPage& page;
    const CLineFragments& lineFragments;
    const CArray<CSRect>& tableRects;
    const CArray<CSRect>& separatorBoxRects;

    void splitBlock(CRxycBlock& block);
    CCjkTextDirectionDetector createDetector(const CRxycBlock& block) const;
    void detectBlockCjkOrientation(CRxycBlock& block, bool strict) const;

    // The cascade
    bool tryToSplitBlock(CRxycBlock& block);
    bool tryToSplitBlockByInversion(CRxycBlock& block);
    bool tryToSplitBlockByGeometry(CRxycBlock& block);
    bool tryToSplitBlockByLines(CRxycBlock& block);
    bool tryToSplitBlockByBlackSeparators(CRxycBlock& block);
    bool tryToSplitBlockBySeparatorsBoxes(CRxycBlock& block, bool crude);
    bool tryToSplitBlockBySeparatorsFrames(CRxycBlock& block, bool gradientOnly);
    bool tryToSplitBlockByTables(CRxycBlock& block);
    bool tryAdditionalSplittingByLines(CRxycBlock& block);
    bool tryToSplitBlockByObjects(CRxycBlock& block, bool crude);
    bool tryToSplitBlockByObjectsSimple(CRxycBlock& block, bool horizontalText, bool crude);
    bool tryToSplitBlockByBothObjects(CRxycBlock& block, bool crude);
    CQuality getVertSplitResultByObjects(const CRxycBlock& block, bool horizontalText, bool crude) const;

    // Acceptance
    bool acceptSplitResult(CRxycBlock& block, CRxycSplitResult& result, bool ignoreTables = false);
    void translateParentPropertiesToBlock(CRxycBlock& child) const;
    CSRect calculateTablesRect(const CRxycBlock& block) const;
    CSRect calculateSepatatorBoxesRect(const CRxycBlock& block) const;
    CSRect calculateSepatatorsRect(const CRxycBlock& block) const;
    bool doesSplitTables(const CRxycBlock& block) const;
    bool doesSplitSeparatorBoxes(const CRxycBlock& block) const;
};

} // namespace Paginax
