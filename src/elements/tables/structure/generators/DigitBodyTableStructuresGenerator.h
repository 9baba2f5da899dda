// Proposes tables whose body is a grid of short entries, such as figures, between header rows and beside a wide column
// of labels. Nothing is read: a digit body is told by the shapes of its words. Its columns are sought anew among the
// body's own words, and carried through the headers where no text is in the way.
#pragma once

#include "elements/tables/structure/generators/TableStructuresGenerator.h"

namespace Paginax {

class CDigitBodyTableStructuresGenerator : private CTableStructuresGenerator {
public:
    // On a textured ground lines are swollen and run together, and are judged more loosely.
    CDigitBodyTableStructuresGenerator(const CTableGeneratorInput& input, bool isTextured);

    // Two at most: without header rows, then with them.
    CTableStructures Generate(const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const;

private:
    struct CSplitPointsHypothesis {
        // Sorted by position, the borders included.
        CSplitPoints SplitPoints;
        // The split points at which the body begins and ends; none where it reaches the table's edge.
        std::optional<int> BodyStartIndex{};
        std::optional<int> BodyEndIndex{};

        CInterval Body(CInterval whole) const;
    };
    using CHypotheses = CArray<CSplitPointsHypothesis>;

    const bool isTextured;

    bool shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& horz) const override;
    CHypotheses createHorzSplitPointsHypotheses(const CSplitPoints& horz) const;
    CHypotheses createVertSplitPointsHypotheses(const CSplitPoints& vert) const;
    std::optional<CSplitPointsHypothesis> detectPossibleHorzHeaders(const CSplitPoints& horz) const;
    CSplitPointsHypothesis detectPossibleVertHeaders(const CSplitPoints& vert) const;
    bool isPossibleDigitBody(const CSplitPointsHypothesis& hypothesis, TAxis axis) const;
    CArray<int> fillSplitPositions(const CSplitPointsHypothesis& hypothesis, TAxis axis) const;
    bool hasShortWord(TAxis axis, CInterval band) const;

    CPtr<CTableStructure> createTableStructure(
        const CSplitPointsHypothesis& rows, const CSplitPointsHypothesis& columns) const;
    CPtr<const CLineFragments> breakBodyLinesIntoWords(const CSRect& body) const;

    CSplitPoints correctVertSplitPoints(const CSRect& body, const CLineFragments& wordLines,
        const CSplitPointsHypothesis& columns, const CSplitPoints& horz) const;
    CSplitPoints extractVertSplitPoints(const CSRect& body, const CLineFragments& wordLines) const;
    void extendThroughHeaders(CSplitPoint& gap, const CSRect& body, const CLineFragments& wordLines) const;
    bool isDigitBodyRect(
        const CSRect& body, const CLineFragments& wordLines, const CSplitPoints& horz, const CSplitPoints& vert) const;
};

} // namespace Paginax
