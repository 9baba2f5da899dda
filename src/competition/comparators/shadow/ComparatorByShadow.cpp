#include "competition/comparators/shadow/ComparatorByShadow.h"

#include "elements/separators/SeparatorTools.h"
#include "models/shadow/ShadowDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/GapWidths.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

constexpr int defaultLineHeightInPuncts = 10;
// A block with more than this share in the shadow, and hardly a change of its bounds, lies there as a whole.
constexpr rational wholeBlockShare{ 7, 8 };

// A block this close to the page's edge is cut off by it: the lesser of a length and a share of the page.
constexpr int edgeMarginInPuncts = 1;
constexpr rational edgeMarginShare{ 1, 256 };
constexpr int garbageBlockBonus = 10;

constexpr int maxRecognizedTextPenalty = 8;
// A strip across the text: shorter than so many line heights, and so many times thicker than long.
constexpr int thinBlockLength = 3;
constexpr int thinBlockRatio = 3;
// Of the block's height.
constexpr rational maxGarbageHeight{ 1, 4 };

// A picture counts by its size against the page's, up to this. The points are those of a picture as large as the page.
constexpr rational maxPicturePercentage{ 1, 4 };
constexpr int surePicturePoints = 320;
constexpr int noPicturePoints = -160;
constexpr int boxedPicturePoints = 10;
constexpr int screenshotPoints = 8;

constexpr int minChartFrameInPuncts = 2;
constexpr int isolatedChartPoints = 32;

// For a rule that would fill the block, and the most for any.
constexpr int fullRuleBonus = 20;
constexpr int maxRuleBonus = 10;

int commonLineHeight(int first, int second, int resolution)
{
    if (first != -1 && second != -1)
        return (first + second) / 2;
    return first == second ? FromPunctsToPixels(defaultLineHeightInPuncts, resolution) : std::max(first, second);
}

CPtr<const Image::IRegion> calculateTextRegion(const CFoundLayout& layout)
{
    const auto blocks =
        Filtered(layout.Leaves(), [](const CFoundBlock* block) { return block->GetFoundBlockType() != FBT_Picture; });
    return ImageWrapper::UniteRegions(blocks, &CFoundBlock::GetRegion);
}

bool isNearlyAllOf(const Image::IRegion& part, const Image::IRegion& whole, int tolerance)
{
    return part.Area() > wholeBlockShare.TruncOf(whole.Area()) && std::ranges::all_of(AllSides, [&](TSide side) {
        return Inset(whole.Rect(), side, part.Rect()) < tolerance;
    });
}

} // namespace

CDocumentModelInstancesComparatorByShadow::CDocumentModelInstancesComparatorByShadow(
    const CDocumentModelContext& ownersContext)
    : CMutualComparator(ownersContext)
    , imageZonesRegion(ImageWrapper::UniteRegions(objects.TextureAreas(), &CTextureArea::GetRegion))
    , measures(ownersContext)
{
}

int CDocumentModelInstancesComparatorByShadow::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* shadow = DynamicCast<CShadowDocumentModelInstance>(&own);
    if (shadow == nullptr)
        return 0;
    const CDocumentModelInstance& basic = *shadow->GetPage();
    const CPair pair{ other, commonLineHeight(own.GetLineHeight(), other.GetLineHeight(), objects.Resolution()),
        shadow->GetPageRegion(), basic.GetRegion(), calculateTextRegion(*other.GetLayout()),
        calculateObjectsRect(basic.GetRegion()->Rect()) };
    return layoutInShadowBonus(pair, *basic.GetObjectsRegion());
}

int CDocumentModelInstancesComparatorByShadow::layoutInShadowBonus(
    const CPair& pair, const Image::IRegion& basicObjects) const
{
    return SumOf(pair.Other.GetLayout()->Leaves(), [&](const CFoundBlock* block) {
        const Image::IRegion* region = block->GetRegion();
        if (pair.BasicRegion->Contains(region))
            return 0;
        const auto shadowPart = region->Subtracted(pair.BasicRegion);
        return !basicObjects.HasIntersection(region) || isNearlyAllOf(*shadowPart, *region, pair.LineHeight / 2)
            ? blockIsInShadowBonus(pair, *block)
            : partBlockInShadowBonus(pair, *block, shadowPart);
    });
}

CSRect CDocumentModelInstancesComparatorByShadow::calculateObjectsRect(const CSRect& basicRect) const
{
    const CSRect& bounds = context.GetRect();
    CSRect rect = basicRect | GetBoundingRect(findWords(bounds));
    for (const bool isVertical : { false, true }) {
        rect |= GetBoundingRect(objects.BlackSeparators(isVertical).GetRectObjects(bounds));
        rect |= GetBoundingRect(objects.DottedSeparators(isVertical).GetRectObjects(bounds));
        if (isVertical || context.ExtractionParams().IsCjk())
            rect |= GetBoundingRect(objects.WhiteSeparators(isVertical).GetRectObjects(bounds));
    }
    return rect & bounds;
}

CArray<const CWordFragment*> CDocumentModelInstancesComparatorByShadow::findWords(const CSRect& rect) const
{
    auto words = objects.WordFragments().GetRectObjects(rect);
    if (context.ExtractionParams().IsCjk())
        objects.VerticalWordFragments().GetRectObjects(rect, words);
    return words;
}

bool CDocumentModelInstancesComparatorByShadow::isFakeBlock(const CPair& pair, const CFoundBlock& block) const
{
    const auto marginFor = [&](int length) {
        return 1
            + std::min(FromPunctsToPixels(edgeMarginInPuncts, objects.Resolution()), edgeMarginShare.TruncOf(length));
    };
    return !pair.PageRegion->Contains(
        CRect(block.GetSurroundingRect())
            .Inflated(marginFor(pair.ObjectsRect.Width()), marginFor(pair.ObjectsRect.Height())));
}

int CDocumentModelInstancesComparatorByShadow::tableObjectsPenalty(
    const CFoundBlock& table, const Image::IRegion* region) const
{
    return measures.objectsInShadowRegionPenalty(region, imageZonesRegion->Contains(table.GetSurroundingRect()));
}

int CDocumentModelInstancesComparatorByShadow::blockIsInShadowBonus(const CPair& pair, const CFoundBlock& block) const
{
    switch (block.GetFoundBlockType()) {
    case FBT_Text:
        return calcTextBlockInShadowBonus(pair, CheckCast<CFoundTextBlock>(block));
    case FBT_Table:
        return calcTableBlockInShadowBonus(pair, block);
    case FBT_Picture:
        return calcPictureBlockInShadowBonus(pair, CheckCast<CFoundPictureBlock>(block));
    default:
        return chartBlockInShadowBonus(pair, block);
    }
}

int CDocumentModelInstancesComparatorByShadow::calcTextBlockInShadowBonus(
    const CPair& pair, const CFoundTextBlock& block) const
{
    if (block.GetRecognitionQuality().IsDefined())
        return -block.GetRecognitionQuality().ConvertToInt(0, maxRecognizedTextPenalty);
    const CSRect& rect = block.GetSurroundingRect();
    const CSRect upright = HasVerticalText(block) ? rect.Transposed() : rect;
    const bool isThin =
        upright.Width() < thinBlockLength * pair.LineHeight && upright.Height() > thinBlockRatio * upright.Width();
    if (isFakeBlock(pair, block) || isThin || isGarbageBetweenBlockAndText(pair, rect))
        return garbageBlockBonus;
    return blockInShadowRegionPenalty(pair, block);
}

int CDocumentModelInstancesComparatorByShadow::calcTableBlockInShadowBonus(
    const CPair& pair, const CFoundBlock& block) const
{
    if (isFakeBlock(pair, block) || isGarbageBetweenBlockAndText(pair, block.GetSurroundingRect()))
        return garbageBlockBonus;
    return tableObjectsPenalty(block, block.GetRegion());
}

int CDocumentModelInstancesComparatorByShadow::calcPictureBlockInShadowBonus(
    const CPair& pair, const CFoundPictureBlock& block) const
{
    const Image::IRegion* region = block.GetRegion();
    const rational share = std::min(maxPicturePercentage,
        rational(region->Area() - region->IntersectionArea(pair.BasicRegion), pair.BasicRegion->Area()));
    const int points = measures.getPictureQuality(region).ConvertToInt(
        share.RoundedOf(noPicturePoints), share.RoundedOf(surePicturePoints));
    return -points - (block.IsBoxed() ? boxedPicturePoints : 0) - (block.IsScreenshot() ? screenshotPoints : 0);
}

// A real chart has white around it and rules inside.
int CDocumentModelInstancesComparatorByShadow::chartBlockInShadowBonus(
    const CPair& pair, const CFoundBlock& block) const
{
    VEXO_ASSUME(block.GetFoundBlockType() == FBT_Chart);
    if (isFakeBlock(pair, block))
        return garbageBlockBonus;
    const CSRect& rect = block.GetSurroundingRect();
    const int rulesCount = SizeOf(ItemsInside(objects.HorzBlackSeparators().GetRectObjects(rect), rect))
        + SizeOf(ItemsInside(objects.VertBlackSeparators().GetRectObjects(rect), rect));
    const int reach = 1 + std::max(FromPunctsToPixels(minChartFrameInPuncts, objects.Resolution()), pair.LineHeight);
    const int frameWidth = GetWhiteFrameAroundWidth(CRectangularArea(rect), pair.LineHeight * pair.LineHeight,
        objects.PageImage(), objects.TransposedPageImage(), reach, FS_All);
    return -(isolatedChartPoints * frameWidth / reach + rulesCount + 1);
}

// Noise between a block and the page's text shows that the block lies in the margin's dirt.
bool CDocumentModelInstancesComparatorByShadow::isGarbageBetweenBlockAndText(
    const CPair& pair, const CSRect& blockRect) const
{
    const CSRect basic = pair.BasicRegion->Rect();
    const auto columns =
        blockRect.right < basic.left ? CInterval(blockRect.right, basic.left) : CInterval(basic.right, blockRect.left);
    const auto gap = Image::MakeRegion(CRect::FromIntervals(columns, blockRect.VertInterval() & basic.VertInterval()))
                         ->Subtracted(pair.TextRegion);
    if (gap->IsEmpty())
        return false;
    const auto heightInGap = [&](const CPageObject* object) {
        return gap->Intersected(object->GetRegion())->Rect().Height();
    };
    const auto rules = Filtered(objects.VertBlackSeparators().GetRectObjects(gap->Rect()),
        [this](const CBlackSeparator* separator) { return isPartOfWordFragment(*separator); });
    return SumOf(findWords(gap->Rect()), heightInGap) + SumOf(rules, heightInGap)
        > maxGarbageHeight.TruncOf(blockRect.Height());
}

bool CDocumentModelInstancesComparatorByShadow::isPartOfWordFragment(const CBlackSeparator& separator) const
{
    VEXO_ASSUME(separator.IsVertical());
    return std::ranges::any_of(objects.WordFragments().GetRectObjects(separator.Rect().Inflated(0, 1)),
        [&](const CWordFragment* word) { return SeparatorTools::LooksLikeContinuation(separator, *word); });
}

int CDocumentModelInstancesComparatorByShadow::blockInShadowRegionPenalty(
    const CPair& pair, const CFoundTextBlock& block) const
{
    return measures.objectsInShadowRegionPenalty(block.GetRegion(), block, pair.Other)
        + blockPenaltyForSeparators(*block.GetRegion());
}

// Rules through a text block in the shadow are the shadow's edge.
int CDocumentModelInstancesComparatorByShadow::blockPenaltyForSeparators(const Image::IRegion& region) const
{
    const auto bonusOf = [&](const CBlackSeparator* separator) {
        const int64_t area = ObjectRegionIntersectionArea(separator, &region);
        return std::min(maxRuleBonus, MulDivTrunc(fullRuleBonus, area, region.Area()));
    };
    return SumOf(objects.HorzBlackSeparators().GetRectObjects(region.Rect()), bonusOf)
        + SumOf(objects.VertBlackSeparators().GetRectObjects(region.Rect()), bonusOf);
}

} // namespace Paginax
