// The model object of a piece of free text: a label in a picture or a chart, or a block of a page read as plain text.
#pragma once

#include "elements/basic/DocumentModelObject.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

class CAdditionalTextBlock;

class CUnconstrainedText : public CDocumentModelObject {
public:
    // Keeps a copy of the region, which may be null; its bounds must be the rectangle.
    CUnconstrainedText(const CSRect& rect, int lineHeight, int interlineDistance, int linesCount, bool isInverted,
        bool isHidden, const Image::IRegion* exactRegion);
    // Estimates the lines from the rows that the block's fragments cover.
    static CPtr<CUnconstrainedText> CreateObject(const CAdditionalTextBlock& block, bool isHidden);

    int GetLineHeight() const { return lineHeight; }
    // -1 with fewer than two lines.
    int GetInterlineDistance() const { return interlineDistance; }
    int GetLinesCount() const { return linesCount; }
    bool IsInverted() const { return isInverted; }
    // The output marks it as hidden text.
    bool IsHidden() const { return isHidden; }

    // The exact region, or else a new region of the rectangle.
    CPtr<const Image::IRegion> GetRegion() const;
    bool HasIrregularShape() const { return region != nullptr; }

private:
    const int lineHeight;
    const int interlineDistance;
    const int linesCount;
    const bool isInverted;
    const bool isHidden;
    CPtr<const Image::IRegion> region;
};

} // namespace Paginax
