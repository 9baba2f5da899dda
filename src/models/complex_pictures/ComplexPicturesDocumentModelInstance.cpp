#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"

#include "elements/pictures/PictureClassifier.h"
#include "output/FoundLayoutCreator.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/GapWidths.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// The most that one misplaced word costs, and the most that good text speaks against its being part of a picture.
constexpr CQuality maxPerWordPenalty{ 896 };
constexpr CQuality maxGoodTextPenalty{ 256 };
// What is left to a region with hardly any pictures: those that cover this share of it, or less. From the second
// share on, the pictures cover enough.
constexpr CQuality minCoverageFactor{ 256 };
constexpr rational minPicturesCoverage{ 1, 16 };
constexpr rational surePicturesCoverage{ 1, 3 };
// The text that a picture holds may be so large a share of its region at no cost; from the second share on, the
// picture is text.
constexpr rational freeInternalTextShare{ 1, 8 };
constexpr rational maxInternalTextShare{ 3, 2 };
// Less sure fragments are not missed as text.
constexpr CQuality minTextQuality{ 384 };
// In points: fragments too small to matter, and those too far from a picture to be a lost part of it.
constexpr CFuzzyThreshold crumbSize{ 8, 16 };
constexpr CFuzzyThreshold crumbHeight{ 3, 6 };
constexpr CFuzzyThreshold distanceFromPicture{ 0, 36 };
constexpr CQuality maxDistanceExcuse{ 768 };
// The least ink that ends the blank frame around a word: this share of a squared line height, and so many points at
// least; and the least depth, in points, to which it is sought.
constexpr rational frameStopShare{ 1, 4 };
constexpr int minFrameStopAmount = 8;
constexpr int minFrameSearchDistance = 4;

// Summed over many components, in 64 bits.
struct CInkStatistics {
    int64_t blackPixels = 0;
    int64_t runs = 0;
};

CInkStatistics calcStatisticsByComponents(
    const CRasterComponents& components, const Image::IRegion& region, const CSRect& rect)
{
    CInkStatistics sum;
    for (const CRasterComponent* component : components.GetRectObjects(rect)) {
        if (rect.Contains(component->Rect()) && region.HasIntersection(component->Rect())) {
            const CRasterStatistics& statistics = component->Statistics();
            sum.blackPixels += statistics.blackPixels;
            sum.runs += int64_t{ statistics.horizontalRuns } + statistics.verticalRuns;
        }
    }
    return sum;
}

bool isObjectInsideTextBlocks(const CWordFragment& word, const CArray<CPtr<const CUnconstrainedText>>& texts)
{
    return std::ranges::any_of(texts, [&](const auto& text) { return text->Rect().Contains(word.Rect()); });
}

int64_t regionAreaOf(const CPictureDocumentModelObject* picture)
{
    return picture->GetStructure().Region->Area();
}

} // namespace

CComplexPicturesDocumentModelInstance::CComplexPicturesDocumentModelInstance(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const ITableAnalysisParams* tableParams, int generatorId,
    CPictures pictures, CBlocks blocks, CChildInstances childInstances, int lineHeight, int interlineDistance)
    : CDocumentModelInstance(region, pageObjects, tableParams, generatorId)
    , pictures(std::move(pictures))
    , blocks(std::move(blocks))
    , childInstances(std::move(childInstances))
    , lineHeight(lineHeight)
    , interlineDistance(interlineDistance)
{
    calculatePicturesFeatures(pageObjects->ExtractionParams());
}

CQuality CComplexPicturesDocumentModelInstance::EstimateQuality() const
{
    const CQuality picturesQuality =
        CQuality::CombineQualities(QualityPiecesOf(pictures, &CPictureDocumentModelObject::GetQuality, regionAreaOf));
    const int64_t area = GetRegion()->Area();
    const CQuality coverage = RisingRamp(
        SumOf(pictures, regionAreaOf), minPicturesCoverage.TruncOf(area), surePicturesCoverage.TruncOf(area));
    return picturesQuality * (coverage.Softened(minCoverageFactor) * calcPenaltyForLostWords());
}

CPtr<CFoundLayout> CComplexPicturesDocumentModelInstance::CreateLayout() const
{
    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    for (const auto& picture : pictures)
        creator.AddObject(picture, GetRegion());
    for (const auto& block : blocks)
        creator.AddChildBlock(block);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CComplexPicturesDocumentModelInstance::CalculateObjectsRegion() const
{
    ImageWrapper::CRegionBuilder builder;
    for (const auto& picture : pictures)
        builder.Add(picture->GetStructure().Region);
    for (const auto& block : blocks)
        builder.Add(block->GetRegion());
    const auto result = builder.Build();
    ImageWrapper::MakeCompatible(result);
    return result;
}

void CComplexPicturesDocumentModelInstance::calculatePicturesFeatures(const IObjectsExtractionParams* params)
{
    const CPictureClassifier classifier(GetPageObjects(), params);
    for (const auto& picture : pictures) {
        calculatePictureFeatures(classifier, *picture);
        picture->Update();
    }
}

void CComplexPicturesDocumentModelInstance::calculatePictureFeatures(
    const CPictureClassifier& classifier, CPictureDocumentModelObject& picture) const
{
    const CPictureDocumentModelObjectStructure& structure = picture.GetStructure();
    picture.SetForTextPenalty(calcPenaltyByGoodText(picture));
    // Without gradient images the classifiers have no opinion, which must not count as a bad one.
    if (GetPageObjects()->HasGradientImages()) {
        picture.SetClassifierBonus(classifier.EstimateQuality(structure.Region, CLT_General)
            * classifier.EstimateQuality(structure.Region, CLT_AgainstText));
    }
    const auto ink = calcStatisticsByComponents(objects().RasterComponents(), *structure.Region, structure.Rect);
    const auto tone = calcStatisticsByComponents(objects().GradientComponents(), *structure.Region, structure.Rect);
    picture.SetContrastFeatures(ink.blackPixels, tone.blackPixels, ink.runs, tone.runs);
}

CQuality CComplexPicturesDocumentModelInstance::calcPenaltyByGoodText(const CPictureDocumentModelObject& picture) const
{
    const CPictureDocumentModelObjectStructure& structure = picture.GetStructure();
    CQuality wordsPenalty = BestQuality;
    if (!picture.IsBackground()) {
        for (const CWordFragment* word : objects().WordFragments().GetRectObjects(structure.Rect)) {
            if (!isObjectInsideTextBlocks(*word, picture.GetInternalText())
                && IsObjectInsideRegion(word, structure.Region, structure.Rect))
                wordsPenalty *= calcAsTextPenalty(*word).Softened(maxPerWordPenalty);
        }
    }
    const int64_t area = structure.Region->Area();
    return FallingRamp(TotalArea(picture.GetInternalText()), freeInternalTextShare.TruncOf(area),
               maxInternalTextShare.TruncOf(area))
        * wordsPenalty;
}

// For the fragments that neither a picture nor a block holds.
CQuality CComplexPicturesDocumentModelInstance::calcPenaltyForLostWords() const
{
    const auto words = objects().WordFragments().GetRectObjects(GetRegion()->Rect());
    return QualityOfAll(words | std::views::reverse, [&](const CWordFragment* word) {
        if (!GetRegion()->HasIntersection(word->Rect()) || isInsideFoundBlock(*word) || isInsidePicture(*word))
            return BestQuality;
        return std::max(calcAsPicturePartPenalty(*word), calcAsTextPenalty(*word)).Softened(maxPerWordPenalty);
    });
}

CQuality CComplexPicturesDocumentModelInstance::calcAsPicturePartPenalty(const CWordFragment& word) const
{
    const int resolution = objects().Resolution();
    const CQuality isFar = distanceFromPicture.InPixels(resolution).Above(findDistanceToClosestPicture(word));
    return crumbSize.InPixels(resolution).Below(word.Rect().MaxDimension()) | std::min(isFar, maxDistanceExcuse);
}

CQuality CComplexPicturesDocumentModelInstance::calcAsTextPenalty(const CWordFragment& word) const
{
    if (word.TextQuality() < minTextQuality || !isIsolatedArea(word))
        return BestQuality;
    const int resolution = objects().Resolution();
    const CQuality doubt = word.TextQuality().Complement();
    const CQuality isShort = FallingRamp(word.Width(), 0, 2 * word.Height());
    const CQuality isCrumb =
        crumbHeight.InPixels(resolution).Below(word.Height()) | crumbSize.InPixels(resolution).Below(word.Width());
    return isCrumb | (doubt.Softened(maxGoodTextPenalty) | doubt | isShort);
}

// A blank frame lies around it, as around a word and unlike around a bit of a picture.
bool CComplexPicturesDocumentModelInstance::isIsolatedArea(const CWordFragment& word) const
{
    const int resolution = objects().Resolution();
    const CRectangularArea area(word.Rect().Inflated(1) & objects().PageRect());
    const int stopAmount =
        std::max(frameStopShare.TruncOf(lineHeight * lineHeight), FromPunctsToPixels(minFrameStopAmount, resolution));
    const int distance = std::max(lineHeight / 2, FromPunctsToPixels(minFrameSearchDistance, resolution)) + 1;
    const auto frameWidth = word.IsInverted() ? GetBlackFrameAroundWidth : GetWhiteFrameAroundWidth;
    return frameWidth(
               area, stopAmount, objects().PageImage(), objects().TransposedPageImage(), distance, FS_LongAndOneShort)
        > 1;
}

int CComplexPicturesDocumentModelInstance::findDistanceToClosestPicture(const CWordFragment& word) const
{
    const auto distanceTo = [&](const auto& picture) {
        const CSRect& rect = picture->GetStructure().Rect;
        return HorizontalGap(word.Rect(), rect) + VerticalGap(word.Rect(), rect);
    };
    return MinOf(pictures, distanceTo, std::numeric_limits<int>::max());
}

bool CComplexPicturesDocumentModelInstance::isInsidePicture(const CWordFragment& word) const
{
    return std::ranges::any_of(pictures, [&](const auto& picture) {
        return IsObjectInsideRegion(word, picture->GetStructure().Region, picture->GetStructure().Rect);
    });
}

bool CComplexPicturesDocumentModelInstance::isInsideFoundBlock(const CWordFragment& word) const
{
    return std::ranges::any_of(
        blocks, [&](const auto& block) { return block->GetSurroundingRect().Contains(word.Rect()); });
}

} // namespace Paginax
