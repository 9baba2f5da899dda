/*
 * Lowers the score of a hypothesis whose tables look like pieces of a single one. One path
 * compares level tables of neighbouring columns: matching row lines raise suspicion, and a
 * repeated layout of columns lifts it. The other compares the table blocks of a found layout with
 * given tables, first grid against grid and then by the gap between them. Both walk two lists of
 * lines in one pass, so the lines must come sorted by position. The penalties returned are
 * factors, with BestQuality for no objection.
 */
#include "models/multi_column/scoring/TablesCorrespondence.h"

#include "found/FoundTableBlock.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"

namespace Paginax::MultyColumn {
namespace {

// How far the ends of level tables differ, in the sum of their line heights.
constexpr rational levelTolerance{ 1, 8 };
// This share of unmatched row lines in both tables makes them different ones.
constexpr rational maxUnmatchedShare{ 1, 8 };
// In one table only, they count against this multiple of the lines.
constexpr int oneSidedUnmatchedScale = 2;

// In line heights: a narrower table has no telling layout of columns; and how far like boundaries differ.
constexpr int minComparableWidth = 8;
constexpr CFuzzyThreshold boundaryShift{ 1, 4 };
// In points.
constexpr int minHopelessShift = 16;
// Charged for a boundary left without a partner, and also the floor for a misplaced one, so a
// boundary far off costs no more than a missing one.
constexpr CQuality penaltyForSplitPointAbsence{ 960 };

// A table is in line with an incut when it sticks out by no more than the smaller of these.
constexpr int inLineToleranceInLineHeights = 3;
constexpr int inLineToleranceInPoints = 8;
// How far apart two pieces of a table may lie.
constexpr int maxMissingColumns = 4;
// Both limits are multiplied by a mean cell size, so tables with large cells may lie further
// apart.
constexpr int maxMissingRows = 3;

constexpr int maxMissingCells(TAxis axis)
{
    return axis == AX_Horizontal ? maxMissingColumns : maxMissingRows;
}

int cellsCount(const CTableStructure& table, TAxis axis)
{
    // N lines cut the table into N + 1 cells, so the result is at least 1 and callers can divide
    // by it.
    return SizeOf(table.GetGridStructure().SplitPointsAlong(axis)) + 1;
}

CArray<const CSplitPoint*> getHorizontalSplitPoints(const CTableStructure& table)
{
    // Horizontal lines have their positions on the vertical axis, which is why that axis is asked
    // for.
    return Mapped(table.GetGridStructure().BoundariesAlong(AX_Vertical),
        [](const CTableSplitPoint* boundary) { return boundary->SplitPoint.Ptr(); });
}

CQuality sharedBandQuality(const CSRect& first, const CSRect& second)
{
    // An overlap of half the smaller height reaches the end of the ramp: bands 6 and 10 high need
    // 3 shared rows. The floor of 1 keeps the ramp from losing its width when a band is less than
    // 2 high.
    return RisingRamp(VerticalOverlap(first, second), 0, std::max(1, std::min(first.Height(), second.Height()) / 2));
}

// Best for two row lines that occupy one band.
CQuality calculateInconsistencePenalty(const CSplitPoint& first, const CSplitPoint& second)
{
    const CQuality quality = sharedBandQuality(first.Rect(), second.Rect());
    // Unless both lines have a kernel, the full rectangles decide alone.
    if (first.GetKernelRect().IsEmpty() || second.GetKernelRect().IsEmpty())
        return quality;
    return quality | sharedBandQuality(first.GetKernelRect(), second.GetKernelRect());
}

CQuality calculateTableRowsCorrespondenceQuality(const CTableStructure& left, const CTableStructure& right)
{
    const std::array lines{ getHorizontalSplitPoints(left), getHorizontalSplitPoints(right) };
    std::array<int, 2> next{};
    std::array<int, 2> unmatched{};
    CQuality quality = BestQuality;
    while (next[0] < SizeOf(lines[0]) && next[1] < SizeOf(lines[1])) {
        const std::array pair{ lines[0][next[0]], lines[1][next[1]] };
        const int upper = pair[0]->GetPosition() < pair[1]->GetPosition() ? 0 : 1;
        const int lower = 1 - upper;
        // The upper line matches once its position reaches the top of the lower one: position 105
        // matches a band that starts at 100, while 95 does not, and then only the upper list moves
        // on.
        if (pair[upper]->GetPosition() >= pair[lower]->Top()) {
            quality *= calculateInconsistencePenalty(*pair[0], *pair[1]);
            ++next[lower];
        } else {
            ++unmatched[upper];
        }
        ++next[upper];
    }
    // With 24 lines in the shorter list, 24 / 8 = 3 lines unmatched in both tables end the first
    // ramp; below 16 lines a single one does. The second ramp is twice as long as the longer list,
    // so lines unmatched in one table take it down halfway at most.
    const auto [fewerLines, moreLines] = std::minmax({ SizeOf(lines[0]), SizeOf(lines[1]) });
    const auto [inBoth, inOne] = std::ranges::minmax(unmatched);
    return quality
        * (FallingRamp(inBoth, 0, std::max(1, maxUnmatchedShare.TruncOf(fewerLines)))
            * FallingRamp(inOne, 0, oneSidedUnmatchedScale * moreLines));
}

CQuality calculateTableColumnsCorrespondenceQuality(
    const CPage& page, const CTableStructure& left, const CTableStructure& right)
{
    const CTableSplitPoints& leftLines = left.GetGridStructure().GetVertSplitPoints();
    const CTableSplitPoints& rightLines = right.GetGridStructure().GetVertSplitPoints();
    // Equal counts also make the shared index in the loop below valid for both lists.
    if (leftLines.size() != rightLines.size() || left.Width() < minComparableWidth * page.LineHeight)
        return WorstQuality;
    const auto shift = boundaryShift.Times(page.LineHeight);
    CQuality quality = shift.Below(std::abs(left.Width() - right.Width()));
    for (int i = 0; i < SizeOf(leftLines); ++i) {
        // Offsets from each table's own left edge make tables in different columns comparable: a
        // boundary at 180 in a table that starts at 100 agrees with one at 780 in a table that
        // starts at 700.
        const int leftOffset = leftLines[i]->GetPosition() - left.Left();
        quality *= shift.Below(std::abs(leftOffset - (rightLines[i]->GetPosition() - right.Left())));
    }
    return quality;
}

CQuality calculateTablePairPenalty(const CPage& page, const CTableStructure& left, const CTableStructure& right)
{
    // For line heights of 40 and 40 the tolerance is 80 / 8 = 10 pixels, and a larger difference
    // at either end clears the pair.
    const int tolerance = levelTolerance.TruncOf(left.GetLineHeight() + right.GetLineHeight());
    if (std::abs(left.Top() - right.Top()) > tolerance || std::abs(left.Bottom() - right.Bottom()) > tolerance)
        return BestQuality;
    // The larger value wins, so a pair is penalised only when its rows agree and its columns do
    // not.
    return std::max(calculateTableRowsCorrespondenceQuality(left, right).Complement(),
        calculateTableColumnsCorrespondenceQuality(page, left, right));
}

CQuality calculateColumnPairPenalty(const CPage& page, const CColumn& left, const CColumn& right)
{
    // The factors multiply, so one suspicious pair is enough to lower the result, and a column
    // without tables leaves it at BestQuality.
    CQuality quality = BestQuality;
    for (const CTableStructure* first : getTables(left)) {
        for (const CTableStructure* second : getTables(right))
            quality *= calculateTablePairPenalty(page, *first, *second);
    }
    return quality;
}

// How well the edges and the boundaries whose positions lie on the axis agree. The edges weigh most.
CQuality calculateTableCorrespondenceQuality(
    const CFoundTableBlock& block, const CTableStructure& table, const CFuzzyThreshold<int>& shift, TAxis axis)
{
    const CSRect& rect = block.GetSurroundingRect();
    CQuality quality = shift.Below(std::abs(rect.Start(axis) - table.Rect().Start(axis)))
        * shift.Below(std::abs(rect.End(axis) - table.Rect().End(axis)));

    const std::array lines{ block.SplitPointsAlong(axis),
        Mapped(table.GetGridStructure().SplitPointsAlong(axis), &CTableSplitPoint::SplitPoint) };
    const auto liesBefore = [&](const CSplitPoint* first, const CSplitPoint* second) {
        return first->Rect().End(axis) < second->Rect().Start(axis);
    };
    std::array<int, 2> next{};
    while (next[0] < SizeOf(lines[0]) && next[1] < SizeOf(lines[1])) {
        const std::array pair{ lines[0][next[0]], lines[1][next[1]] };
        const CQuality closeness = std::max(
            shift.Below(std::abs(pair[0]->GetPosition() - pair[1]->GetPosition())), penaltyForSplitPointAbsence);
        // Overlapping lines lie before each other in neither direction. Index 1 is then picked,
        // and the test below pairs the two and moves both lists on.
        const int earlier = liesBefore(pair[0], pair[1]) ? 0 : 1;
        const int later = 1 - earlier;
        ++next[earlier];
        if (!liesBefore(pair[earlier], pair[later])) {
            quality *= closeness;
            ++next[later];
        } else {
            const bool areNeighbours =
                next[earlier] < SizeOf(lines[earlier]) && liesBefore(pair[later], lines[earlier][next[earlier]]);
            quality *= areNeighbours ? closeness : penaltyForSplitPointAbsence;
        }
    }
    // At least one list has run out here, so the sum is what remains of the other.
    for (int leftOver = SizeOf(lines[0]) - next[0] + SizeOf(lines[1]) - next[1]; leftOver > 0; --leftOver)
        quality *= penaltyForSplitPointAbsence;
    return quality;
}

// The quality on the axis on which the grids agree better, and that axis.
std::pair<CQuality, TAxis> calculateTableGridsCorrespondenceQuality(
    const CPage& page, const CFoundTableBlock& block, const CTableStructure& table)
{
    auto shift = boundaryShift.Times(page.LineHeight);
    // Keeps the upper limit from falling below 16 points where the line height is small.
    shift.Upper = std::max(shift.Upper, page.ToPixels(minHopelessShift));
    const CQuality columns = calculateTableCorrespondenceQuality(block, table, shift, AX_Horizontal);
    const CQuality rows = calculateTableCorrespondenceQuality(block, table, shift, AX_Vertical);
    return { std::max(columns, rows), rows <= columns ? AX_Horizontal : AX_Vertical };
}

CQuality getTableCorrespondence(const CPage& page, const CFoundTableBlock& block, const CTableStructure& table)
{
    const auto [gridQuality, gridAxis] = calculateTableGridsCorrespondenceQuality(page, block, table);
    // Pieces with the same columns lie one above the other.
    const TAxis axis = CrossAxis(gridAxis);
    const CSInterval first = block.GetSurroundingRect().Interval(axis);
    const CSInterval second = table.Rect().Interval(axis);
    // For intervals 0 to 100 and 120 to 200 this is min(20, 200) = 20. Pieces that overlap by 10
    // at their ends also get a distance of 10.
    const int distance = std::min(std::abs(second.start - first.end), std::abs(first.start - second.end));
    // The ramp ends at the allowed number of cells of mean size. Pieces 200 and 100 high with 4
    // and 2 rows have a mean of 50, so with 3 missing rows the quality runs out at a distance of
    // 150.
    const int cells = SizeOf(block.SplitPointsAlong(axis)) + 1 + cellsCount(table, axis);
    return FallingRamp(distance, 0, maxMissingCells(axis) * (first.Length() + second.Length()) / cells) * gridQuality;
}

} // namespace

CQuality calculateTablesCorrespondencePenalty(const CPage& page, const CColumns& columns)
{
    CQuality quality = BestQuality;
    for (int i = 1; i < SizeOf(columns); ++i)
        quality *= calculateColumnPairPenalty(page, *columns[i - 1], *columns[i]);
    return quality;
}

bool hasCloseOverlap(const CPage& page, const CSRect& incut, const CTables& tables)
{
    const int tolerance =
        std::min(inLineToleranceInLineHeights * page.LineHeight, page.ToPixels(inLineToleranceInPoints));
    const auto isCloseAlong = [&](const CTableStructure& table, TAxis axis) {
        const CSRect& rect = table.Rect();
        // A table 400 high with 8 rows reaches 3 * 400 / 8 = 150 up and down. Across the axis the
        // table must fit within the slightly widened incut, while the incut itself may be much
        // larger.
        const int reach = maxMissingCells(axis) * rect.Length(axis) / cellsCount(table, axis);
        return incut.Interval(CrossAxis(axis)).Inflated(tolerance).Contains(rect.Interval(CrossAxis(axis)))
            && incut.Interval(axis).Inflated(reach).Intersects(rect.Interval(axis));
    };
    return std::ranges::any_of(tables, [&](const CTableStructure* table) {
        return isCloseAlong(*table, AX_Horizontal) || isCloseAlong(*table, AX_Vertical);
    });
}

CQuality calculateBrokenTablesPenalty(const CPage& page, const CFoundLayout& layout, const CTables& tables)
{
    // The closest pair decides. Without table blocks or without tables this stays at WorstQuality,
    // whose complement is no penalty.
    CQuality best = WorstQuality;
    for (const CFoundTableBlock* block : layout.LeavesOf<CFoundTableBlock>()) {
        for (const CTableStructure* table : tables)
            best = std::max(best, getTableCorrespondence(page, *block, *table));
    }
    return best.Complement();
}

} // namespace Paginax::MultyColumn
