// Tells whether the rows or columns by which one table exceeds another are a sound continuation of it. The boundaries
// of the two that run in the direction of the continuation are paired off, and each is judged by what it separates.
// A positive estimate is for the first table.
#pragma once

#include "elements/grid/TableStructure.h"

namespace Paginax {

class CTableContinuationBonusCalculator {
public:
    // Both are borrowed.
    CTableContinuationBonusCalculator(const CTableStructure& first, const CTableStructure& second);

    // Of the first's columns beside the second.
    int EstimateHorizontalContinuation() const;
    // Of its rows above and below.
    int EstimateVerticalContinuation() const;

private:
    // A boundary that only one of the tables has stands alone.
    struct CSplitPointCorrespondence {
        const CTableSplitPoint* firstSplit = nullptr;
        const CTableSplitPoint* secondSplit = nullptr;

        bool IsMatched() const { return firstSplit != nullptr && secondSplit != nullptr; }
        bool IsEmpty() const { return firstSplit == nullptr && secondSplit == nullptr; }
    };
    using CCorrespondence = CArray<CSplitPointCorrespondence>;
    using TTable = const CTableSplitPoint* CSplitPointCorrespondence::*;

    enum TStretch { S_Outside, S_Inside };

    const CTableStructure& first;
    const CTableStructure& second;
    const int meanLineHeight;

    CCorrespondence buildCorrespondence(TAxis axis) const;
    CCorrespondence pairOffBoundaries(TAxis axis) const;
    bool isContinuationOf(const CTableSplitPoint* split, const CTableSplitPoint* other) const;
    void correctCorrespondence(CCorrespondence& entries) const;
    bool correctNeighbours(CSplitPointCorrespondence& earlier, CSplitPointCorrespondence& later) const;
    bool trySwitchSplit(CSplitPointCorrespondence& from, CSplitPointCorrespondence& to, TTable own, TTable other) const;
    void removeOutOfDiapasonCorrespondences(TAxis axis, CCorrespondence& entries) const;

    int estimateAddedColumns(int count) const;
    int estimateCutText(TSide side) const;

    int estimateHorzSeparatorValue(const CTableSplitPoint& split, TStretch stretch) const;
    bool hasContinuationOut(const CTableSplitPoint& split, CInterval stretch, unsigned causes) const;
    int estimateVertSeparatorValue(const CTableSplitPoint& split, const CTableStructure& table, CInterval rows,
        std::optional<TSide> joint = std::nullopt) const;
    bool isBonusedCell(const CTableCell& cell, CInterval rows, std::optional<TSide> joint) const;
};

} // namespace Paginax
