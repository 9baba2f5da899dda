// A host's own page objects, made as a host makes them from what an extraction gave, and implemented as a host
// implements them.
#pragma once

#include <paginax/platform/layout/StoredPageObjects.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>

namespace Paginax {

// A host's copy of the extraction's objects: the very objects, in new lists.
CExtractedObjectsData CopyOfExtractedObjects(const IExtractedObjects& objects);

// A black-and-white image moved by the motion onto a white canvas of the given size: each pixel is black whose centre
// the motion covers with a black pixel of the image, as a host's own image tools would move it.
CPtr<Image::IImage> MovedImage(const Image::IImage& image, const Folimar::CPageTransform& motion, CSize canvas);

// A grey or colour image moved in the same way: each pixel of the canvas takes the pixel of the image that the inverse
// motion brings its centre to, and is white where that lies beyond the image.
CPtr<Image::IImage> MovedTones(const Image::IImage& image, const Folimar::CPageTransform& motion, CSize canvas);

// A scan of an upright page that lay turned, mirrored, askew or shifted on the scanner: the upright image moved onto a
// canvas that holds all of it, from the origin on.
struct CMovedScan {
    CPtr<const Image::IImage> image;
    // From the upright image to the scan.
    Folimar::CPageTransform uprightToScan;
};

CMovedScan MovedScan(const Image::IImage& upright, const Folimar::CPageTransform& uprightToScan);

// The page of the scan as a host makes it that sets the scan upright itself, extracts the objects from what it gets
// and states its motion and turn. The page's region is the largest rectangle of the scan whose every pixel the motion
// takes onto the upright page.
CPtr<const Folimar::IPageObjects> HostUprightPage(
    const CMovedScan& scan, CSize uprightSize, Folimar::TRotationType rotation, const IObjectsExtractionParams& params);

// The page of a grey or colour scan as a host makes it that keeps the objects of the upright page: the scan's tones and
// its ink are the upright page's moved onto a canvas of the given size, and the page's region is where the upright page
// lies on it.
CPtr<const Folimar::IPageObjects> HostMovedPage(const Folimar::IPageObjects& upright,
    const Folimar::CPageTransform& uprightToScan, CSize canvas, Folimar::TRotationType rotation);

// The page of a black-and-white scan that the host levelled by turning it clockwise by the angle about its centre, and
// for which it keeps the objects of the upright page: the scan is the upright image turned back, and the page's region
// the largest centred rectangle of the scan, in steps of 10 pixels, whose pixels the motion takes onto the page.
CPtr<const Folimar::IPageObjects> HostLevelledPage(const Folimar::CPageContent& upright, double degrees);

// Page objects of a host's own that pass every member to the given page objects, as a host written against the members
// of the first release does.
CPtr<const Folimar::IPageObjects> ForwardingPageObjects(CPtr<const Folimar::IPageObjects> pageObjects);

// Page objects of a host's own, written against the same members, that hold the content's images, objects and turn as
// the page objects do, and state their motion only by converting through the content's ImageToObjects: their own copy
// of the region and gradient images of their own, whose tone image lies in page coordinates. They make their
// transformed pages and recognised objects through the page objects.
CPtr<const Folimar::IPageObjects> ConvertingPageObjects(CPtr<const Folimar::CPageObjects> pageObjects);

} // namespace Paginax
