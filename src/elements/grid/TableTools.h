// What the builders, finders and judges of tables share: relations between split points, their merging and
// preparation, a table's line fragments, and measures of a finished structure. Margins and distances are in pixels.
#pragma once

#include "elements/grid/TableGridStructure.h"

#include <paginax/platform/base/BitSet.h>

#include <span>

namespace Paginax {

class CLineFragments;
class CTableCellsStructure;
class CTableStructure;
class CWordFragment;

namespace TableTools {

// An array of a grid is passed as PointersOf(grid.GetVertSplitPoints()).
using CTableSplitPointsView = std::span<const CTableSplitPoint* const>;

// Causes

constexpr bool IsEqualSplitCause(unsigned first, unsigned second)
{
    return first == second;
}

constexpr bool IsSameSplitCause(unsigned first, unsigned second)
{
    return (first & second) != 0;
}

// By the surest cause of each: inversion, black, dotted, gradient, white, any other. True for equally sure ones.
bool IsFirstSplitCauseMoreSure(unsigned first, unsigned second);

// The length that the pieces with any of the causes cover, overlaps counted once.
int GetSeparatorOfTypeLength(const CSplitPoint& splitPoint, unsigned causes);

struct CCauseCoverage {
    int Covered = 0;
    int Total = 0;
};

// The same summed over the split points, beside the sum of their whole lengths.
CCauseCoverage GetSeparatorsOfCausePercentage(CTableSplitPointsView splitPoints, unsigned causes);

// Overlaps and crossings. The Find functions give the only match: null when there is none, and when there are several.

// The candidates, of any direction, that overlap the split point's rectangle widened by the margin: vertically,
// horizontally, or both.
const CSplitPoint* FindVertIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
const CSplitPoint* FindHorzIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
const CSplitPoint* FindIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
int CalculateVertIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
int CalculateHorzIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
int CalculateIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);

// The candidates, all of the other direction, whose positions a vertical or a horizontal split point reaches when it is
// lengthened by the margin.
const CSplitPoint* FindVertIntersectionSplitPoint(
    const CSplitPoint& vertical, const CSplitPoints& candidates, int margin);
const CSplitPoint* FindHorzIntersectionSplitPoint(
    const CSplitPoint& horizontal, const CSplitPoints& candidates, int margin);
int CalculateVertIntersectionCount(const CSplitPoint& vertical, const CSplitPoints& candidates, int margin);
int CalculateHorzIntersectionCount(const CSplitPoint& horizontal, const CSplitPoints& candidates, int margin);

// Split points of different directions cross when each, lengthened by the margin, reaches the other's position.
bool HasSplitPointsIntersection(const CSplitPoint& first, const CSplitPoint& second, int margin);
const CSplitPoint* FindIntersectionSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);
int CalculateIntersectionCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin);

// Correlation: two split points stand for the same boundary when the position of each lies within the other.

bool AreCorrelatedVertSplitPoints(const CTableSplitPoint& first, const CTableSplitPoint& second);
bool AreCorrelatedHorzSplitPoints(const CTableSplitPoint& first, const CTableSplitPoint& second);
// Whether the split points with the selected indexes pair off in order.
bool AreCorrelatedVertSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second,
    const CDynamicBitSet& firstSelection, const CDynamicBitSet& secondSelection);
bool AreCorrelatedHorzSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second,
    const CDynamicBitSet& firstSelection, const CDynamicBitSet& secondSelection);
// The indexes of those of the first that have a partner among the second.
CDynamicBitSet CorrelateVertTableSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second);
CDynamicBitSet CorrelateHorzTableSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second);

// NotFound on the side that has no partner.
struct CSplitPointIndicesCorrespondence {
    int First = NotFound;
    int Second = NotFound;

    bool operator==(const CSplitPointIndicesCorrespondence&) const = default;
};

// Lists every index of two sorted arrays of vertical split points once, in order of position.
CArray<CSplitPointIndicesCorrespondence> FindIndicesCorrespondence(
    CTableSplitPointsView first, CTableSplitPointsView second);

// Merging the split points that stand for one boundary. The array may mix directions; it comes back with the
// horizontal ones first, each group sorted by position. A white split point joins the explicit one beside it, and is
// dropped when there are several. Merged split points are new objects: none of the given ones is changed.

enum TSplitPointsMergeMode {
    SPMM_AnyCause,
    SPMM_EqualCause,
    // The two share a cause.
    SPMM_SameCause,
};

void MergeSplitPoints(CSplitPoints& splitPoints, int distance, TSplitPointsMergeMode mode);
void MergeSplitPoints(CChangeableSplitPoints& splitPoints, int distance, TSplitPointsMergeMode mode);
// A text line that fills the space between two split points keeps them apart.
void MergeSplitPointsWithoutLinesBetween(
    CSplitPoints& splitPoints, int distance, TSplitPointsMergeMode mode, const CLineFragments* lineFragments);
// Of any causes, within a quarter of the line height.
void MergeCloseSplitPoints(CSplitPoints& splitPoints, int lineHeight);
void MergeCloseSplitPointsWithoutLinesBetween(
    CSplitPoints& splitPoints, int lineHeight, const CLineFragments* lineFragments);
// Of any causes, where they overlap or touch.
void MergeIntersectedSplitPoints(CSplitPoints& splitPoints);

// Preparing a grid

// Appends to both. A split point that is neither explicit nor a white gap goes nowhere.
void FillExplicitSeparatorAndWhiteSplitPoints(
    const CSplitPoints& splitPoints, CSplitPoints& explicitSplitPoints, CSplitPoints& whiteSplitPoints);

// Moves the first and the last split point of a sorted array into the borders, if they lie on the rectangle's edges;
// or only near them, for a border that is still null.
void FilterVertBorderSplitPoints(const CSRect& rect, int lineHeight, CSplitPoints& splitPoints,
    CPtr<const CSplitPoint>& leftBorder, CPtr<const CSplitPoint>& rightBorder);
void FilterHorzBorderSplitPoints(const CSRect& rect, int lineHeight, CSplitPoints& splitPoints,
    CPtr<const CSplitPoint>& topBorder, CPtr<const CSplitPoint>& bottomBorder);

// Null for null.
std::unique_ptr<CTableSplitPoint> CreateTableSplitPoint(const CSplitPoint* splitPoint);
// Skips null entries.
CTableSplitPoints CreateTableSplitPoints(const CSplitPoints& splitPoints);

// Line fragments. A result is one of the arguments itself when that will do.

// Those that overlap the rectangle.
CPtr<const CLineFragments> CopyTableLineFragments(const CLineFragments* lineFragments, const CSRect& rect);
// Those of them that no split point's position cuts.
CPtr<const CLineFragments> CopyIndivisibleTableLineFragments(const CLineFragments* lineFragments, const CSRect& rect,
    const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints);
// All of them, cut between words at the positions where that is plausible.
CPtr<const CLineFragments> SplitLineFragmentsByPositions(const CLineFragments* lineFragments, const CSRect& rect,
    int lineHeight, const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints);
// Each fragment once. The second may be null when the first is empty.
CPtr<const CLineFragments> UnionLineFragments(const CLineFragments* first, const CLineFragments* second);

// It is text and not a mark.
bool IsGoodWordFragment(const CWordFragment& wordFragment);
// Anything but a single word that is not good.
bool IsGoodLineFragment(const CLineFragment& lineFragment);
// Its height is also in proportion to the line height.
bool IsGoodLineFragment(const CLineFragment& lineFragment, int lineHeight);

// Measures of a finished structure

// All four borders exist, and each has one of the causes.
bool HasExternalBoundsOfCause(const CTableStructure& table, unsigned causes);
// The cell reaches from the table's top to its bottom.
bool IsThroughColumnCell(const CTableCellsStructure& cells, const CTableCell* cell);
// The cell reaches from the table's left to its right.
bool IsThroughRowCell(const CTableCellsStructure& cells, const CTableCell* cell);
// No rule runs down the row (less the margin at both ends), no cell reaches into it, and hardly any of its cells has
// objects that end below the limit. The table needs two rows at least.
bool IsRowEmpty(const CTableStructure& table, int row, int margin, int lowerLimit);
// The white between the objects of the cells on both sides, at least the split point's thickness; -1 when one side
// has none.
int CalcIntercellDistance(const CTableSplitPoint& splitPoint);
// The median over the inner boundaries of that direction that have a distance; -1 when none has.
int CalcIntercellDistance(const CTableStructure& table, bool isVertical);

} // namespace TableTools
} // namespace Paginax
