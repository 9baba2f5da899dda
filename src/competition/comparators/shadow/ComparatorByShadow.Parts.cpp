#include "competition/comparators/shadow/ComparatorByShadow.h"

#include "elements/grid/SplitPoint.h"
#include "elements/separators/SeparatorVariant.h"
#include "found/FoundTableBlock.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

using CWords = CArray<CPtr<const CWordFragment>>;

constexpr int gridlessChartBonus = 1;

// A rule of the table's own grid: within so many pixels of a split's kernel, along most of its length.
constexpr int tableRulePenalty = 10;
constexpr int tableRuleTolerance = 2;
constexpr rational tableRuleOverlap{ 3, 4 };

// A rule that crosses a block's outline earns a point for every four units of its length inside.
constexpr int ruleUnitInPuncts = 3;
constexpr int ruleUnitsPerPoint = 4;
constexpr int maxCrossingRuleBonus = 2;

// The line ends of one side
constexpr int letterPoints = 16;
constexpr int noisePoints = -6;
constexpr int finalMarkPoints = 1;
constexpr int minSidePoints = -10;
// In squared line heights: the left-overs that count as one piece of noise.
constexpr int noiseArea = 2;
// In kernel heights.
constexpr int maxWordGap = 3;
constexpr rational letterTolerance{ 1, 6 };
constexpr rational hangingMarkRise{ 1, 4 };
constexpr CQuality markQualityBound{ 512 };
constexpr CQuality minLetterQuality{ 384 };

CArray<CSeparatorVariant> findSeparators(const IExtractedObjects& objects, const Image::IRegion* region)
{
    CArray<CSeparatorVariant> separators;
    for (const bool isVertical : { false, true }) {
        for (const CBlackSeparator* separator : objects.BlackSeparators(isVertical).GetRectObjects(region->Rect())) {
            if (HasObjectRegionIntersection(separator, region))
                separators.emplace_back(separator);
        }
        for (const CDottedSeparator* separator : objects.DottedSeparators(isVertical).GetRectObjects(region->Rect())) {
            if (HasRegionIntersection(separator, region))
                separators.emplace_back(separator);
        }
    }
    return separators;
}

// A grid of crossing rules marks a real chart.
int partChartInShadowBonus(CArray<CSeparatorVariant> separators)
{
    std::erase_if(separators, std::mem_fn(&CSeparatorVariant::IsDottedSeparator));
    const int verticalCount = CountIf(separators, &CSeparatorVariant::IsVertical);
    const int crossingCount = std::min(verticalCount, SizeOf(separators) - verticalCount);
    return crossingCount > 0 ? -crossingCount : gridlessChartBonus;
}

bool isTableSeparator(const CFoundTableBlock& table, const CSeparatorVariant& separator)
{
    const TAxis along = separator.Axis();
    const TAxis across = CrossAxis(along);
    const CSRect& rect = separator.Rect();
    return std::ranges::any_of(table.SplitPointsAlong(across), [&](const CSplitPoint* split) {
        const CSRect& kernel = split->GetKernelRect();
        return kernel.Interval(across).Inflated(tableRuleTolerance).Contains(rect.Interval(across))
            && Overlap(kernel, rect, along) > tableRuleOverlap.TruncOf(rect.Length(along));
    });
}

int calcTableSeparatorSimilarityQuality(const CFoundTableBlock& table, const CArray<CSeparatorVariant>& separators)
{
    return tableRulePenalty * CountIf(separators, [&](const auto& next) { return isTableSeparator(table, next); });
}

int separatorsInBlockPenalty(const CArray<CSeparatorVariant>& separators, const Image::IRegion& region, int resolution)
{
    const int unit = std::max(1, FromPunctsToPixels(ruleUnitInPuncts, resolution));
    return SumOf(separators, [&](const CSeparatorVariant& separator) {
        if (region.Contains(separator.Rect()))
            return 0;
        const int length = region.Intersected(separator.Rect())->Rect().Length(separator.Axis());
        return std::min(length / unit / ruleUnitsPerPoint, maxCrossingRuleBonus);
    });
}

bool isMark(const CWordFragment& word, const CLineDocumentModelObject& line)
{
    return word.PunctuationQuality() > markQualityBound
        && (word.TextQuality() < minLetterQuality || word.Height() < line.GetKernelHeight() / 2);
}

// A stop at the very end of the line says little; a dash in the middle of the kernel is text.
int estimateLoneMark(const CWordFragment& mark, const CLineDocumentModelObject& line, int sideX)
{
    if (std::abs(mark.Rect().CenterX() - sideX) <= line.GetKernelHeight())
        return finalMarkPoints;
    const int upper = line.GetUpperLine();
    const int base = line.GetBaseLine();
    const int y = mark.Rect().CenterY();
    return (base + 2 * upper) / 3 < y && y < (upper + 2 * base) / 3 ? letterPoints : noisePoints;
}

int estimateLetter(const CWordFragment& word, const CLineDocumentModelObject& line, bool isContents)
{
    const int kernel = line.GetKernelHeight();
    const int upper = line.GetUpperLine();
    const int base = line.GetBaseLine();
    const int tolerance = letterTolerance.TruncOf(kernel);
    if (upper - kernel <= word.Top() && word.Top() < upper + 2 * tolerance
        && base - (isContents ? 2 : 1) * tolerance < word.Bottom() && word.Bottom() < base + kernel)
        return letterPoints;
    const bool hangsBelow = word.Top() > base - hangingMarkRise.TruncOf(kernel) && word.Bottom() > base + 1;
    return hangsBelow ? 0 : noisePoints;
}

// The page numbers of a table of contents may stand apart from their lines.
int estimateLineWordsFromSide(
    const CWords& inside, const CWords& outside, const CLineDocumentModelObject& line, int sideX, bool isContents)
{
    if (inside.empty())
        return 0;
    if (!isContents
        && HorizontalGap(GetBoundingRect(inside), GetBoundingRect(outside)) > maxWordGap * line.GetKernelHeight())
        return noisePoints;
    const auto letters = Filtered(inside, [&](const CWordFragment* word) { return !isMark(*word, line); });
    if (letters.empty())
        return SizeOf(inside) == 1 ? estimateLoneMark(*inside.front(), line, sideX) : noisePoints;
    return SumOf(letters, [&](const CWordFragment* word) { return estimateLetter(*word, line, isContents); });
}

TAxis textAxisOf(const CFoundTextBlock& block)
{
    return HasVerticalText(block) ? AX_Vertical : AX_Horizontal;
}

} // namespace

int CDocumentModelInstancesComparatorByShadow::partBlockInShadowBonus(
    const CPair& pair, const CFoundBlock& block, const Image::IRegion* shadowPart) const
{
    if (const auto* picture = DynamicCast<CFoundPictureBlock>(&block))
        return calcPictureBlockInShadowBonus(pair, *picture);
    if (isFakeBlock(pair, block))
        return 0;
    const auto separators = findSeparators(objects, shadowPart);
    if (block.GetFoundBlockType() == FBT_Chart)
        return partChartInShadowBonus(separators);
    if (const auto* table = DynamicCast<CFoundTableBlock>(&block))
        return tableObjectsPenalty(*table, shadowPart) - calcTableSeparatorSimilarityQuality(*table, separators);
    return partTextBlockInShadowBonus(pair, CheckCast<CFoundTextBlock>(block), shadowPart, separators);
}

int CDocumentModelInstancesComparatorByShadow::partTextBlockInShadowBonus(const CPair& pair,
    const CFoundTextBlock& block, const Image::IRegion* shadowPart, const CArray<CSeparatorVariant>& separators) const
{
    int bonus = separatorsInBlockPenalty(separators, *block.GetRegion(), objects.Resolution())
        - sideLineEndsQuality(pair, block, shadowPart);
    for (const TSide side : { SD_Top, SD_Bottom }) {
        const auto beyond =
            shadowPart->Intersected(pair.ObjectsRect.WithSide(OppositeSide(side), pair.BasicRegion->Rect().Side(side)));
        if (!beyond->IsEmpty())
            bonus += measures.objectsInShadowRegionPenalty(beyond, block, pair.Other);
    }
    return bonus;
}

int CDocumentModelInstancesComparatorByShadow::sideLineEndsQuality(
    const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* shadowPart) const
{
    const TAxis axis = textAxisOf(block);
    const CSRect band = pair.BasicRegion->Rect().WithInterval(axis, pair.ObjectsRect.Interval(axis));
    int quality = 0;
    for (const TSide side : { StartSide(axis), EndSide(axis) }) {
        const auto sideRegion = shadowPart->Intersected(band.WithSide(OppositeSide(side), band.Center(axis)));
        if (sideRegion->IsEmpty())
            continue;
        const int sideX = sideRegion->Rect().Side(IsStartSide(side) ? SD_Left : SD_Right);
        quality += estimateLinePartsFromSide(pair, block, sideRegion, sideX);
    }
    return quality;
}

int CDocumentModelInstancesComparatorByShadow::estimateLinePartsFromSide(
    const CPair& pair, const CFoundTextBlock& block, const Image::IRegion* sideRegion, int sideX) const
{
    const CLineExtractionResult& text = measures.extractLinesInFoundBlock(block, pair.Other);
    const auto isAtSide = [&](const auto& object) { return sideRegion->HasIntersection(object->Rect()); };
    int points = 0;
    if (pair.LineHeight > 0) {
        const int64_t leftOverArea = TotalArea(Filtered(text.WordFragments, isAtSide));
        points = MulDivTrunc(noisePoints, leftOverArea, noiseArea * Square(pair.LineHeight));
    }
    for (const auto& line : Filtered(text.Lines, isAtSide))
        points += estimateLineWordsFromRegion(pair, block, sideRegion, sideX, *line);
    return std::max(points, minSidePoints);
}

// A line that lies mostly in the shadow is judged as any text there; of another, only the end is looked at.
int CDocumentModelInstancesComparatorByShadow::estimateLineWordsFromRegion(const CPair& pair,
    const CFoundTextBlock& block, const Image::IRegion* sideRegion, int sideX,
    const CLineDocumentModelObject& line) const
{
    CWords outside = line.GetWordFragments();
    const CWords inside =
        ExtractIf(outside, [&](const CWordFragment* word) { return sideRegion->HasIntersection(word->Rect()); });
    if (TotalLength(inside, textAxisOf(block)) < TotalLength(outside, textAxisOf(block)))
        return estimateLineWordsFromSide(inside, outside, line, sideX, block.GetBlockRole() == FTBR_TableOfContents);
    return -measures.objectsInShadowRegionPenalty(sideRegion->Intersected(line.Rect()), block, pair.Other);
}

} // namespace Paginax
