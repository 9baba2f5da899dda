// What the conflicts resolver asks of one table: how it is ruled, how it is filled, and what else it resembles.
//
// An axis here is that of the split points' positions: horizontal for the columns, vertical for the rows.
#pragma once

#include "elements/tables/structure/TableDocumentModelObject.h"

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax::Conflicts {

class CTableInspector {
public:
    // Borrows the table. Only the operations that mention lines need the line height.
    CTableInspector(const CTableDocumentModelObject& table, int lineHeight);

    // With the captions.
    const CSRect& Rect() const { return table.Rect(); }
    const CSRect& StructureRect() const { return table.GetStructure().Rect; }
    const CTableStructure& Structure() const { return structure; }
    CQuality Quality() const { return table.GetQuality(); }
    CTableCells Cells() const { return structure.GetCellsStructure().Cells(); }
    // The table's edges with the positions of the split points between them.
    CArray<int> BandLimits(TAxis axis) const;

    // Ruling

    // More than a trace of the splits is drawn: a sixteenth, or six lines' height.
    bool HasExplicitSplits(TAxis axis) const;
    // More than a third of them has the causes.
    bool AreSplitsMostlyOf(TAxis axis, unsigned causes) const;
    // Three of them are drawn for more than two lines' height.
    bool HasALotOfDirectedExplicitSplits(TAxis axis) const;
    bool HasALotOfExplicitSplitsBothWays() const;
    // All four borders are drawn for most of their length.
    bool HasExplicitFrame() const;
    // It is ruled, nearly all cells are closed by the rules, and enough of them are a few lines wide.
    bool IsWellFilledExplicitTable() const;

    // Cells

    // The tolerance applies to the left and to the right.
    bool IsInsideTableCell(const CSRect& rect, int tolerance) const;
    // More than a quarter of the columns, or of the rows, are empty from end to end.
    bool HasManyEmptyColumnsOrRows() const;
    // More than a quarter of the cells, and more than four, are empty or are tall and hold no lines.
    bool HasManyBadCells() const;
    // All cells are of one size, within half a line.
    bool AreCellsUniform() const;
    // Every bar, which runs along the axis, spans the table and lies between two of its splits or edges.
    bool AreRectsExplainedByTable(const CArray<CSRect>& bars, TAxis barsAxis, int tolerance) const;

    // Resemblances

    // Two or three columns: a wide one before one of page numbers.
    bool LooksLikeTableOfContents(
        const Folimar::IPageObjects& pageObjects, const Folimar::IRecognizedObjects& recognizedObjects) const;
    // The first of two columns is narrow, and what it holds lines up in a band of a few lines' width, as bullets do.
    bool IsFirstColumnMadeOfMarkers() const;

private:
    const CTableDocumentModelObject& table;
    const CTableStructure& structure;
    const CTableGridStructure& grid;
    const int lineHeight;

    bool hasSideHeaders() const;
    bool areColumnWidthsBad() const;
    int countBadlyBoundCells() const;
    bool areAllNextCellsEmpty(const CTableCell* cell, TSide side) const;
    bool hasManyEmptyBands(TAxis axis) const;
};

} // namespace Paginax::Conflicts
