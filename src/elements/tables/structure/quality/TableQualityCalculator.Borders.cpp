// The sides of the table and of its cells.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

using namespace TableQuality;

namespace {

// Ruled columns with nothing at their right are rather columns of text with rules between them.
constexpr CQuality whiteTableRightBorderPenalty{ 614 };
// The most that a ragged text column costs.
constexpr CQuality minAlignmentPenalty{ 896 };
// How far a text may start from the others of its column, in line heights.
constexpr CFuzzyThreshold misalignmentThreshold{ 2, 5 };
// A side of a cell with less of a line than this is open.
constexpr rational minDrawnCellSideShare{ 1, 5 };

// Marks a cell without text in the list of left positions, so that the list keeps one entry for
// each cell.
constexpr int noText = -1;

// Every open side of a cell in a ruled table costs a little, an open border of the table twice as little.
CQuality getWhiteCellBorderPenalty(int cellsCount)
{
    // With 10 cells this is PenaltyOf(1, 20), against PenaltyOf(1, 40) for a border of the table.
    return PenaltyOf(1, 2 * cellsCount);
}

CQuality getBlackTableWhiteBorderPenalty(int cellsCount)
{
    return PenaltyOf(1, 4 * cellsCount);
}

CFuzzyThreshold<int> getEmptyBoundCellsCountThreshold(int cellsCount)
{
    // The count of empty cells cannot exceed cellsCount, so the upper limit is out of reach: with
    // 8 cells the limits are 5 and 33, and even 8 empty ones stay near the lower. Adding 1 keeps a
    // side without cells under its limit.
    return { cellsCount / 2 + 1, 4 * cellsCount + 1 };
}

CArray<int> getLeftPositions(const CTableCells& cells, int lineHeight)
{
    return Mapped(cells, [&](const CTableCell* cell) {
        const CSRect text = calculateLineFragmentsRect(*cell, lineHeight);
        return text.IsEmpty() ? noText : text.Left();
    });
}

CQuality calculateAlignmentQuality(CArray<int> positions, int lineHeight)
{
    if (positions.empty())
        return BestQuality;
    const int median = Histogram::FindMedian(positions);
    // With a line height of 20 the limits lie 40 and 100 pixels from the median, to either side.
    const auto threshold = misalignmentThreshold.Times(lineHeight);
    return QualityOfAll(positions,
        [&](int position) { return position == noText ? BestQuality : threshold.Below(std::abs(position - median)); });
}

bool hasExplicitEndAt(const CSplitPoint& splitPoint, int position, int tolerance)
{
    return std::ranges::any_of(splitPoint.GetSplitRects(), [&](const CSplitRect& piece) {
        // The test is one-sided: a piece that runs on past the position counts as reaching it.
        return piece.IsExplicit() && piece.Rect.End(splitPoint.Axis()) >= position - tolerance;
    });
}

} // namespace

// Where no line marks a side of the table, only its cells' content can. Corner cells are often empty.
CQuality CTableQualityCalculator::calculateEmptyBoundsQuality() const
{
    if (isRuled())
        return BestQuality;
    return QualityOfAll(AllSides, [&](TSide side) {
        const CTableSplitPoint* border = grid.GetBorder(side);
        // A side without a border object is judged by its cells, just like one found as a white
        // gap.
        if (border != nullptr && !border->SplitPoint->HasCause(SC_WhiteGap))
            return BestQuality;
        const TAxis along = CrossAxis(AxisOf(side));
        // For the left side this drops the cells that touch the top or the bottom of the table,
        // and with them a cell that spans the whole side.
        const CTableCells sideCells = Filtered(cells, [&](const CTableCell* cell) {
            return cellsStructure.IsBorderCell(cell, side) && !cellsStructure.IsBorderCell(cell, StartSide(along))
                && !cellsStructure.IsBorderCell(cell, EndSide(along));
        });
        return getEmptyBoundCellsCountThreshold(SizeOf(sideCells)).Below(CountIf(sideCells, IsEmptyCell));
    });
}

CQuality CTableQualityCalculator::calculateTwoBoundsTableAlignmentQuality() const
{
    if (!hasModel(TSM_TwoTextColumns) || isRuled())
        return BestQuality;
    VEXO_ASSUME(structure.GetColumnsCount() == 2);
    const auto judge = [&](const CTableCells& column) {
        // The floor holds for each column by itself, so two ragged columns can cost it twice. The
        // line height falls back to 1 to keep the threshold above zero.
        return std::max(minAlignmentPenalty,
            calculateAlignmentQuality(getLeftPositions(column, structure.GetLineHeight()), LineHeightOr(structure, 1)));
    };
    // Two columns have a single boundary between them: the cells that end at it form the left
    // column, those that start at it the right one. Cells that span it belong to neither.
    const CTableSplitPoint& boundary = *grid.GetVertSplitPoints().front();
    return judge(boundary.EndingCells) * judge(boundary.StartingCells);
}

CQuality CTableQualityCalculator::calculateBordersQuality() const
{
    return calculateWhiteCellBordersQuality() * calculateWhiteBordersQuality();
}

CQuality CTableQualityCalculator::calculateWhiteCellBordersQuality() const
{
    if (!isRuled())
        return BestQuality;
    const CQuality whiteCellBorderPenalty = getWhiteCellBorderPenalty(cellsCount);
    CQuality quality = BestQuality;
    for (const CTableCell* cell : cells) {
        for (const TSide side : AllSides) {
            // Borders of the table are left to calculateWhiteBordersBlackTableQuality. An inner
            // side is seen from both of its cells, so a 2 by 2 table with no inner lines pays 8
            // times, each time PenaltyOf(1, 8).
            if (!cellsStructure.IsBorderCell(cell, side)
                && !IsDrawnAlong(cellsStructure.GetSplitPoint(cell, side), cell->Rect(), minDrawnCellSideShare)) {
                quality *= whiteCellBorderPenalty;
            }
        }
    }
    return quality;
}

CQuality CTableQualityCalculator::calculateWhiteBordersQuality() const
{
    // Each branch assumes its own answer of isRuled, so neither may be called without this choice.
    return isRuled() ? calculateWhiteBordersBlackTableQuality() : calculateRightWhiteBorderCommonQuality();
}

CQuality CTableQualityCalculator::calculateWhiteBordersBlackTableQuality() const
{
    VEXO_ASSUME(isRuled());
    const CQuality blackTableWhiteBorderPenalty = getBlackTableWhiteBorderPenalty(cellsCount);
    return QualityOfAll(AllSides, [&](TSide side) {
        // Each border is measured once along the whole table, not cell by cell, so the number of
        // cells matters just through the size of the penalty.
        return IsDrawnAlong(grid.GetBorder(side), structure.Rect(), 0) ? BestQuality : blackTableWhiteBorderPenalty;
    });
}

CQuality CTableQualityCalculator::calculateRightWhiteBorderCommonQuality() const
{
    VEXO_ASSUME(!isRuled());
    const CTableSplitPoint* border = grid.GetRightBorder();
    // An explicit right border closes the table, and the key and value model is exempt whatever
    // its borders.
    if ((border != nullptr && border->IsExplicit()) || hasModel(TSM_KeyValue))
        return BestQuality;
    const auto drawn = CoverageOf(grid.GetVertSplitPoints(), SC_Explicit);
    // Too few drawn column lines give no ground for suspicion: of a total of 800, up to 200
    // covered cost nothing.
    if (drawn.Covered <= drawn.Total / 4)
        return BestQuality;

    // A line height of -1 means that none is known, and the rules must then reach the edge
    // exactly. A height of 20 allows 11 pixels.
    const int tolerance = structure.GetLineHeight() == -1 ? 0 : structure.GetLineHeight() / 2 + 1;
    const bool isReachedByRule =
        std::ranges::any_of(grid.BoundariesAlong(AX_Vertical), [&](const CTableSplitPoint* boundary) {
            // These are the row boundaries, which run horizontally: one drawn as far as the right
            // edge shows that the table extends to it.
            return hasExplicitEndAt(*boundary->SplitPoint, structure.Right(), tolerance);
        });
    if (isReachedByRule)
        return BestQuality;
    // Covered is at least Total / 4 + 1 by now, which is where the ramp ends, so its full fall
    // goes into Softened.
    return FallingRamp(drawn.Covered, 1, drawn.Total / 4 + 1).Softened(whiteTableRightBorderPenalty);
}

} // namespace Paginax
