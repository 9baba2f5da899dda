// The grid of a table: its four borders, the boundaries between its rows and columns, and the extent of its headers.
#pragma once

#include "elements/grid/SplitPoint.h"
#include "elements/grid/TableCell.h"

namespace Paginax {

using CSplitPoints = CArray<CPtr<const CSplitPoint>>;
using CChangeableSplitPoints = CArray<CPtr<CSplitPoint>>;

// One boundary of a grid. CTableStructure::InitializeTableSplitPointsCellsInfo fills the lists, in order along it.
struct CTableSplitPoint {
    CPtr<const CSplitPoint> SplitPoint;
    // The cells left of it or above it.
    CTableCells EndingCells;
    // The cells right of it or below it.
    CTableCells StartingCells;
    // The merged cells that it runs through.
    CTableCells SpanningCells;

    explicit CTableSplitPoint(const CSplitPoint* splitPoint)
        : SplitPoint(splitPoint)
    {
    }

    int GetPosition() const { return SplitPoint->GetPosition(); }
    bool IsVertical() const { return SplitPoint->IsVertical(); }
    bool IsExplicit() const { return SplitPoint->IsExplicit(); }
    const CSRect& Rect() const { return SplitPoint->Rect(); }

    // The cells that it bounds on that side of theirs.
    const CTableCells& CellsBoundedOn(TSide side) const { return IsStartSide(side) ? StartingCells : EndingCells; }
};

using CTableSplitPoints = CPointerArray<CTableSplitPoint>;

class CTableGridStructure {
public:
    // A border may be null.
    const CTableSplitPoint* GetBorder(TSide side) const { return borders[side].get(); }
    const CTableSplitPoint* GetLeftBorder() const { return GetBorder(SD_Left); }
    const CTableSplitPoint* GetTopBorder() const { return GetBorder(SD_Top); }
    const CTableSplitPoint* GetRightBorder() const { return GetBorder(SD_Right); }
    const CTableSplitPoint* GetBottomBorder() const { return GetBorder(SD_Bottom); }
    // All four borders exist and are drawn.
    bool IsBoundExplicit() const;

    // The inner boundaries whose positions lie on the axis, ascending: the vertical ones for the horizontal axis.
    const CTableSplitPoints& SplitPointsAlong(TAxis axis) const { return splitPoints[axis]; }
    // Between the rows.
    const CTableSplitPoints& GetHorzSplitPoints() const { return splitPoints[AX_Vertical]; }
    // Between the columns.
    const CTableSplitPoints& GetVertSplitPoints() const { return splitPoints[AX_Horizontal]; }
    // The inner boundaries between the two borders; an absent border is left out.
    CArray<const CTableSplitPoint*> BoundariesAlong(TAxis axis) const;
    // Adds an inner boundary after all those of its direction that do not lie beyond it.
    void InsertSplitPoint(std::unique_ptr<CTableSplitPoint> splitPoint);

    // How many columns or rows at that side are a header.
    int GetHeaderSize(TSide side) const { return headerSizes[side]; }
    int GetLeftHeaderColumns() const { return GetHeaderSize(SD_Left); }
    int GetTopHeaderRows() const { return GetHeaderSize(SD_Top); }
    int GetRightHeaderColumns() const { return GetHeaderSize(SD_Right); }
    int GetBottomHeaderRows() const { return GetHeaderSize(SD_Bottom); }

private:
    friend class CTableStructure;

    std::array<std::unique_ptr<CTableSplitPoint>, AllSides.size()> borders;
    std::array<CTableSplitPoints, AllAxes.size()> splitPoints;
    std::array<int, AllSides.size()> headerSizes{};

    void deleteSplitPoint(TAxis axis, int index);
    void recordCell(const CTableCell* cell, TAxis axis, const CTableSplitPoint* start, const CTableSplitPoint* end);
    void forEachBoundary(void (*action)(CTableSplitPoint&));
};

} // namespace Paginax
