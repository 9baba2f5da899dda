// The short way for a photograph: complete the seed as a rectangle.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// Weaker fragments say nothing about whether there is text.
constexpr CQuality minWeighedWordQuality{ 204 };
// The text beside the seed must weigh less than one part in so many of the rectangle.
constexpr int minAreaPerTextWeight = 64;
// A page with more is all speckle, and following it would swallow everything.
constexpr int maxGradientComponentsCount = 8192;

// From minus the word's area for the least sure to four times its area for a sure one.
int64_t textWeightOf(const CWordFragment& word)
{
    return (word.TextQuality() * word.TextQuality()).RoundedPartOf(5 * word.Area()) - word.Area();
}

// Unites the rectangle with what the search finds for it, until that adds nothing.
void widenRepeatedly(CSRect& rect, const auto& findAddition)
{
    for (CSRect addition = findAddition(); !addition.IsEmpty() && !rect.Contains(addition); addition = findAddition())
        rect |= addition;
}

} // namespace

// On failure the picture's rectangle and images are left as widened.
bool CComplexPicturesDocumentModelGenerator::createRectangularPicture(
    const Image::IRegion* seed, CPictureRegion& picture) const
{
    CRects rects{ seed->SurroundingRect() };
    continueByGradientSeparators(rects, picture.xImages);
    picture.rect = CSRect(UnionOfRects(rects));
    expandRectangularPictureByInvertedZones(picture);
    expandRectangularPictureByGradientComponents(picture);
    const bool hasBackgroundImages = expandRectangularPictureByBackgroundXImages(picture);
    expandRectangularPictureByForeroundXImages(picture);

    int64_t textWeight = 0;
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(picture.rect)) {
        if (!HasObjectRectIntersection(word, picture.rect))
            continue;
        if (!picture.rect.Contains(word->Rect()))
            return false;
        if (word->TextQuality() >= minWeighedWordQuality && !HasObjectRegionIntersection(word, seed, picture.rect))
            textWeight += textWeightOf(*word);
    }
    if (textWeight * minAreaPerTextWeight >= picture.rect.Area())
        return false;

    picture.SetRegion(ImageWrapper::CreateRegion(picture.rect));
    picture.isRectangular = true;
    picture.isBackground = hasBackgroundImages;
    correctExpandedRegionByContext(seed, picture);
    return true;
}

void CComplexPicturesDocumentModelGenerator::expandRectangularPictureByInvertedZones(CPictureRegion& picture) const
{
    widenRepeatedly(picture.rect, [&] {
        return GetBoundingRect(Filtered(objects().InvertedZones().GetRectObjects(picture.rect),
            [&](const CInvertedZone* zone) { return HasObjectRectIntersection(zone, picture.rect); }));
    });
}

// Each pass searches only what the last one gained, and a pixel beyond.
void CComplexPicturesDocumentModelGenerator::expandRectangularPictureByGradientComponents(CPictureRegion& picture) const
{
    const CRasterComponents& components = objects().GradientComponents();
    if (components.Count() > maxGradientComponentsCount)
        return;
    for (CArray<CSRect> strips{ picture.rect }; !strips.empty();) {
        CSRect widened = picture.rect;
        for (const CSRect& strip : std::exchange(strips, {}))
            widened |= GetBoundingRect(components.GetRectObjects(strip));
        for (const TSide side : AllSides) {
            if (const int gain = Inset(widened, side, picture.rect); gain > 0)
                strips.push_back(widened.InnerStrip(side, gain).Extended(side, 1));
        }
        picture.rect = widened;
    }
}

// True when it has taken some.
bool CComplexPicturesDocumentModelGenerator::expandRectangularPictureByBackgroundXImages(CPictureRegion& picture) const
{
    const size_t oldCount = picture.xImages.size();
    widenRepeatedly(picture.rect, [&] {
        CSRect addition;
        for (const CWordFragment* image : objects().BackgroundXImages().GetRectObjects(picture.rect)) {
            if (!HasItem(picture.xImages, image) && !picture.rect.Contains(image->Rect())
                && HasObjectRectIntersection(image, picture.rect)
                && IsObjectInsideRegion(image, Context().GetRegion(), Context().GetRect())
                && !hasAdditionalTextInside(image->Rect(), picture)) {
                picture.xImages.push_back(image);
                addition |= image->Rect();
            }
        }
        return addition;
    });
    return picture.xImages.size() > oldCount;
}

void CComplexPicturesDocumentModelGenerator::expandRectangularPictureByForeroundXImages(CPictureRegion& picture) const
{
    widenRepeatedly(picture.rect, [&] {
        CSRect addition;
        for (const CWordFragment* image : foregroundPdfPictures) {
            if (!HasItem(picture.xImages, image) && HasObjectRectIntersection(image, picture.rect)) {
                picture.xImages.push_back(image);
                addition |= image->Rect();
            }
        }
        return addition;
    });
}

} // namespace Paginax
