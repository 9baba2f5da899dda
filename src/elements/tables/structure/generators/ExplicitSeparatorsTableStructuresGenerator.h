// Proposes ruled tables: only what is drawn parts rows and columns, either all of it or the strong rules alone.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

namespace Paginax {

class CExplicitSeparatorsTableStructuresGenerator : private CTableStructuresGenerator {
public:
    explicit CExplicitSeparatorsTableStructuresGenerator(const CTableGeneratorInput& input);

    // Four at most.
    CTableStructures Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const;

private:
    // Any rule that is long enough will do.
    bool shouldFilterVertSplitPoint(const CSplitPoint&, const CSplitPoints&) const override { return false; }
    bool shouldFilterHorzSplitPoint(const CSplitPoint&, const CSplitPoints&) const override { return false; }
    void mergeVertSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const override;
    void mergeHorzSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const override;
    void filterSplitPointsByIntersection(CSplitPoints& horz, CSplitPoints& vert) const;

    CArray<CSplitPoints> createSplitPointsHypotheses(const CSplitPoints& own, const CSplitPoints& orthogonal) const;
    bool isStrongRule(const CSplitPoint& rule, const CSplitPoints& orthogonal) const;

    CPtr<CTableStructure> createTableStructure(CSplitPoints horz, CSplitPoints vert) const;
    int calcTopHeaderRowsCount(const CTableStructure& structure) const;
    bool isSeemsToBeVertical(const CTableCell& cell) const;
};

} // namespace Paginax
