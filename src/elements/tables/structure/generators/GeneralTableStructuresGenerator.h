// Proposes tables of any kind. Rows are parted by rules and by the white gaps that stand out from those between the
// lines of a cell; columns by all candidates, or by the sure ones alone.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

namespace Paginax {

class CGeneralTableStructuresGenerator : private CTableStructuresGenerator {
public:
    explicit CGeneralTableStructuresGenerator(const CTableGeneratorInput& input);

    // Twelve at most.
    CTableStructures Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const;

    // One cell that holds all the text of the rectangle.
    static CPtr<CTableStructure> GenerateEmptyTableStructure(const CSRect& rect, const CLineFragments* horzLines,
        const CLineFragments* vertLines, int lineHeight, int resolution);

private:
    bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& horz) const override;
    bool shouldFilterHorzSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& vert) const override;
    int calculateIntersectionWithOrtogonalCount(const CSplitPoint& splitPoint, const CSplitPoints& orthogonal) const;
    void filterSplitPointsByIntersectionWithOrtogonal(CSplitPoints& horz, CSplitPoints& vert) const;

    CArray<CSplitPoints> createHorzSplitPointsHypotheses(const CSplitPoints& horz) const;
    CArray<CSplitPoints> createVertSplitPointsHypotheses(const CSplitPoints& vert) const;
    CPtr<CTableStructure> createTableStructure(CSplitPoints horz, CSplitPoints vert) const;
};

} // namespace Paginax
