/*
 * Ownership and reference run in opposite directions here: the grid owns the boundaries, while the
 * cells point to the ones that bound them. Building cuts one cell into rows and then columns, lets
 * the mergers and the splitter rework the cells, and deletes the inner boundaries that no cell
 * refers to any more. The cell lists inside the boundaries are derived data, rebuilt from the
 * cells as a whole. The body and objects rectangles are computed on first use and kept until a
 * method that may affect them resets them.
 */
#include "elements/grid/TableStructure.h"

#include "elements/grid/merging/ByWhiteGapTableCellsSplitter.h"
#include "elements/grid/merging/TableCellsMergers.h"
#include "elements/grid/merging/TableRowsMerger.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <unordered_set>

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

// Clearing, sorting and checking all go through this array, so a list that is not in it would keep
// stale cells.
constexpr std::array cellLists{ &CTableSplitPoint::EndingCells, &CTableSplitPoint::StartingCells,
    &CTableSplitPoint::SpanningCells };

// The side by which the cell lists of a boundary are sorted.
TSide orderSideOf(const CTableSplitPoint& boundary)
{
    // The cells at a vertical boundary run from top to bottom, those at a horizontal one from left
    // to right.
    return StartSide(boundary.SplitPoint->Axis());
}

bool isGeometryValid(const CTableGridStructure& grid, TAxis axis)
{
    // Two boundaries may share a position. The header test leaves at least one row or column for
    // the body: three columns have two inner boundaries, so headers of 1 and 1 pass, and 2 and 1
    // fail.
    const auto boundaries = grid.BoundariesAlong(axis);
    return std::ranges::none_of(boundaries, &CSRect::IsEmpty, RectOf)
        && std::ranges::is_sorted(boundaries, {}, &CTableSplitPoint::GetPosition)
        && SizeOf(grid.SplitPointsAlong(axis))
        >= grid.GetHeaderSize(StartSide(axis)) + grid.GetHeaderSize(EndSide(axis));
}

bool areCellsListed(const CTableCellsStructure& cells, const CTableGridStructure& grid, TSide side)
{
    const auto boundaries = grid.BoundariesAlong(AxisOf(side));
    return std::ranges::all_of(cells.Cells(), [&](const CTableCell* cell) {
        // A cell may lack a boundary where the table has no border. Otherwise the link must hold
        // both ways, from the cell to a boundary of this grid and back through its list.
        const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
        return boundary == nullptr || (HasItem(boundaries, boundary) && HasItem(boundary->CellsBoundedOn(side), cell));
    });
}

// Seen from one side, every cell begins at the table's edge or at exactly one inner boundary.
bool isCellsCountValid(const CTableGridStructure& grid, TSide side, int cellsCount)
{
    const CTableSplitPoints& inner = grid.SplitPointsAlong(AxisOf(side));
    int count = SumOf(inner, [&](const auto& boundary) { return SizeOf(boundary->CellsBoundedOn(side)); });
    if (const CTableSplitPoint* border = grid.GetBorder(side)) {
        count += SizeOf(border->CellsBoundedOn(side));
    } else if (inner.empty()) {
        return true;
    } else {
        // Without a border, no list holds the cells at that edge, so they are counted at the
        // nearest inner boundary, as those that end there or run through it. For two columns and
        // three rows with no left border, that is 3 starting and 3 ending cells, 6 in all; with
        // one row merged it is 2, 2 and 1 spanning, 5 in all.
        const CTableSplitPoint& outermost = IsStartSide(side) ? *inner.front() : *inner.back();
        count += SizeOf(outermost.SpanningCells) + SizeOf(outermost.CellsBoundedOn(OppositeSide(side)));
    }
    return count == cellsCount;
}

bool areCellListsSorted(const CTableSplitPoint* boundary)
{
    return std::ranges::all_of(cellLists,
        [&](auto list) { return std::ranges::is_sorted(boundary->*list, {}, SideKey(orderSideOf(*boundary))); });
}

} // namespace

CTableStructure::CTableStructure(const CSRect& rect, int lineHeight, TTableStructureModel model,
    const CLineFragments* lineFragments, const CArray<CStrip>& horzStrips, const CArray<CStrip>& vertStrips,
    const CTableSplitPoint* left, const CTableSplitPoint* top, const CTableSplitPoint* right,
    const CTableSplitPoint* bottom, int resolution)
    : CRectangularObject(rect)
    , id(uniqueIdGenerator.GetNextId())
    , lineHeight(lineHeight)
    , model(model)
    , resolution(resolution)
    , lineFragments(lineFragments)
    , horzStrips(horzStrips)
    , vertStrips(vertStrips)
    , cells(rect, lineFragments, left, top, right, bottom)
{
}

CTableStructure::~CTableStructure() = default;

// Building

void CTableStructure::InitializeAndSplitTableStructure(std::unique_ptr<CTableSplitPoint> left,
    std::unique_ptr<CTableSplitPoint> top, std::unique_ptr<CTableSplitPoint> right,
    std::unique_ptr<CTableSplitPoint> bottom, CTableSplitPoints horzSplitPoints, CTableSplitPoints vertSplitPoints)
{
    VEXO_ASSUME(cells.GetCellsCount() == 1);
    // The order must match the values of TSide, which index the array. Moving the owners leaves
    // the boundaries at their addresses, so the pointers that the first cell already has to them
    // stay valid.
    grid.borders = { std::move(left), std::move(top), std::move(right), std::move(bottom) };
    grid.splitPoints[AX_Vertical] = std::move(horzSplitPoints);
    grid.splitPoints[AX_Horizontal] = std::move(vertSplitPoints);

    cells.GetFirstCell()->SortLineFragments(SD_Top);
    cells.SplitAll(grid.GetHorzSplitPoints());

    PollAnalysisCancellation();
    // The row cut has made new cells, so the sort for the column cut has to visit each of them.
    for (CTableCell* cell : cells.Cells())
        cell->SortLineFragments(SD_Left);
    cells.SplitAll(grid.GetVertSplitPoints());
}

void CTableStructure::SetHeaderColumnsAndRows(int leftColumns, int topRows, int rightColumns, int bottomRows)
{
    grid.headerSizes = { leftColumns, topRows, rightColumns, bottomRows };
    // The body depends on the header sizes; the objects rectangle does not.
    bodyRect.reset();
}

// Each merger walks every cell, and a grid may cover a whole page.
void CTableStructure::MergeTableStructure()
{
    CIrregularTableCellsMerger(*this).Merge();
    PollAnalysisCancellation();
    CCommonTextTableCellsMerger(*this).Merge();
    PollAnalysisCancellation();
    CTableRowsMerger(*this).Merge();
    PollAnalysisCancellation();
    CEmptyTableCellsMerger(*this).Merge();
}

void CTableStructure::SplitTableStructure()
{
    CByWhiteGapTableCellsSplitter(*this).Split();
}

void CTableStructure::FilterTransparentTableSplitPoints()
{
    std::unordered_set<const CTableSplitPoint*> bounding;
    for (const CTableCell* cell : cells.Cells()) {
        for (const TSide side : AllSides)
            bounding.insert(cells.GetSplitPoint(cell, side));
    }
    for (const auto& border : grid.borders)
        VEXO_ASSUME(border == nullptr || bounding.contains(border.get()));

    for (const TAxis axis : AllAxes) {
        const CTableSplitPoints& inner = grid.SplitPointsAlong(axis);
        // Going backwards, a deletion does not shift the indexes still to be visited. No cell is
        // left with a dangling pointer, because the set holds every boundary that a cell refers
        // to.
        for (int i = SizeOf(inner) - 1; i >= 0; --i) {
            if (!bounding.contains(inner[i].get()))
                grid.deleteSplitPoint(axis, i);
        }
    }
    bodyRect.reset();
}

void CTableStructure::InitializeTableSplitPointsCellsInfo()
{
    // Emptying the lists first lets this step be repeated without listing a cell twice.
    grid.forEachBoundary([](CTableSplitPoint& boundary) {
        for (const auto list : cellLists)
            (boundary.*list).clear();
    });
    for (const CTableCell* cell : cells.Cells()) {
        for (const TAxis axis : AllAxes) {
            // A cell over the first three columns starts at the left border, ends at the third
            // inner boundary and spans the first two.
            grid.recordCell(
                cell, axis, cells.GetSplitPoint(cell, StartSide(axis)), cells.GetSplitPoint(cell, EndSide(axis)));
        }
    }
    grid.forEachBoundary([](CTableSplitPoint& boundary) {
        for (const auto list : cellLists)
            SortBySide(boundary.*list, orderSideOf(boundary));
    });
}

// Reading

CUnicodeString CTableStructure::GetName() const
{
    return L"TableStructure#" + std::to_wstring(id);
}

CTableCellsStructure& CTableStructure::GetCellsStructureRW()
{
    // The reset happens at this call, not at the change itself. Whoever keeps the reference and
    // reads the objects rectangle between two changes must call this again.
    objectsRect.reset();
    return cells;
}

CTableGridStructure& CTableStructure::GetGridStructureRW()
{
    objectsRect.reset();
    bodyRect.reset();
    return grid;
}

const CTableSplitPoint* CTableStructure::GetHeaderInsideTableSplitPoint(TSide side) const
{
    const int size = grid.GetHeaderSize(side);
    if (size == 0)
        return nullptr;
    const CTableSplitPoints& inner = grid.SplitPointsAlong(AxisOf(side));
    // With five inner boundaries, a left header of two columns ends at index 1, and a right header
    // of two columns begins at index 3.
    return At(inner, IsStartSide(side) ? size - 1 : SizeOf(inner) - size).get();
}

CSRect CTableStructure::GetBodyRect() const
{
    if (!bodyRect) {
        CSRect body = Rect();
        for (const TSide side : AllSides) {
            if (const CTableSplitPoint* boundary = GetHeaderInsideTableSplitPoint(side))
                body.SetSide(side, boundary->GetPosition());
        }
        bodyRect = body;
    }
    return *bodyRect;
}

CSRect CTableStructure::GetObjectsRect() const
{
    if (!objectsRect)
        objectsRect = Rect().IsEmpty() ? CSRect() : cells.CalculateObjectsRect();
    return *objectsRect;
}

bool CTableStructure::IsValid() const
{
    using std::ranges::all_of;
    // The lists must be up to date: after a change of the cells, this may fail until
    // InitializeTableSplitPointsCellsInfo has run.
    return all_of(AllAxes, [&](TAxis axis) { return isGeometryValid(grid, axis); })
        && all_of(cells.Cells(), &CTableCell::IsValid)
        && all_of(AllSides, [&](TSide side) { return areCellsListed(cells, grid, side); })
        && all_of(AllSides, [&](TSide side) { return isCellsCountValid(grid, side, cells.GetCellsCount()); })
        && all_of(AllAxes, [&](TAxis axis) { return all_of(grid.BoundariesAlong(axis), areCellListsSorted); });
}

} // namespace Paginax
