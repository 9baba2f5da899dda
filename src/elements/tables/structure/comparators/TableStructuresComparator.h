// Decides which of two structures of one rectangle is the better, by the sum of the points of all aspects.
#pragma once

#include "elements/tables/structure/comparators/SubComparators.h"

namespace Paginax {

class CTableStructuresComparator {
public:
    explicit CTableStructuresComparator(const IExtractedObjects* objects);

    // Whether the first is strictly better; with equal points the higher quality wins. Both need their qualities set.
    bool Compare(const CTableStructure& first, const CTableStructure& second) const;

private:
    CTableStructuresComparatorByQuality byQuality;
    CTableStructuresComparatorBySplitPointsThickness bySplitPointsThickness;
    CTableStructuresComparatorByEmptyCells byEmptyCells;
    CTableStructuresComparatorByEmptyRows byEmptyRows;
    CTableStructuresComparatorByULikeEmptyCells byULikeEmptyCells;
    CTableStructuresComparatorByCellsDimension byCellsDimension;
    CTableStructuresComparatorByTextDimension byTextDimension;
    CTableStructuresComparatorByCellsGeometry byCellsGeometry;
    CTableStructuresComparatorByVerticalSplits byVerticalSplits;
    CTableStructuresComparatorByInterlineDistance byInterlineDistance;
    CTableStructuresComparatorByCheckmarkCells byCheckmarkCells;
    CTableStructuresComparatorByHorzHeader byHorzHeader;
    CTableStructuresComparatorByUnsplittedDigitColumns byUnsplittedDigitColumns;

    int calculateDifference(const CTableStructure& first, const CTableStructure& second) const;
};

} // namespace Paginax
