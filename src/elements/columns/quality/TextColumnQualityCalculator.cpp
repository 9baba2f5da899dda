// What a model keeps and what it leaves behind: the basic region, lost text, noise and rare text.
#include "elements/columns/quality/TextColumnQualityCalculator.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

constexpr int lineMarginInPuncts = 1;
constexpr int defaultLineHeightInPuncts = 8;

// The size at which a lost thing starts to cost and at which it costs in full, in line heights. What exceeds the
// size in points always costs.
constexpr CFuzzyThreshold lostSize{ rational(1, 4), rational(7, 4) };
constexpr int maxSpeckSizeInPuncts = 4;
// The same for its area, in square line heights, and as a share of the text that is kept.
constexpr CFuzzyThreshold lostArea{ rational(1, 16), rational(4) };
constexpr CFuzzyThreshold lostShare{ rational(1, 96), rational(1, 12) };
// The width at which it is taken for a whole word.
constexpr CFuzzyThreshold lostWordWidthInPuncts{ 10, 40 };
// What one lost thing costs at most, while it is small beside the kept text; and one of which nothing is known.
constexpr CQuality lostObjectFloor{ 682 };
constexpr CQuality unknownObjectPenalty{ 921 };
// Its size counts so many times more than its likeness to text.
constexpr int lostSizeWeight = 3;
// Words of the source document, from this size in pixels on, may stick out of the basic region by one.
constexpr int minShrinkableSize = 16;

constexpr CQuality maxRareParagraphsPenalty{ 768 };
// The gap between two objects that starts to cost, and the least that costs in full. In interline distances.
constexpr CFuzzyThreshold objectsGap{ 4, 6 };
// Shares of the column's height: the gap that costs in full, and both bounds beside a picture or a header.
constexpr rational maxGapShare{ 1, 3 };
constexpr CFuzzyThreshold looseGapShare{ rational(1, 4), rational(1, 2) };
// A space is very wide beyond this share of the text's width, and beyond so many points.
constexpr rational wideSpaceShare{ 1, 12 };
constexpr int minWideSpaceInPuncts = 32;
// One such line may be a signature; several in a row are a table or two columns.
constexpr CQuality singleRareLineFloor{ 972 };
constexpr CQuality repeatedRareLineFloor{ 768 };

// What the object covers apart from lines of text.
CSRect bodyRectOf(const CDocumentModelObject& object)
{
    switch (object.GetDocumentModelObjectType()) {
    case DMOT_Paragraph: {
        const auto* dropCap = CheckCast<CParagraphDocumentModelObject>(object).GetDropCap();
        return dropCap == nullptr ? CSRect() : dropCap->Rect();
    }
    case DMOT_Table:
        return CheckCast<CTableDocumentModelObject>(object).GetStructure().Rect;
    case DMOT_TableOfContents:
        return CheckCast<CTableOfContentsDocumentModelObject>(object).GetStructure().Rect;
    case DMOT_Picture:
        return CheckCast<CPictureDocumentModelObject>(object).GetStructure().Rect;
    case DMOT_Chart:
        return CheckCast<CChartDocumentModelObject>(object).GetStructure().Rect();
    default:
        return {};
    }
}

bool isKept(const CWordFragment& fragment, const Image::IRegion* basicRegion)
{
    if (basicRegion->Contains(fragment.Rect()))
        return true;
    const auto slack = [](int size) { return size >= minShrinkableSize ? 1 : 0; };
    return fragment.XObjectInfo() != nullptr && fragment.TextQuality() == BestQuality
        && basicRegion->Contains(fragment.Rect().Inflated(-slack(fragment.Width()), -slack(fragment.Height())));
}

bool standsLoosely(const CDocumentModelObject& object)
{
    const auto* paragraph = DynamicCast<CParagraphDocumentModelObject>(&object);
    return paragraph != nullptr ? paragraph->GetParagraphType() == PT_Header
                                : object.GetDocumentModelObjectType() == DMOT_Picture;
}

CQuality objectsSpreadQuality(const CTextColumnDocumentModelObject& column)
{
    const int interline = column.GetInterlineDistance();
    if (interline == -1)
        return BestQuality;

    const int height = column.Height();
    const auto byInterline = objectsGap.Times(interline);
    const CFuzzyThreshold usual{ byInterline.Lower, std::max(maxGapShare.TruncOf(height), byInterline.Upper) };
    const CFuzzyThreshold loose{ std::max(looseGapShare.Lower.TruncOf(height), usual.Lower),
        std::max(looseGapShare.Upper.TruncOf(height), usual.Upper) };

    const auto& objects = column.GetObjects();
    CQuality quality = BestQuality;
    for (int index = 1; index < SizeOf(objects); ++index) {
        const CDocumentModelObject& upper = *objects[index - 1];
        const CDocumentModelObject& lower = *objects[index];
        quality *= (standsLoosely(upper) || standsLoosely(lower) ? loose : usual).Below(lower.Top() - upper.Bottom());
    }
    return quality;
}

int textWidthOf(const CTextColumnDocumentModelObject& column)
{
    const int left = IsFlushLeft(column.GetAlignment()) ? column.GetLeftPosition() : column.Left();
    const int right = IsFlushRight(column.GetAlignment()) ? column.GetRightPosition() : column.Right();
    VEXO_ASSUME(right > left);
    return right - left;
}

CQuality wideSpacesQuality(CTextColumnQualityCalculator::CLines lines, const CFuzzyThreshold<int>& wideSpace)
{
    CQuality quality = BestQuality;
    bool isPreviousRare = false;
    for (const CLineDocumentModelObject* line : lines) {
        const bool isRare = line->GetSpaceWidth() != -1 && line->GetMaxSpaceWidth() >= wideSpace.Lower;
        const CQuality floor = isPreviousRare ? repeatedRareLineFloor : singleRareLineFloor;
        if (isRare)
            quality *= wideSpace.Below(line->GetMaxSpaceWidth()).Softened(floor);
        isPreviousRare = isRare;
    }
    return quality;
}

} // namespace

// In pixels.
struct CTextColumnQualityCalculator::CLostTextScale {
    CFuzzyThreshold<int> size;
    CFuzzyThreshold<int64_t> area;
    CFuzzyThreshold<int> width;
    // Of the words in the basic region, when there is one.
    std::optional<int64_t> keptArea;
};

CTextColumnQualityCalculator::CTextColumnQualityCalculator(const Folimar::IPageObjects* pageObjects, bool isVerticalCjk)
    : objects(pageObjects->ExtractedObjects())
    , params(pageObjects->ExtractionParams())
    , isVerticalCjk(isVerticalCjk)
    , isPhotographed(pageObjects->IsPhotographed())
{
}

CPtr<Image::IRegion> CTextColumnQualityCalculator::CalculateBasicRegion(
    CLines lines, const CArray<const CColumn*>& columns) const
{
    ImageWrapper::CRegionBuilder builder;
    for (const CLineDocumentModelObject* line : lines)
        builder.Add(line->Rect().Inflated(toPixels(lineMarginInPuncts)));
    for (const CColumn* column : columns) {
        for (const auto& object : column->GetObjects())
            builder.Add(bodyRectOf(*object));
    }
    return builder.Build();
}

CQuality CTextColumnQualityCalculator::CalculateLostTextQuality(
    const Image::IRegion* lostRegion, const Image::IRegion* basicRegion, int lineHeight) const
{
    auto fragments = Filtered(objects->WordFragments().GetRectObjects(lostRegion->Rect()),
        [&](const CWordFragment* fragment) { return lostRegion->HasIntersection(fragment->Rect()); });
    SortByRect<SRectComparerByLeftTopRightBottom>(fragments);
    const int64_t keptArea = SumOf(fragments, [&](const CWordFragment* fragment) {
        return basicRegion->Contains(fragment->Rect()) ? GetObjectArea(fragment) : 0;
    });
    return calculateLostTextPenalty(lostRegion, basicRegion, fragments, lineHeight, keptArea);
}

CQuality CTextColumnQualityCalculator::CalculateNoiseQuality(
    const Image::IRegion* region, const CArray<CPtr<const CWordFragment>>& wordFragments, int lineHeight) const
{
    return calculateLostTextPenalty(region, nullptr, PointersOf(wordFragments), lineHeight, std::nullopt);
}

CQuality CTextColumnQualityCalculator::CalculateRareTextQuality(CLines lines, const CColumn& column) const
{
    const int textWidth = textWidthOf(column);
    const int minWideSpace = toPixels(minWideSpaceInPuncts);
    const CFuzzyThreshold wideSpace{ std::max(wideSpaceShare.TruncOf(textWidth), minWideSpace),
        std::max(textWidth, minWideSpace + 1) };
    return wideSpacesQuality(lines, wideSpace) * objectsSpreadQuality(column).Softened(maxRareParagraphsPenalty);
}

// The excluded region may be null.
CQuality CTextColumnQualityCalculator::calculateLostTextPenalty(const Image::IRegion* region,
    const Image::IRegion* excluded, const CArray<const CWordFragment*>& fragments, int lineHeight,
    std::optional<int64_t> keptArea) const
{
    const int height = lineHeight == -1 ? toPixels(defaultLineHeightInPuncts) : lineHeight;
    const CLostTextScale scale{
        .size = { std::min(lostSize.Lower.RoundedOf(height), toPixels(maxSpeckSizeInPuncts)),
            lostSize.Upper.RoundedOf(height) },
        .area = { lostArea.Lower.RoundedOf(Square(height)), lostArea.Upper.RoundedOf(Square(height)) },
        .width = lostWordWidthInPuncts.InPixels(objects->Resolution()),
        .keptArea = keptArea,
    };

    CQuality quality = BestQuality;
    for (const CWordFragment* fragment : fragments) {
        if (fragment->Rect().MinDimension() > scale.size.Lower && (excluded == nullptr || !isKept(*fragment, excluded))
            && HasObjectRegionIntersection(fragment, region))
            quality *= calculateLostObjectPenalty(*fragment, region, excluded, scale);
    }
    return quality;
}

CQuality CTextColumnQualityCalculator::calculateLostObjectPenalty(const CWordFragment& fragment,
    const Image::IRegion* region, const Image::IRegion* excluded, const CLostTextScale& scale) const
{
    const bool hasInk = fragment.RasterInfo() != nullptr;
    if (fragment.XObjectInfo() != nullptr) {
        if (fragment.PunctuationQuality() == BestQuality)
            return scale.size.Below(fragment.Rect().MaxDimension()).Softened(lostObjectFloor);
        if (hasInk)
            return lostObjectFloor;
    }

    const auto lost = fragment.GetRegion()->Intersected(region);
    const int64_t area = lost->Area();
    if (excluded != nullptr)
        lost->Subtract(excluded);
    const CQuality thinness = scale.size.Below(lost->Rect().MinDimension());
    if (!hasInk)
        return params->IsFromSourceDocument() ? thinness : unknownObjectPenalty;

    CQuality floor = lostObjectFloor;
    if (const auto kept = scale.keptArea)
        floor *= FallingRamp(area, lostShare.Lower.TruncOf(*kept), lostShare.Upper.TruncOf(*kept));
    const CQuality smallness = std::max(thinness, scale.area.Below(calcGradientComponentsArea(lost))).Softened(floor);
    const CQuality wordLikeness = scale.width.Above(lost->Rect().Width()) * fragment.TextQuality();
    return CQuality::CombineQualities(wordLikeness.Complement(), 1, smallness, lostSizeWeight);
}

// How much of the region is not blank paper.
int64_t CTextColumnQualityCalculator::calcGradientComponentsArea(const Image::IRegion* region) const
{
    if (objects->GradientImage() == nullptr)
        return region->Area();
    return SumOf(objects->GradientComponents().GetRectObjects(region->Rect()),
        [&](const CRasterComponent* component) { return region->IntersectionArea(component->Rect()); });
}

} // namespace Paginax
