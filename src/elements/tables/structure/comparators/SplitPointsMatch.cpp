/*
 * Finds which inner boundaries two table structures share and which belong to one alone. The same
 * matching runs once from each side, with the arguments swapped, so that each half of the result
 * holds indexes into its own structure's list. Rows and columns differ only in the list and the
 * correlating function they hand in. Users that pair the common rows by order must check the match
 * with AreRowsComparable first.
 */
#include "elements/tables/structure/comparators/SplitPointsMatch.h"

#include "elements/grid/TableTools.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using TCorrelate = CDynamicBitSet (*)(TableTools::CTableSplitPointsView, TableTools::CTableSplitPointsView);

// The complement of the common set within the count: of five boundaries with 0, 1 and 3 common, 2
// and 4 are extra.
CDynamicBitSet calculateExtraTableSplitPointsIndexes(int count, const CDynamicBitSet& common)
{
    CDynamicBitSet extra;
    for (int i = 0; i < count; ++i)
        extra.Set(i, !common.Has(i));
    return extra;
}

CMatchedSplitPoints match(const CTableSplitPoints& own, const CTableSplitPoints& other, TCorrelate correlate)
{
    CMatchedSplitPoints matched;
    // These pointers own nothing, so the structures must outlive the match. Their order is kept
    // because the sets index this list.
    for (const auto& splitPoint : own)
        matched.All.push_back(splitPoint.get());
    matched.Common = correlate(matched.All, PointersOf(other));
    matched.Extra = calculateExtraTableSplitPointsIndexes(SizeOf(own), matched.Common);
    return matched;
}

CSplitPointsMatch matchBothWays(const CTableSplitPoints& first, const CTableSplitPoints& second, TCorrelate correlate)
{
    return { match(first, second, correlate), match(second, first, correlate) };
}

} // namespace

CSplitPointsMatch MatchRowBoundaries(const CTableStructure& first, const CTableStructure& second)
{
    return matchBothWays(first.GetGridStructure().GetHorzSplitPoints(), second.GetGridStructure().GetHorzSplitPoints(),
        TableTools::CorrelateHorzTableSplitPoints);
}

CSplitPointsMatch MatchColumnBoundaries(const CTableStructure& first, const CTableStructure& second)
{
    return matchBothWays(first.GetGridStructure().GetVertSplitPoints(), second.GetGridStructure().GetVertSplitPoints(),
        TableTools::CorrelateVertTableSplitPoints);
}

bool AreRowsComparable(const CSplitPointsMatch& rows)
{
    return !rows.First.Common.IsEmpty() && !rows.Second.Common.IsEmpty()
        && TableTools::AreCorrelatedHorzSplitPoints(
            rows.First.All, rows.Second.All, rows.First.Common, rows.Second.Common);
}

} // namespace Paginax
