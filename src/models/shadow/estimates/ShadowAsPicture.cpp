#include "models/shadow/estimates/ShadowEstimates.h"

#include "elements/pictures/PictureClassifier.h"
#include "elements/pictures/builder/PictureBuilder.h"
#include "models/shadow/estimates/ShadowLines.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/RleImageOperations.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/layout/Classification.h>

namespace Paginax {
namespace {

// A shadow runs into the corners of a scan; a picture's band is long, but stops short. Both of the page's height.
constexpr rational longBandShare{ 1, 3 };
constexpr rational bandMarginShare{ 1, 20 };

// A picture is looked at when more than one part in so many lies in the shadow.
constexpr int rectangularPictureParts = 10;
constexpr int shapedPictureParts = 4;

// The black pixels of each row.
CArray<int> getVertHistogram(const Image::IImage& image)
{
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    return Mapped(std::views::iota(0, image.GetHeight()),
        [&](int y) { return SumOf(Image::Strokes(reader->Line(y)), &Image::CRleStroke::Length); });
}

// The image starts at `offset` on the axis.
bool hasWideBlackIntervalSeparatedFromBorder(const CSRect& pageRect, const Image::IImage& image, int offset, TAxis axis)
{
    const auto profile =
        axis == AX_Vertical ? getVertHistogram(image) : getVertHistogram(*ImageWrapper::TransposeRleImage(&image));
    return std::ranges::any_of(FindRuns(profile, offset, [](int black) { return black > 0; }), [&](CSInterval band) {
        return band.Length() > longBandShare.TruncOf(pageRect.Height())
            && std::min(band.start - pageRect.Start(axis), pageRect.End(axis) - band.end)
            > bandMarginShare.TruncOf(pageRect.Height());
    });
}

CQuality estimateShadowPartAsPictureQuality(const CShadedPage& page, const Image::IRegion* part)
{
    const auto image = ImageWrapper::CutImage(&page.Objects().PageImage(), part, Image::CColorValue::White());
    const auto hasBand = [&](TAxis axis) {
        return hasWideBlackIntervalSeparatedFromBorder(page.Context.GetRect(), *image, part->Rect().Start(axis), axis);
    };
    return hasBand(AX_Vertical) || hasBand(AX_Horizontal) ? BestQuality : WorstQuality;
}

// The shadow beyond each side of the rectangle, with the bays that open to that side. Corners belong to two parts.
CArray<CPtr<Image::IRegion>> splitShadowIntoParts(
    const CSRect& pageRect, const Image::IRegion* shadow, const CSRect& nonShadowRect)
{
    const auto bays = shadow->Intersected(nonShadowRect)->GetConnectedRegions();
    CArray<CPtr<Image::IRegion>> parts;
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right }) {
        const auto part = shadow->Intersected(pageRect.WithSide(OppositeSide(side), nonShadowRect.Side(side)));
        for (const auto& bay : bays) {
            if (Inset(nonShadowRect, side, bay->Rect()) <= 0)
                part->Unite(bay);
        }
        if (!part->IsEmpty())
            parts.push_back(part);
    }
    return parts;
}

CArray<CPtr<CPictureDocumentModelObject>> buildPictures(const CShadedPage& page, const CShadowCut& cut)
{
    const auto nonShadowLines = buildLineFragments(page, cut).NonShadow;
    const auto lines = Mapped(*nonShadowLines, [](CPtr<const CLineFragment> line) { return line; });
    CArray<CPtr<CPictureDocumentModelObject>> pictures;
    // The builder keeps its text filter: a picture that holds text is not taken for the shadow.
    CPictureBuilder(page.Context.GetRegion(), &page.Objects(), lines).Build(pictures);
    return pictures;
}

CQuality classifyPictureInShadow(
    const Image::IRegion* picture, const Image::IRegion* shadow, const CPictureClassifier& classifier)
{
    const auto inShadow = picture->Intersected(shadow);
    const bool isRectangular = picture->IsRectangular();
    if ((isRectangular ? rectangularPictureParts : shapedPictureParts) * inShadow->Area() <= picture->Area())
        return WorstQuality;
    return classifier.EstimateQuality(isRectangular ? picture : inShadow.Ptr(), CLT_General);
}

} // namespace

CQuality estimateShadowAsPictureQuality(
    const CShadedPage& page, const CShadowCut& cut, const CPictureClassifier& classifier)
{
    if (cut.ShadowPart->IsEmpty())
        return WorstQuality;
    if (!page.Context.GetPageObjects()->HasGradientImages()) {
        return QualityOfAny(splitShadowIntoParts(page.Context.GetRect(), cut.ShadowPart, cut.NonShadowRegion->Rect()),
            [&](const Image::IRegion* part) {
                PollAnalysisCancellation();
                return estimateShadowPartAsPictureQuality(page, part);
            });
    }
    return QualityOfAny(buildPictures(page, cut), [&](const CPictureDocumentModelObject* picture) {
        PollAnalysisCancellation();
        return classifyPictureInShadow(picture->GetStructure().Region, cut.ShadowPart, classifier);
    });
}

} // namespace Paginax
