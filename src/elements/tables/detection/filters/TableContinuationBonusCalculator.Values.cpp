// How well one boundary separates the cells along a stretch of it.
#include "elements/tables/detection/filters/TableContinuationBonusCalculator.h"
#include "elements/tables/detection/GridQueries.h"

#include <paginax/platform/base/Map.h>

namespace Paginax {
namespace {

// What a cell gives to the row boundary under it.
constexpr int ruledScore = 5;
constexpr int twoSidesScore = 5;
constexpr int oneSideScore = 3;
constexpr int emptyScore = -1;
constexpr int cutScore = -5;
constexpr int minRowValue = -12;
constexpr int maxRowValue = 16;
// A drawn boundary that runs on into the added columns multiplies its value; one that stops short of them caps it.
constexpr int continuedRuleFactor = 4;
constexpr int continuedGradientFactor = 2;
constexpr int stoppedRuleValue = 1;
constexpr int maxStoppedGradientValue = 2;
// The shares that must be drawn: of the added cell for a boundary to run on, of the old columns for it to be a rule.
constexpr rational minSplitPart{ 1, 6 };
constexpr rational minRuledPart{ 3, 4 };

// What the filled cells give to a column boundary: in added rows, and where only one of the tables has it.
constexpr int addedCellScore = 3;
constexpr int maxAddedCellsValue = 60;
constexpr int cellsPerPoint = 2;
constexpr int maxOwnCellsValue = 30;
// For each cell whose text runs across it.
constexpr int ruledCrossingPenalty = 2;
constexpr int whiteCrossingPenalty = 6;
// A rule doubles the value, and one that stops short of the stretch halves it.
constexpr int columnRuleFactor = 2;

// An empty, unruled cell between the boundary on that side of it and the table's edge is only a margin.
bool isFakeBorderSell(const CTableCellsStructure& cells, const CTableCell* cell, TSide side)
{
    const TAxis along = CrossAxis(AxisOf(side));
    return cells.IsBorderCell(cell, GetOppositeDirection(side)) && !isFilled(cell)
        && !cells.HasExplicitSeparatorSplit(cell, StartSide(along), minSplit)
        && !cells.HasExplicitSeparatorSplit(cell, EndSide(along), minSplit);
}

// Looks sideways within the cell's rows: at its neighbours, or on to the table's edge.
bool isEmptyNeighbourTableCells(const CTableCellsStructure& cells, const CTableCell* cell, TSide side, bool isRecursive)
{
    CTableCells pending{ cell };
    CHashTable<const CTableCell*> visited;
    while (!pending.empty()) {
        const CTableCell* current = pending.back();
        pending.pop_back();
        for (const CTableCell* neighbour : cells.GetNeighbours(current, side)) {
            if (!cell->Rect().VertInterval().Contains(neighbour->Rect().VertInterval()))
                continue;
            if (isFilled(neighbour))
                return false;
            if (isRecursive && visited.Add(neighbour))
                pending.push_back(neighbour);
        }
    }
    return true;
}

// Sums up the cells along a row boundary, either inside some columns or outside them.
struct CRowBoundaryJudge {
    const CTableSplitPoint& split;
    const CTableCellsStructure& cells;
    const CInterval columns;
    const bool isInside;

    int Score() const
    {
        const bool isEdge = split.SpanningCells.empty();
        int score = SumOf(split.SpanningCells, [&](const CTableCell* cell) { return scoreSpanning(*cell); });
        for (const CTableCell* cell : takingPart(split.EndingCells))
            score += isEdge && split.StartingCells.empty() ? std::min(scoreAbove(cell), 0) : scoreAbove(cell);
        if (isEdge && split.EndingCells.empty())
            score += SumOf(takingPart(split.StartingCells), [&](const CTableCell* cell) { return scoreTopmost(cell); });
        return score;
    }

    CTableCells takingPart(const CTableCells& candidates) const
    {
        return Filtered(candidates, [&](const CTableCell* cell) {
            return (columns.start < cell->Rect().CenterX() && cell->Rect().CenterX() < columns.end) == isInside;
        });
    }

    bool isStrictlyInside(const CSRect& contents) const
    {
        return !contents.IsEmpty() && columns.start < contents.left && contents.right < columns.end;
    }

    bool isRelevant(const CSRect& contents) const
    {
        if (contents.IsEmpty())
            return false;
        return isInside ? contents.right >= columns.start && contents.left <= columns.end : !isStrictlyInside(contents);
    }

    bool isRuledOutside(const CTableCell& cell) const
    {
        const CSInterval middle = cell.Rect().HorzInterval().Inflated(-cell.Width() / 4);
        return std::ranges::any_of(split.SplitPoint->GetSplitRects(), [&](const CSplitRect& piece) {
            const CSInterval extent = piece.Rect.HorzInterval();
            return piece.IsExplicit() && extent.Intersects(middle) && !columns.Contains(extent);
        });
    }

    int scoreAbove(const CTableCell* cell) const
    {
        if (!isInside && isRuledOutside(*cell))
            return ruledScore;
        const auto below = cells.GetNeighbours(cell, SD_Bottom);
        if (isFakeBorderSell(cells, cell, SD_Bottom) || std::ranges::any_of(below, [&](const CTableCell* other) {
                return isFakeBorderSell(cells, other, SD_Top);
            }))
            return emptyScore;

        const CSRect& upper = cell->GetObjectsRect();
        const CSRect lower = UnionOfRects(below, &CTableCell::GetObjectsRect);
        const bool hasUpper = isRelevant(upper);
        const bool hasLower = isRelevant(lower);
        if ((hasUpper && upper.bottom > split.GetPosition()) || (hasLower && lower.top < split.GetPosition()))
            return cutScore;
        if (hasUpper && hasLower)
            return twoSidesScore;
        return hasUpper || hasLower ? oneSideScore : emptyScore;
    }

    int scoreTopmost(const CTableCell* cell) const
    {
        if (!isFilled(cell))
            return emptyScore;
        return cell->GetObjectsRect().top < split.GetPosition() ? cutScore : 0;
    }

    int scoreSpanning(const CTableCell& cell) const
    {
        if (columns.Contains(cell.Rect().HorzInterval()) != isInside)
            return 0;
        const CSRect& contents = cell.GetObjectsRect();
        if (isFilled(&cell) && contents.top < split.GetPosition() && split.GetPosition() < contents.bottom)
            return cutScore;
        return isStrictlyInside(contents) == isInside ? emptyScore : 0;
    }
};

} // namespace

// Of a row boundary of the first table, inside or outside the second's columns.
int CTableContinuationBonusCalculator::estimateHorzSeparatorValue(const CTableSplitPoint& split, TStretch stretch) const
{
    const CInterval columns = second.Rect().HorzInterval();
    const CRowBoundaryJudge judge{ split, first.GetCellsStructure(), columns, stretch == S_Inside };
    const int value = std::clamp(judge.Score(), minRowValue, maxRowValue);
    if (value <= 0 || stretch == S_Inside)
        return value;

    if (hasContinuationOut(split, columns, SC_BlackSeparator))
        return continuedRuleFactor * value;
    if (hasContinuationOut(split, columns, SC_GradientSeparator))
        return continuedGradientFactor * value;
    if (split.SplitPoint->HasCauseInInterval(columns.start, columns.end, minRuledPart, SC_BlackSeparator))
        return stoppedRuleValue;
    if (split.SplitPoint->HasCauseInInterval(columns.start, columns.end, minRuledPart, SC_GradientSeparator))
        return std::min(value, maxStoppedGradientValue);
    return value;
}

// Whether the boundary is drawn on along the nearest cell before the stretch. The first cell found outside the stretch
// decides at which end to look, and one after it never counts.
bool CTableContinuationBonusCalculator::hasContinuationOut(
    const CTableSplitPoint& split, CInterval stretch, unsigned causes) const
{
    if (!split.SplitPoint->HasCauseOutOfInterval(stretch.start, stretch.end, causes))
        return false;
    const TAxis axis = split.SplitPoint->Axis();
    const CInterval reach = stretch.Inflated(meanLineHeight / 4);
    const CTableCell* picked = nullptr;
    for (const CTableCells* cells : { &split.EndingCells, &split.StartingCells, &split.SpanningCells }) {
        for (const CTableCell* cell : *cells) {
            const int center = cell->Rect().Center(axis);
            if ((center < reach.start && (picked == nullptr || picked->Rect().Center(axis) < center))
                || (center > reach.end && (picked == nullptr || picked->Rect().Center(axis) > center)))
                picked = cell;
        }
    }
    return picked != nullptr
        && split.SplitPoint->HasCauseInInterval(picked->Rect().Start(axis), stretch.start, minSplitPart, causes);
}

// Of a column boundary of the table over some rows. The joint is the end at which added rows meet the old ones.
int CTableContinuationBonusCalculator::estimateVertSeparatorValue(
    const CTableSplitPoint& split, const CTableStructure& table, CInterval rows, std::optional<TSide> joint) const
{
    if (rows.IsEmpty() || (split.SpanningCells.empty() && (split.EndingCells.empty() || split.StartingCells.empty())))
        return 0;
    const CTableCellsStructure& cells = table.GetCellsStructure();
    const CSplitPoint& line = *split.SplitPoint;
    const auto takesPart = [&](const CTableCell* cell) {
        return rows.Inflated(meanLineHeight / 2).Contains(cell->Rect().VertInterval());
    };

    int filled = 0;
    int filledAtJoint = 0;
    int penalty = 0;
    for (const TSide across : { SD_Right, SD_Left }) {
        for (const CTableCell* cell : Filtered(split.CellsBoundedOn(across), takesPart)) {
            if (!isFilled(cell)) {
                penalty += !line.HasCauseInInterval(cell->Top(), cell->Bottom(), 0, SC_Explicit)
                    && isEmptyNeighbourTableCells(cells, cell, across, false);
            } else if (!isEmptyNeighbourTableCells(cells, cell, across, true)) {
                ++filled;
                filledAtJoint += isBonusedCell(*cell, rows, joint);
            }
        }
    }
    const bool isRuled = line.HasCauseInInterval(rows.start, rows.end, 0, SC_Explicit);
    for (const CTableCell* cell : Filtered(split.SpanningCells, takesPart)) {
        if (cell->GetLineFragmentsRect().HorzInterval().Contains(split.GetPosition()))
            penalty += (isRuled ? ruledCrossingPenalty : whiteCrossingPenalty) + isBonusedCell(*cell, rows, joint);
    }

    const int bonus = joint ? std::min(addedCellScore * filled + filledAtJoint, maxAddedCellsValue)
                            : std::min(filled / cellsPerPoint, maxOwnCellsValue);
    const int value = bonus - penalty;
    if (value <= 0)
        return value;
    if (isRuled)
        return value * columnRuleFactor;
    return line.HasCauseOutOfInterval(rows.start, rows.end, SC_Explicit) ? value / columnRuleFactor : value;
}

bool CTableContinuationBonusCalculator::isBonusedCell(
    const CTableCell& cell, CInterval rows, std::optional<TSide> joint) const
{
    return joint && std::abs(cell.Rect().Side(*joint) - (*joint == SD_Top ? rows.start : rows.end)) < meanLineHeight;
}

} // namespace Paginax
