#include "elements/grid/merging/ByWhiteGapTableCellsSplitter.h"

#include "elements/grid/TableStructure.h"
#include "elements/grid/TableTools.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A gap between columns is wider than a space. In line heights.
constexpr CFuzzyThreshold minGapWidth{ 1, 2 };
// The two values of a row are set in the same type.
constexpr CFuzzyThreshold maxHeightsRatio{ rational(1), rational(2) };
constexpr CQuality minTextQuality{ 512 };
// A cell shows its gap above this quality, and a column is split from it on.
constexpr CQuality gapQualityThreshold{ 512 };
// One cell proves nothing.
constexpr int minGapsCount = 2;

struct CWhiteGap {
    CSInterval Extent;
    CQuality Quality;
    const CTableCell* Cell = nullptr;
};

// How surely the text on the two sides of the gap is two values of one row.
CQuality sidesQuality(const CTableCell& cell, CSInterval gap)
{
    CSRect left;
    CSRect right;
    for (const CLineFragment* line : cell.GetLineFragments()) {
        if (line->GetTextQuality() < minTextQuality)
            continue;
        const bool isRight = line->Right() > gap.start;
        VEXO_ASSUME(!isRight || line->Left() >= gap.end);
        (isRight ? right : left) |= line->Rect();
    }
    if (left.IsEmpty() || right.IsEmpty())
        return WorstQuality;

    const auto [smaller, larger] = std::minmax({ left.Height(), right.Height() });
    return maxHeightsRatio.Below(rational(larger, smaller)) * RisingRamp(VerticalOverlap(left, right), 0, smaller);
}

// The widest gap in the cell's text, if it is convincing.
std::optional<CWhiteGap> findWhiteGap(const CTableCell& cell, int lineHeight)
{
    const auto gaps = IntervalTools::Uncovered(
        IntervalsOf(cell.GetLineFragments(), AX_Horizontal), cell.GetLineFragmentsRect().HorzInterval());
    const CSInterval* widest = BestBy(gaps, &CSInterval::Length);
    if (widest == nullptr)
        return std::nullopt;
    const CQuality quality = sidesQuality(cell, *widest) * minGapWidth.Times(lineHeight).Above(widest->Length());
    if (quality <= gapQualityThreshold)
        return std::nullopt;
    return CWhiteGap{ *widest, quality, &cell };
}

// The cells without a gap will span both columns, so their text must be centred on the boundary.
CQuality positionQuality(const CTableCells& wholeCells, int position, int lineHeight)
{
    const auto offCenter = [&](const CTableCell* cell) {
        return std::abs(cell->GetLineFragmentsRect().CenterX() - position);
    };
    return FallingRamp(MaxOf(wholeCells, offCenter, 0), lineHeight / 2, lineHeight);
}

} // namespace

void CByWhiteGapTableCellsSplitter::Split() const
{
    const CTableCellsStructure& cells = table.GetCellsStructure();
    for (const CTableCell* cell : cells.Cells()) {
        PollAnalysisCancellation();
        if (!cells.IsBorderCell(cell, SD_Top))
            continue;
        if (const CTableCells column = findColumn(cell); SizeOf(column) >= table.GetRowsCount())
            splitColumn(column);
    }
}

// Downward, as long as the cells lie one under one.
CTableCells CByWhiteGapTableCellsSplitter::findColumn(const CTableCell* topCell) const
{
    const CTableCellsStructure& cells = table.GetCellsStructure();
    CTableCells column{ topCell };
    while (!cells.IsBorderCell(column.back(), SD_Bottom) && cells.GetNeighboursCount(column.back(), SD_Bottom) == 1) {
        const CTableCell* below = cells.GetSingleNeighbour(column.back(), SD_Bottom);
        if (cells.GetNeighboursCount(below, SD_Top) != 1)
            break;
        column.push_back(below);
    }
    return column;
}

void CByWhiteGapTableCellsSplitter::splitColumn(const CTableCells& column) const
{
    VEXO_ASSUME(!column.empty());
    CArray<CWhiteGap> gaps;
    CTableCells wholeCells;
    for (const CTableCell* cell : column) {
        if (const auto gap = findWhiteGap(*cell, table.GetLineHeight()))
            gaps.push_back(*gap);
        else
            wholeCells.push_back(cell);
    }
    if (SizeOf(gaps) < minGapsCount)
        return;

    CSInterval common = gaps.front().Extent;
    for (const CWhiteGap& gap : gaps)
        common &= gap.Extent;
    if (common.IsEmpty())
        return;

    const auto splitPoint =
        MakeObject<CSplitPoint>(true, table.Rect().WithInterval(AX_Horizontal, common), SC_CellWhiteGap);
    const auto pieces =
        QualityPiecesOf(gaps, &CWhiteGap::Quality, [](const CWhiteGap& gap) { return gap.Cell->Height(); });
    splitPoint->SetQuality(positionQuality(wholeCells, splitPoint->GetPosition(), table.GetLineHeight())
        * CQuality::CombineQualities(pieces));
    if (splitPoint->GetQuality() < gapQualityThreshold)
        return;

    auto boundary = TableTools::CreateTableSplitPoint(splitPoint);
    for (const CWhiteGap& gap : gaps)
        table.GetCellsStructureRW().SplitVertically(gap.Cell, boundary.get(), false);
    table.GetGridStructureRW().InsertSplitPoint(std::move(boundary));
}

} // namespace Paginax
