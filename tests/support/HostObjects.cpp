/*
 * Builds page objects for tests out of images, motions and extracted objects. MovedImage and
 * MovedTones do the pixel work, and the Host functions put their results into CPageObjects. Images
 * and the region lie in the scan's coordinates, the extracted objects in the upright page's, and
 * ImageToObjects joins the two: a page is consistent only if its images were moved by the inverse
 * of that same motion. The two wrapper classes instead stand in front of finished page objects.
 */
#include "support/HostObjects.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// How far the levelled scan's region is drawn in at a time, in pixels.
constexpr int regionStep = 10;

template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

// Copies the pointers, not the objects. The element type is what the iterator yields with pointer
// and const taken off, so the iterator must yield a plain pointer by value; a reference to one
// would not be unwrapped.
template<class TCollection>
auto listOf(const TCollection& collection)
{
    using T = std::remove_cv_t<std::remove_pointer_t<decltype(*collection.begin())>>;
    CObjects<T> objects;
    for (const T* object : collection)
        objects.push_back(object);
    return objects;
}

template<class T>
void appendTo(CObjects<T>& target, const CObjects<T>& more)
{
    target.insert(target.end(), more.begin(), more.end());
}

// CConvertingPageObjects derives from this class and overrides only what it answers differently,
// so a change here reaches both kinds of wrapper.
class CForwardingPageObjects : public Folimar::IPageObjects {
public:
    explicit CForwardingPageObjects(CPtr<const Folimar::IPageObjects> pageObjects)
        : page(std::move(pageObjects))
    {
    }

    bool IsPhotographed() const override { return page->IsPhotographed(); }
    bool IsScreenshot() const override { return page->IsScreenshot(); }
    const IObject* SourceDocument() const override { return page->SourceDocument(); }
    const Image::IImage* OriginalImage() const override { return page->OriginalImage(); }
    const Image::IImage* ColorImage() const override { return page->ColorImage(); }
    const Image::IImage* BlackWhiteImage() const override { return page->BlackWhiteImage(); }
    const IGradientImages* GradientImages() const override { return page->GradientImages(); }
    const IExtractedObjects* ExtractedObjects() const override { return page->ExtractedObjects(); }
    const IObjectsExtractionParams* ExtractionParams() const override { return page->ExtractionParams(); }
    const Image::IRegion* Region() const override { return page->Region(); }
    Folimar::TRotationType RotationType() const override { return page->RotationType(); }
    bool IsSkewCorrected() const override { return page->IsSkewCorrected(); }
    rational SkewAngle() const override { return page->SkewAngle(); }
    CPoint Convert(Folimar::TConversionStep step, CPoint point) const override { return page->Convert(step, point); }
    CRect Convert(Folimar::TConversionStep step, const CRect& rect) const override { return page->Convert(step, rect); }
    CPtr<Image::IRegion> Convert(Folimar::TConversionStep step, const Image::IRegion& region) const override
    {
        return page->Convert(step, region);
    }
    CPtr<const Folimar::IPageObjects> CreateTransformed(
        const Image::IRegion& imageRegion, const Folimar::CPageTransformation& transformation) const override
    {
        return page->CreateTransformed(imageRegion, transformation);
    }
    CPtr<const Folimar::IRecognizedObjects> CreateRecognizedObjects(const IPageProcessor& processor,
        const IRecognizerParams* recognizerParams, IRecognizerSession& session) const override
    {
        return page->CreateRecognizedObjects(processor, recognizerParams, session);
    }

private:
    const CPtr<const Folimar::IPageObjects> page;
};

// The colour image as it is, in page coordinates.
class CHostGradientImages final : public IGradientImages {
public:
    explicit CHostGradientImages(const Image::IImage* toneImage)
        : toneImage(toneImage)
    {
    }

    bool IsUsable() const override { return true; }
    const Image::IImage* ToneImage() const override { return toneImage; }

private:
    const CPtr<const Image::IImage> toneImage;
};

// Their conversions are their own, through the content's ImageToObjects, with page and image coordinates coinciding.
class CConvertingPageObjects final : public CForwardingPageObjects {
public:
    // The pointer is copied, not moved, into the base, because the initialisers after it still
    // read the content, region and colour image through it.
    explicit CConvertingPageObjects(CPtr<const Folimar::CPageObjects> pageObjects)
        : CForwardingPageObjects(pageObjects)
        , imageToObjects(pageObjects->Content().ImageToObjects)
        , region(pageObjects->Region()->Copy())
        , gradientImages(pageObjects->Content().HasGradientImages
                  ? MakeObject<CHostGradientImages>(pageObjects->ColorImage())
                  : nullptr)
    {
    }

    const IGradientImages* GradientImages() const override { return gradientImages; }
    const Image::IRegion* Region() const override { return region; }
    CPoint Convert(Folimar::TConversionStep step, CPoint point) const override { return motionOf(step).Apply(point); }
    CRect Convert(Folimar::TConversionStep step, const CRect& rect) const override
    {
        return motionOf(step).Apply(rect);
    }
    CPtr<Image::IRegion> Convert(Folimar::TConversionStep step, const Image::IRegion& region) const override
    {
        return motionOf(step).Apply(region);
    }

private:
    const Folimar::CPageTransform imageToObjects;
    const CPtr<const Image::IRegion> region;
    const CPtr<const IGradientImages> gradientImages;

    // ImageToObjects leads from page to objects, so the way back is its inverse. The remaining
    // steps get a default transform, as there is nothing to move between equal coordinates.
    Folimar::CPageTransform motionOf(Folimar::TConversionStep step) const
    {
        switch (step) {
        case Folimar::CS_ObjectsToPage:
            return imageToObjects.Inverse();
        case Folimar::CS_PageToObjects:
            return imageToObjects;
        default:
            return {};
        }
    }
};

// The largest rectangle within the scan's part of the upright page, shrunk evenly from that part's bounds, whose pixels
// all come onto the upright page.
CRect regionOnUprightPage(const Folimar::CPageTransform& scanToUpright, const CRect& uprightRect, const CRect& scanRect)
{
    // The inverse brings the upright page onto the scan. For a page askew, the bounds there have
    // corners that the page does not cover, which the loop below must shrink away.
    CRect region = scanToUpright.Inverse().Apply(uprightRect) & scanRect;
    // Each round takes one pixel off all four sides. The test for emptiness ends the loop when no
    // rectangle fits, and the caller then gets an empty region.
    while (!region.IsEmpty() && !scanToUpright.MovesWithin(region, uprightRect))
        region = region.Inflated(-1);
    return region;
}

} // namespace

// Works on runs of black pixels: each becomes a rectangle one pixel high, the motion turns it into
// the canvas rectangles it covers, and a region built from them gives the runs of each canvas row.
CPtr<Image::IImage> MovedImage(const Image::IImage& image, const Folimar::CPageTransform& motion, CSize canvas)
{
    const CRect canvasRect = CRect::FromSize(canvas);
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    std::vector<CRect> ink;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // A stroke's end is exclusive, so a run over pixels 3 to 6 of row 5 becomes the rectangle
        // (3, 5, 7, 6).
        for (const Image::CRleStroke stroke : reader->Line(y))
            motion.AppendCovered(CRect(stroke.Start, y, stroke.End, y + 1), ink);
    }
    // Ink moved off the canvas is cut away here, before the region is built, so that no run in the
    // new lines reaches past the canvas.
    for (CRect& piece : ink)
        piece &= canvasRect;
    const auto region = Image::MakeRegion(ink);

    std::vector<Image::CRleStroke> lines;
    // Each canvas row ends with a sentinel, a row without ink too; leaving one out would shift all
    // rows below it up.
    for (int y = 0; y < canvas.Height(); ++y) {
        std::ranges::copy(region->GetRuns(y), std::back_inserter(lines));
        lines.push_back(Image::CRleStroke::Sentinel);
    }
    return Image::CreateRleImage(
        Image::CImageFormat(*image.GetInfo()).Resized(canvas.Width(), canvas.Height()), std::move(lines));
}

// Goes over the canvas and looks back into the image, so that each canvas pixel is written exactly
// once and a turn leaves no gaps. Both images share a colour type, hence the bytes per pixel.
CPtr<Image::IImage> MovedTones(const Image::IImage& image, const Folimar::CPageTransform& motion, CSize canvas)
{
    auto moved = Image::CreateImage(
        image.GetColorType(), Image::CImageFormat(*image.GetInfo()).Resized(canvas.Width(), canvas.Height()));
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const auto writer = moved->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CConstPixels source = reader->GetPixels();
    const Image::CPixels target = writer->GetPixels();
    const CRect imageRect(0, 0, image.GetWidth(), image.GetHeight());
    const auto back = motion.Inverse();
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const CPoint from = back.Apply(CPoint(x, y));
            uint8_t* pixel = target.Pixel(x, y);
            // Pixels from beyond the image must not be read; their bytes are all set to 255, which
            // is white.
            if (imageRect.Contains(from))
                std::copy_n(source.Pixel(from.x, from.y), source.BytesPerPixel, pixel);
            else
                std::fill_n(pixel, source.BytesPerPixel, UINT8_MAX);
        }
    }
    return moved;
}

CMovedScan MovedScan(const Image::IImage& upright, const Folimar::CPageTransform& uprightToScan)
{
    const CRect uprightRect(0, 0, upright.GetWidth(), upright.GetHeight());
    const CRect bounds = uprightToScan.Apply(uprightRect);
    // The canvas starts at the origin, so bounds that begin at -200 are shifted by 200, while
    // bounds that begin at 30 stay where they are and keep a margin of 30.
    const auto toScan =
        uprightToScan.Then(Folimar::CPageTransform::Shift(std::max(0, -bounds.left), std::max(0, -bounds.top)));
    // With no negative edge left, the right and bottom edges are the canvas size.
    const CRect moved = toScan.Apply(uprightRect);
    return { MovedImage(upright, toScan, CSize(moved.right, moved.bottom)), toScan };
}

CPtr<const Folimar::IPageObjects> HostUprightPage(
    const CMovedScan& scan, CSize uprightSize, Folimar::TRotationType rotation, const IObjectsExtractionParams& params)
{
    const auto toUpright = scan.uprightToScan.Inverse();
    const auto upright = MovedImage(*scan.image, toUpright, uprightSize);
    const auto extracted = CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*upright, params);
    const CRect scanRect(0, 0, scan.image->GetWidth(), scan.image->GetHeight());
    return MakeObject<Folimar::CPageObjects>(Folimar::CPageContent{ .BlackWhiteImage = scan.image,
        .ExtractedObjects = extracted->ExtractedObjects(),
        .ExtractionParams = extracted->ExtractionParams(),
        .Region = Image::MakeRegion(regionOnUprightPage(toUpright, CRect::FromSize(uprightSize), scanRect)),
        .ImageToObjects = toUpright,
        .RotationType = rotation });
}

CPtr<const Folimar::IPageObjects> HostMovedPage(const Folimar::IPageObjects& upright,
    const Folimar::CPageTransform& uprightToScan, CSize canvas, Folimar::TRotationType rotation)
{
    const CRect uprightRect = upright.ImageRect();
    // A missing image stays missing. Black-and-white images are moved as runs and the others pixel
    // by pixel, as each function reads its image through a different reader.
    const auto moved = [&](const Image::IImage* image) -> CPtr<const Image::IImage> {
        if (image == nullptr)
            return nullptr;
        return image->IsBlackWhite() ? MovedImage(*image, uprightToScan, canvas)
                                     : MovedTones(*image, uprightToScan, canvas);
    };
    const auto tones = moved(upright.ColorImage());
    // Where the original and the colour image are one object, the moved page shares one object
    // too, which saves a second move. The extracted objects stay unmoved, so ImageToObjects has to
    // undo the images' motion.
    return MakeObject<Folimar::CPageObjects>(Folimar::CPageContent{
        .OriginalImage = upright.OriginalImage() == upright.ColorImage() ? tones : moved(upright.OriginalImage()),
        .ColorImage = tones,
        .BlackWhiteImage = moved(upright.BlackWhiteImage()),
        .ExtractedObjects = upright.ExtractedObjects(),
        .ExtractionParams = upright.ExtractionParams(),
        .Region = Image::MakeRegion(uprightToScan.Apply(uprightRect)),
        .ImageToObjects = uprightToScan.Inverse(),
        .RotationType = rotation });
}

CExtractedObjectsData CopyOfExtractedObjects(const IExtractedObjects& objects)
{
    CExtractedObjectsData data;
    data.image = &objects.PageImage();
    data.extendedImage = &objects.ExtendedImage();
    data.invertedExtendedImage = &objects.InvertedExtendedImage();
    data.gradientImage = objects.GradientImage();
    data.wordFragments = listOf(objects.WordFragments());
    data.verticalWordFragments = listOf(objects.VerticalWordFragments());
    data.rasterComponents = listOf(objects.RasterComponents());
    // The source gives separators by direction while the data holds one list for each kind, so
    // both directions go into it, the non-vertical ones first.
    for (const bool isVertical : { false, true }) {
        appendTo(data.blackSeparators, listOf(objects.BlackSeparators(isVertical)));
        appendTo(data.dottedSeparators, listOf(objects.DottedSeparators(isVertical)));
        appendTo(data.gradientSeparators, listOf(objects.GradientSeparators(isVertical)));
        appendTo(data.whiteSeparators, listOf(objects.WhiteSeparators(isVertical)));
    }
    data.invertedZones = listOf(objects.InvertedZones());
    data.invertedZoneMargin = objects.InvertedZoneMargin();
    data.textureAreas = listOf(objects.TextureAreas());
    data.visibleXWords = listOf(objects.VisibleXWords());
    data.otherXWords = listOf(objects.OtherXWords());
    data.backgroundXImages = listOf(objects.BackgroundXImages());
    data.xVectorObjects = listOf(objects.XVectorObjects());
    // A search by region goes back to the source, not to the objects passed in. The captured
    // pointer keeps the source alive as long as the function exists.
    data.findVerticalWords = [source = CPtr<const IExtractedObjects>(&objects)](
                                 const IExtractedObjects&, const Image::IRegion& region) {
        return listOf(source->VerticalWordFragments(region));
    };
    return data;
}

CPtr<const Folimar::IPageObjects> HostLevelledPage(const Folimar::CPageContent& upright, double degrees)
{
    const CSize size(upright.BlackWhiteImage->GetWidth(), upright.BlackWhiteImage->GetHeight());
    using Folimar::CPageTransform;
    // Turns about the centre. Both shifts use the same halves, rounded down, so they cancel out
    // for an odd size too.
    const CPageTransform scanToPage = CPageTransform::Shift(-size.cx / 2, -size.cy / 2)
                                          .Then(CPageTransform::Rotation(degrees))
                                          .Then(CPageTransform::Shift(size.cx / 2, size.cy / 2));
    const CRect page = CRect::FromSize(size);
    // For a page of 1000 by 1000 turned by 1 degree, a corner 500 from the centre both ways lands
    // about 509 away, off the page. At an inset of 10 it lands about 498 away, and the loop stops.
    int inset = 0;
    while (!scanToPage.MovesWithin(page.Inflated(-inset), page))
        inset += regionStep;
    // The copy keeps the upright page's objects and rotation type. The original and colour images
    // are dropped, as they would still show the page unturned.
    Folimar::CPageContent scan = upright;
    scan.BlackWhiteImage = MovedImage(*upright.BlackWhiteImage, scanToPage.Inverse(), size);
    scan.OriginalImage = nullptr;
    scan.ColorImage = nullptr;
    scan.ImageToObjects = scanToPage;
    scan.Region = Image::MakeRegion(page.Inflated(-inset));
    return MakeObject<Folimar::CPageObjects>(scan);
}

CPtr<const Folimar::IPageObjects> ForwardingPageObjects(CPtr<const Folimar::IPageObjects> pageObjects)
{
    return MakeObject<CForwardingPageObjects>(std::move(pageObjects));
}

CPtr<const Folimar::IPageObjects> ConvertingPageObjects(CPtr<const Folimar::CPageObjects> pageObjects)
{
    return MakeObject<CConvertingPageObjects>(std::move(pageObjects));
}

} // namespace Paginax
