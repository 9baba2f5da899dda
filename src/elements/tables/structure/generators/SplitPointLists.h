// What the structure generators do to their lists of split points. A list holds split points of one direction.
#pragma once

#include "elements/grid/TableGridStructure.h"
#include "toolset/ranges/Selection.h"

#include <algorithm>

namespace Paginax {

// Rules and edges of inverted zones: what is drawn without doubt.
inline constexpr unsigned SC_Strong = SC_BlackSeparator | SC_Inversion;
inline constexpr unsigned SC_Any = ~0u;

// The least quality of a vertical split point, by its cause; a generator lists its named minima in this order.
struct CVertSplitPointMinima {
    CQuality Black;
    CQuality Dotted;
    CQuality Inversion;
    CQuality Gradient;
    CQuality White;
};

// A split point of several causes is judged by the first of them in the order of the minima; one of none is never bad.
bool isBadVertSplitPointQuality(const CSplitPoint& splitPoint, const CVertSplitPointMinima& minima);

inline bool IsWhiteOnly(const CSplitPoint& splitPoint)
{
    return splitPoint.GetCause() == SC_WhiteGap;
}

CSplitPoints ExplicitSplitPointsOf(const CSplitPoints& splitPoints);
void SortByPosition(CSplitPoints& splitPoints);
// With those within a quarter of a line height of each other merged, and sorted by position.
[[nodiscard]] CSplitPoints MergedAndSorted(CSplitPoints splitPoints, int lineHeight);

// Moves those that pass to the end of another list, the last one first.
template<class Test>
void MoveSplitPoints(CSplitPoints& from, CSplitPoints& to, Test passes)
{
    const CSplitPoints moved = ExtractIf(from, [&](const CSplitPoint* splitPoint) { return passes(*splitPoint); });
    to.insert(to.end(), moved.rbegin(), moved.rend());
}

// How many of the others stand in the same gap, wherever along it.
int calculateIntersectionWithParallelCount(const CSplitPoint& splitPoint, const CSplitPoints& others);
// Drops those that stand in one gap with several of the others, and so cannot be told which to join.
void FilterSplitPointsByIntersection(const CSplitPoints& others, CSplitPoints& splitPoints);
// A removed split point that stands in one gap with exactly one kept split point goes back, to be merged with it.
void RestoreAttachedSplitPoints(CSplitPoints& removed, CSplitPoints& kept, int lineHeight);

// What the white gaps between a table's columns are like, so that the odd ones among them can be told.
struct CWhiteGapsNorm {
    // The lower median; absent without white gaps.
    std::optional<int> Width;
    CQuality MinQuality = WorstQuality;

    explicit CWhiteGapsNorm(const CSplitPoints& vert);
};

} // namespace Paginax
