// Everything known of one page before its layout is analysed: its images, the objects extracted from them, and the
// way from the objects' coordinates to the images'.
//
// There are three coordinate systems, with a conversion step between neighbours:
//
//     objects  <->  page  <->  image
//
// The analysis works in objects coordinates. The page's own region is in page coordinates. The host, its layout, the
// images, the recogniser and source documents use image ("global") coordinates. On a plain page all three coincide;
// they part on the turned, mirrored and deskewed pages that CreateTransformed makes.
//
// StoredPageObjects.h has the implementation that extraction, hosts and tests fill.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/layout/CommonConstants.h>
#include <paginax/platform/layout/PageTransform.h>

class IRecognizerParams;
class IRecognizerSession;

namespace Image {
class IImage;
class IRegion;
} // namespace Image

namespace Paginax {
class IExtractedObjects;
class IGradientImages;
class IObjectsExtractionParams;
class IPageProcessor;
} // namespace Paginax

namespace Folimar {

class IRecognizedObjects;

enum TConversionStep {
    CS_ObjectsToPage, // first outward step
    CS_PageToImage, // second outward step
    CS_ImageToPage, // first inward step
    CS_PageToObjects, // second inward step
};

// What to do to a page, in this order, as it lies in its objects coordinates.
struct CPageTransformation {
    bool CorrectSkew = false;
    TRotationType Rotation = RT_NoRotation;
    bool Mirror = false; // left and right change places
    bool Invert = false;
};

// Images of a page, any of which may be absent.
struct CPageImages {
    const Image::IImage* Original = nullptr;
    const Image::IImage* Color = nullptr;
    const Image::IImage* BlackWhite = nullptr;
};

class IPageObjects : public virtual IObject {
public:
    // The page flag: the page was photographed, not scanned, so its lines bend and its edges are unsure.
    virtual bool IsPhotographed() const = 0;
    // The second flag: the page is a screen capture, whose pictures the classifiers underrate.
    virtual bool IsScreenshot() const = 0;
    // The source-document layer: the objects of the document (a PDF, say) the page was rendered from. Null on a scan.
    virtual const IObject* SourceDocument() const = 0;
    bool HasSourceDocument() const { return SourceDocument() != nullptr; }

    // Three images of one size, all in image coordinates, also on a transformed page; the last always exists.
    // The black-and-white image in objects coordinates belongs to the extracted objects.
    virtual const Image::IImage* OriginalImage() const = 0;
    virtual const Image::IImage* ColorImage() const = 0; // grey or colour
    virtual const Image::IImage* BlackWhiteImage() const = 0;
    // The first of the three that exists; the internal error when none does.
    const Image::IImage& PageImage() const;
    // (0, 0, width, height) of the page image.
    CRect ImageRect() const;
    // The same three images as the objects lie on their page, of the extracted objects' page size: moved there by the
    // motion of the two inward steps, black-and-white ink exactly and the other pixels from where the outward steps
    // fall. What measures the page's pixels beside its objects reads these, in objects coordinates, within the page's
    // region, so that a page whose image was moved reads as the page itself. Where the objects are not moved, the
    // three images above, which may reach beyond the page's region. Made from the members above and the motion, which
    // page objects need not provide: CPageObjects makes them once and keeps them, and page objects that forward to one
    // (see Motion) take those; for others they are made once for the same images and motion, and kept while their
    // images are held elsewhere too, for a few pages at most.
    CPageImages ImagesOnObjectsPage() const;

    // May be null. The tone image in page coordinates, as GradientImages.h says.
    virtual const Paginax::IGradientImages* GradientImages() const = 0;
    // They exist and are usable.
    bool HasGradientImages() const;
    // The gradient images as the objects lie on their page: the tone image moved there by the motion of the second
    // inward step and made as ImagesOnObjectsPage makes the images; the gradient images themselves where that motion
    // moves nothing. Null when GradientImages is.
    CPtr<const Paginax::IGradientImages> GradientImagesOnObjectsPage() const;

    // Never null, and the same object every time.
    virtual const Paginax::IExtractedObjects* ExtractedObjects() const = 0;
    virtual const Paginax::IObjectsExtractionParams* ExtractionParams() const = 0;
    // The page's own region, from which the objects were extracted, in page coordinates. Never null.
    virtual const Image::IRegion* Region() const = 0;
    // Of the extracted objects, in dots per inch.
    int Resolution() const;

    // How the objects are turned against the image.
    virtual TRotationType RotationType() const = 0;
    // Whether a skew was measured and taken out of the objects.
    virtual bool IsSkewCorrected() const = 0;
    // The skew of the page in degrees, positive when its lines ran down to the right; 0 when none was measured.
    virtual rational SkewAngle() const = 0;

    // One conversion step. A point is a pixel; a skewed rectangle becomes its bounding rectangle. Nothing is clipped.
    virtual CPoint Convert(TConversionStep step, CPoint point) const = 0;
    virtual CRect Convert(TConversionStep step, const CRect& rect) const = 0;
    // A new region.
    virtual CPtr<Image::IRegion> Convert(TConversionStep step, const Image::IRegion& region) const = 0;
    // The motion of one conversion step, made from the members above, which page objects need not provide: that of
    // CPageObjects as its content states it; for page objects that forward to a CPageObjects (the same region,
    // extracted objects and images, and points that go where its steps take them), that of the CPageObjects; for
    // others, the motion that the step's points go through, found from a few of them. A shift, turn or mirror is found
    // exactly, and so is a rotation by whole thousandths of a degree about the centre of the page or the inverse of
    // one; another rotation as nearly as its rounded points tell it.
    CPageTransform Motion(TConversionStep step) const;

    // Both outward steps: from objects to image coordinates.
    [[nodiscard]] CPoint ToImage(CPoint point) const;
    [[nodiscard]] CRect ToImage(const CRect& rect) const;
    [[nodiscard]] CPtr<Image::IRegion> ToImage(const Image::IRegion& region) const;
    // Both inward steps: from image to objects coordinates.
    [[nodiscard]] CPoint FromImage(CPoint point) const;
    [[nodiscard]] CRect FromImage(const CRect& rect) const;
    [[nodiscard]] CPtr<Image::IRegion> FromImage(const Image::IRegion& region) const;
    // From the objects coordinates of other page objects of the same image: the other's two outward steps, then these
    // two inward steps, taken as one motion, so that what both share cancels out. A copy of a page that the host
    // levelled by a rotation, made by a turn, a mirror or an inversion, then meets the page exactly, where the way
    // through the image would round twice and take a rectangle by the bounding rectangle of its turned corners twice.
    [[nodiscard]] CRect FromObjectsOf(const IPageObjects& other, const CRect& rect) const;
    [[nodiscard]] CPtr<Image::IRegion> FromObjectsOf(const IPageObjects& other, const Image::IRegion& region) const;
    // New copies of the own region: by the second outward step and clipped to the image's rectangle; by the second
    // inward step and clipped to the extracted objects' page rectangle.
    CPtr<Image::IRegion> RegionInImage() const;
    CPtr<Image::IRegion> RegionInObjects() const;

    // The page objects of a region, given in image coordinates, of this page transformed. Never null. Only the part of
    // the region that lies in the page's own region is taken, and the two must meet: a copy holds no more of the
    // image than its source does. Ask IsSkewCorrected whether a wanted skew correction succeeded.
    virtual CPtr<const IPageObjects> CreateTransformed(
        const Image::IRegion& imageRegion, const CPageTransformation& transformation) const = 0;
    // Recognised objects for this page; the parameters are those of the recognised objects of the page it came from.
    // RecognizedObjects.h has a function that also creates the processor and the session.
    virtual CPtr<const IRecognizedObjects> CreateRecognizedObjects(const Paginax::IPageProcessor& processor,
        const IRecognizerParams* recognizerParams, IRecognizerSession& session) const = 0;
};

} // namespace Folimar
