// Makes the page objects of a transformed page. However many transformations follow one another, the scanned image is
// resampled once, by their product, and the objects are extracted from that.
#include "platform/extraction/page/Extraction.h"
#include "platform/extraction/services/Measures.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/layout/StoredPageObjects.h>

namespace Paginax::Services {
namespace {

using Folimar::CPageContent;
using Folimar::CPageTransform;
using Folimar::CPageTransformation;

// A smaller skew disturbs no line, and is not worth a second extraction. In degrees.
constexpr rational minSkew{ 1, 4 };
// Paper kept around the region, so that its text does not seem to touch the edge of a scan. In points.
constexpr int canvasMargin = 12;

// The clockwise turn, in degrees, that levels the lines of the region; 0 when they need none.
rational detectLevellingAngle(const CPageContent& page, const Image::IRegion& imageRegion)
{
    const auto region = page.ImageToObjects.Apply(imageRegion)->Intersected(page.ExtractedObjects->PageRect());
    if (region->IsEmpty())
        return 0;
    const auto image = Image::CutImage(&page.ExtractedObjects->PageImage(), region, Image::CColorValue::White());
    const auto skew =
        CreateObject<Image::IImageServices>(L"Image.ImageServices")->DetectSkew(image, image, Image::SF_Default);
    return skew->IsReliable() && skew->GetAngle().Abs() >= minSkew ? skew->GetAngle() : 0;
}

bool asksOnlyForSkew(const CPageTransformation& transformation)
{
    return transformation.Rotation == Folimar::RT_NoRotation && !transformation.Mirror && !transformation.Invert;
}

// Up to a shift, which placing the canvas settles.
CPageTransform motionOf(const CPageTransformation& transformation, rational levellingAngle)
{
    return CPageTransform::Rotation(levellingAngle.ToDouble())
        .Then(CPageTransform::Turn(transformation.Rotation, {}))
        .Then(transformation.Mirror ? CPageTransform::Mirror({}) : CPageTransform());
}

CPtr<Image::IImage> renderPage(const CPageContent& page, CSize size)
{
    const Image::IImage& source = page.ColorImage != nullptr ? *page.ColorImage : *page.BlackWhiteImage;
    auto image = Folimar::MoveImage(source, page.ImageToObjects, size);
    return page.IsInverted ? Image::InvertImage(image, nullptr) : image;
}

enum class TSide { Left, Top, Right, Bottom };

CRect trimmedAt(CRect rect, TSide side, int amount)
{
    switch (side) {
    case TSide::Left:
        rect.left += amount;
        break;
    case TSide::Top:
        rect.top += amount;
        break;
    case TSide::Right:
        rect.right -= amount;
        break;
    case TSide::Bottom:
        rect.bottom -= amount;
        break;
    }
    return rect;
}

// The largest part of the rectangle, cut off at one of its sides, that fits; an empty one when no such part does. The
// less is cut off, the less a moved rectangle spans, so that the least cut is found by halving.
template<typename TFits>
CRect trimmedToFit(const CRect& rect, TFits fits)
{
    if (fits(rect))
        return rect;
    CRect best;
    for (const TSide side : { TSide::Left, TSide::Top, TSide::Right, TSide::Bottom }) {
        const bool isAcross = side == TSide::Left || side == TSide::Right;
        int tooLittle = 0;
        int enough = (isAcross ? rect.Width() : rect.Height()) - 1;
        if (enough <= 0 || !fits(trimmedAt(rect, side, enough)))
            continue;
        while (enough - tooLittle > 1) {
            const int amount = tooLittle + (enough - tooLittle) / 2;
            (fits(trimmedAt(rect, side, amount)) ? enough : tooLittle) = amount;
        }
        if (const CRect trimmed = trimmedAt(rect, side, enough); trimmed.Area() > best.Area())
            best = trimmed;
    }
    return best;
}

// The part of the rectangle, in the image, that the motion takes onto the canvas: where the canvas is cut short of
// what the moved rectangle spans, the rectangle is cut at the side that runs past it, first across and then down.
CRect keptOnCanvas(const CPageTransform& toCanvas, const CRect& rect, const CRect& canvas)
{
    const CRect across = trimmedToFit(rect, [&](const CRect& part) {
        const CRect moved = toCanvas.Apply(part);
        return canvas.left <= moved.left && moved.right <= canvas.right;
    });
    return trimmedToFit(across, [&](const CRect& part) {
        const CRect moved = toCanvas.Apply(part);
        return canvas.top <= moved.top && moved.bottom <= canvas.bottom;
    });
}

// Extracts the page's region under the given motion of its objects' page, on a canvas just large enough for it. An
// image cannot be made larger than its largest size, and a page that its motion takes beyond it keeps only the part of
// its region that stays on the canvas, so that its region and its objects remain one page.
void extractMoved(CPageContent& page, const CPageTransform& objectsMotion)
{
    // The canvas is laid out around the region as it lies on the objects' page, and its paper ends where that page and
    // the image do: a scan larger than the page, or turned against it by a rotation, lends the copy none of its own, so
    // that the copy of a moved scan is the copy of the page itself.
    const CRect imageRect(0, 0, page.BlackWhiteImage->GetWidth(), page.BlackWhiteImage->GetHeight());
    const CRect regionOnPage = page.ImageToObjects.Apply(*page.Region)->SurroundingRect();
    const CRect imageOnPage = page.ImageToObjects.Apply(imageRect) & page.ExtractedObjects->PageRect();
    const int margin = PointsToPixels(canvasMargin, page.ExtractedObjects->Resolution());
    // The region's bounding rectangle stays on the copy's page, however the scan's own frame turns it.
    const CRect regionMoved = page.ImageToObjects.Then(objectsMotion).Apply(page.Region->SurroundingRect());
    const CRect canvas = objectsMotion.Apply(regionOnPage.Inflated(margin) & imageOnPage) | regionMoved;
    const CSize size(
        std::min(canvas.Width(), Image::MaxImageDimension), std::min(canvas.Height(), Image::MaxImageDimension));

    page.ImageToObjects =
        page.ImageToObjects.Then(objectsMotion).Then(CPageTransform::Shift(-canvas.left, -canvas.top));
    if (size != canvas.Size()) {
        const CRect kept = keptOnCanvas(page.ImageToObjects, page.Region->SurroundingRect(), CRect::FromSize(size));
        page.Region = page.Region->Intersected(kept);
    }
    const auto region = page.ImageToObjects.Apply(*page.Region)->Intersected(CRect::FromSize(size));
    page.ExtractedObjects = ExtractObjects(*renderPage(page, size), *page.ExtractionParams, region);
    // The objects of a source document are not carried over.
    page.SourceDocument = nullptr;
}

class CPageTransformer final : public Folimar::IPageTransformer {
public:
    CPtr<const Folimar::IPageObjects> Transform(const CPageContent& source, const Image::IRegion& imageRegion,
        const CPageTransformation& transformation) const override
    {
        CPageContent page = source;
        // The source's region lies within its image, and its motion takes the region onto its page; so does the
        // copy's, for any part of it.
        page.Region = imageRegion.Intersected(source.Region);
        VEXO_ASSUME(!page.Region->IsEmpty());
        page.RotationType = Folimar::SumRotationTypes(source.RotationType, transformation.Rotation);
        page.IsInverted = source.IsInverted != transformation.Invert;

        rational levellingAngle = 0;
        if (transformation.CorrectSkew) {
            levellingAngle = detectLevellingAngle(source, *page.Region);
            page.IsSkewCorrected = levellingAngle != 0;
            page.SkewAngle = -levellingAngle;
        }
        const bool isAlreadyLevel = transformation.CorrectSkew && !page.IsSkewCorrected;
        if (!isAlreadyLevel || !asksOnlyForSkew(transformation))
            extractMoved(page, motionOf(transformation, levellingAngle));
        return MakeObject<Folimar::CPageObjects>(std::move(page));
    }
};

const CClassRegistrar<CPageTransformer> registrar(Folimar::PageTransformerName);

} // namespace
} // namespace Paginax::Services
