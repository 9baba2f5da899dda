// Everything that was found on one page image. Every getter returns the same object each time, and a collection of
// which the page has nothing is empty, not absent. Collections are ordered by top, then left.
#pragma once

#include <paginax/platform/objects/Separators.h>
#include <paginax/platform/objects/WordFragment.h>
#include <paginax/platform/objects/Zones.h>

namespace Image {
class IImage;
}

namespace Paginax {

class CExtendedRleImage;
class CXVectorObjects;

class IExtractedObjects : public virtual IObject {
public:
    // Dots per inch.
    virtual int Resolution() const = 0;
    virtual CSRect PageRect() const = 0;

    // Black and white.
    virtual const Image::IImage& PageImage() const = 0;
    virtual const Image::IImage& TransposedPageImage() const = 0;
    // The page's ink, labelled with the very components that the words are made of.
    virtual const CExtendedRleImage& ExtendedImage() const = 0;
    // The same for the inverted words: the light ink of the inverted zones, as black.
    virtual const CExtendedRleImage& InvertedExtendedImage() const = 0;
    // The detection image: all that is not blank paper, labelled with the gradient components. May be null.
    virtual const CExtendedRleImage* GradientImage() const = 0;

    // The horizontal words, marks and pictures, inverted ones among them.
    virtual const CWordFragments& WordFragments() const = 0;
    // The second collection of words: the same ink grouped top to bottom. Empty unless the script is CJK.
    virtual const CWordFragments& VerticalWordFragments() const = 0;
    // The vertical words of the raster in a region, whatever the script. They live as long as this object.
    virtual const CWordFragments& VerticalWordFragments(const Image::IRegion& region) const = 0;

    virtual const CRasterComponents& RasterComponents() const = 0;
    virtual const CRasterComponents& GradientComponents() const = 0;

    virtual const CBlackSeparators& BlackSeparators(bool isVertical) const = 0;
    virtual const CDottedSeparators& DottedSeparators(bool isVertical) const = 0;
    virtual const CGradientSeparators& GradientSeparators(bool isVertical) const = 0;
    virtual const CWhiteSeparators& WhiteSeparators(bool isVertical) const = 0;

    const CBlackSeparators& HorzBlackSeparators() const { return BlackSeparators(false); }
    const CBlackSeparators& VertBlackSeparators() const { return BlackSeparators(true); }
    const CDottedSeparators& HorzDottedSeparators() const { return DottedSeparators(false); }
    const CDottedSeparators& VertDottedSeparators() const { return DottedSeparators(true); }
    const CGradientSeparators& HorzGradientSeparators() const { return GradientSeparators(false); }
    const CGradientSeparators& VertGradientSeparators() const { return GradientSeparators(true); }
    const CWhiteSeparators& HorzWhiteSeparators() const { return WhiteSeparators(false); }
    // The gutters: what is meant by "the white separators" of a page.
    const CWhiteSeparators& VertWhiteSeparators() const { return WhiteSeparators(true); }

    virtual const CInvertedZones& InvertedZones() const = 0;
    // How far the influence of a zone reaches beyond its rectangle, in pixels.
    virtual int InvertedZoneMargin() const = 0;
    virtual const CTextureAreas& TextureAreas() const = 0;

    // The objects of the source document; all empty on a scan.
    // The first collection of its text layer: the visible words.
    virtual const CWordFragments& VisibleXWords() const = 0;
    // The second: the other words, those set vertically among them.
    virtual const CWordFragments& OtherXWords() const = 0;
    // The non-text fragments that stand for the images behind the page's content.
    virtual const CWordFragments& BackgroundXImages() const = 0;
    virtual const CXVectorObjects& XVectorObjects() const = 0;
};

} // namespace Paginax
