// The frame of the generators of table structures. Each cleans the candidate split points of both directions by rules
// of its own, makes a few hypotheses of rows and of columns from them, and builds a structure for every pair.
// Nothing is rejected for being poor: that is the analyzer's work.
#pragma once

#include "elements/grid/TableStructure.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

// What all generators of one analysis work on. No pointer is null, and the strips outlive the generators.
struct CTableGeneratorInput {
    CSRect Rect;
    const IExtractedObjects* Objects;
    const CArray<CStrip>& HorzStrips;
    const CArray<CStrip>& VertStrips;
    const CLineFragments* HorzLines;
    const CLineFragments* VertLines;
    int LineHeight;
};

// The split points on a table's edges; any may be null.
class CTableBorders {
public:
    const CSplitPoint* operator[](TSide side) const { return borders[side]; }
    // Where the table ends: at the border or, without one, at the side of its rectangle.
    int Position(TSide side, const CSRect& rect) const;
    bool HasAnyAlong(TAxis axis) const { return borders[StartSide(axis)] || borders[EndSide(axis)]; }

    // Takes both borders on the axis out of a list sorted by position.
    void TakeFrom(CSplitPoints& splitPoints, TAxis axis, const CSRect& rect, int lineHeight);

private:
    std::array<CPtr<const CSplitPoint>, AllSides.size()> borders;
};

using CTableStructures = CArray<CPtr<CTableStructure>>;

class CTableStructuresGenerator {
public:
    virtual ~CTableStructuresGenerator();

protected:
    struct CFilledSplitPoints {
        // The explicit ones, then the white ones.
        CSplitPoints Kept;
        CSplitPoints FilteredExplicit;
    };

    const CSRect rect;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const CLineFragments> horzLines;
    const CPtr<const CLineFragments> vertLines;
    const int lineHeight;

    explicit CTableStructuresGenerator(const CTableGeneratorInput& input);

    // To the nearest pixel.
    int lineHeights(rational count) const { return (count * lineHeight).RoundHalfAway(); }

    // Merges and filters the candidates of one direction, the explicit and the white ones apart.
    CSplitPoints fillVertTableStructureSplitPoints(const CSplitPoints& vert, const CSplitPoints& horz) const;
    CFilledSplitPoints fillHorzTableStructureSplitPoints(const CSplitPoints& horz, const CSplitPoints& vert) const;
    // Split points shorter than a line height are dropped before these two are asked.
    virtual bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& horz) const = 0;
    // Unless overridden, drops what crosses too little of the table and is no part of its ruling.
    virtual bool shouldFilterHorzSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& vert) const;
    virtual void mergeVertSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const;
    virtual void mergeHorzSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const;
    // Short black rules, such as those between the levels of a header; sorted by position.
    CSplitPoints getHeaderSplitPoints(const CSplitPoints& filteredExplicit) const;

    // The sorted lists are left with the inner split points.
    CTableBorders takeBorders(CSplitPoints& horz, CSplitPoints& vert) const;
    // The table's text, cut at the positions of the inner split points.
    CPtr<const CLineFragments> cutLineFragments(const CSplitPoints& horz, const CSplitPoints& vert) const;
    static bool isGridEmpty(const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert);
    // A structure with a cell in every mesh of the grid.
    CPtr<CTableStructure> createGrid(TTableStructureModel model, const CLineFragments* lines,
        const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert) const;
    enum TCellSplitting { CS_None, CS_AtWhiteGaps };
    // Joins the cells that the grid cuts through, and brings the grid into line with them.
    static void completeCells(CTableStructure& structure, TCellSplitting splitting);

    // Rows outermost; a null structure is left out.
    template<class Hypothesis, class Create>
    static CTableStructures createTableStructures(
        const CArray<Hypothesis>& horzHypotheses, const CArray<Hypothesis>& vertHypotheses, Create create)
    {
        CTableStructures structures;
        for (const Hypothesis& horz : horzHypotheses) {
            for (const Hypothesis& vert : vertHypotheses) {
                if (CPtr<CTableStructure> structure = create(horz, vert))
                    structures.push_back(std::move(structure));
            }
        }
        return structures;
    }

private:
    const CArray<CStrip>& horzStrips;
    const CArray<CStrip>& vertStrips;

    CFilledSplitPoints fillSplitPoints(bool isVertical, const CSplitPoints& own, const CSplitPoints& orthogonal) const;
};

} // namespace Paginax
