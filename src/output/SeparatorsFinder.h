// Makes blocks of the visible rules of a page: its black and dotted separators, and the boxes that they close.
#pragma once

#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CSeparatorsFinder {
public:
    struct CBlocks {
        CArray<CPtr<Folimar::ISeparatorsBoxBlock>> Boxes;
        // Those in no box: black before dotted, and of each kind horizontal before vertical.
        CArray<CPtr<Folimar::ISeparatorBlock>> Separators;
    };

    explicit CSeparatorsFinder(const Folimar::IPageObjects* pageObjects);

    // Of the separators that lie wholly in the region. The region and the blocks are in image coordinates; the
    // objects' region is the same part of the page on the objects' page, before the image cut it, where a separator
    // must lie wholly too: a page that was moved by a rotation keeps there the corners that its image leaves out.
    [[nodiscard]] CBlocks Find(const Image::IRegion& region, const Image::IRegion& objectsRegion) const;

private:
    const CPtr<const Folimar::IPageObjects> pageObjects;
};

} // namespace Paginax
