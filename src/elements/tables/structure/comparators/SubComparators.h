// The aspects in which two structures of one table are compared. Each Compare gives points on a scale of its own:
// positive when the first structure is the better, 0 when the aspect does not decide or does not apply.
//
// An "extra" boundary is one that only one of the two structures has.
#pragma once

#include <paginax/platform/base/Object.h>

namespace Paginax {

class CTableStructure;
class IExtractedObjects;

// The structures' own qualities: up to 128 points.
class CTableStructuresComparatorByQuality {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Whether the extra white row boundaries are as thick as the common ones: up to 24 points.
class CTableStructuresComparatorBySplitPointsThickness {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// The percentage of the table's area that lies in empty cells.
class CTableStructuresComparatorByEmptyCells {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Empty cells along the extra row boundaries: up to 10 points a boundary.
class CTableStructuresComparatorByEmptyRows {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Empty cells along the extra row boundaries that are ruled on three sides and open on the fourth: a point a cell.
class CTableStructuresComparatorByULikeEmptyCells {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Whether the extra rows are as high as the common ones: up to 8 points a row.
class CTableStructuresComparatorByCellsDimension {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Cell texts so tall, narrow or scattered that the cell should have been split.
class CTableStructuresComparatorByTextDimension {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// The quality of the cells' sizes and shapes: up to 32 points.
class CTableStructuresComparatorByCellsGeometry {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// The white space beside the extra column boundaries: -3 to 8 points a boundary.
class CTableStructuresComparatorByVerticalSplits {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Gaps between the lines of a cell that look like a missed row boundary: up to 16 points a cell.
class CTableStructuresComparatorByInterlineDistance {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

// Rows or columns of check marks that the extra boundaries cut out: up to 10 points each.
class CTableStructuresComparatorByCheckmarkCells {
public:
    explicit CTableStructuresComparatorByCheckmarkCells(const IExtractedObjects* objects);
    ~CTableStructuresComparatorByCheckmarkCells();

    int Compare(const CTableStructure& first, const CTableStructure& second) const;

private:
    const CPtr<const IExtractedObjects> objects;
};

// The header rows of structures that were built from text lines.
class CTableStructuresComparatorByHorzHeader {
public:
    explicit CTableStructuresComparatorByHorzHeader(const IExtractedObjects* objects);
    ~CTableStructuresComparatorByHorzHeader();

    int Compare(const CTableStructure& first, const CTableStructure& second) const;

private:
    const CPtr<const IExtractedObjects> objects;
};

// Cells that hold a whole column of short entries: up to 100 points.
class CTableStructuresComparatorByUnsplittedDigitColumns {
public:
    int Compare(const CTableStructure& first, const CTableStructure& second) const;
};

} // namespace Paginax
