// Logos, signatures, inverted zones and rejected text, gathered into pictures.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/pictures/extractor/PicturesExtractor.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// Sizes are in line heights, areas in squares of that.
// What is smaller in both respects is dirt.
constexpr int minPictureArea = 16;
constexpr int minPictureSide = 2;
// A cluster of noise that is larger in either respect is a logo.
constexpr int maxNoiseArea = 16;
constexpr int maxNoiseSide = 4;
// A larger paragraph keeps the pictures on its sides apart,
constexpr int maxCapturedTextArea = 10;
// unless they share more than this part of the smaller one.
constexpr rational sureMergeOverlap{ 40, 100 };
// A paragraph and a picture are one when they share these parts of an area and of the paragraph's height.
constexpr rational absorbedAreaShare{ 3, 4 };
constexpr rational absorbedHeightShare{ 2, 3 };

// Each area absorbs the later ones that pass the test, the last first, until nothing changes.
template<class Area, class Test>
void mergeAreas(CArray<Area>& areas, Test shouldMerge)
{
    // The exchange clears the flag for the pass that begins. Another pass is needed after a merge
    // because a grown area may now reach one that was refused before. It ends because each merge
    // removes an area.
    for (bool hasMerged = true; std::exchange(hasMerged, false);) {
        for (int target = 0; target < SizeOf(areas); ++target) {
            // Going down keeps the indexes still to be visited valid after an erase.
            for (int other = SizeOf(areas) - 1; other > target; --other) {
                if (!shouldMerge(areas[target], areas[other]))
                    continue;
                // The target grows at once, so the remaining tests of this pass already see the
                // larger rectangle.
                areas[target].SetRect(areas[target].Rect() | areas[other].Rect());
                areas.erase(areas.begin() + other);
                hasMerged = true;
            }
        }
    }
}

// Side by side or one above the other.
bool areNeighbours(const CRectangularArea& first, const CRectangularArea& second, int distance)
{
    // The distance is allowed in one direction at a time, so areas that are apart both across and
    // down are not neighbours.
    return first.Overlaps(second, 0, distance) || first.Overlaps(second, distance, 0);
}

// Level with each other and less than their mean height apart, as the letters of a logo are.
bool areInOneRow(const CRectangularArea& first, const CRectangularArea& second)
{
    // The negative tolerance demands shared rows. Heights of 40 and 60 allow a gap of 50 across
    // but give -20 for the rows.
    return first.Overlaps(
        second, (first.Height() + second.Height()) / 2, -(std::min(first.Height(), second.Height()) / 2));
}

void mergeNoiseObjects(int lineHeight, CArray<CRectangularArea>& areas)
{
    mergeAreas(areas, [&](const auto& first, const auto& second) { return areNeighbours(first, second, lineHeight); });
}

bool absorbsParagraph(const CSRect& picture, const CSRect& paragraph)
{
    // Either the paragraph lies mostly in the picture, or a small picture lies mostly in the
    // paragraph and spans its rows. A picture of 100 by 36 inside a paragraph of 400 by 40 fails
    // the first test, 3600 against 12000, but passes the second with 36 over 26 and 3600 over
    // 2700.
    const std::int64_t commonArea = IntersectionArea(picture, paragraph);
    return commonArea > absorbedAreaShare.FloorOf(paragraph.Area())
        || (VerticalOverlap(picture, paragraph) > absorbedHeightShare.FloorOf(paragraph.Height())
            && commonArea > absorbedAreaShare.FloorOf(picture.Area()));
}

} // namespace

// Words that form a logo leave the noise. The rest stay in it, so a later call can cluster them
// with noise added since.
void CBusinessLetterDocumentModelGenerator::treatNoiseAsLogo(int lineHeight, CWords& noise, CRects& pictureBlocks)
{
    auto clusters = Mapped(noise, [](const auto& word) { return CRectangularArea(word->Rect()); });
    mergeNoiseObjects(lineHeight, clusters);
    for (const CRectangularArea& cluster : clusters | std::views::reverse) {
        // Both limits must hold for a cluster to stay noise. At a line height of 20, one of 200 by
        // 30 stays with an area of 6000, and one of 200 by 40 exceeds 6400 and becomes a picture.
        if (cluster.Rect().MinDimension() <= maxNoiseSide * lineHeight
            && cluster.Area() <= maxNoiseArea * Square(lineHeight))
            continue;
        pictureBlocks.push_back(cluster.Rect());
        std::erase_if(noise, [&](const auto& word) { return word->IsInsideRect(cluster.Rect()); });
    }
}

// Expects the additional paragraphs to be in place, as they both keep pictures apart and are
// absorbed by them. The second merge is needed because absorbing text enlarges pictures and
// removes paragraphs that stood between them. Small pictures go last, so that fragments have had
// the chance to join into something larger.
void CBusinessLetterDocumentModelGenerator::buildPictureObjects(
    int lineHeight, const CSignatures& signatures, const CRects& pictureBlocks)
{
    createPictureObjects(signatures, pictureBlocks);
    mergePictureObjects(lineHeight);
    mergeTextIntoPictureObjects();
    mergePictureObjects(lineHeight);
    filterSmallPictureObjects(lineHeight);
}

void CBusinessLetterDocumentModelGenerator::createPictureObjects(
    const CSignatures& signatures, const CRects& pictureBlocks)
{
    for (const CInvertedZone* zone : extractedObjects().InvertedZones()) {
        // Inverted zones come from the whole page and must be limited to the region here.
        if (IsObjectInsideRegion(zone, localizationRegion()))
            pictureObjects.emplace_back(zone->Rect());
    }
    for (const CSignature& signature : signatures)
        pictureObjects.emplace_back(signature.Rect());
    for (const CSRect& block : pictureBlocks)
        pictureObjects.emplace_back(block);
}

void CBusinessLetterDocumentModelGenerator::mergePictureObjects(int lineHeight)
{
    mergeAreas(pictureObjects,
        [&](const auto& first, const auto& second) { return shouldMergePictureObjects(first, second, lineHeight); });
}

bool CBusinessLetterDocumentModelGenerator::shouldMergePictureObjects(
    const CPictureObject& first, const CPictureObject& second, int lineHeight) const
{
    // A large overlap is the only thing that overrides a paragraph in between; all other ways to
    // merge fail when text would be captured.
    if (shouldMergeIntersectingPictureObjects(first, second, lineHeight))
        return true;
    return (areNeighbours(first, second, lineHeight) || areInOneRow(first, second))
        && !hasTextCaptureWhileMerging(first, second, lineHeight);
}

bool CBusinessLetterDocumentModelGenerator::shouldMergeIntersectingPictureObjects(
    const CPictureObject& first, const CPictureObject& second, int lineHeight) const
{
    if (!first.Overlaps(second))
        return false;
    // For areas of 1000 and 5000, more than 400 must be shared to merge regardless of text.
    return IntersectionArea(first.Rect(), second.Rect())
        > sureMergeOverlap.TruncOf(std::min(first.Area(), second.Area()))
        || !hasTextCaptureWhileMerging(first, second, lineHeight);
}

bool CBusinessLetterDocumentModelGenerator::hasTextCaptureWhileMerging(
    const CPictureObject& first, const CPictureObject& second, int lineHeight) const
{
    // A paragraph is captured when the joint rectangle reaches it though neither picture does. One
    // that already touches a picture does not keep the two apart, nor does a small one: at a line
    // height of 20 its area must exceed 4000.
    return std::ranges::any_of(additionalParagraphs, [&](const CParagraph* paragraph) {
        return paragraph->Area() > maxCapturedTextArea * Square(lineHeight)
            && paragraph->Overlaps(first.Rect() | second.Rect()) && !paragraph->Overlaps(first)
            && !paragraph->Overlaps(second);
    });
}

void CBusinessLetterDocumentModelGenerator::mergeTextIntoPictureObjects()
{
    for (CPictureObject& picture : pictureObjects) {
        // The picture grows as it absorbs, so the paragraphs still to come are tested against the
        // larger rectangle. Those already passed are not tried again for this picture.
        for (auto& paragraph : additionalParagraphs | std::views::reverse) {
            // The exchange empties the slot in the array, while the pointer it returns lasts until
            // the rectangles are united.
            if (absorbsParagraph(picture.Rect(), paragraph->Rect()))
                picture.SetRect(picture.Rect() | std::exchange(paragraph, nullptr)->Rect());
        }
        // The emptied slots must go before the next picture, whose test dereferences every
        // paragraph.
        CompressArray(additionalParagraphs);
    }
}

void CBusinessLetterDocumentModelGenerator::filterSmallPictureObjects(int lineHeight)
{
    // Being large in one respect is enough to stay. At a line height of 20, a strip of 300 by 20
    // goes, as 6000 is below 6400 and 20 below 40, but one of 400 by 20 stays.
    std::erase_if(pictureObjects, [&](const CPictureObject& picture) {
        return picture.Area() < minPictureArea * Square(lineHeight)
            && picture.Rect().MinDimension() < minPictureSide * lineHeight;
    });
}

CBusinessLetterDocumentModelInstance::CPictures CBusinessLetterDocumentModelGenerator::createPictures() const
{
    // The words of the region are collected once and shared by all the pictures.
    CWords words;
    for (const CWordFragment* word : extractedObjects().WordFragments()) {
        if (IsObjectInsideRegion(word, localizationRegion()))
            words.emplace_back(word);
    }
    auto pictures =
        Mapped(pictureObjects, [&](const CPictureObject& object) { return createPicture(object.Rect(), words); });
    // Objects outside the region give null and are dropped, so the result may be shorter than
    // pictureObjects and its indexes need not match.
    CompressArray(pictures);
    return pictures;
}

CPtr<const CPictureDocumentModelObject> CBusinessLetterDocumentModelGenerator::createPicture(
    const CSRect& rect, const CWords& words) const
{
    // Merging takes bounding rectangles, which can reach beyond the region, so the picture is cut
    // back to it here.
    const auto region = localizationRegion()->Intersected(rect);
    if (region->IsEmpty())
        return nullptr;
    CPicturesExtractor extractor(region, &extractedObjects(), &Context().ExtractionParams(), {}, {}, {}, words,
        Context().GetPageObjects()->HasSourceDocument());
    // The context's flag forbids what the extractor's switch allows, hence the negation.
    extractor.SetFetchTextFromPictures(!Context().Has(DMCA_DontExtractHiddenText));
    return extractor.ExtractSinglePicture(false);
}

std::int64_t CBusinessLetterDocumentModelGenerator::findPictureArea() const
{
    // Measures the merged rectangles as they stand, before createPicture cuts them to the region.
    return TotalArea(pictureObjects);
}

} // namespace Paginax
