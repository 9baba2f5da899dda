// A column whose lines run across a strong vertical cut of the XY-cut tree is really two.
#include "elements/columns/quality/TextColumnQualityCalculator.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/grid/SplitPoint.h"
#include "elements/xycut/GarbageRxycBlocksRemover.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// A block rated lower is garbage, and the cuts beside it mean nothing.
constexpr CQuality minBlockQuality{ 64 };
// The width at which a block can be a column of its own. In line heights.
constexpr CFuzzyThreshold columnWidth{ 4, 8 };
// The crossings of a line with a piece of the cut at which the cut is surely ignored.
constexpr CFuzzyThreshold crossingsCount{ 0, 8 };

int countCrossingLines(const CSplitPoint& cut, const CRxycBlock& left, const CRxycBlock& right,
    const CTextColumnDocumentModelObject& column)
{
    const CSInterval rows = left.Rect().VertInterval() & right.Rect().VertInterval() & cut.Rect().VertInterval();
    int count = 0;
    for (const CParagraphDocumentModelObject* paragraph : column.GetParagraphs()) {
        if (paragraph->GetLeftPosition() > cut.Left() || paragraph->Right() < cut.Right())
            continue;
        count += CountIf(paragraph->GetLines(), [&](const auto& line) {
            return rows.Contains(line->Rect().VertInterval()) && line->Overlaps(left) && line->Overlaps(right);
        });
    }
    return count;
}

CQuality calculateCutPenalty(const CSplitPoint& cut, const CRxycBlock& left, const CRxycBlock& right,
    const CTextColumnDocumentModelObject& column)
{
    VEXO_ASSUME(cut.IsVertical());
    CQuality widths = BestQuality;
    if (column.GetLineHeight() != -1) {
        const auto minWidth = columnWidth.Times(column.GetLineHeight());
        widths = minWidth.Above(left.Width()) * minWidth.Above(right.Width());
    }
    if (widths == WorstQuality)
        return BestQuality;
    const int crossings = countCrossingLines(cut, left, right, column) * SizeOf(cut.GetSplitRects());
    return (crossingsCount.Above(crossings) * widths * cut.GetQuality()).Complement();
}

CQuality penaltyForCutsBetween(const CArray<const CRxycBlock*>& blocks, const CTextColumnDocumentModelObject& column)
{
    const auto cutBetween = [](const CRxycBlock& left, const CRxycBlock& right) {
        return left.GetSplitPoint(SD_Right) == right.GetSplitPoint(SD_Left) ? left.GetSplitPoint(SD_Right) : nullptr;
    };
    CQuality penalty = BestQuality;
    for (int index = 0; index < SizeOf(blocks); ++index) {
        const CRxycBlock& first = *blocks[index];
        for (const CRxycBlock* second : blocks | std::views::drop(index + 1)) {
            if (const CSplitPoint* cut = cutBetween(first, *second))
                penalty *= calculateCutPenalty(*cut, first, *second, column);
            else if (const CSplitPoint* reverseCut = cutBetween(*second, first))
                penalty *= calculateCutPenalty(*reverseCut, *second, first, column);
        }
    }
    return penalty;
}

CQuality penaltyForCutsInBlock(
    const CRxycBlock& block, const CTextColumnDocumentModelObject& column, const CGarbageRxycBlocksRemover& remover)
{
    CArray<const CRxycBlock*> children;
    for (const CRxycBlock& child : block.Children()) {
        if (remover.CalculateBlockQuality(child) >= minBlockQuality)
            children.push_back(&child);
    }
    if (children.empty())
        return BestQuality;

    // A block can spoil the column entirely only when it covers half of its height.
    const int height = std::max(1, column.Height());
    const CQuality floor(std::max(0, height - 2 * VerticalOverlap(column.Rect(), block.Rect())), height);
    const CQuality ownPenalty = penaltyForCutsBetween(children, column);
    if (ownPenalty == WorstQuality)
        return floor;
    const CQuality innerPenalty =
        QualityOfAll(children, [&](const CRxycBlock* child) { return penaltyForCutsInBlock(*child, column, remover); });
    return (ownPenalty * innerPenalty.Softened(block.CalculateMinSplitQuality().Complement())).Softened(floor);
}

} // namespace

CQuality CTextColumnQualityCalculator::CalculateCutsQuality(const CRxycCoverage& coverage, const CColumn& column) const
{
    const CGarbageRxycBlocksRemover remover(ImageWrapper::CreateRegion(column.Rect()), objects, params, isVerticalCjk);
    return QualityOfAll(
        coverage.Blocks(), [&](const CRxycBlock* block) { return penaltyForCutsInBlock(*block, column, remover); });
}

} // namespace Paginax
