/*
 * Awards points to a reading of the sheet as one page when the rival splits it into two pages and
 * the fold would run through text or tables. `pointsOf` takes the fold from the rival's split as a
 * horizontal interval and gives 0 unless the rival alone is a spread. The text and table blocks of
 * `own` that reach the fold are then measured by the height that really crosses it. That height
 * becomes points twice, once against the line height and once against the page height.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "elements/grid/SplitPoint.h"
#include "elements/lines/LinesExtractor.h"
#include "found/FoundTableBlock.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

constexpr int pointsPerCrossingLine = 2;
// Reached when crossing text adds up to four line heights.
constexpr int maxLinesPoints = 8;
// For text that crosses the fold along the whole page; a table counts double.
constexpr int wholePagePoints = 16;
constexpr int tableWeight = 2;
constexpr CQuality maxIgnoredWordQuality{ 306 };
// Beyond a space, in heights of the line.
constexpr int minGapBetweenPages = 4;

// Starts from the whole extent of the line and narrows it to the gap between the last word before
// the fold and the first one after it. The loop stops at that first word, so it relies on the
// fragments running from left to right. Where a side has no word, the edge of the line stands in.
bool doesLineOverlapSplit(const CLineDocumentModelObject& line, CSInterval fold)
{
    if (!line.Rect().HorzInterval().Intersects(fold))
        return false;
    CInterval gap = line.Rect().HorzInterval();
    for (const auto& word : line.GetWordFragments()) {
        // Poorly recognized words are passed over, so noise in the fold neither proves a crossing
        // nor narrows the gap.
        if (word->TextQuality() <= maxIgnoredWordQuality)
            continue;
        if (word->Right() < fold.start) {
            gap.start = std::max(gap.start, word->Right());
            continue;
        }
        if (word->Left() <= fold.end)
            return true;
        gap.end = word->Left();
        break;
    }
    // With a line height of 20 and a space of 6, a gap under 86 still counts as running text
    // across the fold.
    return gap.Length() < line.GetSpaceWidth() + minGapBetweenPages * line.Height();
}

CArray<CPtr<const CLineDocumentModelObject>> extractLines(
    const CFoundTextBlock& text, const CDocumentModelContext& context)
{
    CLinesExtractor extractor(text.GetRegion(), context.GetPageObjects(), {},
        text.GetInversionType() == Folimar::IT_Inverted, context.Has(DMCA_CjkText), context.Has(DMCA_RtlText));
    // Must come before `Extract`: the caller gets the lines alone, so text put among the drop caps
    // would be missing from the sums.
    extractor.ProhibitDropCaps(true);
    CLineExtractionResult result;
    extractor.Extract(result);
    VEXO_ASSUME(result.DropCaps.empty());
    return std::move(result.Lines);
}

// Scales the block's height by the share of line height that crosses. In a block 300 high and 400
// wide, with lines of 200 in total and 50 of them crossing, this gives 75. The cap is half the
// smaller side, here 150.
int getTextBadOverlappingHeight(const CFoundTextBlock& text, CSInterval fold, const CDocumentModelContext& context)
{
    if (text.GetTextOrientation()->ReadingType() == Folimar::TRT_Vertical)
        return 0;
    const auto lines = extractLines(text, context);
    // Also keeps the division below from a zero sum of heights.
    if (lines.empty())
        return 0;
    const int bad =
        SumOf(lines, [&](const auto& line) { return doesLineOverlapSplit(*line, fold) ? line->Height() : 0; });
    const CSRect& rect = text.GetSurroundingRect();
    return static_cast<int>(
        std::min<int64_t>((WideProduct(rect.Height(), bad) + 1) / SumOf(lines, HeightOf), rect.MinDimension() / 2));
}

bool liesBeyond(int position, int x, TSide side)
{
    return OutwardSign(side) * (position - x) > 0;
}

bool hasExplicitSplitsFromSide(const CFoundTableBlock& table, int x, TSide side)
{
    return std::ranges::any_of(std::views::iota(0, table.GetVertSplitPositionsCount()), [&](int index) {
        return table.GetVertSplitPoint(index)->IsExplicit() && liesBeyond(table.GetVertSplitPosition(index), x, side);
    });
}

bool hasTextsFromSide(const CFoundTableBlock& table, int x, TSide side)
{
    return std::ranges::any_of(table.GetCells(), [&](const auto& cell) {
        return !cell->GetKernelRect().IsEmpty() && liesBeyond(cell->GetKernelRect().CenterX(), x, side);
    });
}

// The same kind of evidence must stand on both sides of the fold: explicit column boundaries, or
// cells with content. A boundary on the left and text on the right do not add up to an overlap.
bool hasRealOverlap(const CFoundTableBlock& table, CSInterval fold)
{
    return (hasExplicitSplitsFromSide(table, fold.end, SD_Right)
               && hasExplicitSplitsFromSide(table, fold.start, SD_Left))
        || (hasTextsFromSide(table, fold.end, SD_Right) && hasTextsFromSide(table, fold.start, SD_Left));
}

int calcSplittedBlocksBonus(const CDocumentModelInstance& page, CSInterval fold, const CDocumentModelContext& context)
{
    const auto reachesFold = [&](const CFoundBlock* block) {
        return block->GetSurroundingRect().HorzInterval().Intersects(fold);
    };
    const int textHeight = SumOf(Filtered(BlocksOf<CFoundTextBlock>(page), reachesFold),
        [&](const CFoundTextBlock* text) { return getTextBadOverlappingHeight(*text, fold, context); });
    const int tablesHeight =
        SumOf(Filtered(BlocksOf<CFoundTableBlock>(page), reachesFold), [&](const CFoundTableBlock* table) {
            return hasRealOverlap(*table, fold) ? table->GetSurroundingRect().Height() : 0;
        });
    if (textHeight == 0 && tablesHeight == 0)
        return 0;

    int points = 0;
    // Crossing text of 60 at a line height of 20 gives 6 points. A page without a positive line
    // height goes by the page share alone.
    if (page.GetLineHeight() > 0)
        points += std::min(maxLinesPoints, pointsPerCrossingLine * textHeight / page.GetLineHeight());
    // On a page 1000 high, text of 60 gives 1 point here; with a real overlap by a table 500 high
    // it gives 17.
    if (const int pageHeight = page.GetObjectsRegion()->Rect().Height(); pageHeight > 0)
        points += RoundDivHalfUp(wholePagePoints * (textHeight + tableWeight * tablesHeight) + 1, pageHeight);
    return points;
}

} // namespace

int CDocumentModelInstancesComparatorByDoublePage::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const auto* spread = DynamicCast<CTwoPagesDocumentModelInstance>(&other);
    if (spread == nullptr || DynamicCast<CTwoPagesDocumentModelInstance>(&own) != nullptr)
        return 0;
    const IDoublePageSplit& split = *spread->GetDoublePageSplit();
    return calcSplittedBlocksBonus(own, { split.LeftBound(), split.RightBound() }, context);
}

} // namespace Paginax
