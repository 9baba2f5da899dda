// The text lines beside and on the pictures, and the tests that tell text from picture.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "elements/pictures/PictureClassifier.h"
#include "elements/pictures/PictureQualityCalculator.h"
#include "elements/pictures/PictureTextFetcher.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// The line height comes from lines at least this good; without any it is that of body text, in points.
constexpr CQuality minMeasuredLineQuality{ 512 };
constexpr int defaultLineHeight = 10;
// The edges of tints end a line when they are surer than this, or strong enough; on a picture far weaker ones do.
constexpr CQuality weakEdgeQuality{ 768 };
constexpr CQuality weakSeparatorQualityOnPicture{ 102 };
constexpr int minEdgeStrength = 51;
// On a picture, words must stand closer and straighter to make a line.
constexpr rational toleranceOnPicture{ 2, 3 };
// A line is surely text above the first quality, and above the second when it is so many line heights long.
constexpr CQuality sureLineQuality{ 768 };
constexpr CQuality likelyLineQuality{ 512 };
constexpr int likelyLineLength = 4;
// An area is text when one word of this quality holds it, give or take some pixels.
constexpr CQuality minHoldingWordQuality{ 384 };
constexpr int holdingWordSlack = 3;
// Words weigh by their area in units of so many points' worth of pixels.
constexpr int areaUnit = 8;
// Text takes up this much more than the area of its words.
constexpr rational textAreaFactor{ 7, 4 };
// Above the first quality an area is text; from the second on the classifier decides, by the third.
constexpr CQuality sureTextAreaQuality{ 512 };
constexpr CQuality possibleTextAreaQuality{ 256 };
constexpr CQuality minPictureLikeness{ 512 };

// Beside very sure words, weak fragments that are tall or ragged belong to the picture.
void dropPictureParts(CArray<const CWordFragment*>& words)
{
    const auto isVerySure = [](const CWordFragment* word) {
        return word->TextQuality() >= MinVerySureWordFragmentQuality;
    };
    const auto sureWords = Filtered(words, isVerySure);
    if (sureWords.empty())
        return;
    const int maxHeight = MaxOf(sureWords, HeightOf);
    std::erase_if(words, [&](const CWordFragment* word) {
        return !isVerySure(word) && (word->HasIrregularShape() || word->Height() >= 2 * maxHeight);
    });
}

CArray<const CRectangularArea*> collectSeparators(
    const IExtractedObjects& objects, const CSRect& rect, bool isOnPicture)
{
    CArray<const CRectangularArea*> separators;
    AppendArray(objects.VertBlackSeparators().GetRectObjects(rect), separators);
    const CQuality weakQuality = isOnPicture ? weakSeparatorQualityOnPicture : weakEdgeQuality;
    for (const CGradientSeparator* edge : objects.VertGradientSeparators().GetRectObjects(rect)) {
        if (edge->Quality() > weakQuality || edge->Strength() >= minEdgeStrength)
            separators.push_back(edge);
    }
    if (isOnPicture) {
        for (const CWhiteSeparator* gutter : objects.VertWhiteSeparators().GetRectObjects(rect)) {
            if (gutter->Quality() > weakSeparatorQualityOnPicture)
                separators.push_back(gutter);
        }
    }
    return separators;
}

} // namespace

void CComplexPicturesDocumentModelGenerator::buildLines()
{
    const auto region = Context().GetRegion()->Copy();
    for (const auto& seed : seeds)
        region->Subtract(seed);

    const auto service = CreateObjectsExtraction();
    const auto filtering = service->CreateLineFilteringParams();
    filtering->dropPictureLines = false;
    filtering->dropPunctuationLines = false;
    filtering->dropShortLines = false;
    filtering->dropCrossingLines = true;
    const auto building = service->CreateLineBuildingParams(Context().ExtractionParams().TextGraphicsType());
    lines = buildLines(region, false, false, filtering, *building, false);
    invertedLines = buildLines(region, true, false, filtering, *building, false);
}

CPtr<CLineFragments> CComplexPicturesDocumentModelGenerator::buildLines(const Image::IRegion* region, bool inverted,
    bool excludeChildBlocks, const ILineFragmentsFilteringParams* filtering,
    const ILineFragmentsBuilderingParams& building, bool isOnPicture) const
{
    CWords words = getWordFragments(region, inverted, excludeChildBlocks);
    if (isOnPicture)
        dropPictureParts(words);
    const auto separators = collectSeparators(objects(), region->Rect(), isOnPicture);
    const auto builder = CreateObjectsExtraction()->CreateSession(Context().ExtractionParams());
    return builder->BuildLineFragments(words, separators, objects(), building, filtering);
}

CComplexPicturesDocumentModelGenerator::CWords CComplexPicturesDocumentModelGenerator::getWordFragments(
    const Image::IRegion* region, bool inverted, bool excludeChildBlocks) const
{
    const CSRect rect = region->Rect();
    return Filtered(objects().WordFragments().GetRectObjects(rect), [&](const CWordFragment* word) {
        return word->IsInverted() == inverted && IsObjectInsideRegion(word, region, rect)
            && IsObjectInsideRegion(word, Context().GetRegion(), Context().GetRect())
            && !(excludeChildBlocks && intersectsWithChildBlocks(*word));
    });
}

bool CComplexPicturesDocumentModelGenerator::intersectsWithChildBlocks(const CWordFragment& word) const
{
    const auto meetsWord = [&](const CFoundBlock* block) {
        return HasObjectRegionIntersection(word, block->GetRegion(), block->GetSurroundingRect());
    };
    return std::ranges::any_of(children, [&](const CChildInstance& child) {
        return word.Overlaps(child.context.GetRect()) && std::ranges::any_of(child.blocks, meetsWord);
    });
}

int CComplexPicturesDocumentModelGenerator::calculateLineHeight() const
{
    const auto goodLines =
        Filtered(*lines, [](const CLineFragment* line) { return line->GetTextQuality() >= minMeasuredLineQuality; });
    const auto elongation = [](const CLineFragment* line) { return line->Width() / line->Height(); };
    return WeightedMedianOf(goodLines, HeightOf, elongation).value_or(toPixels(defaultLineHeight));
}

void CComplexPicturesDocumentModelGenerator::findTextOnPictures()
{
    for (CPictureRegion& picture : pictureRegions) {
        if (picture.isBackground || !Context().Has(DMCA_DontExtractHiddenText)) {
            findTextOnPictureRegion(picture, true);
            findTextOnPictureRegion(picture, false);
        }
    }
}

void CComplexPicturesDocumentModelGenerator::findTextOnPictureRegion(CPictureRegion& picture, bool inverted) const
{
    const auto building =
        CreateObjectsExtraction()->CreateLineBuildingParams(Context().ExtractionParams().TextGraphicsType());
    building->maxWordGap *= toleranceOnPicture;
    building->maxWordShift *= toleranceOnPicture;
    building->preferLongLines = true;
    building->trustWeakWords = true;
    const auto pictureLines = buildLines(picture.region, inverted, picture.isBackground, nullptr, *building, true);
    const CPictureTextFetcher fetcher(picture.region, &objects());
    AppendArray(fetcher.FetchText(*pictureLines, !picture.isBackground), picture.texts);
}

// Whether the rectangle holds text that is not on the picture.
bool CComplexPicturesDocumentModelGenerator::hasAdditionalTextInside(
    const CSRect& rect, const CPictureRegion& picture) const
{
    return hasAdditionalTextInside(rect, picture, *lines) || hasAdditionalTextInside(rect, picture, *invertedLines);
}

bool CComplexPicturesDocumentModelGenerator::hasAdditionalTextInside(
    const CSRect& rect, const CPictureRegion& picture, const CLineFragments& lineFragments) const
{
    return std::ranges::any_of(lineFragments.GetRectObjects(rect), [&](const CLineFragment* line) {
        if (picture.region != nullptr ? picture.Meets(line->Rect()) : line->Overlaps(picture.rect))
            return false;
        const bool isLong = line->Width() > likelyLineLength * lineHeight;
        return line->GetTextQuality() > (isLong ? likelyLineQuality : sureLineQuality);
    });
}

// Judges the region, or the rectangle when that is null.
bool CComplexPicturesDocumentModelGenerator::looksLikeTextRegion(const CSRect& rect, const Image::IRegion* region) const
{
    // Below 9 dpi the unit would be no pixel at all, and it divides the areas.
    const int unit = std::max(1, toPixels(areaUnit));
    int64_t wordsArea = 0;
    CArray<CQualityPerPiece> pieces;
    for (const CWordFragment* word : objects().WordFragments().GetRectObjects(rect)) {
        const int64_t shared = region != nullptr ? ObjectRegionIntersectionArea(word, region, rect)
                                                 : ObjectRectIntersectionArea(word, rect);
        if (shared == 0)
            continue;
        const CQuality quality = word->TextQuality();
        if (quality >= minHoldingWordQuality && word->Rect().Inflated(holdingWordSlack).Contains(rect))
            return true;
        wordsArea += shared;
        // A word counts as far as it is surely text or surely not.
        const int64_t units = shared / unit;
        if (const int64_t weight = std::abs(quality.RoundedPartOf(2 * units) - units); weight > 0)
            pieces.emplace_back(quality, weight);
    }
    if (pieces.empty())
        return false;

    const int64_t rest = (region != nullptr ? region->Area() : rect.Area()) - textAreaFactor.TruncOf(wordsArea);
    pieces.emplace_back(WorstQuality, std::max<int64_t>(1, rest / WideProduct(2, unit)));
    const CQuality quality = CQuality::CombineQualities(pieces);
    if (quality > sureTextAreaQuality)
        return true;
    if (region == nullptr || quality < possibleTextAreaQuality || !Context().GetPageObjects()->HasGradientImages())
        return false;
    const CPictureClassifier classifier(Context().GetPageObjects(), &Context().ExtractionParams());
    return classifier.EstimateQuality(region, CLT_AgainstText) < minPictureLikeness;
}

} // namespace Paginax
