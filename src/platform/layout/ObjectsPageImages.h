// What CPageObjects keeps beside its content: the page's images as its objects lie on their page, made once, and its
// motion. It is also the page's gradient images, and is found again by the page's own region, so that page objects of
// a host that forward to a CPageObjects take its motion and images.
#pragma once

#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/layout/StoredPageObjects.h>

#include <array>
#include <mutex>

namespace Folimar {

// The motion of a conversion step of page objects whose page and image coordinates coincide.
CPageTransform StepMotion(const CPageTransform& imageToObjects, TConversionStep step);

class CObjectsPageImages final : public Paginax::IGradientImages {
public:
    // Of a content whose region is set: held by this object, and unique to it while it lives.
    explicit CObjectsPageImages(const CPageContent& content);
    ~CObjectsPageImages() override;
    CObjectsPageImages(const CObjectsPageImages&) = delete;
    CObjectsPageImages& operator=(const CObjectsPageImages&) = delete;

    bool IsUsable() const override { return isUsable; }
    // In page coordinates.
    const Image::IImage* ToneImage() const override { return images[colorImage]; }

    CPageTransform Motion(TConversionStep step) const { return StepMotion(imageToObjects, step); }
    // The page's images as they were given.
    CPageImages PageImages() const { return imagesOf(images); }
    // On the objects' page, moved once.
    CPageImages OnObjectsPage() const;
    // The one that one of its images on the objects' page comes from, or null.
    const Image::IImage* OnObjectsPage(const Image::IImage* pageImage) const;
    const Paginax::IExtractedObjects* ExtractedObjects() const { return extractedObjects; }

    // The images of the page objects whose own region this is, or null.
    static CPtr<const CObjectsPageImages> OfRegion(const Image::IRegion* region);

private:
    using CImages = std::array<CPtr<const Image::IImage>, 3>;
    static constexpr size_t colorImage = 1;

    const CImages images;
    const CPageTransform imageToObjects;
    const CSize size;
    const bool isUsable;
    const CPtr<const Image::IRegion> region;
    const CPtr<const Paginax::IExtractedObjects> extractedObjects;
    mutable std::once_flag movedOnce;
    mutable CImages moved;

    static CPageImages imagesOf(const CImages& of) { return { of[0], of[1], of[2] }; }
    const CImages& onObjectsPage() const;
};

// The images that the page objects keep.
const CObjectsPageImages& ImagesOf(const CPageObjects& pageObjects);

} // namespace Folimar
