// A framed area is laid out by itself: each separators box becomes a block bounded by its four borders, and what is
// left a last one.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

namespace Paginax {

class CRxycSplitterBySeparatorsBoxes {
public:
    explicit CRxycSplitterBySeparatorsBoxes(const CRxycBlock& block);

    // The rest then loses the strip from each box to the nearest edge too; a box with text in that strip is left in.
    bool IsHolesInBlocksProhibited() const { return isHolesInBlocksProhibited; }
    void ProhibitHolesInBlocks(bool value) { isHolesInBlocksProhibited = value; }
    // Takes the page's crude boxes.
    bool IsCrudeMode() const { return isCrudeMode; }
    void SetCrudeMode(bool value) { isCrudeMode = value; }

    bool Split(CRxycSplitResult& result) const;

private:
    const CRxycBlock& block;
    bool isHolesInBlocksProhibited = false;
    bool isCrudeMode = false;

    CArray<CSeparatorsBox> findSeparatorsBoxesForSplit() const;
    bool shouldFilterSeparatorBox(const CSeparatorsBox& box) const;
    CSRect calculateExcludeRect(const CSRect& boxRect) const;
    void fillSplitResult(const CArray<CSeparatorsBox>& boxes, CRxycSplitResult& result) const;
};

} // namespace Paginax
