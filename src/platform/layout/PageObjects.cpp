#include <paginax/platform/layout/PageObjects.h>

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Folimar {

const Image::IImage& IPageObjects::PageImage() const
{
    for (const Image::IImage* image : { OriginalImage(), ColorImage(), BlackWhiteImage() }) {
        if (image != nullptr)
            return *image;
    }
    VEXO_UNREACHABLE();
}

CRect IPageObjects::ImageRect() const
{
    const Image::IImage& image = PageImage();
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

bool IPageObjects::HasGradientImages() const
{
    return GradientImages() != nullptr && GradientImages()->IsUsable();
}

int IPageObjects::Resolution() const
{
    return ExtractedObjects()->Resolution();
}

CPoint IPageObjects::ToImage(CPoint point) const
{
    return Convert(CS_PageToImage, Convert(CS_ObjectsToPage, point));
}

CRect IPageObjects::ToImage(const CRect& rect) const
{
    return Convert(CS_PageToImage, Convert(CS_ObjectsToPage, rect));
}

CPtr<Image::IRegion> IPageObjects::ToImage(const Image::IRegion& region) const
{
    return Convert(CS_PageToImage, *Convert(CS_ObjectsToPage, region));
}

CPoint IPageObjects::FromImage(CPoint point) const
{
    return Convert(CS_PageToObjects, Convert(CS_ImageToPage, point));
}

CRect IPageObjects::FromImage(const CRect& rect) const
{
    return Convert(CS_PageToObjects, Convert(CS_ImageToPage, rect));
}

CPtr<Image::IRegion> IPageObjects::FromImage(const Image::IRegion& region) const
{
    return Convert(CS_PageToObjects, *Convert(CS_ImageToPage, region));
}

namespace {

CPageTransform motionBetween(const IPageObjects& from, const IPageObjects& to)
{
    return from.Motion(CS_ObjectsToPage)
        .Then(from.Motion(CS_PageToImage))
        .Then(to.Motion(CS_ImageToPage))
        .ThenCancelling(to.Motion(CS_PageToObjects));
}

} // namespace

CRect IPageObjects::FromObjectsOf(const IPageObjects& other, const CRect& rect) const
{
    return motionBetween(other, *this).Apply(rect);
}

CPtr<Image::IRegion> IPageObjects::FromObjectsOf(const IPageObjects& other, const Image::IRegion& region) const
{
    return motionBetween(other, *this).Apply(region);
}

CPtr<Image::IRegion> IPageObjects::RegionInImage() const
{
    return Convert(CS_PageToImage, *Region())->Intersected(ImageRect());
}

CPtr<Image::IRegion> IPageObjects::RegionInObjects() const
{
    return Convert(CS_PageToObjects, *Region())->Intersected(ExtractedObjects()->PageRect());
}

} // namespace Folimar
