// A found table: a rectangle, the split points of its grid, and its cells.
//
// Set the borders and the split points, add the cells, then call CreateSplitMap once.
#pragma once

#include "found/FoundBlock.h"

namespace Paginax {

class CSplitPoint;

class CFoundTableCell : public CFastObject {
public:
    // The id of a side that lies on the table's own border.
    static constexpr int OuterBorderId = -1;

    // The left and right ids index the table's vertical split points, the top and bottom ids its horizontal ones.
    CFoundTableCell(const CSRect& kernel, int left, int top, int right, int bottom)
        : kernelRect(kernel)
        , borderIds{ left, top, right, bottom }
    {
    }

    // Where the content lies.
    const CSRect& GetKernelRect() const { return kernelRect; }
    int GetBorderId(TSide side) const { return borderIds[side]; }
    int GetLeftBorderId() const { return GetBorderId(SD_Left); }
    int GetTopBorderId() const { return GetBorderId(SD_Top); }
    int GetRightBorderId() const { return GetBorderId(SD_Right); }
    int GetBottomBorderId() const { return GetBorderId(SD_Bottom); }

private:
    CSRect kernelRect;
    std::array<int, AllSides.size()> borderIds;
};

class CFoundTableBlock : public CFoundBlock {
public:
    using CSplitPoints = CArray<CPtr<const CSplitPoint>>;
    using CCellList = CArray<const CFoundTableCell*>;

    // The rectangle must not be empty.
    explicit CFoundTableBlock(const CSRect& rect);
    CFoundTableBlock(const CFoundTableBlock&) = delete;
    ~CFoundTableBlock() override;

    static constexpr rational GetExpansionInPuncts() { return { 3, 2 }; }
    TFoundBlockType GetFoundBlockType() const override { return FBT_Table; }
    CPtr<CFoundBlock> Duplicate() const override;

    // A border may be null. Borders and split points are shared, not copied.
    const CSplitPoint* GetBorder(TSide side) const { return borders[side].Ptr(); }
    const CSplitPoint* GetLeftBorder() const { return GetBorder(SD_Left); }
    const CSplitPoint* GetTopBorder() const { return GetBorder(SD_Top); }
    const CSplitPoint* GetRightBorder() const { return GetBorder(SD_Right); }
    const CSplitPoint* GetBottomBorder() const { return GetBorder(SD_Bottom); }
    void SetBorder(TSide side, const CSplitPoint* border);
    void SetLeftBorder(const CSplitPoint* border) { SetBorder(SD_Left, border); }
    void SetTopBorder(const CSplitPoint* border) { SetBorder(SD_Top, border); }
    void SetRightBorder(const CSplitPoint* border) { SetBorder(SD_Right, border); }
    void SetBottomBorder(const CSplitPoint* border) { SetBorder(SD_Bottom, border); }

    // The inner lines whose positions lie on the axis: for the horizontal axis, those between the columns.
    const CSplitPoints& SplitPointsAlong(TAxis axis) const { return splitPoints[axis]; }
    void SetSplitPointsAlong(TAxis axis, const CSplitPoints& points);
    int SplitPositionAlong(TAxis axis, int index) const;

    // The lines between the rows, from the top.
    void SetHorzSplitPoints(const CSplitPoints& points) { SetSplitPointsAlong(AX_Vertical, points); }
    int GetHorzSplitPositionsCount() const { return SizeOf(splitPoints[AX_Vertical]); }
    const CSplitPoint* GetHorzSplitPoint(int index) const { return At(splitPoints[AX_Vertical], index).Ptr(); }
    int GetHorzSplitPosition(int index) const { return SplitPositionAlong(AX_Vertical, index); }
    // The lines between the columns, from the left.
    void SetVertSplitPoints(const CSplitPoints& points) { SetSplitPointsAlong(AX_Horizontal, points); }
    int GetVertSplitPositionsCount() const { return SizeOf(splitPoints[AX_Horizontal]); }
    const CSplitPoint* GetVertSplitPoint(int index) const { return At(splitPoints[AX_Horizontal], index).Ptr(); }
    int GetVertSplitPosition(int index) const { return SplitPositionAlong(AX_Horizontal, index); }

    void AddCell(CFoundTableCell* cell) { cells.emplace_back(cell); }
    const CArray<CPtr<CFoundTableCell>>& GetCells() const { return cells; }
    CArray<CPtr<CFoundTableCell>>& GetCellsRW() { return cells; }
    // Prepares the neighbour queries.
    void CreateSplitMap();

    // The columns [left, right) and the rows [top, bottom) that the cell covers.
    CRect GetCellPosition(const CFoundTableCell& cell) const;
    // Between the cell's split points; on an outer side, up to the table's rectangle.
    CSRect GetCellRect(const CFoundTableCell& cell) const;

    // The cells that touch a side of the cell from without, in order along that side.
    CCellList GetNeighbours(const CFoundTableCell& cell, TSide side) const;
    CCellList GetTopNeighbours(const CFoundTableCell& cell) const { return GetNeighbours(cell, SD_Top); }
    CCellList GetBottomNeighbours(const CFoundTableCell& cell) const { return GetNeighbours(cell, SD_Bottom); }
    CCellList GetLeftNeighbours(const CFoundTableCell& cell) const { return GetNeighbours(cell, SD_Left); }
    CCellList GetRightNeighbours(const CFoundTableCell& cell) const { return GetNeighbours(cell, SD_Right); }
    // Top, bottom, left and right ones, in this order.
    CCellList GetNeighbours(const CFoundTableCell& cell) const;

private:
    // The cells that end and that start at a split point.
    struct CSplit {
        CCellList CellsBefore;
        CCellList CellsAfter;
        // For each cell of the list, the furthest grid line along the split that it or any before it reaches: a walk
        // for the neighbours of a cell begins at the first that reaches past the cell's start.
        CArray<int> ReachBefore;
        CArray<int> ReachAfter;
    };

    CArray<CPtr<CFoundTableCell>> cells;
    std::array<CPtr<const CSplitPoint>, AllSides.size()> borders;
    std::array<CSplitPoints, AllAxes.size()> splitPoints;
    std::array<CArray<CSplit>, AllAxes.size()> splitMaps;

    // The number of the grid line at that side of the cell, as in its position.
    int gridLine(const CFoundTableCell& cell, TSide side) const;
    CArray<int> reachOf(const CCellList& cells, TAxis along) const;
};

} // namespace Paginax
