#include <paginax/platform/layout/StoredPageObjects.h>

#include "platform/layout/ObjectsPageImages.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/RecognizedObjects.h>

#include <map>

namespace Folimar {
namespace {

// The images of the page objects alive, by their own regions, which they hold.
std::mutex registryLock;
std::map<const Image::IRegion*, const CObjectsPageImages*>& registry()
{
    static std::map<const Image::IRegion*, const CObjectsPageImages*> byRegion;
    return byRegion;
}

} // namespace

CPageTransform StepMotion(const CPageTransform& imageToObjects, TConversionStep step)
{
    switch (step) {
    case CS_ObjectsToPage:
        return imageToObjects.Inverse();
    case CS_PageToObjects:
        return imageToObjects;
    case CS_PageToImage:
    case CS_ImageToPage:
        return {};
    }
    VEXO_UNREACHABLE();
}

CObjectsPageImages::CObjectsPageImages(const CPageContent& content)
    : images{ content.OriginalImage, content.ColorImage, content.BlackWhiteImage }
    , imageToObjects(content.ImageToObjects)
    , size(content.ExtractedObjects->PageRect().Size())
    , isUsable(content.HasGradientImages)
    , region(content.Region)
    , extractedObjects(content.ExtractedObjects)
{
    const std::scoped_lock guard(registryLock);
    VEXO_ASSUME(registry().emplace(region.Ptr(), this).second);
}

CObjectsPageImages::~CObjectsPageImages()
{
    const std::scoped_lock guard(registryLock);
    registry().erase(region.Ptr());
}

// Images of a page whose objects were moved are moved when they are first asked for, each distinct one once; nobody
// asks for them on most pages.
const CObjectsPageImages::CImages& CObjectsPageImages::onObjectsPage() const
{
    if (imageToObjects.IsIdentity())
        return images;
    std::call_once(movedOnce, [this] {
        for (size_t index = 0; index < images.size(); ++index) {
            if (images[index] == nullptr)
                continue;
            const auto same = std::ranges::find(images.begin(), images.begin() + index, images[index]);
            moved[index] = same != images.begin() + index
                ? moved[same - images.begin()]
                : CPtr<const Image::IImage>(MoveImage(*images[index], imageToObjects, size));
        }
    });
    return moved;
}

CPageImages CObjectsPageImages::OnObjectsPage() const
{
    return imagesOf(onObjectsPage());
}

const Image::IImage* CObjectsPageImages::OnObjectsPage(const Image::IImage* pageImage) const
{
    const auto found = std::ranges::find(images, pageImage);
    return pageImage == nullptr || found == images.end() ? nullptr : onObjectsPage()[found - images.begin()].Ptr();
}

// One that is being destroyed, its destructor waiting for the lock, is passed over.
CPtr<const CObjectsPageImages> CObjectsPageImages::OfRegion(const Image::IRegion* region)
{
    const std::scoped_lock guard(registryLock);
    const auto found = registry().find(region);
    if (found == registry().end() || !found->second->TryAddRef())
        return nullptr;
    const CPtr<const CObjectsPageImages> images = found->second;
    images->Release();
    return images;
}

namespace {

// Passes each request to the session, with the image of the page as it was scanned, and has its answers checked.
class CRecognizedObjects final : public IRecognizedObjects {
public:
    CRecognizedObjects(const CPageContent& page, const IRecognizerParams* params, IRecognizerSession& session)
        : image(page.BlackWhiteImage)
        , isPageInverted(page.IsInverted)
        , params(params)
        , session(CheckedRecognizerSession(session))
    {
    }

    bool IsRecognitionAvailable() const override { return session->IsAvailable(); }
    int Margin() const override { return session->Margin(); }
    CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        return session->RecognizeText(request(rect, isInverted, isRightToLeft));
    }
    CArray<CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        return session->RecognizeCharacter(request(rect, isInverted, isRightToLeft));
    }
    const IRecognizerParams* RecognizerParams() const override { return params; }

private:
    const CPtr<const Image::IImage> image;
    const bool isPageInverted;
    const CPtr<const IRecognizerParams> params;
    const CPtr<IRecognizerSession> session;

    CRecognitionRequest request(const CRect& rect, bool isInverted, bool isRightToLeft) const
    {
        return { image, rect, isInverted != isPageInverted, isRightToLeft, params };
    }
};

bool isAbsentOrOfSize(const Image::IImage* image, CSize size)
{
    return image == nullptr || CSize(image->GetWidth(), image->GetHeight()) == size;
}

bool isAbsentOrOfResolution(const Image::IImage* image, int resolution)
{
    return image == nullptr
        || (image->GetInfo()->GetXResolution() == resolution && image->GetInfo()->GetYResolution() == resolution);
}

constexpr int maxSkewDegrees = 45;

[[noreturn]] void refuseContent(const std::string& rule)
{
    Vexo::GenerateInternalError(("CPageObjects: " + rule).c_str(), __FILE__, __LINE__);
}

bool isStatedRotation(TRotationType rotation)
{
    return rotation == RT_NoRotation || rotation == RT_Clockwise || rotation == RT_Counterclockwise
        || rotation == RT_UpsideDown;
}

// The page's region within the image; the whole image for none. The layout of a page lies in its region, and a
// layout's region may not be empty.
CPtr<const Image::IRegion> checkedRegion(CPtr<const Image::IRegion> region, CSize imageSize)
{
    if (region == nullptr)
        region = Image::MakeRegion(CRect::FromSize(imageSize));
    if (region->IsEmpty())
        refuseContent("the page's region is empty");
    // Beyond the image there is nothing to analyse.
    auto withinImage = region->Intersected(CRect::FromSize(imageSize));
    if (withinImage->IsEmpty())
        refuseContent("the page's region lies wholly off the image");
    return withinImage;
}

// What the analysis takes for granted about the page beside its objects.
void checkPageContent(const CPageContent& content)
{
    // Every operation takes the page's pixels into the objects' coordinates and analyses what it finds there.
    if (!content.ImageToObjects.MovesWithin(content.Region->SurroundingRect(), content.ExtractedObjects->PageRect()))
        refuseContent("ImageToObjects takes the page's region off the objects' page");
    // The orientation of the text found is told against the image by way of the objects' own turn.
    if (!isStatedRotation(content.RotationType))
        refuseContent("the rotation type is unknown or not one of the four turns");
    // Beyond half a quarter turn a page lies sideways, which RotationType states; the margins that a skew leaves grow
    // with the tangent of its angle.
    if (content.SkewAngle < -maxSkewDegrees || content.SkewAngle > maxSkewDegrees)
        refuseContent("the skew angle lies outside -45 to 45 degrees");
}

} // namespace

CPageObjects::CPageObjects(CPageContent pageContent)
    : content(std::move(pageContent))
{
    if (content.BlackWhiteImage == nullptr || !content.BlackWhiteImage->IsBlackWhite())
        refuseContent("the black and white image is missing or not black and white");
    if (content.ExtractedObjects == nullptr || content.ExtractionParams == nullptr)
        refuseContent("the extracted objects or the extraction parameters are missing");
    const CSize size(content.BlackWhiteImage->GetWidth(), content.BlackWhiteImage->GetHeight());
    if (!isAbsentOrOfSize(content.OriginalImage, size) || !isAbsentOrOfSize(content.ColorImage, size))
        refuseContent("the original or the colour image is not of the size of the black and white one");
    // Page and image coordinates coincide, and the analysis measures the images in the objects' resolution.
    const int resolution = content.ExtractedObjects->Resolution();
    if (!isAbsentOrOfResolution(content.BlackWhiteImage, resolution)
        || !isAbsentOrOfResolution(content.OriginalImage, resolution)
        || !isAbsentOrOfResolution(content.ColorImage, resolution))
        refuseContent("an image's resolution is not that of the extracted objects");

    content.Region = checkedRegion(content.Region, size);
    checkPageContent(content);
    gradientImages = MakeObject<CObjectsPageImages>(content);
}

const CObjectsPageImages& ImagesOf(const CPageObjects& pageObjects)
{
    return static_cast<const CObjectsPageImages&>(*pageObjects.gradientImages);
}

const Paginax::IGradientImages* CPageObjects::GradientImages() const
{
    return gradientImages->IsUsable() ? gradientImages.Ptr() : nullptr;
}

CPoint CPageObjects::Convert(TConversionStep step, CPoint point) const
{
    return transformOf(step).Apply(point);
}

CRect CPageObjects::Convert(TConversionStep step, const CRect& rect) const
{
    return transformOf(step).Apply(rect);
}

CPtr<Image::IRegion> CPageObjects::Convert(TConversionStep step, const Image::IRegion& region) const
{
    return transformOf(step).Apply(region);
}

CPtr<const IPageObjects> CPageObjects::CreateTransformed(
    const Image::IRegion& imageRegion, const CPageTransformation& transformation) const
{
    return CreateObject<IPageTransformer>(PageTransformerName)->Transform(content, imageRegion, transformation);
}

CPtr<const IRecognizedObjects> CPageObjects::CreateRecognizedObjects(
    const Paginax::IPageProcessor&, const IRecognizerParams* recognizerParams, IRecognizerSession& session) const
{
    return MakeObject<CRecognizedObjects>(content, recognizerParams, session);
}

CPageTransform CPageObjects::transformOf(TConversionStep step) const
{
    return StepMotion(content.ImageToObjects, step);
}

} // namespace Folimar
