/*
 * Split points enter here as plain candidates: they are sorted into ruled and white ones, the
 * outermost are taken out as borders, and the rest are wrapped as boundaries for a grid. The other
 * half measures a built structure: whether a row is empty, whether a cell runs through the table,
 * how far apart neighbouring cells stand. Those measures of rows and distances read the cell lists
 * of the boundaries, so the lists must have been filled first.
 */
#include "elements/grid/TableTools.h"

#include "elements/grid/TableStructure.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::TableTools {
namespace {

// A split point this near an edge of the table is its border. In line heights.
constexpr rational vertBorderTolerance{ 2, 3 };
// For a line height of 30, a vertical border may lie less than 20 inside the edge, and a
// horizontal one less than 24.
constexpr rational horzBorderTolerance{ 4, 5 };

// An empty row may hold a stray mark; in a table of this many column boundaries, two.
constexpr int minWideTableSplitPoints = 8;

// Both passes look at the outermost split point of each side. The first takes one whose rectangle
// covers the edge, even in place of a border passed in; the second fills a side that still has no
// border. With the left edge at 100 and a tolerance of 20, a position of 115 is taken and 120
// stays inside, while a position outside the table qualifies at any distance.
void filterBorderSplitPoints(const CSRect& rect, TAxis axis, int tolerance, CSplitPoints& splitPoints,
    CPtr<const CSplitPoint>& startBorder, CPtr<const CSplitPoint>& endBorder)
{
    VEXO_ASSUME(std::ranges::is_sorted(splitPoints, {}, SideKey(StartSide(axis))));
    VEXO_ASSUME(std::ranges::is_sorted(splitPoints, {}, &CSplitPoint::GetPosition));

    const auto takeBorders = [&](auto isBorder) {
        for (const TSide side : { StartSide(axis), EndSide(axis) }) {
            // The start side may have taken the last split point; a single one that suits both
            // edges becomes the start border.
            if (splitPoints.empty())
                return;
            const auto outermost = IsStartSide(side) ? splitPoints.begin() : splitPoints.end() - 1;
            CPtr<const CSplitPoint>& border = IsStartSide(side) ? startBorder : endBorder;
            if (isBorder(**outermost, side, border != nullptr)) {
                border = *outermost;
                splitPoints.erase(outermost);
            }
        }
    };
    takeBorders([&](const CSplitPoint& candidate, TSide side, bool /*hasBorder*/) {
        return candidate.Rect().Start(axis) <= rect.Side(side) && rect.Side(side) <= candidate.Rect().End(axis);
    });
    takeBorders([&](const CSplitPoint& candidate, TSide side, bool hasBorder) {
        return !hasBorder && OutwardSign(side) * (rect.Side(side) - candidate.GetPosition()) < tolerance;
    });
}

// Black and dotted pieces run without a break from the start of the segment past its end.
bool isExplicitSplitContainSegment(const CSplitPoint& splitPoint, CInterval segment)
{
    VEXO_ASSUME(segment.start <= segment.end);
    int reached = segment.start;
    for (const CSplitRect& piece : splitPoint.GetSplitRects()) {
        // For a segment from 10 to 50, pieces 0 to 30 and 30 to 60 move the reach to 30 and then
        // 60, which is enough. If the second piece started at 35, the reach would stay at 30.
        if (piece.HasCause(SC_BlackSeparator | SC_DottedSeparator) && piece.Rect.Start(splitPoint.Axis()) <= reached)
            reached = std::max(reached, piece.Rect.End(splitPoint.Axis()));
    }
    return reached > segment.end;
}

} // namespace

// Preparing a grid

void FillExplicitSeparatorAndWhiteSplitPoints(
    const CSplitPoints& splitPoints, CSplitPoints& explicitSplitPoints, CSplitPoints& whiteSplitPoints)
{
    // A ruled split point counts as explicit even if it is also a white gap, and one that is
    // neither goes to neither list. The lists are added to, not cleared.
    for (const auto& splitPoint : splitPoints) {
        if (splitPoint->IsExplicit())
            explicitSplitPoints.push_back(splitPoint);
        else if (splitPoint->HasCause(SC_WhiteGap))
            whiteSplitPoints.push_back(splitPoint);
    }
}

void FilterVertBorderSplitPoints(const CSRect& rect, int lineHeight, CSplitPoints& splitPoints,
    CPtr<const CSplitPoint>& leftBorder, CPtr<const CSplitPoint>& rightBorder)
{
    const int tolerance = (vertBorderTolerance * lineHeight).RoundHalfAway();
    filterBorderSplitPoints(rect, AX_Horizontal, tolerance, splitPoints, leftBorder, rightBorder);
}

void FilterHorzBorderSplitPoints(const CSRect& rect, int lineHeight, CSplitPoints& splitPoints,
    CPtr<const CSplitPoint>& topBorder, CPtr<const CSplitPoint>& bottomBorder)
{
    const int tolerance = (horzBorderTolerance * lineHeight).RoundHalfAway();
    filterBorderSplitPoints(rect, AX_Vertical, tolerance, splitPoints, topBorder, bottomBorder);
}

std::unique_ptr<CTableSplitPoint> CreateTableSplitPoint(const CSplitPoint* splitPoint)
{
    // A missing border stays missing rather than becoming a boundary without a split point, which
    // its accessors could not handle.
    return splitPoint == nullptr ? nullptr : std::make_unique<CTableSplitPoint>(splitPoint);
}

CTableSplitPoints CreateTableSplitPoints(const CSplitPoints& splitPoints)
{
    CTableSplitPoints boundaries = Mapped(splitPoints, CreateTableSplitPoint);
    std::erase(boundaries, nullptr);
    return boundaries;
}

// Measures of a finished structure

bool HasExternalBoundsOfCause(const CTableStructure& table, unsigned causes)
{
    return std::ranges::all_of(AllSides, [&](TSide side) {
        const CTableSplitPoint* border = table.GetGridStructure().GetBorder(side);
        return border != nullptr && border->SplitPoint->HasCause(causes);
    });
}

bool IsThroughColumnCell(const CTableCellsStructure& cells, const CTableCell* cell)
{
    return cells.IsBorderCell(cell, SD_Top) && cells.IsBorderCell(cell, SD_Bottom);
}

bool IsThroughRowCell(const CTableCellsStructure& cells, const CTableCell* cell)
{
    return cells.IsBorderCell(cell, SD_Left) && cells.IsBorderCell(cell, SD_Right);
}

bool IsRowEmpty(const CTableStructure& table, int row, int margin, int lowerLimit)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    const CTableSplitPoints& boundaries = grid.GetHorzSplitPoints();
    const bool isFirst = row == 0;
    // The first row is seen from the boundary below it, any other from the one above, so the table
    // needs at least two rows.
    const CTableSplitPoint& boundary = *At(boundaries, isFirst ? 0 : row - 1);

    const CInterval band = CInterval(isFirst ? table.Top() : boundary.GetPosition(),
        row == SizeOf(boundaries) ? table.Bottom() : boundaries[row]->GetPosition())
                               .Inflated(-margin);
    // A vertical rule drawn through the whole band marks the row as a real one, however little
    // text it has. The margin keeps the ends of the row out of this test.
    const auto isRuled = [&](const CTableSplitPoint* vertical) {
        return isExplicitSplitContainSegment(*vertical->SplitPoint, band);
    };
    if (!band.IsEmpty() && std::ranges::any_of(grid.BoundariesAlong(AX_Horizontal), isRuled))
        return false;
    if (!boundary.SpanningCells.empty())
        return false;

    // Cells whose objects end at or above the lower limit count as blank.
    const int filledCount =
        CountIf(isFirst ? boundary.EndingCells : boundary.StartingCells, [&](const CTableCell* cell) {
            return !cell->GetObjectsRect().IsEmpty() && cell->GetObjectsRect().bottom > lowerLimit;
        });
    return filledCount <= (SizeOf(grid.GetVertSplitPoints()) < minWideTableSplitPoints ? 1 : 2);
}

int CalcIntercellDistance(const CTableSplitPoint& splitPoint)
{
    const CSRect before = UnionOfRects(splitPoint.EndingCells, &CTableCell::GetObjectsRect);
    const CSRect after = UnionOfRects(splitPoint.StartingCells, &CTableCell::GetObjectsRect);
    if (before.IsEmpty() || after.IsEmpty())
        return -1;
    const CSplitPoint& cut = *splitPoint.SplitPoint;
    // With objects ending at 90 and starting again at 110, a boundary 4 thick gives 20; if the
    // objects touch, its thickness is the distance.
    return std::max(GapBeyond(before, EndSide(cut.PositionAxis()), after), cut.Thickness());
}

int CalcIntercellDistance(const CTableStructure& table, bool isVertical)
{
    auto distances = Mapped(table.GetGridStructure().SplitPointsAlong(isVertical ? AX_Horizontal : AX_Vertical),
        [](const auto& boundary) { return CalcIntercellDistance(*boundary); });
    // Boundaries beside blank cells have no distance and must not pull the median down: 20, -1, 30
    // and 24 give 24.
    std::erase(distances, -1);
    return MedianOf(distances).value_or(-1);
}

} // namespace Paginax::TableTools
