// Proposes tables whose body rows are one text line each. A header at the top, and one row at the bottom, may hold
// more.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

namespace Paginax {

class CSingleLineTableStructuresGenerator : private CTableStructuresGenerator {
public:
    explicit CSingleLineTableStructuresGenerator(const CTableGeneratorInput& input);

    // Up to four for each hypothesis of the rows.
    CTableStructures Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints);

private:
    // The rules under the top header and over the bottom one.
    struct CBodyBounds {
        std::optional<int> Top;
        std::optional<int> Bottom;

        bool HasHeaders() const { return Top || Bottom; }
        CSRect Narrow(const CSRect& whole) const;
    };

    struct CRowsHypothesis {
        CSplitPoints SplitPoints;
        int TopHeaderRowsCount = 0;
        int BottomHeaderRowsCount = 0;

        CBodyBounds BodyBounds() const;
        // By the counts and the positions.
        bool operator==(const CRowsHypothesis& other) const;
    };

    CTableBorders borders;

    bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& horz) const override;
    CSplitPoints fillRowSplitPoints(const CSplitPoints& horz, const CSplitPoints& vert) const;

    CArray<CRowsHypothesis> createHorzSplitPointsHypotheses(const CSplitPoints& horz, const CSplitPoints& vert) const;
    std::optional<CRowsHypothesis> createHeaderHypothesis(
        unsigned cause, const CSplitPoints& horz, const CSplitPoints& vert) const;
    std::optional<CRowsHypothesis> createNoHeaderHypothesis(const CSplitPoints& horz) const;
    static bool isHeaderSure(const CRowsHypothesis& hypothesis, const CSplitPoints& horz);

    CArray<CSplitPoints> createVertSplitPointsHypotheses(const CSplitPoints& vert, const CBodyBounds& body) const;
    std::optional<CSplitPoints> createVertSplitPointsSureSplitsHypothesis(
        const CSplitPoints& vert, const CBodyBounds& body) const;
    std::optional<CSplitPoints> createVertSplitPointsBodySplitsHypothesis(
        const CSplitPoints& vert, const CBodyBounds& body) const;
    bool hasGoodBodySplit(const CSplitPoint& splitPoint, const CBodyBounds& body) const;
    bool isGoodBodySplit(const CSRect& piece, const CBodyBounds& body) const;
    bool hasBadSplittedObjects(const CSRect& cut) const;
    CArray<int> buildWordsProfile(const CSRect& bodyRect) const;

    CPtr<CTableStructure> createTableStructure(const CRowsHypothesis& rows, const CSplitPoints& vert) const;
};

} // namespace Paginax
