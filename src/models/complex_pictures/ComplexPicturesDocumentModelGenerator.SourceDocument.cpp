// The images of the source document as pictures, and pictures as the background of text.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/ObjectsExtraction.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using CPictureRegion = CComplexPicturesDocumentModelGenerator::CPictureRegion;

// A picture takes an image of which it covers more than the first share; an image whose material it does not meet, from
// the second.
constexpr rational minImageShare{ 1, 16 };
constexpr rational minUntouchedImageShare{ 1, 4 };
// How far a seed, and the material of an image, may stick out of the image. In pixels.
constexpr int seedSlack = 2;
constexpr int materialSlack = 1;
// A larger image is the ground of the page.
constexpr rational maxImageShareOfPage{ 1, 4 };
// A picture is a background when it carries a line of good text this high and long. In points.
constexpr int backgroundTextHeight = 8;
constexpr int backgroundTextLength = 128;
constexpr CQuality minBackgroundTextQuality{ 640 };
// A picture holds too much text when this share of it is text, or the largest area allowed; a word counts for no more
// than this share of that area.
constexpr rational maxTextShare{ 1, 4 };
constexpr rational maxWordShare{ 1, 4 };

bool hasOverlap(const CSRect& rect, const auto& collection)
{
    return !collection.GetRectObjects(rect).empty();
}

bool hasComponentInside(const CSRect& rect, const CRasterComponents& components)
{
    return !ItemsInside(components.GetRectObjects(rect), rect).empty();
}

bool coversEnoughOf(const CPictureRegion& picture, const CWordFragment& image)
{
    return ObjectRegionIntersectionArea(image, picture.region, picture.rect) > minImageShare.TruncOf(image.Area());
}

// True when the picture grew.
bool absorbImage(CPictureRegion& picture, const CWordFragment& image, const CSRect& rect)
{
    VEXO_ASSUME(!image.HasShape());
    const bool isNew = !picture.region->Contains(rect);
    picture.Unite(rect);
    picture.xImages.push_back(&image);
    return isNew;
}

CPtr<CWordFragment> createImageFragment(const CSRect& rect, const CXRasterImageObjectInfo& image)
{
    const auto info = MakeObject<CXObjectInfo>();
    info->AddObjectInfo(&image);
    const auto fragment = MakeObject<CWordFragment>(rect, WorstQuality, WorstQuality);
    fragment->SetXObjectInfo(info);
    return fragment;
}

// Moves the sides out to the limit in steps, each until it would run into something. A wide rectangle first gets its
// height.
CSRect growWhileFree(CSRect rect, const CSRect& limit, int step, const auto& isOccupied)
{
    VEXO_ASSUME(step > 0);
    std::array<bool, AllSides.size()> isStopped{};
    const auto canMove = [&](TSide side) { return !isStopped[side] && Inset(limit, side, rect) > 0; };
    const auto moveAlong = [&](TAxis axis) {
        for (const TSide side : { StartSide(axis), EndSide(axis) }) {
            if (!canMove(side))
                continue;
            const CSRect strip = rect.OuterStrip(side, std::min(step, Inset(limit, side, rect)));
            isStopped[side] = isOccupied(strip);
            if (!isStopped[side])
                rect |= strip;
        }
    };
    while (std::ranges::any_of(AllSides, canMove)) {
        if (rect.Height() > rect.Width() || !(canMove(SD_Top) || canMove(SD_Bottom)))
            moveAlong(AX_Horizontal);
        moveAlong(AX_Vertical);
    }
    return rect;
}

} // namespace

// A fragment that lies under text as a whole may still stand for single images that do not.
CArray<CPtr<const CWordFragment>> CComplexPicturesDocumentModelGenerator::getForegroundPDFPictures() const
{
    const Folimar::IPageObjects& page = *Context().GetPageObjects();
    if (!page.HasSourceDocument())
        return {};
    CArray<CPtr<const CWordFragment>> pictures;
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(Context().GetRect())) {
        if (!word->IsXRasterImage())
            continue;
        if (isForegroundXPicture(word->Rect())) {
            pictures.emplace_back(word);
            continue;
        }
        for (int i = 0; i < word->XObjectInfo()->ObjectInfos().Size(); ++i) {
            const auto* image = word->XObjectInfo()->As<CXRasterImageObjectInfo>(i);
            if (image == nullptr)
                continue;
            const CSRect rect(page.FromImage(image->DocumentImage()->Rect()));
            if (isForegroundXPicture(rect))
                pictures.emplace_back(createImageFragment(rect, *image));
        }
    }
    return pictures;
}

bool CComplexPicturesDocumentModelGenerator::isForegroundXPicture(const CSRect& rect) const
{
    return !hasOverlap(rect, objects().VisibleXWords()) && !hasOverlap(rect, objects().OtherXWords())
        && (hasComponentInside(rect, objects().RasterComponents())
            || hasComponentInside(rect, objects().GradientComponents()))
        && Context().GetRegion()->Contains(rect);
}

bool CComplexPicturesDocumentModelGenerator::expandPictureByForegroundXImages(
    CPictureRegion& picture, CUsedWords& used) const
{
    bool hasGrown = false;
    for (const CWordFragment* image : foregroundPdfPictures) {
        if (!used.Has(image) && coversEnoughOf(picture, *image)) {
            hasGrown |= absorbImage(picture, *image, image->Rect());
            used.Add(image);
        }
    }
    return hasGrown;
}

bool CComplexPicturesDocumentModelGenerator::expandPictureByBackgroundXImages(
    CPictureRegion& picture, CUsedWords& used) const
{
    bool hasGrown = false;
    for (const CWordFragment* image : objects().BackgroundXImages().GetRectObjects(picture.rect)) {
        if (used.Has(image) || !coversEnoughOf(picture, *image)
            || !IsObjectInsideRegion(image, Context().GetRegion(), Context().GetRect())
            || (!picture.isBackground && hasAdditionalTextInside(image->Rect(), picture)))
            continue;
        CSRect rect = getRasterImagePartRect(*image);
        if (!rect.SharesPixels(picture.rect))
            continue;
        if (!picture.Meets(rect)) {
            rect = image->Rect();
            if (picture.region->IntersectionArea(rect) <= minUntouchedImageShare.TruncOf(rect.Area()))
                continue;
        }
        hasGrown |= absorbImage(picture, *image, rect);
        used.Add(image);
    }
    return hasGrown;
}

// The part of a background image that shows something which no other image accounts for. May be empty.
CSRect CComplexPicturesDocumentModelGenerator::getRasterImagePartRect(const CWordFragment& image) const
{
    CWords others = objects().BackgroundXImages().GetRectObjects(image.Rect());
    std::erase(others, &image);
    for (const CWordFragment* picture : foregroundPdfPictures) {
        if (picture->Overlaps(image))
            others.push_back(picture);
    }
    const CWordFragmentsMap obstacles(others);

    CArray<const CRectangularArea*> material;
    objects().GradientComponents().GetRectObjects(image.Rect(), material);
    objects().HorzGradientSeparators().GetRectObjects(image.Rect(), material);
    objects().VertGradientSeparators().GetRectObjects(image.Rect(), material);
    return GetBoundingRect(Filtered(material, [&](const CRectangularArea* item) {
        return image.Rect().Inflated(materialSlack).Contains(item->Rect()) && !hasOverlap(item->Rect(), obstacles);
    }));
}

// Makes the picture from the background image that the seed lies on, if there is one.
bool CComplexPicturesDocumentModelGenerator::addBackgroundPictureRegions(
    const Image::IRegion* seed, CPictureRegion& picture) const
{
    if (!Context().GetPageObjects()->HasSourceDocument())
        return false;
    const CWordFragment* image = FirstThat(objects().BackgroundXImages().GetRectObjects(seed->Rect()),
        [&](const CWordFragment* item) { return item->Rect().Inflated(seedSlack).Contains(seed->Rect()); });
    return image != nullptr && addBackgroundPictureRegions(*image, seed, picture);
}

bool CComplexPicturesDocumentModelGenerator::addBackgroundPictureRegions(
    const CWordFragment& image, const Image::IRegion* seed, CPictureRegion& picture) const
{
    if (image.Area() > maxImageShareOfPage.TruncOf(calcPageRect().Area()))
        return false;
    if (!createComplexPictureCandidate(image, seed, picture)) {
        picture.SetRegion(seed->Copy());
        picture.AddXImage(&image);
    }
    return true;
}

// Grows the seed's rectangle over as much of the image as is free of the source document's text.
bool CComplexPicturesDocumentModelGenerator::createComplexPictureCandidate(
    const CWordFragment& image, const Image::IRegion* seed, CPictureRegion& picture) const
{
    const CSRect seedRect = seed->Rect();
    const CWords visibleWords = objects().VisibleXWords().GetRectObjects(image.Rect());
    const CWords otherWords = objects().OtherXWords().GetRectObjects(image.Rect());
    if (AnyOverlaps(visibleWords, seedRect) || AnyOverlaps(otherWords, seedRect))
        return false;

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(Context().ExtractionParams().TextGraphicsType());
    const auto builder = service->CreateSession(Context().ExtractionParams());
    const auto visibleLines = builder->BuildLineFragments(visibleWords, {}, Context().Resolution(), *building);
    const auto otherLines = builder->BuildLineFragments(otherWords, {}, Context().Resolution(), *building);
    const auto hasText = [&](const CSRect& rect) {
        return hasOverlap(rect, *visibleLines) || hasOverlap(rect, *otherLines);
    };
    if (hasText(seedRect))
        return false;

    picture.SetRegion(ImageWrapper::CreateRegion(growWhileFree(seedRect, image.Rect(), lineHeight, hasText)));
    picture.AddXImage(&image);
    return true;
}

void CComplexPicturesDocumentModelGenerator::makePicturesBackground()
{
    for (CPictureRegion& picture : pictureRegions)
        picture.isBackground = picture.isBackground || checkIsPictureBackground(picture);
}

bool CComplexPicturesDocumentModelGenerator::checkIsPictureBackground(const CPictureRegion& picture) const
{
    return hasOverlappingVisibleXWords(picture.region)
        || isTooLotOfText(picture, WideProduct(toPixels(backgroundTextHeight), toPixels(backgroundTextLength)));
}

bool CComplexPicturesDocumentModelGenerator::hasOverlappingVisibleXWords(const Image::IRegion* region) const
{
    return std::ranges::any_of(objects().VisibleXWords().GetRectObjects(region->Rect()),
        [&](const CWordFragment* word) { return HasObjectRegionIntersection(word, region); });
}

bool CComplexPicturesDocumentModelGenerator::hasOverlappingVisibleXWords(const CSRect& rect) const
{
    return std::ranges::any_of(objects().VisibleXWords().GetRectObjects(rect),
        [&](const CWordFragment* word) { return HasObjectRectIntersection(word, rect); });
}

// A quarter of a small picture is enough; on a large one it takes four words at least.
bool CComplexPicturesDocumentModelGenerator::isTooLotOfText(const CPictureRegion& picture, int64_t maxArea) const
{
    int64_t textArea = 0;
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(picture.rect)) {
        if (word->TextQuality() >= minBackgroundTextQuality
            && HasObjectRegionIntersection(word, picture.region, picture.rect))
            textArea += word->TextQuality().RoundedPartOf(std::min(word->Area(), maxWordShare.TruncOf(maxArea)));
    }
    return textArea >= std::min(maxTextShare.TruncOf(picture.region->Area()), maxArea);
}

} // namespace Paginax
