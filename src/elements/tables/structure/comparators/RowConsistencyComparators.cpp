// The aspects that measure the extra rows and row boundaries by those that both structures agree on.
#include "elements/tables/structure/comparators/SplitPointsMatch.h"
#include "elements/tables/structure/comparators/SubComparators.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// With fewer common elements, absolutely or for each extra one, there is nothing to measure by.
constexpr int minCommonCount = 3;
// With three common rows there may be up to 12 extra ones. A 13th brings the quarter to 3.25, and
// the aspect gives 0.
constexpr rational minCommonTableRowsRatio{ 1, 4 };
constexpr rational minCommonTableSplitPointsRatio{ 1, 4 };

// How many times an extra element lies beyond the usual range. A thick white boundary is a good sign.
constexpr CFuzzyThreshold oddRowRatio{ rational(2, 3), rational(6) };
constexpr CFuzzyThreshold thinBoundaryRatio{ rational(1), rational(19, 3) };
// A thick boundary must exceed twice the top of the usual range to pass the lower bound, while a
// thin one need only fall below the bottom.
constexpr CFuzzyThreshold thickBoundaryRatio{ rational(2), rational(10) };
constexpr int maxElementPoints = 8;
// Caps the sum of one structure, so the difference of two stays within 24.
constexpr int maxThicknessPoints = 12;

// Both ends included.
struct CRange {
    int Low;
    int High;
};

// The values that lie within a sixth of the median.
class CCluster {
public:
    // The values must not be empty, since the median is read at once; both users rule that out
    // first. From the middle of the sorted values the window grows both ways while the neighbours
    // stay within the tolerance. Heights 30, 31, 33 and 60 have the median 33 and the tolerance 6,
    // so the cluster is 30 to 33 and its share 3/4.
    explicit CCluster(CArray<int> unsorted)
        : values(std::move(unsorted))
    {
        std::ranges::sort(values);
        const int median = At(values, SizeOf(values) / 2);
        // Rounding up gives a positive median a tolerance of at least 1, so small values that
        // differ by 1 still cluster.
        tolerance = median >= 1 ? CeilDiv(median, 6) : median / 6;
        first = last = SizeOf(values) / 2;
        while (first > 0 && values[first - 1] >= median - tolerance)
            --first;
        while (last + 1 < SizeOf(values) && values[last + 1] <= median + tolerance)
            ++last;
        share = rational(last - first + 1, SizeOf(values));
    }

    // Of all the values, before any loosening.
    rational Share() const { return share; }

    // Takes in half of the values on a side that has many.
    void Loosen()
    {
        const int count = SizeOf(values);
        // Needs two values or more: with a single one, last would become -1. The caller loosens
        // only at a share of two thirds or less, and a lone value has a share of 1. Of nine values
        // with first at 4, third is 3 and first moves to 2.
        const int third = RoundDivHalfUp(count, 3);
        if (third < first)
            first /= 2;
        if (third < count - last)
            last = (last + count) / 2 - 1;
    }

    // Unless the cluster clearly prevails, it also takes in the extremes that lie near.
    CRange Range() const
    {
        CRange range{ values[first], values[last] };
        // Loosening leaves the share as it was, so a cluster loosened for its low share also gets
        // here. In 30, 31, 33 and 60 the last value lies 27 above the cluster, beyond the
        // tolerance of 6, and stays out.
        if (share <= rational(3, 4)) {
            if (range.Low - values.front() < tolerance)
                range.Low = values.front();
            if (values.back() - range.High < tolerance)
                range.High = values.back();
        }
        return range;
    }

private:
    CArray<int> values;
    int tolerance;
    int first;
    int last;
    rational share;
};

// The smaller value is the divisor and must be positive. Callers pass the larger first, so the
// ratio exceeds 1 whichever way the element is odd, and they add the sign themselves.
int pointsOfRatio(const CFuzzyThreshold<rational>& threshold, int larger, int smaller)
{
    VEXO_ASSUME(smaller > 0);
    return threshold.Above(rational(larger, smaller)).ConvertToInt(0, maxElementPoints);
}

bool hasEnoughCommon(int commonCount, int extraCount, rational minRatio)
{
    return commonCount >= minCommonCount && minRatio * extraCount <= commonCount;
}

bool isLineBased(const CTableStructure& structure)
{
    const TTableStructureModel model = structure.GetTableStructureModel();
    return model == TSM_SingleLine || model == TSM_FilledLines || model == TSM_TolerantFilledLines;
}

// The rows whose two boundaries follow each other in the other structure too. The table's edges count as common.
CDynamicBitSet calculateCommonTableRowsIndexes(const CMatchedSplitPoints& own, const CMatchedSplitPoints& other)
{
    // Row i lies between boundaries i - 1 and i. So -1 stands for the top edge and the number of
    // boundaries for the bottom one, and a row has the index of its lower boundary.
    const auto withEdges = [](const CMatchedSplitPoints& boundaries) {
        CArray<int> indexes{ -1 };
        indexes.insert(indexes.end(), boundaries.Common.begin(), boundaries.Common.end());
        indexes.push_back(SizeOf(boundaries.All));
        return indexes;
    };
    const CArray<int> ownIndexes = withEdges(own);
    const CArray<int> otherIndexes = withEdges(other);
    // The common boundaries are paired by their order alone, so AreRowsComparable must have
    // accepted the match before.
    VEXO_ASSUME(ownIndexes.size() == otherIndexes.size());

    CDynamicBitSet rows;
    for (int i = 1; i < SizeOf(ownIndexes); ++i) {
        // If boundaries 0, 1 and 3 of four match 0, 1 and 2 of three, rows 0, 1 and 4 are common.
        // Rows 2 and 3 are extra, as together they face a single row of the other structure.
        if (ownIndexes[i] == ownIndexes[i - 1] + 1 && otherIndexes[i] == otherIndexes[i - 1] + 1)
            rows.Set(ownIndexes[i]);
    }
    return rows;
}

struct CRowHeights {
    CArray<int> Common;
    CArray<int> Extra;
};

// Zero or negative: extra rows can only cost points. Without common rows, or when less than half
// of them cluster, no height is usual and nothing is charged.
int calcPenaltyForExtraRowsInconsistence(const CRowHeights& heights)
{
    if (heights.Common.empty() || heights.Extra.empty())
        return 0;
    const CCluster cluster(heights.Common);
    if (cluster.Share() < rational(1, 2))
        return 0;
    const int first = heights.Common.front();
    // A lone height would make a range of one value, so it gets about a quarter of slack on both
    // sides: 40 gives 29 to 51. An extra row of 20 is then measured by 29/20, one of 102 by
    // 102/51.
    const CRange usual = SizeOf(heights.Common) == 1 ? CRange{ 3 * first / 4 - 1, 5 * first / 4 + 1 } : cluster.Range();
    return -SumOf(heights.Extra, [&](int height) {
        if (height < usual.Low)
            return pointsOfRatio(oddRowRatio, usual.Low, height);
        return height > usual.High ? pointsOfRatio(oddRowRatio, height, usual.High) : 0;
    });
}

// Header rows are judged among themselves, and count half.
int calculateTableRowsValue(const CTableStructure& structure, const CDynamicBitSet& commonRows)
{
    const CTableGridStructure& grid = structure.GetGridStructure();
    // A border of the grid, where there is one, takes precedence over the rectangle, so the outer
    // rows are measured from border to boundary.
    const auto edgeAt = [&](TSide side) {
        return grid.GetBorder(side) != nullptr ? grid.GetBorder(side)->GetPosition() : structure.Rect().Side(side);
    };
    const int rows = structure.GetRowsCount();
    CRowHeights body;
    CRowHeights headers;
    int top = edgeAt(SD_Top);
    for (int row = 0; row < rows; ++row) {
        const int bottom = row + 1 < rows ? grid.GetHorzSplitPoints()[row]->GetPosition() : edgeAt(SD_Bottom);
        const bool isHeader = row < grid.GetTopHeaderRows() || row >= rows - grid.GetBottomHeaderRows();
        CRowHeights& heights = isHeader ? headers : body;
        (commonRows.Has(row) ? heights.Common : heights.Extra).push_back(bottom - top);
        top = bottom;
    }
    // The division drops the fraction: a header penalty of -5 costs 2 points, and one of -1 costs
    // nothing.
    return calcPenaltyForExtraRowsInconsistence(body) + calcPenaltyForExtraRowsInconsistence(headers) / 2;
}

CArray<const CSplitPoint*> whiteSplitPointsOf(const CMatchedSplitPoints& boundaries, const CDynamicBitSet& indexes)
{
    CArray<const CSplitPoint*> white;
    for (const int index : indexes) {
        if (!boundaries.All[index]->IsExplicit())
            white.push_back(boundaries.All[index]->SplitPoint);
    }
    return white;
}

// The other structure leaves a stack of short lines uncut there, so a thin boundary may well be right.
bool cutsNarrowText(int position, const CTableCells& otherCells)
{
    // One such cell is enough. The text must take up less than half of the cell's width: 40 of 100
    // qualifies, 50 does not.
    return std::ranges::any_of(otherCells, [&](const CTableCell* cell) {
        const CSRect& text = cell->GetLineFragmentsRect();
        return cell->Rect().VertInterval().Contains(position) && text.VertInterval().Contains(position)
            && 2 * text.Width() < cell->Width();
    });
}

// Thin extra boundaries cost points and thick ones earn them, unlike extra rows, which can only
// lose. With common thicknesses of 10, 12, 12 and 14 the usual range is 10 to 14, so an extra 5 is
// charged by 10/5 and an extra 42 rewarded by 42/14.
int calculateHorzSplitPointsValue(const CMatchedSplitPoints& boundaries, const CTableStructure& other)
{
    const auto common = whiteSplitPointsOf(boundaries, boundaries.Common);
    if (common.empty())
        return 0;
    CCluster cluster(Mapped(common, &CSplitPoint::Thickness));
    // Scattered thicknesses widen the usual range here instead of ending the comparison, so fewer
    // extra boundaries count as odd.
    if (cluster.Share() <= rational(2, 3))
        cluster.Loosen();
    const CRange usual = cluster.Range();

    const CTableCells otherCells = other.GetCellsStructure().Cells();
    const int points = SumOf(whiteSplitPointsOf(boundaries, boundaries.Extra), [&](const CSplitPoint* extra) {
        const int thickness = extra->Thickness();
        if (cutsNarrowText(extra->GetPosition(), otherCells))
            return 0;
        if (thickness < usual.Low)
            return -pointsOfRatio(thinBoundaryRatio, usual.Low, thickness);
        return thickness > usual.High ? pointsOfRatio(thickBoundaryRatio, thickness, usual.High) : 0;
    });
    return std::clamp(points, -maxThicknessPoints, maxThicknessPoints);
}

} // namespace

int CTableStructuresComparatorByCellsDimension::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    if (isLineBased(first) && isLineBased(second))
        return 0;
    const CSplitPointsMatch boundaries = MatchRowBoundaries(first, second);
    if (!AreRowsComparable(boundaries))
        return 0;
    // The test for a common row is symmetric, so both sets have the same size and the count of the
    // first serves for both.
    const CDynamicBitSet firstCommon = calculateCommonTableRowsIndexes(boundaries.First, boundaries.Second);
    const CDynamicBitSet secondCommon = calculateCommonTableRowsIndexes(boundaries.Second, boundaries.First);
    const int commonCount = firstCommon.ElementsCount();
    const int extraCount = std::max(first.GetRowsCount(), second.GetRowsCount()) - commonCount;
    if (!hasEnoughCommon(commonCount, extraCount, minCommonTableRowsRatio))
        return 0;
    // Both values are penalties, so the structure with the odder rows loses: -8 against -2 gives
    // -6, in favour of the second.
    return calculateTableRowsValue(first, firstCommon) - calculateTableRowsValue(second, secondCommon);
}

int CTableStructuresComparatorBySplitPointsThickness::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    const auto canBeJudged = [](const CMatchedSplitPoints& boundaries) {
        // All common boundaries count here, but only the white extra ones. If none of the common
        // ones is white, calculateHorzSplitPointsValue gives 0.
        return hasEnoughCommon(boundaries.Common.ElementsCount(),
            SizeOf(whiteSplitPointsOf(boundaries, boundaries.Extra)), minCommonTableSplitPointsRatio);
    };
    const CSplitPointsMatch boundaries = MatchRowBoundaries(first, second);
    if (!canBeJudged(boundaries.First) || !canBeJudged(boundaries.Second))
        return 0;
    return calculateHorzSplitPointsValue(boundaries.First, second)
        - calculateHorzSplitPointsValue(boundaries.Second, first);
}

} // namespace Paginax
