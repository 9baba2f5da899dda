// From seeds to pictures, and the pictures' final shape.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "elements/pictures/PictureClassifier.h"
#include "models/complex_pictures/BoundStraightening.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"
#include "toolset/regions/RegionFormer.h"

namespace Paginax {
namespace {

// Growth ends with a pass that adds no more than this share of the rectangle, or than so many pixels.
constexpr rational negligibleGrowthShare{ 1, 256 };
constexpr int64_t maxNegligibleGrowth = 129;
// A picture that lacks less of its rectangle takes all of it.
constexpr rational maxHolesShare{ 1, 16 };
constexpr CQuality minPictureQuality{ 256 };
// The general classifier underrates what is on a screen.
constexpr CQuality screenshotBonus{ 682 };
// Straightening keeps off words at least this sure.
constexpr CQuality minAvoidedWordQuality{ 384 };

// The last of the rectangles up to the index that the word does not meet, or -1.
int findMaxPossibleRectIndex(const CArray<CRect>& rects, int index, const CWordFragment& word)
{
    while (index >= 0 && HasObjectRectIntersection(word, CSRect(rects[index])))
        --index;
    return index;
}

// The blocks of a child that a picture must keep off; on a background, those that lie on a picture may stay.
CArray<const CFoundBlock*> obstaclesOf(
    const CComplexPicturesDocumentModelGenerator::CChildInstance& child, bool isBackground)
{
    CArray<const CFoundBlock*> blocks;
    for (int i = 0; i < SizeOf(child.blocks); ++i) {
        if (!isBackground || !child.blocksOverPictures.Has(i))
            blocks.push_back(child.blocks[i]);
    }
    return blocks;
}

} // namespace

bool CComplexPicturesDocumentModelGenerator::simplifyPicturesRegions()
{
    for (const auto& seed : seeds) {
        if (isInsidePDFPictures(seed) || isInsidePictureRegions(seed))
            continue;
        CPictureRegion picture;
        calcSimplifiedRegion(seed, picture);
        if (!shouldFilterByQuality(picture))
            pictureRegions.push_back(std::move(picture));
    }
    unifyPictureRegions();

    tryStartOnePictureMode();
    if (!isOnePictureMode) {
        for (const auto& image : foregroundPdfPictures) {
            CPictureRegion& picture = pictureRegions.emplace_back();
            picture.SetRegion(ImageWrapper::CreateRegion(image->Rect()));
            picture.isRectangular = true;
            picture.AddXImage(image);
        }
        unifyPictureRegions();
    }
    return !pictureRegions.empty();
}

// The picture is a new one, or one that is to be grown anew.
void CComplexPicturesDocumentModelGenerator::calcSimplifiedRegion(
    const Image::IRegion* seed, CPictureRegion& picture) const
{
    if (!addBackgroundPictureRegions(seed, picture)) {
        picture.xImages.clear();
        if (createRectangularPicture(seed, picture))
            return;
        picture.xImages.clear();
        CRects rects = seed->GetFilledRects();
        continueByGradientSeparators(rects, picture.xImages);
        picture.SetRects(rects);
    }
    picture.isRectangular = false;
    picture.isBackground = false;
    correctExpandedRegionByContext(seed, picture);

    CRects rects = picture.region->GetFilledRects();
    straightenBounds(picture, true, rects);
    picture.SetRects(rects);
    picture.isBackground = checkIsPictureBackground(picture);
    growPicture(picture);

    if (picture.rect.Area() - picture.region->Area() < maxHolesShare.TruncOf(picture.rect.Area())) {
        picture.SetRegion(ImageWrapper::CreateRegion(picture.rect));
        picture.isRectangular = true;
    }
    correctExpandedRegionByContext(seed, picture);
}

void CComplexPicturesDocumentModelGenerator::growPicture(CPictureRegion& picture) const
{
    CHashTable<const CInvertedZone*> usedZones;
    CUsedSeparators usedSeparators;
    CUsedWords usedWords;
    CHashTable<const CRasterComponent*> usedComponents;
    CRects rects;
    // Leaves the straightened shape in the rectangles.
    const auto fillAndStraighten = [&] {
        rects = picture.region->GetFilledRects();
        picture.SetRects(rects);
        return straightenBounds(picture, true, rects);
    };

    while (true) {
        const int64_t oldArea = picture.region->Area();
        bool hasChanged = expandByInvertedZones(picture, usedZones);
        hasChanged |= expandBySeparators(picture, usedSeparators);
        hasChanged |= expandByBadlyClassifiedFragments(picture, usedWords);
        hasChanged |= fillAndStraighten();
        picture.SetRects(rects);
        hasChanged |= expandByComponentsOnDetectionImage(picture, usedComponents);
        hasChanged |= expandPictureByBackgroundXImages(picture, usedWords);
        hasChanged |= expandPictureByForegroundXImages(picture, usedWords);
        hasChanged |= fillAndStraighten();
        continueByGradientSeparators(rects, picture.xImages);
        picture.SetRects(rects);
        ImageWrapper::FillHorzSpaces(picture.region);
        if (!hasChanged)
            return;

        picture.isBackground = picture.isBackground || checkIsPictureBackground(picture);
        const int64_t growth = picture.region->Area() - oldArea;
        VEXO_ASSUME(growth > 0);
        if (growth <= std::min(negligibleGrowthShare.TruncOf(picture.rect.Area()) + 1, maxNegligibleGrowth))
            return;
    }
}

// Of a picture that the context cuts apart, the part with the seed stays.
void CComplexPicturesDocumentModelGenerator::correctExpandedRegionByContext(
    const Image::IRegion* seed, CPictureRegion& picture) const
{
    if (Context().GetRegion()->Contains(picture.region))
        return;
    const CRegions parts = picture.region->Intersected(Context().GetRegion())->GetConnectedRegions();
    const auto part =
        FirstThat(parts, [&](const auto& item) { return parts.size() == 1 || item->HasIntersection(seed); });
    VEXO_ASSUME(part != nullptr);
    picture.SetRegion(part);
}

bool CComplexPicturesDocumentModelGenerator::isInsidePictureRegions(const Image::IRegion* region) const
{
    return std::ranges::any_of(
        pictureRegions, [&](const CPictureRegion& picture) { return picture.Contains(region->Rect()); });
}

bool CComplexPicturesDocumentModelGenerator::isInsidePDFPictures(const Image::IRegion* region) const
{
    return std::ranges::any_of(
        foregroundPdfPictures, [&](const auto& image) { return ObjectContainsRegion(image, region); });
}

bool CComplexPicturesDocumentModelGenerator::shouldFilterByQuality(const CPictureRegion& picture) const
{
    const Folimar::IPageObjects* page = Context().GetPageObjects();
    if (!page->HasGradientImages())
        return false;
    const CPictureClassifier classifier(page, page->ExtractionParams());
    CQuality general = classifier.EstimateQuality(picture.region, CLT_General);
    if (page->IsScreenshot())
        general |= screenshotBonus;
    return general * classifier.EstimateQuality(picture.region, CLT_AgainstText) < minPictureQuality;
}

bool CComplexPicturesDocumentModelGenerator::straightenBounds(
    const CPictureRegion& picture, bool avoidWords, CRects& rects) const
{
    const size_t oldCount = rects.size();
    const auto choose = [&](const CRects& candidates) { return findStraigteningRect(picture, candidates, avoidWords); };
    StraightenBound(SD_Left, picture.rect, choose, rects);
    StraightenBound(SD_Right, picture.rect, choose, rects);
    return rects.size() > oldCount;
}

// Every obstacle moves the choice to an earlier, smaller filling.
CRect CComplexPicturesDocumentModelGenerator::findStraigteningRect(
    const CPictureRegion& picture, const CRects& candidates, bool avoidWords) const
{
    int index = SizeOf(candidates) - 1;
    for (const CChildInstance& child : children) {
        if (index < 0 || !candidates[index].SharesPixels(child.context.GetRect()))
            continue;
        for (const CFoundBlock* block : obstaclesOf(child, picture.isBackground)) {
            while (index >= 0 && block->GetRegion()->HasIntersection(candidates[index]))
                --index;
        }
    }
    if (avoidWords && index >= 0) {
        for (const CWordFragment* word : objects().WordFragments().GetRectObjects(CSRect(candidates[index]))) {
            if (index >= 0 && word->TextQuality() >= minAvoidedWordQuality && candidates[index].Intersects(word->Rect())
                && !HasObjectRegionIntersection(word, picture.region, picture.rect))
                index = findMaxPossibleRectIndex(candidates, index, *word);
        }
    }
    return index < 0 ? CRect() : candidates[index];
}

void CComplexPicturesDocumentModelGenerator::specifyPictureRegions()
{
    addSuspiciousRectsToPictures();
    finalSimplifyPictureRegions();
}

// A picture that text cuts apart becomes several; one of which nothing is left goes.
void CComplexPicturesDocumentModelGenerator::finalSimplifyPictureRegions()
{
    CArray<CPictureRegion> simplified;
    for (const CPictureRegion& picture : pictureRegions) {
        VEXO_ASSUME(picture.texts.empty());
        if (picture.region->IsRectangular()) {
            simplified.push_back(picture);
            continue;
        }
        const CRegions parts = formFinalRegion(picture)->GetConnectedRegions();
        for (const auto& part : parts | std::views::reverse) {
            if (parts.size() == 1 || part->HasIntersection(picture.region))
                simplified.emplace_back(picture).SetRegion(part);
        }
    }
    pictureRegions = std::move(simplified);
}

CPtr<Image::IRegion> CComplexPicturesDocumentModelGenerator::formFinalRegion(const CPictureRegion& picture) const
{
    const CRegionFormer::TRegions covered{ picture.region };
    CRegionFormer::TRegions avoided;
    for (const CChildInstance& child : children) {
        for (const CFoundBlock* block : obstaclesOf(child, picture.isBackground)) {
            if (block->GetSurroundingRect().SharesPixels(picture.rect))
                avoided.emplace_back(block->GetRegion());
        }
    }
    return CRegionFormer(Context().GetRegion(), Context().Resolution(), 0, covered, avoided).FormRegion(0, true, false);
}

} // namespace Paginax
