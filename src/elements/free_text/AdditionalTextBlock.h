// A block of free text: line fragments that belong together but to no column, paragraph or table.
#pragma once

#include "elements/basic/DocumentModelObject.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CAdditionalTextBlock : public CRectangularArea, public CTextFlags {
public:
    using CFragments = CArray<CPtr<const CLineFragment>>;

    CAdditionalTextBlock(const CSRect& rect, bool isInverted, bool isVertical);

    // In order of addition. Adding does not change the rectangle.
    const CFragments& GetLineFragments() const { return lineFragments; }
    void AddLineFragment(const CLineFragment* fragment);
    void AddLineFragments(const CFragments& fragments);

    // The median size of the fragments across the text, long and sure ones counting most. Needs a fragment.
    int GetAverageLineHeight() const;

    // The exact region, or else a new region of the rectangle.
    CPtr<const Image::IRegion> GetRegion() const;
    // Null when the block fills its rectangle.
    const Image::IRegion* ExactRegion() const { return exactRegion; }
    bool HasIrregularShape() const { return exactRegion != nullptr; }
    // Keeps a copy. The region must not be a plain rectangle, and its bounds must be the block's rectangle.
    void SetExactRegion(const Image::IRegion* region);
    void DropExactRegion() { exactRegion = nullptr; }

private:
    CFragments lineFragments;
    mutable int averageLineHeight = -1;
    // Never changed in place, so copies of the block may share it.
    CPtr<const Image::IRegion> exactRegion;
};

} // namespace Paginax
