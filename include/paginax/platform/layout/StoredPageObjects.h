// Page objects that hold what they are given. For a plain scan, three fields are enough:
//
//     MakeObject<CPageObjects>(CPageContent{ .BlackWhiteImage = image, .ExtractedObjects = objects,
//         .ExtractionParams = params });
#pragma once

#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/PageTransform.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Folimar {

// See IPageObjects for the meaning of the fields.
struct CPageContent {
    CPtr<const Image::IImage> OriginalImage = nullptr;
    CPtr<const Image::IImage> ColorImage = nullptr;
    CPtr<const Image::IImage> BlackWhiteImage = nullptr; // required
    CPtr<const Paginax::IExtractedObjects> ExtractedObjects = nullptr; // required
    CPtr<const Paginax::IObjectsExtractionParams> ExtractionParams = nullptr; // required
    CPtr<const Image::IRegion> Region = nullptr; // null: the whole image
    CPtr<const IObject> SourceDocument = nullptr;
    bool HasGradientImages = true; // false keeps the picture classifiers out of the analysis
    bool IsPhotographed = false;
    bool IsScreenshot = false;

    // What was done to the images before the objects were extracted. Page and image coordinates coincide.
    CPageTransform ImageToObjects = {};
    TRotationType RotationType = RT_NoRotation;
    bool IsInverted = false;
    bool IsSkewCorrected = false;
    rational SkewAngle = 0;
};

// Made by CPageObjects alone.
class CObjectsPageImages;

class CPageObjects : public IPageObjects {
public:
    // Refuses with the internal error, whose text names the rule, what the analysis cannot take: a missing image,
    // objects or parameters; images of different sizes, or of a resolution other than the extracted objects'; a region
    // that is empty, or that lies wholly off the image; an ImageToObjects that takes any part of the region within the
    // image off the objects' page (PageRect), so that a region stated beside a shift must be the one from which the
    // objects were extracted; a RotationType that is RT_Unknown or none of the four turns; a skew angle outside -45 to
    // 45 degrees. The part of the region that lies beyond the image is left out.
    explicit CPageObjects(CPageContent content);

    const CPageContent& Content() const { return content; }

    bool IsPhotographed() const override { return content.IsPhotographed; }
    bool IsScreenshot() const override { return content.IsScreenshot; }
    const IObject* SourceDocument() const override { return content.SourceDocument; }
    const Image::IImage* OriginalImage() const override { return content.OriginalImage; }
    const Image::IImage* ColorImage() const override { return content.ColorImage; }
    const Image::IImage* BlackWhiteImage() const override { return content.BlackWhiteImage; }
    // Null when the content has none.
    const Paginax::IGradientImages* GradientImages() const override;
    const Paginax::IExtractedObjects* ExtractedObjects() const override { return content.ExtractedObjects; }
    const Paginax::IObjectsExtractionParams* ExtractionParams() const override { return content.ExtractionParams; }
    const Image::IRegion* Region() const override { return content.Region; }
    TRotationType RotationType() const override { return content.RotationType; }
    bool IsSkewCorrected() const override { return content.IsSkewCorrected; }
    rational SkewAngle() const override { return content.SkewAngle; }

    CPoint Convert(TConversionStep step, CPoint point) const override;
    CRect Convert(TConversionStep step, const CRect& rect) const override;
    CPtr<Image::IRegion> Convert(TConversionStep step, const Image::IRegion& region) const override;

    CPtr<const IPageObjects> CreateTransformed(
        const Image::IRegion& imageRegion, const CPageTransformation& transformation) const override;
    CPtr<const IRecognizedObjects> CreateRecognizedObjects(const Paginax::IPageProcessor& processor,
        const IRecognizerParams* recognizerParams, IRecognizerSession& session) const override;

private:
    friend const CObjectsPageImages& ImagesOf(const CPageObjects& pageObjects);

    CPageContent content;
    // Always set: the page's images on the objects' page and its motion, which IPageObjects reads, and its gradient
    // images, which are usable where the content has them.
    CPtr<const Paginax::IGradientImages> gradientImages;

    CPageTransform transformOf(TConversionStep step) const;
};

inline constexpr wchar_t PageTransformerName[] = L"Paginax.PageTransformer";

// Extracts the objects of a transformed page for CPageObjects::CreateTransformed.
class IPageTransformer : public virtual IObject {
public:
    virtual CPtr<const IPageObjects> Transform(const CPageContent& page, const Image::IRegion& imageRegion,
        const CPageTransformation& transformation) const = 0;
};

} // namespace Folimar
