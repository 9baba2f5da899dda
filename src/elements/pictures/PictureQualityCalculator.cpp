#include "elements/pictures/PictureQualityCalculator.h"

#include "elements/pictures/PictureQualityCalculator.Words.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace PictureQuality;

// A picture may carry a few labels.
constexpr CFuzzyThreshold verySureWordsCount{ 10, 24 };
// Words that are this good on average are no picture.
constexpr CFuzzyThreshold meanWordQuality{ CQuality(512), CQuality(682) };
constexpr CQuality minGoodWordQuality{ 768 };
// However large the rectangle, its words are compared with no more than this area. In squared line heights.
constexpr int maxComparedArea = 1024;
constexpr CQuality minXTextQuality{ 716 };
// Good words may cover this share of the compared area, and rule a picture out from the second.
constexpr rational minGoodWordsShare{ 1, 4 };
constexpr rational maxGoodWordsShare{ 1, 2 };
// A picture is larger than a few letters: from the least side it may be one, from the sure side it surely is. In line
// heights; the line height of hieroglyphs is their whole height, that of letters only their kernel.
constexpr CFuzzyThreshold<rational> pictureSideInHieroglyphs{ rational(1), rational(2) };
constexpr CFuzzyThreshold<rational> pictureSideInLetters{ rational(3, 2), rational(3) };
// A word of which this share lies in the rectangle belongs to it.
constexpr rational minWordShareInside{ 1, 2 };

bool hasXText(const CWordFragment& word)
{
    return word.XObjectInfo() != nullptr && word.XObjectInfo()->Find<CXTextRunObjectInfo>() != nullptr;
}

// It stands for something of the source document other than text.
bool hasXGraphics(const CWordFragment& word)
{
    const CXObjectInfo* info = word.XObjectInfo();
    return info != nullptr && std::ranges::any_of(info->ObjectInfos(), [](const CFastObject* entry) {
        return DynamicCast<CXTextRunObjectInfo>(entry) == nullptr;
    });
}

} // namespace

CPictureQualityCalculator::CPictureQualityCalculator(const IExtractedObjects* objects,
    const IObjectsExtractionParams* params, const Image::IRegion* region, int lineHeight)
    : objects(objects)
    , params(params)
    , region(region)
    , lineHeight(lineHeight)
{
}

bool CPictureQualityCalculator::IsVerySureWordFragment(const CWordFragment& word)
{
    return word.TextQuality() >= MinVerySureWordFragmentQuality;
}

CQuality CPictureQualityCalculator::CalculateVerySureWordFragmentsQuality(CWords words) const
{
    return verySureWordsCount.Below(CountIf(words, [](auto word) { return IsVerySureWordFragment(*word); }));
}

CQuality CPictureQualityCalculator::CalculateGeometryQuality(const CSRect& rect) const
{
    if (lineHeight == -1)
        return BestQuality;
    const CFuzzyThreshold<rational>& side = params->IsCjk() ? pictureSideInHieroglyphs : pictureSideInLetters;
    const CFuzzyThreshold minSide(side.Lower.TruncOf(lineHeight), side.Upper.TruncOf(lineHeight));
    return minSide.Above(rect.Width()) * minSide.Above(rect.Height());
}

CQuality CPictureQualityCalculator::CalculateWordFragmentsQuality(const CSRect& rect, CWords words) const
{
    const int height =
        lineHeight != -1 ? lineHeight : MeanTextHeight(RectsOf(Filtered(words, IsTextLike)), objects->Resolution());
    const int64_t comparedArea = std::min(rect.Area(), maxComparedArea * Square(std::max(0, height)));
    const int64_t goodArea =
        TotalArea(Filtered(words, [](auto word) { return word->TextQuality() >= minGoodWordQuality; }));
    const CQuality meanQuality =
        CQuality::CombineQualities(QualityPiecesOf(words, &CWordFragment::TextQuality, AreaOf));
    return FallingRamp(goodArea, minGoodWordsShare.TruncOf(comparedArea), maxGoodWordsShare.TruncOf(comparedArea))
        * meanWordQuality.Below(meanQuality);
}

CQuality CPictureQualityCalculator::CalculateOutXTextPenalty(const CSRect& rect) const
{
    if (objects->VisibleXWords().IsEmpty())
        return BestQuality;
    const auto graphics = calcPossiblePictureRegionByXInfo(rect);
    if (graphics->IsEmpty() || (graphics->IsRectangular() && graphics->Rect() == rect))
        return BestQuality;

    const auto isTextBesideGraphics = [&](const CWordFragment* word) {
        return word->TextQuality() >= minXTextQuality && hasXText(*word) && !HasObjectRegionIntersection(word, graphics)
            && IntersectionArea(word->Rect(), rect) >= minWordShareInside.TruncOf(word->Area());
    };
    return std::ranges::any_of(objects->WordFragments().GetRectObjects(rect), isTextBesideGraphics) ? WorstQuality
                                                                                                    : BestQuality;
}

// Where in the rectangle the source document has graphics.
CPtr<Image::IRegion> CPictureQualityCalculator::calcPossiblePictureRegionByXInfo(const CSRect& rect) const
{
    ImageWrapper::CRegionBuilder graphics;
    for (const CWordFragment* image : objects->BackgroundXImages().GetRectObjects(rect))
        graphics.Add(image->Rect() & rect);
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(rect)) {
        if (hasXGraphics(*word))
            graphics.Add(word->Rect() & rect);
    }
    for (const CXVectorObject* object : objects->XVectorObjects().GetRectObjects(rect)) {
        if (object->Kind() == XVOK_Drawing)
            graphics.Add(object->Rect() & rect);
    }
    auto region = graphics.Build();
    VEXO_ASSUME(region->IsEmpty() || rect.Contains(region->Rect()));
    return region;
}

} // namespace Paginax
