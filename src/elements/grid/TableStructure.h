// One hypothesis of how a table's rectangle is divided: a grid, the cells laid over it, and a quality.
//
// A new structure is one cell with an empty grid. It is built by
//
//     InitializeAndSplitTableStructure, MergeTableStructure, SplitTableStructure if wanted,
//     FilterTransparentTableSplitPoints, InitializeTableSplitPointsCellsInfo
//
// and whoever changes its cells later repeats the last step.
#pragma once

#include "elements/grid/TableCellsStructure.h"
#include "elements/grid/TableStructureModel.h"

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

// A textured band across the whole table: its rows for a horizontal strip, its columns for a vertical one.
using CStrip = CInterval;

class CTableStructure : public CRectangularObject {
public:
    // The borders may be null. They are only borrowed here: pass the same ones to InitializeAndSplitTableStructure.
    CTableStructure(const CSRect& rect, int lineHeight, TTableStructureModel model, const CLineFragments* lineFragments,
        const CArray<CStrip>& horzStrips, const CArray<CStrip>& vertStrips, const CTableSplitPoint* left,
        const CTableSplitPoint* top, const CTableSplitPoint* right, const CTableSplitPoint* bottom, int resolution);
    ~CTableStructure() override;

    // Building

    // Takes over the borders and the inner boundaries, which are sorted by position, and cuts the cell along them.
    void InitializeAndSplitTableStructure(std::unique_ptr<CTableSplitPoint> left, std::unique_ptr<CTableSplitPoint> top,
        std::unique_ptr<CTableSplitPoint> right, std::unique_ptr<CTableSplitPoint> bottom,
        CTableSplitPoints horzSplitPoints, CTableSplitPoints vertSplitPoints);
    void SetHeaderColumnsAndRows(int leftColumns, int topRows, int rightColumns, int bottomRows);
    // Joins the cells where the grid cuts through one logical cell.
    void MergeTableStructure();
    // Cuts columns at white gaps inside them.
    void SplitTableStructure();
    // Drops the inner boundaries that bound no cell. A header that loses its inner boundary is no header any more.
    void FilterTransparentTableSplitPoints();
    // Fills the cell lists of all boundaries.
    void InitializeTableSplitPointsCellsInfo();

    // Reading

    int GetId() const { return id; }
    CUnicodeString GetName() const;
    // In pixels; -1 when the table has none.
    int GetLineHeight() const { return lineHeight; }
    int GetResolution() const { return resolution; }
    TTableStructureModel GetTableStructureModel() const { return model; }
    const CLineFragments* GetLineFragments() const { return lineFragments; }
    const CArray<CStrip>& GetHorzStrips() const { return horzStrips; }
    const CArray<CStrip>& GetVertStrips() const { return vertStrips; }

    const CTableCellsStructure& GetCellsStructure() const { return cells; }
    const CTableGridStructure& GetGridStructure() const { return grid; }
    // These two drop the cached rectangles that a change may affect.
    CTableCellsStructure& GetCellsStructureRW();
    CTableGridStructure& GetGridStructureRW();

    int GetRowsCount() const { return SizeOf(grid.GetHorzSplitPoints()) + 1; }
    int GetColumnsCount() const { return SizeOf(grid.GetVertSplitPoints()) + 1; }
    bool HasMergedCells() const { return cells.GetCellsCount() != GetRowsCount() * GetColumnsCount(); }
    // The rectangle less the header columns and rows.
    CSRect GetBodyRect() const;
    // The union of the cells' objects rectangles.
    CSRect GetObjectsRect() const;
    // The boundary between the header at that side and the body; null without a header.
    const CTableSplitPoint* GetHeaderInsideTableSplitPoint(TSide side) const;

    // The grid is in order, and its cell lists agree with the cells.
    bool IsValid() const;

    // Judgements

    // Undefined until set.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }
    // The table is ruled.
    bool IsExplicitSeparatorsTable() const { return isExplicitSeparatorsTable; }
    void SetExplicitSeparatorsTable(bool value) { isExplicitSeparatorsTable = value; }
    // Every row is one text line.
    bool IsSingleLineTable() const { return isSingleLineTable; }
    void SetSingleLineTable(bool value) { isSingleLineTable = value; }
    // The analyzer stopped at this structure and left models untried.
    bool HasSkippedModels() const { return hasSkippedModels; }
    void SetSkippedModels(bool value) { hasSkippedModels = value; }
    // The table meets a textured strip.
    bool HasTextureIntersection() const { return hasTextureIntersection; }
    void SetTextureIntersection(bool value) { hasTextureIntersection = value; }

private:
    const int id;
    const int lineHeight;
    const TTableStructureModel model;
    const int resolution;
    const CPtr<const CLineFragments> lineFragments;
    const CArray<CStrip> horzStrips;
    const CArray<CStrip> vertStrips;
    CTableCellsStructure cells;
    CTableGridStructure grid;
    CQuality quality;
    bool isExplicitSeparatorsTable = false;
    bool isSingleLineTable = false;
    bool hasSkippedModels = false;
    bool hasTextureIntersection = false;
    mutable std::optional<CSRect> objectsRect;
    mutable std::optional<CSRect> bodyRect;
};

} // namespace Paginax
