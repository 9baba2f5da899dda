// Writes a found layout as a layout of the host's object model: in image coordinates, every block clipped to its
// parent, and the turn of each text as it lies in the image. A block of which nothing is left is not written.
#pragma once

#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CFoundBlock;
class CFoundContainerBlock;
class CFoundLayout;
class CFoundTableBlock;
class CFoundTextBlock;

class CFoundLayoutTranslator {
public:
    explicit CFoundLayoutTranslator(const Folimar::IPageObjects* pageObjects);

    // The top block's region is the layout's effective rectangle or, without one, the page's region.
    CPtr<Folimar::ILayout> CreateLayout(const CFoundLayout* layout) const;
    // The same part of the page as it lies on the objects' page, before the image cuts it: the top block's region is
    // this part moved into the image and cut to it. Where the page was moved by a rotation, the part keeps the corners
    // of the objects' page that the image does not show.
    CPtr<Image::IRegion> ObjectsRegion(const CFoundLayout* layout) const;
    // Clipped to the region or, for null, to the page, with the lines and cells that lie within. Its region is empty
    // when nothing is left. The grid goes with the page's motion: on a turned page rows and columns change places.
    CPtr<Folimar::ITableBlock> CreateTableBlock(const Image::IRegion* region, const CFoundTableBlock* table) const;

private:
    CPtr<const Folimar::IPageObjects> pageObjects;

    CPtr<Image::IRegion> clippedRegion(const Image::IRegion& clip, const CFoundBlock& found) const;
    CPtr<Folimar::IBlock> createBlock(const Image::IRegion& clip, const CFoundBlock& found) const;
    void fillContainerBlock(
        const Image::IRegion& clip, const CFoundContainerBlock& found, Folimar::IContainerBlock& block) const;
    CPtr<Folimar::ITextBlock> createTextBlock(const Image::IRegion& clip, const CFoundTextBlock& found) const;
    CPtr<Folimar::ITableBlock> createTableBlock(const Image::IRegion& clip, const CFoundTableBlock& found) const;
    CPtr<Folimar::IRasterPictureBlock> createRasterPictureBlock(
        const Image::IRegion& clip, const CFoundBlock& found, bool isBackground) const;
};

} // namespace Paginax
